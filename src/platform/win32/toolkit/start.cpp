// The toolkit's start and end, and the fonts.
#include "platform/win32/toolkit/state.h"

#include <commctrl.h>

#include "platform/win32/apartment.h"
#include "platform/win32/start_marks.h"

namespace quillbox::toolkit {

using win32::State;

bool InitialiseToolkit() {
  quillbox::win32::StartMark("toolkit");
  win32::ToolkitState& state = State();
  state.instance = GetModuleHandleW(nullptr);
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  quillbox::win32::StartMark("common controls");
  // COM, for the folder requester and the shell, is entered at their first call.
  state.dpi = win32::SystemDpi();
  const bool registered = win32::RegisterWindowClasses();
  quillbox::win32::StartMark("classes");
  return registered;
}

// A Windows session ends with messages to the window, not by losing a display.
void OnDisplayLost(DisplayLostHandler, void*) {}

void OnEndRequested(EndRequestHandler handler, void* data) {
  State().endRequested = handler;
  State().endRequestedData = data;
}

namespace win32 {

// Gadgets of the role take a font made again (for another DPI) at once, and
// the old one is freed only once none of them uses it.
void MakeFont(FontRole role, const Text& face, int points, bool bold) {
  ToolkitState& state = State();
  LOGFONTW font = {};
  font.lfHeight = -MulDiv(points, static_cast<int>(state.dpi), 72);
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = DEFAULT_QUALITY;
  const std::size_t length = face.size() < LF_FACESIZE - 1 ? face.size() : LF_FACESIZE - 1;
  face.copy(reinterpret_cast<char16_t*>(font.lfFaceName), length);
  HFONT& slot = state.fonts[static_cast<int>(role)];
  const HFONT old = slot;
  slot = CreateFontIndirectW(&font);
  if (role == FontRole::kSymbol) state.drawGlyphs.reset();
  for (const auto& [number, info] : state.gadgets) {
    if (info.font != role) continue;
    ApplyFont(info);
    if (role == FontRole::kSymbol) ShowGadgetText(number, info);
  }
  if (old != nullptr) DeleteObject(old);
}

}  // namespace win32

// The dialog font for texts; Marlett, whose letters are the arrows, for the symbols.
void CreateFont(FontRole role, int points, bool bold) {
  win32::MakeFont(role, role == FontRole::kSymbol ? u"Marlett" : u"MS Shell Dlg 2", points, bold);
}

void SetDefaultFont(FontRole role) { State().defaultFont = role; }

void ReleaseToolkit() {
  win32::ToolkitState& state = State();
  if (state.window != nullptr) DestroyWindow(state.window);  // its controls and the tooltips go with it
  if (state.accelerators != nullptr) DestroyAcceleratorTable(state.accelerators);
  if (state.taskbar != nullptr) state.taskbar->Release();
  for (HMENU menu : state.menus) {
    if (menu != nullptr) DestroyMenu(menu);
  }
  for (HFONT& font : state.fonts) {
    if (font != nullptr) DeleteObject(font);
    font = nullptr;
  }
  const HINSTANCE instance = state.instance;
  state = win32::ToolkitState();
  state.instance = instance;
  quillbox::win32::LeaveComApartment();
}

}  // namespace quillbox::toolkit
