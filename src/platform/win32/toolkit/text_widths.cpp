// The width a gadget's text needs: the text's extent in the role's font as
// made for the window's DPI, and what the control draws beside it.
#include "platform/win32/toolkit/state.h"

#include <algorithm>
#include <string>

namespace quillbox::toolkit {
namespace {

// What a control draws beside its text, in 96-dpi pixels: a check box or
// option button its 13-pixel box and the space the system leaves between
// it, the text and the focus frame (20 in all: with 16, Wine cut the last
// character of a Japanese option), a push button its edges (2 each side)
// and a pixel of air inside them, a drop-down list its edges, the inner
// margins of its field and its arrow button of a scroll bar's width.
int BesideText(GadgetKind kind) {
  switch (kind) {
    case GadgetKind::kCheckBox:
    case GadgetKind::kOptionButton: return 20;
    case GadgetKind::kDropDownList: return 28;
    case GadgetKind::kButton:
    case GadgetKind::kClickableText: return 6;
    default: return 0;
  }
}

// The text as the control shows it: "&x" underlines x, "&&" is one "&"; a
// list's item as it stands.
std::wstring ShownText(GadgetKind kind, const Text& text) {
  if (kind == GadgetKind::kDropDownList) return std::wstring(text.begin(), text.end());
  std::wstring shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += static_cast<wchar_t>(text[i]);
  }
  return shown;
}

}  // namespace

int TextWidthNeeded(GadgetKind kind, FontRole role, const Text& text) {
  win32::ToolkitState& state = win32::State();
  const HFONT font = state.fonts[static_cast<int>(role)];
  if (text.empty() || font == nullptr) return 0;
  const std::wstring shown = ShownText(kind, text);
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return 0;
  const HGDIOBJ old = SelectObject(dc, font);
  SIZE extent = {};
  GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
  // As the controls draw it, with the glyphs the system takes from other
  // fonts for characters this one lacks.
  RECT drawn = {0, 0, 0, 0};
  DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &drawn, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteDC(dc);
  const int dpi = static_cast<int>(state.dpi);
  const int pixels = std::max<int>(extent.cx, drawn.right - drawn.left) + MulDiv(BesideText(kind), dpi, 96);
  // In the table's 96-dpi pixels, rounded up.
  return (pixels * 96 + dpi - 1) / dpi;
}

}  // namespace quillbox::toolkit
