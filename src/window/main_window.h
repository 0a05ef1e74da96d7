// The main window: its gadgets, fonts, menu, shortcuts, layout and geometry.
#pragma once

#include <cmath>
#include <span>

#include "platform/toolkit.h"
#include "quillbox_version.h"
#include "settings/settings_store.h"
#include "window/window_state.h"
#include "text/translation.h"

namespace quillbox {

// The main window's title. A second start finds the running instance by this
// exact text, trailing blank included; nothing changes it once the window is open.
inline constexpr char16_t kMainWindowTitle[] = u"Quillbox ";
// The version label: the name and the version from the build, the same text on
// every system.
inline constexpr char16_t kVersionText[] = u"Quillbox " QUILLBOX_VERSION_TEXT ", Unicode, x64";

// The client sizes the window is designed for, in pixels of a 96-dpi screen;
// the window shows them multiplied by its LayoutScale.
inline constexpr int kDesignWidth = 380;
inline constexpr int kCollapsedHeight = 125;
inline constexpr int kExpandedHeight = 314;
// From this client height on the settings panel counts as open.
inline constexpr int kExpandedFromHeight = 136;

// What a screen reader calls the settings toggle: what pressing it does.
// (English; translated where they are given.)
inline constexpr const char* kShowSettingsName = Marked("Show settings");
inline constexpr const char* kHideSettingsName = Marked("Hide settings");

// A length of the gadget table (96-dpi pixels) in the window's pixels.
inline int ScalePixels(int pixels, double scale) { return static_cast<int>(std::lround(pixels * scale)); }

// One row of the main window's gadget table.
struct GadgetRow {
  int number;
  toolkit::GadgetKind kind;
  int parent;
  int x, y, width, height;  // 96-dpi pixels of a 380-pixel-wide window, inside the parent
  // The texts in English (UTF-8), marked for the catalogs and translated when
  // the gadget is made.
  const char* text;
  toolkit::FontRole font;
  const char* tooltip;  // nullptr: none
  const char* name;     // what a screen reader calls it where the text does not say it; nullptr: the text
};
// The gadgets in creation order, which is also the Tab order.
std::span<const GadgetRow> MainWindowGadgets();
// The progress bar and the time left under the action button, made at the first pack.
std::span<const GadgetRow> ProgressGadgets();

// Reads section Main into `window` and builds the window hidden; the
// PackCountLabel shows `packCountLabel`.
bool BuildMainWindow(WindowState& window, SettingsStore& settings, const Text& packCountLabel);
// The progress bar and the time left, hidden, at the first pack.
void MakeProgressGadgets(WindowState& window);
// The window's screen has another scale: fonts, gadgets and bounds follow it.
void RescaleMainWindow(WindowState& window);
void LayoutGadgets(const WindowState& window);
// The count text's width: the name row's while countLabelWide or reasonShown, else its own.
void LayoutCountLabel(const WindowState& window);
// The toggle's glyph and name follow the client height, and so does which
// rows of the settings panel are shown: a row wholly below the window's
// edge is out of the Tab order and of what a screen reader offers.
void UpdateSettingsToggle(const WindowState& window);
void ToggleSettingsPanel(const WindowState& window);
void SaveWindowGeometry(const WindowState& window, SettingsStore& settings);

}  // namespace quillbox
