// The three arrow glyphs: a gadget in the symbol font whose text is one of
// them shows Marlett's letter for it, or, where the symbol font is not
// Marlett, no text and the triangle drawn over its face, whatever else paints it.
#include "platform/win32/toolkit/state.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>

namespace quillbox::toolkit::win32 {

namespace {

constexpr UINT_PTR kGlyphSubclass = 1;

enum class Pointing { kNone, kDown, kUp, kRight };

Pointing GlyphOf(const Text& text) {
  if (text == kGlyphDown) return Pointing::kDown;
  if (text == kGlyphUp) return Pointing::kUp;
  if (text == kGlyphRight) return Pointing::kRight;
  return Pointing::kNone;
}

// Marlett's letters for the triangles.
const wchar_t* MarlettLetter(Pointing pointing) {
  switch (pointing) {
    case Pointing::kDown: return L"u";
    case Pointing::kUp: return L"t";
    case Pointing::kRight: return L"4";
    case Pointing::kNone: break;
  }
  return L"";
}

// As wide as Marlett's triangles at the symbol font's size: 7 pixels wide
// and 4 high for its 12 pixels at 96 dpi.
void DrawTriangle(HWND control, Pointing pointing) {
  RECT client = {};
  GetClientRect(control, &client);
  const int fontPixels = MulDiv(9, static_cast<int>(State().dpi), 72);
  const int half = std::max(2, fontPixels * 7 / 24);
  const int cx = (client.left + client.right) / 2;
  const int cy = (client.top + client.bottom) / 2;
  POINT points[3];
  switch (pointing) {
    case Pointing::kDown:
      points[0] = {cx - half, cy - half / 2};
      points[1] = {cx + half, cy - half / 2};
      points[2] = {cx, cy - half / 2 + half};
      break;
    case Pointing::kUp:
      points[0] = {cx - half, cy + half / 2};
      points[1] = {cx + half, cy + half / 2};
      points[2] = {cx, cy + half / 2 - half};
      break;
    case Pointing::kRight:
      points[0] = {cx - half / 2, cy - half};
      points[1] = {cx - half / 2, cy + half};
      points[2] = {cx - half / 2 + half, cy};
      break;
    case Pointing::kNone: return;
  }
  HDC dc = GetDC(control);
  if (dc == nullptr) return;
  const COLORREF colour = GetSysColor(IsWindowEnabled(control) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HBRUSH brush = CreateSolidBrush(colour);
  const HGDIOBJ oldPen = SelectObject(dc, pen);
  const HGDIOBJ oldBrush = SelectObject(dc, brush);
  Polygon(dc, points, 3);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  ReleaseDC(control, dc);
}

// Messages after which a button or label may have painted its face anew,
// some of them without a WM_PAINT.
bool MayHavePainted(UINT message) {
  switch (message) {
    case WM_PAINT:
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_UPDATEUISTATE:
    case WM_SETTEXT:
    case BM_SETSTATE: return true;
    default: return false;
  }
}

LRESULT CALLBACK GlyphProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR gadget) {
  const LRESULT result = DefSubclassProc(control, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(control, GlyphProcedure, kGlyphSubclass);
  } else if (MayHavePainted(message) && IsWindowVisible(control)) {
    const GadgetInfo* info = FindGadget(static_cast<int>(gadget));
    if (info != nullptr && DrawsGlyph(*info)) DrawTriangle(control, GlyphOf(info->text));
  }
  return result;
}

}  // namespace

bool IsSymbolFace(HFONT font) {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr || font == nullptr) {
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return false;
  }
  const HGDIOBJ old = SelectObject(screen, font);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(screen, LF_FACESIZE, face);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return lstrcmpiW(face, L"Marlett") == 0;
}

bool ShowsGlyph(const GadgetInfo& info) {
  return info.font == FontRole::kSymbol && GlyphOf(info.text) != Pointing::kNone;
}

bool DrawsGlyph(const GadgetInfo& info) {
  if (!ShowsGlyph(info)) return false;
  ToolkitState& state = State();
  if (!state.drawGlyphs) state.drawGlyphs = !IsSymbolFace(state.fonts[static_cast<int>(FontRole::kSymbol)]);
  return *state.drawGlyphs;
}

bool IsOwnerDrawn(const GadgetInfo& info) {
  return info.kind == GadgetKind::kClickableText ||
         (info.kind == GadgetKind::kButton && info.font == FontRole::kSymbol);
}

void ShowGadgetText(int gadget, const GadgetInfo& info) {
  ProgramChange change;
  // An owner-drawn gadget's text does not depend on the font, so the font is
  // asked only at its first paint, through the subclass.
  if (IsOwnerDrawn(info) ? ShowsGlyph(info) : DrawsGlyph(info)) {
    SetWindowSubclass(info.handle, GlyphProcedure, kGlyphSubclass, static_cast<DWORD_PTR>(gadget));
  }
  if (IsOwnerDrawn(info)) {
    // It draws its glyph itself; its window text is what a screen reader reads.
    if (!info.accessibleName.empty()) {
      SetWindowTextW(info.handle, Wide(info.accessibleName));
    } else {
      SetWindowTextW(info.handle, ShowsGlyph(info) ? MarlettLetter(GlyphOf(info.text)) : Wide(info.text));
    }
  } else if (DrawsGlyph(info)) {
    SetWindowTextW(info.handle, L"");
  } else if (ShowsGlyph(info)) {
    SetWindowTextW(info.handle, MarlettLetter(GlyphOf(info.text)));
  } else {
    SetWindowTextW(info.handle, Wide(info.text));
  }
  InvalidateRect(info.handle, nullptr, TRUE);
  // UI Automation's way of telling a screen reader that a status changed.
  constexpr DWORD kLiveRegionChanged = 0x8019;  // EVENT_OBJECT_LIVEREGIONCHANGED
  if (info.status) NotifyWinEvent(kLiveRegionChanged, info.handle, OBJID_CLIENT, CHILDID_SELF);
}

// The face of a push button as the theme draws it, or as Windows draws a
// plain one without a theme (and in high contrast); the toggle has none.
// Then the glyph in the symbol font, and the focus mark.
void DrawOwnerDrawnGadget(const DRAWITEMSTRUCT& item) {
  const GadgetInfo* info = FindGadget(static_cast<int>(item.CtlID));
  if (info == nullptr || info->handle != item.hwndItem) return;
  RECT face = item.rcItem;
  const bool pushed = (item.itemState & ODS_SELECTED) != 0;
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  FillRect(item.hDC, &face, GetSysColorBrush(COLOR_BTNFACE));
  COLORREF glyphColour = GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
  if (info->kind == GadgetKind::kButton) {
    HTHEME theme = IsAppThemed() ? OpenThemeData(item.hwndItem, L"BUTTON") : nullptr;
    if (theme != nullptr) {
      // On the theme's face, in the theme's colour for its text, as the other buttons.
      const int part = disabled ? PBS_DISABLED : pushed ? PBS_PRESSED : PBS_NORMAL;
      DrawThemeBackground(theme, item.hDC, BP_PUSHBUTTON, part, &face, nullptr);
      COLORREF themed = 0;
      if (SUCCEEDED(GetThemeColor(theme, BP_PUSHBUTTON, part, TMT_TEXTCOLOR, &themed))) glyphColour = themed;
      CloseThemeData(theme);
    } else {
      DrawFrameControl(item.hDC, &face, DFC_BUTTON,
                       DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0) | (disabled ? DFCS_INACTIVE : 0));
    }
  }
  if (!DrawsGlyph(*info)) {
    RECT text = face;
    if (pushed) OffsetRect(&text, 1, 1);
    const HGDIOBJ oldFont = SelectObject(item.hDC, State().fonts[static_cast<int>(info->font)]);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, glyphColour);
    const wchar_t* shown = ShowsGlyph(*info) ? MarlettLetter(GlyphOf(info->text)) : Wide(info->text);
    DrawTextW(item.hDC, shown, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(item.hDC, oldFont);
  }
  if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) {
    const int inset = info->kind == GadgetKind::kButton ? 3 : 1;
    InflateRect(&face, -inset, -inset);
    DrawFocusRect(item.hDC, &face);
  }
}

}  // namespace quillbox::toolkit::win32
