/*
 * Draws an up-down control as two buttons and tracks which of them is hot or pressed, while the
 * previous window procedure does the actual stepping. Mouse messages store a part number in the
 * control's record, 0 or 1, or -1 for none, and then repaint; painting compares that number with
 * each half. The owner window's record also notes which control is hot, so pointer moves within
 * one half cause no redraw. Each paint is composed in a memory DC and copied to the target DC and
 * the back buffer.
 */
#include "skin/controls/up_down.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "image/image_ops.h"
#include "skin/controls/control_common.h"
#include "skin/controls/control_painting.h"
#include "skin/gdi_scoped.h"
#include "skin/skin_engine.h"
#include "skin/skin_paths.h"

namespace {

UpDownRecord* Record(HWND upDown) { return FindControlRecord(upDown, &ControlLists::upDowns); }

void DrawHalf(gdip::Graphics& g, float x, float y, float w, float h, bool hot, bool pressed, SkinImage arrow,
              bool enabled) {
  const COLORREF accent = Skin().accentColour;
  gdip::Path face = RoundedRect(x + 0.5f, y + 0.5f, w - 2, h - 2, 3);
  // Pressed wins over hot when both hold. A disabled control falls through to the plain face
  // whatever the record says.
  if (pressed && enabled) {
    FillPathGradient(g, face, x, y, x, y + h, ToArgb(accent, 120), gdip::MakeArgb(90, 255, 255, 255));
    DrawPathPen(g, face, gdip::MakeArgb(110, 0, 0, 0));
  } else if (hot && enabled) {
    FillPathSolid(g, face, gdip::MakeArgb(150, 255, 255, 255));
    FillPathGradient(g, face, x, y, x, y + h, ToArgb(accent, 30), ToArgb(accent, 100));
    DrawPathPen(g, face, ToArgb(accent, 190));
  } else {
    FillPathGradient(g, face, x, y, x, y + h, gdip::MakeArgb(110, 255, 255, 255), gdip::MakeArgb(40, 255, 255, 255));
    DrawPathPen(g, face, gdip::MakeArgb(80, 0, 0, 0));
  }
  const gdip::Bitmap& glyph = SkinGlyph(arrow);
  if (glyph.Empty()) return;
  // The arrow is scaled to a centred square of at most 14, kept within the half: a half of 17 by
  // 11 gives min(14, 15, 9) = 9, placed 4 from its left and 1 from its top.
  const float size = std::min({14.0f, w - 2, h - 2});
  // A half 2 pixels or less in either direction leaves no room for an arrow.
  if (size <= 0) return;
  DrawImageAlpha(g, glyph, Gdiplus::RectF(x + (w - size) / 2, y + (h - size) / 2, size, size),
                 Gdiplus::RectF(0, 0, static_cast<float>(glyph.Width()), static_cast<float>(glyph.Height())),
                 enabled ? 1.0f : 0.4f);
}

void PaintOn(HWND upDown, HDC dc) {
  UpDownRecord* record = Record(upDown);
  if (record == nullptr) return;
  const RECT area = ClientRectInWindow(upDown);
  const int width = area.right - area.left, height = area.bottom - area.top;
  MemoryDc image;
  if (!ControlBackground(upDown, area, image)) return;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const bool enabled = IsWindowEnabled(upDown) != FALSE;
  {
    gdip::Graphics g(image.Dc());
    FillBackground(g, upDown, 0, 0, w, h, Skin().controlFillAlpha);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    if (record->horizontal) {
      // The first half is rounded down and the second takes the rest, so the two meet without a
      // gap: a width of 17 splits into 8 and 9.
      const float half = std::floor(w / 2);
      DrawHalf(g, 0, 0, half, h, record->hotPart == 0, record->pressedPart == 0, SkinImage::kArrowLeft, enabled);
      DrawHalf(g, half, 0, w - half, h, record->hotPart == 1, record->pressedPart == 1, SkinImage::kArrowRight,
               enabled);
    } else {
      const float half = std::floor(h / 2);
      DrawHalf(g, 0, 0, w, half, record->hotPart == 0, record->pressedPart == 0, SkinImage::kArrowUp, enabled);
      DrawHalf(g, 0, half, w, h - half, record->hotPart == 1, record->pressedPart == 1, SkinImage::kArrowDown,
               enabled);
    }
  }
  BitBlt(dc, 0, 0, width, height, image.Dc(), 0, 0, SRCCOPY);
  CopyToBackBuffer(upDown, image.Dc(), area);
}

void Repaint(HWND upDown) {
  ScopedGetDC dc(upDown);
  if (dc.Get() != nullptr) PaintOn(upDown, dc.Get());
}

void OnMouseMove(HWND upDown, UpDownRecord& record, int x, int y) {
  SkinWindowRecord* window = OwnerRecord(upDown);
  if (window == nullptr) return;
  // Asks for the WM_MOUSELEAVE that later clears the hot part.
  TrackMouseLeave(upDown);
  window->mouseId = static_cast<int>(GetIntProp(upDown, kPropWindowIndex));
  const int part = UpDownPartAt(upDown, x, y);
  // Redraws when the pointer comes from another control or crosses into the other half. The part
  // is stored before the repaint because PaintOn reads it from the record.
  if (window->hotId != window->mouseId || window->hotKind != kHotUpDown || part != record.hotPart) {
    record.hotPart = part;
    Repaint(upDown);
  }
  window->hotId = window->mouseId;
  window->hotKind = kHotUpDown;
}

}  // namespace

// Works in client coordinates and compares with half the client size in whole numbers: in a
// vertical control 21 high the limit is 10, so y = 10 gives 0 and y = 11 gives 1.
int UpDownPartAt(HWND upDown, int x, int y) {
  RECT client = {};
  GetClientRect(upDown, &client);
  if (GetWindowLongPtrW(upDown, GWL_STYLE) & UDS_HORZ) return x > client.right / 2 ? 1 : 0;
  return y > client.bottom / 2 ? 1 : 0;
}

void PaintUpDown(HWND upDown) { Repaint(upDown); }

LRESULT CALLBACK UpDownProc(HWND upDown, UINT message, WPARAM wParam, LPARAM lParam) {
  UpDownRecord* record = Record(upDown);
  if (record == nullptr) return ChainToPrevious(upDown, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(upDown, &ps);
      PaintOn(upDown, dc);
      EndPaint(upDown, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
      // Stored and painted before the message is chained, so the press shows before the control
      // acts on it.
      record->pressedPart = UpDownPartAt(upDown, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      Repaint(upDown);
      break;
    case WM_LBUTTONUP: {
      // Reset before chaining, so a paint during that call already shows the button released.
      // Repaint looks the record up again, so the pointer held here isn't used after the call.
      record->pressedPart = -1;
      const LRESULT result = ChainToPrevious(upDown, message, wParam, lParam);
      Repaint(upDown);
      return result;
    }
    case WM_MOUSEMOVE:
      OnMouseMove(upDown, *record, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      break;
    case WM_MOUSELEAVE:
      // With -1 neither half matches in PaintOn, so both lose the highlight.
      record->hotPart = -1;
      Repaint(upDown);
      if (SkinWindowRecord* window = OwnerRecord(upDown)) window->hotId = 0;
      break;
    default:
      break;
  }
  return ChainToPrevious(upDown, message, wParam, lParam);
}
