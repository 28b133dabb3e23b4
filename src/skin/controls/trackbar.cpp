/*
 * Replaces how a trackbar looks while the control's previous window procedure goes on handling its
 * input. Each paint asks the control by message where its channel, thumb and ticks are, composes
 * the whole picture in a memory DC over the background, then copies it to the target DC and to the
 * back buffer. The window procedure keeps the record's hot flag in step with the pointer, and the
 * painting reads that flag to colour the thumb. A window with no trackbar record is not painted
 * here, and its messages go straight on.
 */
#include "skin/controls/trackbar.h"

#include <commctrl.h>

#include <vector>

#include "skin/controls/control_common.h"
#include "skin/controls/control_painting.h"
#include "skin/gdi_scoped.h"
#include "skin/skin_engine.h"
#include "skin/skin_paths.h"

namespace {

constexpr float kChannelThickness = 4;
constexpr float kTickLength = 3;

TrackbarRecord* Record(HWND trackbar) { return FindControlRecord(trackbar, &ControlLists::trackbars); }

RECT Query(HWND trackbar, UINT message) {
  RECT r = {};
  SendMessageW(trackbar, message, 0, reinterpret_cast<LPARAM>(&r));
  return r;
}

void DrawTicks(gdip::Graphics& g, HWND trackbar, bool vertical, const RECT& channel, const RECT& thumb) {
  const LONG_PTR style = GetWindowLongPtrW(trackbar, GWL_STYLE);
  if (style & TBS_NOTICKS) return;
  gdip::Pen pen;
  if (!pen.Create(gdip::MakeArgb(90, 0, 0, 0), 1)) return;
  // TBM_GETNUMTICS counts the two end ticks, but TBM_GETTICPOS indexes only those between them: 11
  // ticks give 9 inner ones, i from 0 to 8. A count below 3 leaves the loop without a pass.
  const int inner = static_cast<int>(SendMessageW(trackbar, TBM_GETNUMTICS, 0, 0)) - 2;
  const float half = vertical ? (thumb.bottom - thumb.top) / 2.0f : (thumb.right - thumb.left) / 2.0f;
  // The end ticks sit half a thumb in from the channel's ends: a horizontal channel from 8 to 192
  // with a thumb 10 wide gives 13 and 187.
  std::vector<float> positions = {vertical ? channel.top + half : channel.left + half,
                                  vertical ? channel.bottom - half : channel.right - half};
  for (int i = 0; i < inner; ++i) {
    const LRESULT at = SendMessageW(trackbar, TBM_GETTICPOS, static_cast<WPARAM>(i), 0);
    if (at >= 0) positions.push_back(static_cast<float>(at));
  }
  for (float p : positions) {
    if (vertical) {
      const float x = static_cast<float>(thumb.right) + 1;
      g.DrawLine(pen, x, p, x + kTickLength, p);
    } else {
      const float y = static_cast<float>(thumb.bottom) + 1;
      g.DrawLine(pen, p, y, p, y + kTickLength);
    }
  }
}

void PaintOn(HWND trackbar, HDC dc) {
  TrackbarRecord* record = Record(trackbar);
  if (record == nullptr) return;
  const RECT area = ClientRectInWindow(trackbar);
  const int width = area.right - area.left, height = area.bottom - area.top;
  MemoryDc image;
  if (!ControlBackground(trackbar, area, image)) return;
  const bool vertical = (GetWindowLongPtrW(trackbar, GWL_STYLE) & TBS_VERT) != 0;
  const RECT channel = Query(trackbar, TBM_GETCHANNELRECT);
  const RECT thumb = Query(trackbar, TBM_GETTHUMBRECT);
  const bool enabled = IsWindowEnabled(trackbar) != FALSE;
  const COLORREF accent = Skin().accentColour;
  {
    gdip::Graphics g(image.Dc());
    FillBackground(g, trackbar, 0, 0, static_cast<float>(width), static_cast<float>(height), Skin().controlFillAlpha);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    // A vertical trackbar may report its channel with the axes exchanged, as if it were horizontal.
    const bool channelUpright = channel.bottom - channel.top > channel.right - channel.left;
    // For a vertical trackbar whose channel reads left 8, right 192, top 10, bottom 14, the
    // upright test fails and the track runs from 8 to 192.
    const float along0 = static_cast<float>(vertical && channelUpright ? channel.top : channel.left);
    const float along1 = static_cast<float>(vertical && channelUpright ? channel.bottom : channel.right);
    // The track is centred on the thumb, not on the reported channel: a thumb from 2 to 22 gives
    // 12, and the band 4 thick covers 10 to 14.
    const float across = vertical ? (thumb.left + thumb.right) / 2.0f : (thumb.top + thumb.bottom) / 2.0f;
    const float thumbMiddle = vertical ? (thumb.top + thumb.bottom) / 2.0f : (thumb.left + thumb.right) / 2.0f;
    const float t = kChannelThickness;
    gdip::Path track = vertical ? RoundedRect(across - t / 2, along0, t, along1 - along0, 3)
                                : RoundedRect(along0, across - t / 2, along1 - along0, t, 3);
    FillPathSolid(g, track, gdip::MakeArgb(110, 255, 255, 255));
    if (enabled && thumbMiddle > along0) {
      // A horizontal fill starts at the channel's near end, a vertical one at the thumb's middle.
      // With a horizontal channel from 8 and a thumb from 50 to 60, the middle is 55 and the fill
      // 47 wide.
      gdip::Path filled = vertical ? RoundedRect(across - t / 2, thumbMiddle, t, along1 - thumbMiddle, 3)
                                   : RoundedRect(along0, across - t / 2, thumbMiddle - along0, t, 3);
      FillPathGradient(g, filled, along0, 0, thumbMiddle, 0, ToArgb(accent, 140), ToArgb(accent, 230));
    }
    DrawPathPen(g, track, gdip::MakeArgb(70, 0, 0, 0));
    g.SetSmoothingMode(Gdiplus::SmoothingModeDefault);
    // Ticks are drawn with smoothing off to keep the thin lines crisp. The thumb follows, so that
    // it covers the track.
    DrawTicks(g, trackbar, vertical, channel, thumb);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    const float x = static_cast<float>(thumb.left) + 0.5f, y = static_cast<float>(thumb.top) + 0.5f;
    const float w = static_cast<float>(thumb.right - thumb.left) - 2, h = static_cast<float>(thumb.bottom - thumb.top) - 2;
    gdip::Path knob = RoundedRect(x, y, w, h, 5);
    FillPathGradient(g, knob, x, y, x, y + h, gdip::MakeArgb(240, 255, 255, 255),
                     enabled ? ToArgb(accent, record->hot ? 170 : 90) : gdip::MakeArgb(120, 192, 192, 192));
    DrawPathPen(g, knob, record->hot && enabled ? ToArgb(accent, 230) : gdip::MakeArgb(110, 0, 0, 0));
  }
  BitBlt(dc, 0, 0, width, height, image.Dc(), 0, 0, SRCCOPY);
  CopyToBackBuffer(trackbar, image.Dc(), area);
}

}  // namespace

void PaintTrackbar(HWND trackbar) {
  ScopedGetDC dc(trackbar);
  if (dc.Get() != nullptr) PaintOn(trackbar, dc.Get());
}

LRESULT CALLBACK TrackbarProc(HWND trackbar, UINT message, WPARAM wParam, LPARAM lParam) {
  TrackbarRecord* record = Record(trackbar);
  if (record == nullptr) return ChainToPrevious(trackbar, message, wParam, lParam);
  switch (message) {
    case WM_MOVE:
      PaintTrackbar(trackbar);
      break;
    // Not chained, or the previous procedure would draw its own look over this one. BeginPaint and
    // EndPaint validate the area even when PaintOn returns early.
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(trackbar, &ps);
      PaintOn(trackbar, dc);
      EndPaint(trackbar, &ps);
      return 0;
    }
    case WM_NCPAINT:
      PaintTrackbar(trackbar);
      return 1;
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEMOVE:
      if (SkinWindowRecord* window = OwnerRecord(trackbar)) {
        TrackMouseLeave(trackbar);
        if (BecomeHot(*window, trackbar, kHotTrackbar)) {
          record->hot = 1;
          PaintTrackbar(trackbar);
        }
      }
      break;
    case WM_MOUSELEAVE:
      // Cleared before the repaint, because PaintOn reads it to choose the thumb's colours.
      record->hot = 0;
      PaintTrackbar(trackbar);
      if (SkinWindowRecord* window = OwnerRecord(trackbar)) window->hotId = 0;
      break;
    default:
      break;
  }
  return ChainToPrevious(trackbar, message, wParam, lParam);
}
