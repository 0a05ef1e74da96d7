// The viewer row of the settings panel and the window-position option. The
// option buttons are the only record of the choice during a run; Selected and
// ViewerCommand are derived from them when the action starts and at exit.
#include "window/viewer_choice.h"

#include "platform/system.h"
#include "platform/toolkit.h"
#include "settings/settings_sections.h"
#include "text/file_names.h"
#include "text/translation.h"

namespace quillbox {
namespace {

// A program's name is shown as it is: an "&" in it marks no mnemonic.
Text LiteralCaption(const Text& name) {
  Text caption;
  for (char16_t c : name) {
    caption += c;
    if (c == u'&') caption += c;
  }
  return caption;
}

void OfferOtherViewer(const Text& zipViewer) {
  toolkit::EnableGadget(OtherOption, true);
  toolkit::SetGadgetText(OtherOption, LiteralCaption(OtherOptionCaption(zipViewer)));
}

ViewerChoice StoredChoice(std::int64_t stored) {
  switch (stored) {
    case 0: return ViewerChoice::kDefault;
    case 1: return ViewerChoice::kFileManager;
    case 2: return ViewerChoice::kOther;
    default: return ViewerChoice::kNone;
  }
}

}  // namespace

Text OtherOptionCaption(const Text& zipViewer) {
  // Meant to cut ".exe"; a name without such an extension loses other characters.
  const std::size_t kept = zipViewer.size() > 4 ? zipViewer.size() - 4 : 0;
  return FilePart(TextView(zipViewer).substr(0, kept));
}

void LoadViewerChoice(ViewerState& viewer, SettingsStore& settings) {
  ViewerSection stored = LoadViewerSection(settings);
  viewer.ZipViewer = std::move(stored.ZipViewer);
  viewer.Selected = StoredChoice(stored.Selected);
  if (viewer.ZipViewer.empty()) {
    toolkit::EnableGadget(OtherOption, false);
    if (viewer.Selected == ViewerChoice::kOther) viewer.Selected = ViewerChoice::kDefault;
  } else {
    OfferOtherViewer(viewer.ZipViewer);
  }
  // Any other stored number checks no option; the default handler is used then.
  toolkit::SetCheck(DefaultOption, viewer.Selected == ViewerChoice::kDefault);
  toolkit::SetCheck(ExplorerOption, viewer.Selected == ViewerChoice::kFileManager);
  toolkit::SetCheck(OtherOption, viewer.Selected == ViewerChoice::kOther);
}

void ApplyViewerCommand(ViewerState& viewer) {
  viewer.ViewerCommand.clear();
  viewer.Selected = ViewerChoice::kDefault;
  if (toolkit::IsChecked(ExplorerOption)) {
    viewer.ViewerCommand = u"Explorer.exe";
    viewer.Selected = ViewerChoice::kFileManager;
  } else if (toolkit::IsChecked(OtherOption)) {
    viewer.ViewerCommand = viewer.ZipViewer;
    viewer.Selected = ViewerChoice::kOther;
  }
}

void ChooseViewer(ViewerState& viewer) {
  const Text start = viewer.ZipViewer.empty() ? sys::GetEnvironment(u"ProgramFiles") : viewer.ZipViewer;
  const toolkit::RequesterResult answer =
      toolkit::OpenFileRequester(Tr("Zip Viewer"), start, Tr("Programs") + u"|*.exe");
  toolkit::FocusGadget(NameField);
  if (answer.outcome != toolkit::RequesterOutcome::kChosen) return;
  const Text& chosen = answer.path;
  // The option is not checked for the user, and nothing is saved before exit.
  viewer.ZipViewer = chosen;
  OfferOtherViewer(chosen);
}

void ToggleRememberPosition(WindowState& window) {
  std::int64_t& keepPos = window.KeepPos;
  keepPos ^= 1;
  toolkit::SetCheck(RememberPositionCheck, keepPos != 0);
}

void SaveViewerChoice(ViewerState& viewer, SettingsStore& settings) {
  ApplyViewerCommand(viewer);
  ViewerSection stored;
  stored.ZipViewer = viewer.ZipViewer;
  stored.Selected = static_cast<std::int64_t>(viewer.Selected);
  SaveViewerSection(settings, stored);
}

}  // namespace quillbox
