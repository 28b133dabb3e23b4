/*
 * Draws progress bars over the skin and moves a highlight along them by a window timer. For a
 * paint, PaintOn asks the control for its range and position, composes the picture off screen and
 * copies it to the screen and the back buffer. StartGlow and StopGlow keep timerOn in step with
 * the timer, whose ticks shift the highlight and invalidate the control. PaintProgressCell shares
 * the drawing but needs no record and shows no highlight.
 */
#include "skin/controls/progress_bar.h"

#include <commctrl.h>

#include "image/image_ops.h"
#include "skin/controls/control_common.h"
#include "skin/controls/control_painting.h"
#include "skin/gdi_scoped.h"
#include "skin/skin_engine.h"
#include "skin/skin_paths.h"

namespace {

// With 5 pixels every 30 ms the highlight covers at most about 167 pixels a second.
constexpr UINT kGlowTickMs = 30;
constexpr int kGlowStep = 5;

ProgressRecord* Record(HWND progress) { return FindControlRecord(progress, &ControlLists::progressBars); }

// The id is read from the window property at each use, so the property must keep its value while
// the timer runs; KillTimer and the WM_TIMER test both depend on it.
UINT_PTR GlowTimerId(HWND progress) { return static_cast<UINT_PTR>(GetIntProp(progress, kPropWindowIndex)); }

void StopGlow(HWND progress, ProgressRecord& record) {
  if (!record.timerOn) return;
  KillTimer(progress, GlowTimerId(progress));
  record.timerOn = 0;
}

// The highlight travels horizontally, so vertical bars get no timer. If SetTimer fails, timerOn
// stays 0 and the next show tries again.
void StartGlow(HWND progress, ProgressRecord& record) {
  if (record.timerOn || record.vertical || !record.glowEnabled) return;
  record.timerOn = SetTimer(progress, GlowTimerId(progress), kGlowTickMs, nullptr) != 0 ? 1 : 0;
}

// A range of 20 to 120 at position 45 gives 25 / 100 = 0.25. An empty or reversed range gives 0,
// which also avoids a division by zero.
double Fraction(HWND progress) {
  const int low = static_cast<int>(SendMessageW(progress, PBM_GETRANGE, TRUE, 0));
  const int high = static_cast<int>(SendMessageW(progress, PBM_GETRANGE, FALSE, 0));
  const int position = static_cast<int>(SendMessageW(progress, PBM_GETPOS, 0, 0));
  if (high <= low) return 0;
  const double f = static_cast<double>(position - low) / (high - low);
  return f < 0 ? 0 : (f > 1 ? 1 : f);
}

// Stretches the whole picture over the rectangle; without a picture the plain fills beneath
// remain.
void DrawPicture(gdip::Graphics& g, SkinImage which, float x, float y, float w, float h, float alpha) {
  const gdip::Bitmap& picture = SkinGlyph(which);
  if (picture.Empty() || w <= 0 || h <= 0) return;
  DrawImageAlpha(g, picture, Gdiplus::RectF(x, y, w, h),
                 Gdiplus::RectF(0, 0, static_cast<float>(picture.Width()), static_cast<float>(picture.Height())), alpha);
}

// The track and the bar inside (0, 0, w, h) of `g`; `glow` is the highlight's place (x, width) or null.
void DrawTrackAndBar(gdip::Graphics& g, float w, float h, double fraction, bool vertical, COLORREF barColour,
                     const int* glow) {
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  gdip::Path track = RoundedRect(0.5f, 0.5f, w - 2, h - 2, 5);
  FillPathSolid(g, track, gdip::MakeArgb(90, 255, 255, 255));
  g.SetClipPath(track);
  DrawPicture(g, SkinImage::kGreyShade, 1, 1, w - 2, h - 2, 0.7f);
  // Two pixels stay free at each end: a track 104 long at 0.25 gives a bar of (104 - 4) * 0.25 =
  // 25.
  const float inner = (vertical ? h : w) - 4;
  const float length = static_cast<float>(inner * fraction);
  if (length >= 1) {
    // Vertical bars grow upwards: with h = 104 and length 25, y is 77 and the bar ends at 102.
    const float x = 2, y = vertical ? h - 2 - length : 2;
    const float bw = vertical ? w - 4 : length, bh = vertical ? length : h - 4;
    gdip::Path bar = RoundedRect(x, y, bw - 1, bh - 1, 4);
    g.SetClipPath(bar);
    FillRectSolid(g, ToArgb(barColour, 210), x, y, bw, bh);
    DrawPicture(g, SkinImage::kWhiteGlow, x, y, bw, bh, 0.8f);
    FillPathGradient(g, RectanglePath(x, y, bw, bh / 2), x, y, x, y + bh / 2, gdip::MakeArgb(150, 255, 255, 255),
                     gdip::MakeArgb(30, 255, 255, 255));
    // The highlight may begin left of the bar or reach past its end; the clip to the bar cuts off
    // the rest.
    if (glow) DrawPicture(g, SkinImage::kBlueGlow, static_cast<float>(glow[0]), y, static_cast<float>(glow[1]), bh, 0.9f);
    // Under the bar's own clip the outer half of its outline would be lost.
    g.SetClipPath(track);
    DrawPathPen(g, bar, ToArgb(barColour, 230));
  }
  g.ResetClip();
  DrawPathPen(g, track, gdip::MakeArgb(90, 0, 0, 0));
}

void PaintOn(HWND progress, HDC dc) {
  ProgressRecord* record = Record(progress);
  if (record == nullptr) return;
  const RECT area = ClientRectInWindow(progress);
  const int width = area.right - area.left, height = area.bottom - area.top;
  MemoryDc image;
  if (!ControlBackground(progress, area, image)) return;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  {
    gdip::Graphics g(image.Dc());
    FillBackground(g, progress, 0, 0, w, h, Skin().controlFillAlpha);
    const int glow[2] = {record->glowPosition, record->glowWidth};
    DrawTrackAndBar(g, w, h, Fraction(progress), record->vertical != 0, record->barColour,
                    record->timerOn ? glow : nullptr);
  }
  // The screen DC may be clipped to the update region, while the back buffer is given the whole
  // image.
  BitBlt(dc, 0, 0, width, height, image.Dc(), 0, 0, SRCCOPY);
  CopyToBackBuffer(progress, image.Dc(), area);
}

}  // namespace

// DrawTrackAndBar works from (0, 0), so the cell's corner is moved there by a transform. Below 4
// pixels the inner length, size minus 4, would be negative.
void PaintProgressCell(HDC dc, const RECT& cell, double fraction) {
  const int width = cell.right - cell.left, height = cell.bottom - cell.top;
  if (width < 4 || height < 4) return;
  gdip::Graphics g(dc);
  gdip::Matrix shift;
  // Without the shift the bar would land at the DC's origin instead of in its cell, so a failure
  // draws nothing.
  if (!shift.Create() || !shift.Translate(static_cast<float>(cell.left), static_cast<float>(cell.top)) ||
      !g.SetWorldTransform(shift)) {
    return;
  }
  DrawTrackAndBar(g, static_cast<float>(width), static_cast<float>(height), fraction < 0 ? 0 : (fraction > 1 ? 1 : fraction),
                  false, Skin().accentColour, nullptr);
}

// Paints at once, outside WM_PAINT, and leaves the update region as it is.
void PaintProgress(HWND progress) {
  ScopedGetDC dc(progress);
  if (dc.Get() != nullptr) PaintOn(progress, dc.Get());
}

// Enabling only sets the flag, and the timer starts when the control is next shown; disabling
// stops it immediately.
void SetProgressGlow(HWND progress, bool enabled) {
  ProgressRecord* record = Record(progress);
  if (record == nullptr) return;
  record->glowEnabled = enabled ? 1 : 0;
  if (!enabled) StopGlow(progress, *record);
}

bool ProgressGlowRunning(HWND progress) {
  ProgressRecord* record = Record(progress);
  return record != nullptr && record->timerOn;
}

// Messages for range and position are chained, so the control itself remains their keeper and
// Fraction can ask it.
LRESULT CALLBACK ProgressProc(HWND progress, UINT message, WPARAM wParam, LPARAM lParam) {
  ProgressRecord* record = Record(progress);
  if (record == nullptr) return ChainToPrevious(progress, message, wParam, lParam);
  switch (message) {
    case WM_MOVE:
      PaintProgress(progress);
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(progress, &ps);
      PaintOn(progress, dc);
      EndPaint(progress, &ps);
      return 0;
    }
    case WM_NCPAINT: {
      const LRESULT result = DefWindowProcW(progress, WM_NCPAINT, static_cast<WPARAM>(-1), lParam);
      PaintProgress(progress);
      return result;
    }
    case WM_ERASEBKGND:
      // PaintOn covers the whole client area, so erasing first would only cause flicker.
      return 1;
    case WM_SHOWWINDOW:
      if (wParam) {
        StartGlow(progress, *record);
      } else {
        StopGlow(progress, *record);
      }
      break;
    case WM_TIMER:
      // Timers with another id are left to the control.
      if (wParam != GlowTimerId(progress)) break;
      // The paint comes only after this message is done, so it already sees the position set
      // below.
      InvalidateRect(progress, nullptr, FALSE);
      record->glowPosition += kGlowStep;
      {
        RECT client = {};
        GetClientRect(progress, &client);
        // Restarting a full width left of the edge lets the highlight slide in: with a width of 40
        // and a client 200 wide, it jumps from 200 to -40.
        if (record->glowPosition >= client.right) record->glowPosition = -record->glowWidth;
      }
      return 0;
    case WM_DESTROY:
      StopGlow(progress, *record);
      break;
    default:
      break;
  }
  return ChainToPrevious(progress, message, wParam, lParam);
}
