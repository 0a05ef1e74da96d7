// The width a gadget's text needs: the text's extent in the role's font as
// made for the window's DPI, and what the control draws beside it.
#include "platform/win32/toolkit/state.h"

#include <string>

namespace quillbox::toolkit {
namespace {

// What a control draws beside its text, in 96-dpi pixels: a check box or
// option button its 13-pixel box and a gap of 3 before the text, a push
// button its edges (2 each side) and a pixel of air inside them, a
// drop-down list its edges, the inner margins of its field and its arrow
// button of a scroll bar's width.
int BesideText(GadgetKind kind) {
  switch (kind) {
    case GadgetKind::kCheckBox:
    case GadgetKind::kOptionButton: return 16;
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
  SelectObject(dc, old);
  DeleteDC(dc);
  const int dpi = static_cast<int>(state.dpi);
  const int pixels = extent.cx + MulDiv(BesideText(kind), dpi, 96);
  // In the table's 96-dpi pixels, rounded up.
  return (pixels * 96 + dpi - 1) / dpi;
}

}  // namespace quillbox::toolkit
