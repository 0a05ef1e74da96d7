// The name row: what the action button offers for the typed name, and the
// menu of archives that already exist in the current place.
#include "window/name_action.h"

#include "platform/system.h"
#include "platform/toolkit.h"
#include "text/file_names.h"
#include "archive/archive_names.h"
#include "window/main_window.h"
#include "text/translation.h"

#include <vector>

namespace quillbox {
namespace {

// The last part of the place's folder, for " in ..": the place
// C:\Users\Ann\Desktop\ gives Desktop, C:\ gives C:, the root "/" nothing.
// Either separator counts, as in every file-name rule.
Text PlaceFolderName(const Text& place) {
  TextView folder = place;
  if (!folder.empty() && (folder.back() == u'\\' || folder.back() == u'/')) folder.remove_suffix(1);
  const std::size_t separator = folder.find_last_of(u"\\/");
  if (separator != TextView::npos) folder.remove_prefix(separator + 1);
  return Text(folder);
}

// A place only lacks its separator when the settings file was edited by
// hand; the action adds it then, so the lookup here does too.
Text PathInPlace(const Text& place, const Text& name) {
  return WithTrailingSeparator(place, sys::SystemPathRules()) + name;
}

// What the picker would offer for the name: the archives of the place that match it.
std::vector<Text> PickableArchives(const PlacesState& places, const Text& name) {
  std::vector<Text> names;
  for (sys::FolderEntry& entry : sys::ListFolder(places.CurrentPlace, ArchivePattern(name))) {
    if (!entry.folder) names.push_back(std::move(entry.name));
  }
  return names;
}

// The reason in the count text's place, which is as wide as the name row
// while it shows one; an empty reason puts the narrow count text's width back.
void ShowCountTextReason(WindowState& window, const Text& reason) {
  window.reasonShown = !reason.empty();
  if (window.reasonShown) toolkit::SetGadgetText(PackCountLabel, reason);
  LayoutCountLabel(window);
}

void SayWhyTheNameIsRefused(WindowState& window, const Text& reason, const Text& countText) {
  if (reason != window.nameReason) {
    window.nameReason = reason;
    toolkit::SetTooltip(ActionButton, reason);
    toolkit::SetAccessibleDescription(NameField, reason);
  }
  if (!reason.empty() && window.nameEdited) {
    ShowCountTextReason(window, reason);
  } else if (window.reasonShown) {
    ShowCountTextReason(window, Text());
    toolkit::SetGadgetText(PackCountLabel, countText);
  }
}

// The action button's captions. Those with a value name the place's folder
// after two dots: "Create in ..Documents"; "&&" shows one "&".
constexpr const char* kCreateOrOpen = Marked("Create/Open");
constexpr const char* kCreateEach = Marked("Create each");
constexpr const char* kCreateEachIn = Marked("Create each in ..%s");
constexpr const char* kOpenAndAdd = Marked("Open && add");
constexpr const char* kOpen = Marked("Open");
constexpr const char* kCreate = Marked("Create");
constexpr const char* kCreateIn = Marked("Create in ..%s");
constexpr const char* kActionCaptions[] = {kCreateOrOpen, kCreateEach, kCreateEachIn, kOpenAndAdd,
                                           kOpen,         kCreate,     kCreateIn};

}  // namespace

std::span<const char* const> ActionCaptions() { return kActionCaptions; }

void UpdateAction(WindowState& window, const PlacesState& places, int packCount, bool onePerItem,
                  const Text& countText) {
  ActionStates state = ActionStates::kUnusable;
  Text caption = Tr(kCreateOrOpen);
  Text reason;
  // Spaces are not trimmed here, unlike in the action: " report.zip" is
  // looked up as it stands.
  const Text name = toolkit::GadgetText(NameField);
  if (onePerItem && packCount > 0) {
    // Each item is named after itself: only the ending counts, and the
    // archives are looked up one by one when they are made.
    if (IsAcceptableName(name) && HasArchiveExtension(name)) {
      state = ActionStates::kNewArchive;
      const Text folderName = PlaceFolderName(places.CurrentPlace);
      caption = folderName.empty() ? Tr(kCreateEach) : FormatText(Tr(kCreateEachIn), {folderName});
    } else {
      reason = UnusableNameReason(name);
    }
  } else if (IsUsableArchiveName(name)) {
    const std::int64_t size = sys::FileSize(PathInPlace(places.CurrentPlace, name));
    if (size >= 0) {
      state = ActionStates::kExistingArchive;
      caption = packCount != 0 ? Tr(kOpenAndAdd) : Tr(kOpen);
    } else if (size == -1) {
      state = ActionStates::kNewArchive;
      const Text folderName = PlaceFolderName(places.CurrentPlace);
      caption = folderName.empty() ? Tr(kCreate) : FormatText(Tr(kCreateIn), {folderName});
    }
    // A folder of that name (-2) leaves the action unusable.
    if (size == -2) reason = Tr("A folder of that name is in the place");
  } else {
    reason = UnusableNameReason(name);
  }
  window.ActionState = state;
  toolkit::SetGadgetText(ActionButton, caption);
  toolkit::EnableGadget(ActionButton, ActionPossible(state));
  // The name's stem names nothing when each item names its own archive.
  const int stemUnused = onePerItem && packCount > 0 ? 1 : 0;
  if (stemUnused != window.stemUnusedShown) {
    if (window.stemUnusedShown != -1 || stemUnused != 0) {
      toolkit::EnableGadget(NameCaption, stemUnused == 0);
      toolkit::SetTooltip(NameField, stemUnused != 0 ? Tr("One archive per item: each is named after its item, "
                                                          "with the ending of this name")
                                                     : Tr("Name of the archive"));
    }
    window.stemUnusedShown = stemUnused;
  }
  // The picker is offered only when it has something to offer.
  const int pickable = PickableArchives(places, name).empty() ? 0 : 1;
  if (pickable != window.pickerOffered) {
    toolkit::EnableGadget(PickerButton, pickable != 0);
    if (window.pickerOffered != -1 || pickable == 0) {
      toolkit::SetTooltip(PickerButton, pickable != 0 ? Tr("Archives in this place") : Tr("No archive in this place"));
    }
    window.pickerOffered = pickable;
  }
  SayWhyTheNameIsRefused(window, reason, countText);
}

bool PickerWouldOfferArchives(const PlacesState& places) {
  return !PickableArchives(places, toolkit::GadgetText(NameField)).empty();
}

void ShowNameReason(WindowState& window) {
  window.nameEdited = true;
  ShowCountTextReason(window, window.nameReason);
  toolkit::Beep(toolkit::BeepKind::kDefault);
  toolkit::FocusGadget(NameField);
}

Text ArchivePattern(const Text& name) {
  Text pattern = TrimSpaces(name);
  if (Extension(pattern).empty()) {
    if (pattern.empty() || pattern.back() != u'.') pattern += u'.';
    pattern += u".zip";
  }
  const std::size_t dot = pattern.find(u'.');
  if (dot != Text::npos) pattern[dot] = u'*';
  return pattern;
}

void ShowArchivePicker(WindowState& window, const PlacesState& places) {
  const std::vector<Text> names = PickableArchives(places, toolkit::GadgetText(NameField));
  if (names.empty()) {
    // Return while the action is not possible comes here too.
    toolkit::Beep(toolkit::BeepKind::kDefault);
    toolkit::FocusGadget(NameField);
    return;
  }
  toolkit::MenuHandle& menu = window.PickerMenu;
  if (menu != 0) toolkit::DestroyPopupMenu(menu);
  menu = toolkit::CreatePopupMenu();
  int id = kFirstPickerItem;
  for (const Text& name : names) toolkit::AppendMenuItem(menu, id++, name);
  const int offset = ScalePixels(10, window.LayoutScale);
  toolkit::ShowPopupMenu(menu, toolkit::ClientToScreen(NameField, toolkit::Point{offset, offset}));
  // Whether an item is chosen or the menu dismissed, typing goes on in the name.
  toolkit::FocusGadget(NameField);
}

void PickArchiveName(WindowState& window, const PlacesState& places, int packCount, bool onePerItem,
                     const Text& countText, int id) {
  if (window.PickerMenu == 0) return;
  // The name exactly as listed: a "&" in it is a character, not a mnemonic.
  const Text name = toolkit::MenuItemText(window.PickerMenu, id);
  if (name.empty()) return;  // no such item in the menu last shown
  toolkit::SetGadgetText(NameField, name);
  UpdateAction(window, places, packCount, onePerItem, countText);
}

}  // namespace quillbox
