// The main window's layout for its width, the fold of the settings panel, and
// the window's place and width kept between runs.
#include <algorithm>
#include <cmath>

#include "platform/toolkit.h"
#include "settings/settings_sections.h"
#include "text/translation.h"
#include "window/layout_growth.h"
#include "window/main_window.h"

namespace quillbox {

using toolkit::kUnchanged;

// The client width is the screen's own; the design's distances are scaled
// one by one, so the right-hand edges line up to a pixel at every scale.
// Where texts made the layout grow, the distances grow with them: `column`
// is what the right-hand column moved by, `count` and `action` what the two
// parts of the name row are wider by than their halves (all 0 in English).
void LayoutGadgets(const WindowState& window) {
  const double scale = window.LayoutScale;
  const auto px = [scale](int pixels) { return ScalePixels(pixels, scale); };
  const int width = toolkit::ClientWidth();
  const int column = ShiftOf(window.growth, PlacesCombo);
  const int count = GrowthOf(window.growth, NameField);
  const int action = GrowthOf(window.growth, ActionButton);
  // The name field and the action button share the extra width, the picker
  // button between them.
  const int half = (width - px(85 + column + count + action)) / 2;
  toolkit::MoveGadget(PlacesCombo, kUnchanged, kUnchanged, width - px(85 + column), px(24));
  toolkit::MoveGadget(NameField, kUnchanged, kUnchanged, half - px(25) + px(count), kUnchanged);
  toolkit::MoveGadget(PickerButton, half + px(50 + column + count), kUnchanged, px(20), kUnchanged);
  // The progress under the action button, as wide.
  for (int gadget : {ActionButton, ProgressBar, TimeLeftLabel}) {
    toolkit::MoveGadget(gadget, half + px(75 + column + count), kUnchanged, half + px(action), kUnchanged);
  }
  for (int gadget : {CommandPanel, ViewerPanel, PackOptionsPanel, PositionPanel, VersionLabel}) {
    toolkit::MoveGadget(gadget, kUnchanged, kUnchanged, width - px(20), kUnchanged);
  }
  LayoutCountLabel(window);
  for (int gadget : {LocatePackerButton, LocateViewerButton}) {
    toolkit::MoveGadget(gadget, width - px(42), kUnchanged, kUnchanged, kUnchanged);
  }
  UpdateSettingsToggle(window);
}

void LayoutCountLabel(const WindowState& window) {
  const auto px = [&window](int pixels) { return ScalePixels(pixels, window.LayoutScale); };
  const int column = ShiftOf(window.growth, PackCountLabel);
  // A reason why the name is refused takes the name row's width too.
  const int width = window.countLabelWide || window.reasonShown ? toolkit::ClientWidth() - px(85 + column)
                                                                : px(141 + GrowthOf(window.growth, PackCountLabel));
  toolkit::MoveGadget(PackCountLabel, kUnchanged, kUnchanged, width, kUnchanged);
}

namespace {

bool IsExpanded(const WindowState& window, int clientHeight) {
  return clientHeight >= ScalePixels(kExpandedFromHeight, window.LayoutScale);
}

// A row of the panel (and the version label below it) is shown only while it
// lies wholly inside the window: below the edge it could be reached by Tab,
// and changed, without being seen. The focus leaves a row before it goes.
void ShowRowsInView(const WindowState& window, int clientHeight) {
  const int focused = toolkit::FocusedGadget();
  for (const GadgetRow& row : MainWindowGadgets()) {
    if (row.parent != 0 || row.y < kCollapsedHeight) continue;
    const bool inView = ScalePixels(row.y + row.height, window.LayoutScale) <= clientHeight;
    if (inView == toolkit::IsGadgetShown(row.number)) continue;
    if (!inView && focused != 0) {
      const bool focusInside =
          focused == row.number || std::ranges::any_of(MainWindowGadgets(), [&](const GadgetRow& child) {
            return child.number == focused && child.parent == row.number;
          });
      if (focusInside) toolkit::FocusGadget(SettingsToggle);
    }
    toolkit::ShowGadget(row.number, inView);
  }
}

// The glyph points the way the next click goes; the name says what it does.
void ShowFold(const WindowState& window, int clientHeight) {
  const bool expanded = IsExpanded(window, clientHeight);
  toolkit::SetGadgetText(SettingsToggle, expanded ? toolkit::kGlyphUp : toolkit::kGlyphDown);
  toolkit::SetAccessibleName(SettingsToggle, Tr(expanded ? kHideSettingsName : kShowSettingsName));
  ShowRowsInView(window, clientHeight);
}

}  // namespace

void UpdateSettingsToggle(const WindowState& window) { ShowFold(window, toolkit::ClientHeight()); }

// The rows follow the height asked for at once, so that the focus can go
// into the opened panel before the system has resized the window.
void ToggleSettingsPanel(const WindowState& window) {
  const int height =
      ScalePixels(IsExpanded(window, toolkit::ClientHeight()) ? kCollapsedHeight : kExpandedHeight, window.LayoutScale);
  toolkit::SetClientHeight(height);
  ShowFold(window, height);
}

void SaveWindowGeometry(const WindowState& window, SettingsStore& settings) {
  // A minimised or maximised window's size and place say nothing of the
  // window the user arranged.
  if (toolkit::GetWindowState() != toolkit::WindowState::kNormal) return;
  MainSection main;
  // Stored at 96 dpi, so that the same file opens as wide on another display.
  main.Width = std::lround(toolkit::ClientWidth() / window.LayoutScale);
  main.KeepPos = window.KeepPos;
  const bool keepPosition = main.KeepPos != 0;
  if (keepPosition) {
    const toolkit::Point position = toolkit::OuterPosition();
    main.WinX = position.x;
    main.WinY = position.y;
  }
  SaveMainSection(settings, main, keepPosition);
}

}  // namespace quillbox
