/*
 * Draws skinned scroll bars over the system's own ones, as child windows placed on top of the real
 * bars. The overlay handles, their part rectangles and the scroll state at the last paint live in
 * the control's record, and the functions here reach them through FindOverlaySlots. A paint
 * request, from the overlay's own WM_PAINT or from a caller, ends in PaintOverlay, which measures
 * the real bar, moves the overlay onto it, stores geometry and state, and draws. Hit tests then
 * read the stored geometry, so they answer for the last picture and find nothing before the first
 * one. SyncScrollOverlays keeps visibility and place in step with the control.
 */
#include "skin/controls/scroll_overlay.h"

#include <cmath>

#include "skin/controls/control_common.h"
#include "skin/controls/control_painting.h"
#include "skin/gdi_scoped.h"
#include "skin/skin_engine.h"
#include "skin/skin_paths.h"

using namespace Gdiplus::DllExports;

namespace {

// Decides which of the two record lists FindOverlaySlots searches, so a class left out here is
// looked up among the lists.
bool IsEditClass(HWND control) { return ClassIs(control, "Edit") || ClassIs(control, "RichEdit20A"); }

// When the control has no such bar the call fails and the state comes back all zero, cbSize and
// fMask included. Two failed reads therefore compare as equal in SameState.
SCROLLINFO BarState(HWND control, bool vertical) {
  SCROLLINFO state = {};
  state.cbSize = sizeof state;
  state.fMask = SIF_ALL;
  if (!GetScrollInfo(control, vertical ? SB_VERT : SB_HORZ, &state)) state = {};
  return state;
}

// Leaves out nTrackPos, which SIF_ALL also fetches: only range, page and position decide whether a
// bar has moved since its picture was made.
bool SameState(const SCROLLINFO& a, const SCROLLINFO& b) {
  return a.nMin == b.nMin && a.nMax == b.nMax && a.nPage == b.nPage && a.nPos == b.nPos;
}

bool BarInfo(HWND control, bool vertical, SCROLLBARINFO* info) {
  *info = {};
  // GetScrollBarInfo rejects a structure whose cbSize is not set, so this has to come before the
  // call.
  info->cbSize = sizeof *info;
  return GetScrollBarInfo(control, vertical ? OBJID_VSCROLL : OBJID_HSCROLL, info) != FALSE;
}

// The bar's rectangle in the coordinates of the control's parent, where the overlay lives.
RECT BarPlace(HWND control, const SCROLLBARINFO& info) {
  // The system reports the bar in screen coordinates. Mapping from a null window converts them,
  // and the count of 2 treats the rectangle as its two corner points.
  RECT place = info.rcScrollBar;
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

// Moves the overlay onto `place` (parent coordinates) unless it is there already; the back buffer forgets the
// overlay's picture at the old place.
void PlaceOverlay(HWND overlay, const RECT& place) {
  RECT current = {};
  GetWindowRect(overlay, &current);
  MapWindowPoints(nullptr, GetParent(overlay), reinterpret_cast<POINT*>(&current), 2);
  if (EqualRect(&current, &place)) return;
  // This must run before the move, while the overlay's window rectangle still tells where the old
  // picture lies.
  RestoreBackBuffer(overlay);
  SetWindowPos(overlay, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top, 0);
}

// The overlay is a subclassed Static control: only WM_PAINT is handled here, the rest goes to the
// class's own procedure. BeginPaint and EndPaint run even when no slot matches, because they
// validate the window and without them WM_PAINT would come again and again. The drawing does not
// use the paint DC; PaintOverlay fetches its own and covers the whole overlay.
LRESULT CALLBACK OverlayProc(HWND overlay, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return ChainToPrevious(overlay, message, wParam, lParam);
  PAINTSTRUCT ps;
  BeginPaint(overlay, &ps);
  HWND control = reinterpret_cast<HWND>(GetIntProp(overlay, kPropOverlayOwner));
  OverlaySlots slots;
  if (FindOverlaySlots(control, &slots)) {
    // Comparing with the slots tells which of the two bars this window stands for. An overlay that
    // is not yet, or no longer, in the control's record paints nothing.
    if (*slots.vOverlay == overlay) PaintVScroll(control, kScrollNone);
    if (*slots.hOverlay == overlay) PaintHScroll(control, kScrollNone);
  }
  EndPaint(overlay, &ps);
  return 0;
}

// The measurements of one paint in overlay coordinates. They can be taken straight from the
// system's bar because the overlay lies exactly over it, so both share one origin.
struct BarPaint {
  bool vertical;
  int w, h;         // overlay size
  int line;         // arrow button length: the bar's thickness
  int thumbStart, thumbEnd;
  bool available;   // not STATE_SYSTEM_UNAVAILABLE
  // A ScrollPart value; the hot look is drawn only while the bar is available.
  int hotPart;
};

// The points (gx1, gy1) and (gx2, gy2) give the direction of the accent gradient. A hot button
// gets a white layer first, which lightens the bar beneath before the translucent accent goes over
// it. The faint outline is drawn in both states.
void DrawArrowButton(gdip::Graphics& g, const gdip::Path& path, bool hot, float gx1, float gy1, float gx2,
                     float gy2) {
  const COLORREF accent = Skin().accentColour;
  if (hot) {
    FillPathSolid(g, path, gdip::MakeArgb(180, 255, 255, 255));
    FillPathGradient(g, path, gx1, gy1, gx2, gy2, ToArgb(accent, 20), ToArgb(accent, 80));
    DrawPathPen(g, path, gdip::MakeArgb(80, 0, 0, 0));
  }
  DrawPathPen(g, path, gdip::MakeArgb(30, 0, 0, 0));
}

void DrawBar(gdip::Graphics& g, HWND control, const BarPaint& b) {
  const COLORREF accent = Skin().accentColour;
  const float w = static_cast<float>(b.w), h = static_cast<float>(b.h), line = static_cast<float>(b.line);
  const float start = static_cast<float>(b.thumbStart), length = static_cast<float>(b.thumbEnd - b.thumbStart);
  // The control's own background colour when it has one, else the engine's white fill.
  const COLORREF back = static_cast<COLORREF>(GetIntProp(control, kPropBackColour));
  // A colour and an alpha that are both zero count as no colour of the control's own. Black with
  // an alpha above zero is still taken as a real colour.
  const int backAlpha = static_cast<int>(GetIntProp(control, kPropBackAlpha));
  FillRectSolid(g, (back != 0 || backAlpha != 0) ? ToArgb(back, backAlpha) : ToArgb(0xFFFFFF, DefaultFillAlpha()), 0,
                0, w, h);
  FillPathGradient(g, RectanglePath(0, 0, w, h), 0, 0, w, 0, gdip::MakeArgb(40, 255, 255, 255),
                   gdip::MakeArgb(80, 255, 255, 255));

  // A disabled bar shows no thumb, as there is nothing to scroll; the track and both arrows are
  // still drawn.
  if (b.available) {
    // The thumb is centred across the bar and kept inside its edges. For a vertical bar 17 wide
    // with the thumb from 40 to 90, x is floor(0 / 2) + 1 = 1, y is 40, the width is 14 and the
    // height 49.
    gdip::Path thumb = b.vertical ? RoundedRect(std::floor((w - line) / 2) + 1, start, line - 3, length - 1, 2)
                                  : RoundedRect(start, std::floor((h - line) / 2) + 1, length - 1, line - 3, 2);
    // The gradient runs across the bar's thickness, not along it: a vertical bar shades from x = 1
    // to line - 2 at a constant y, a horizontal one from y = 1 to line - 2 at a constant x.
    const float gx1 = b.vertical ? 1 : start, gy1 = b.vertical ? start : 1;
    const float gx2 = b.vertical ? line - 2 : start, gy2 = b.vertical ? start : line - 2;
    if (b.hotPart == kScrollThumb) {
      FillPathSolid(g, thumb, gdip::MakeArgb(100, 255, 255, 255));
      FillPathGradient(g, thumb, gx1, gy1, gx2, gy2, ToArgb(accent, 20), ToArgb(accent, 80));
    } else {
      FillPathGradient(g, thumb, gx1, gy1, gx2, gy2, gdip::MakeArgb(50, 255, 255, 255), ToArgb(accent, 50));
      FillPathGradient(g, thumb, gx1, gy1, gx2, gy2, gdip::MakeArgb(0, 255, 255, 255),
                       gdip::MakeArgb(150, 255, 255, 255));
    }
    DrawPathPen(g, thumb, gdip::MakeArgb(60, 0, 0, 0));
  }

  const bool firstHot = b.available && b.hotPart == kScrollFirstArrow;
  const bool secondHot = b.available && b.hotPart == kScrollSecondArrow;
  if (b.vertical) {
    DrawArrowButton(g, RoundedRect(1, 1, line - 3, 15, 1), firstHot, 1, 1, line - 2, 1);
    DrawArrowButton(g, RoundedRect(1, h - 17, line - 3, 15, 1), secondHot, 1, h - 17, line - 2, h - 17);
    const gdip::Bitmap& up = SkinGlyph(SkinImage::kArrowUp);
    const gdip::Bitmap& down = SkinGlyph(SkinImage::kArrowDown);
    // Truncating puts the glyph on whole pixels, so the bitmap is not smeared between two of them.
    DrawGlyph(g, SkinImage::kArrowUp, std::trunc((line - up.Width()) / 2.0f), std::trunc((15 - up.Height()) / 2.0f + 2));
    DrawGlyph(g, SkinImage::kArrowDown, std::trunc((line - down.Width()) / 2.0f),
              std::trunc(h - 15 + (15 - down.Height()) / 2.0f));
  } else {
    DrawArrowButton(g, RoundedRect(1, 1, 15, line - 3, 1), firstHot, 1, 1, 1, line - 2);
    DrawArrowButton(g, RoundedRect(w - 17, 1, 15, line - 3, 1), secondHot, w - 17, 1, w - 17, line - 2);
    const gdip::Bitmap& left = SkinGlyph(SkinImage::kArrowLeft);
    const gdip::Bitmap& right = SkinGlyph(SkinImage::kArrowRight);
    DrawGlyph(g, SkinImage::kArrowLeft, std::trunc((15 - left.Width()) / 2.0f + 1),
              std::trunc((line - left.Height()) / 2.0f));
    DrawGlyph(g, SkinImage::kArrowRight, std::trunc(w - 17 + (15 - right.Width()) / 2.0f + 1),
              std::trunc((line - right.Height()) / 2.0f));
  }
}

// Works in a fixed order: find the overlay, measure the bar, follow it, store what was measured,
// then draw. Returning early leaves the earlier picture and, before the measurements are stored,
// the earlier geometry in place.
void PaintOverlay(HWND control, bool vertical, int hotPart) {
  OverlaySlots slots;
  if (!FindOverlaySlots(control, &slots)) return;
  HWND overlay = vertical ? *slots.vOverlay : *slots.hOverlay;
  if (overlay == nullptr || OwnerRecord(overlay) == nullptr) return;
  SCROLLBARINFO info;
  if (!BarInfo(control, vertical, &info)) return;
  // A hidden control's overlays are hidden with it: nothing of a picture made now would be seen.
  const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
  if (!(style & WS_VISIBLE)) return;
  // A bar that appeared together with the other one may have been measured before the control's client area
  // made room for both: the overlay follows the bar to where it is now.
  if (style & (vertical ? WS_VSCROLL : WS_HSCROLL)) {
    PlaceOverlay(overlay, BarPlace(control, info));
    // A bar that came without a change of the control's place finds its overlay still hidden. Shown, the
    // overlay is invalid and paints itself, with its own paint message: painting it here too would be twice.
    if (!IsWindowVisible(overlay)) {
      (vertical ? *slots.vPainted : *slots.hPainted) = BarState(control, vertical);
      ShowWindow(overlay, SW_SHOWNA);
      return;
    }
  }
  // Read after PlaceOverlay, so it has the new size. The rectangle starts at 0, 0, which is why
  // its right and bottom serve as width and height below.
  const RECT all = WindowRectAtOrigin(overlay);
  BarPaint b = {};
  b.vertical = vertical;
  // The arrow buttons are as long as the bar is thick; the bar's own dxyLineButton cannot be relied on for it
  // (Wine reports the thumb's length there).
  const RECT& bar = info.rcScrollBar;
  b.line = vertical ? bar.right - bar.left : bar.bottom - bar.top;
  b.thumbStart = info.xyThumbTop;
  b.thumbEnd = info.xyThumbBottom;
  // The bar is still being built: keep the overlay's last picture.
  if (b.line < 1 || b.thumbEnd - b.thumbStart < 1) return;
  b.w = all.right;
  b.h = all.bottom;
  (vertical ? *slots.vPainted : *slots.hPainted) = BarState(control, vertical);
  // Element 0 of rgstate describes the bar as a whole; the later ones describe its parts.
  b.available = (info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) == 0;
  b.hotPart = hotPart;
  // A reference into the control's record: the assignment below is what later hit tests read.
  ScrollGeometry& geometry = vertical ? *slots.vGeometry : *slots.hGeometry;
  geometry = vertical ? VerticalScrollGeometry(b.w, b.h, b.line, b.thumbStart, b.thumbEnd)
                      : HorizontalScrollGeometry(b.w, b.h, b.line, b.thumbStart, b.thumbEnd);
  MemoryDc image;
  if (!ControlBackground(overlay, all, image)) return;
  {
    // The Graphics object lives in its own block so that its drawing is finished before GDI copies
    // from the same DC.
    gdip::Graphics g(image.Dc());
    GdipSetInterpolationMode(g.Get(), Gdiplus::InterpolationModeHighQualityBilinear);
    GdipSetCompositingQuality(g.Get(), Gdiplus::CompositingQualityGammaCorrected);
    DrawBar(g, control, b);
  }
  CopyToBackBuffer(overlay, image.Dc(), all);
  ScopedGetDC dc(overlay);
  if (dc.Get() != nullptr) BitBlt(dc.Get(), 0, 0, b.w, b.h, image.Dc(), 0, 0, SRCCOPY);
}

// Turns the screen point into overlay coordinates and tests it against the last painted geometry.
// With the overlay at 500, 100 on screen and 17 wide, the point 508, 110 becomes 8, 10, which lies
// in the first arrow's rectangle {1, 1, 15, 17}.
int HitOverlay(HWND control, bool vertical, POINT screenPoint) {
  OverlaySlots slots;
  if (!FindOverlaySlots(control, &slots)) return kScrollNone;
  HWND overlay = vertical ? *slots.vOverlay : *slots.hOverlay;
  if (overlay == nullptr) return kScrollNone;
  RECT place = {};
  GetWindowRect(overlay, &place);
  const POINT inside = {screenPoint.x - place.left, screenPoint.y - place.top};
  return HitScrollPart(vertical ? *slots.vGeometry : *slots.hGeometry, inside);
}

// Bounds inclusive; the zero rectangles of an overlay that was never painted hold nothing.
bool Inside(const RECT& r, POINT p) {
  // With inclusive bounds a zero rectangle would otherwise contain the point 0, 0.
  if (IsRectEmpty(&r)) return false;
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// The back buffer forgets the overlay's picture, so the window's repaints do not bring it back.
void HideOverlay(HWND overlay) {
  if (!IsWindowVisible(overlay)) return;
  RestoreBackBuffer(overlay);
  ShowWindow(overlay, SW_HIDE);
}

}  // namespace

// On success the slots point into the control's record, so writing through them changes the
// record, and they must not be kept beyond its life. On failure `slots` is left as it was.
bool FindOverlaySlots(HWND control, OverlaySlots* slots) {
  if (control == nullptr) return false;
  if (IsEditClass(control)) {
    EditRecord* r = FindControlRecord(control, &ControlLists::edits);
    if (r == nullptr) return false;
    *slots = {&r->vOverlay, &r->hOverlay, &r->vGeometry, &r->hGeometry, &r->vPainted, &r->hPainted};
    return true;
  }
  ListRecord* r = FindControlRecord(control, &ControlLists::lists);
  if (r == nullptr) return false;
  *slots = {&r->vOverlay, &r->hOverlay, &r->vGeometry, &r->hGeometry, &r->vPainted, &r->hPainted};
  return true;
}

// Returns null when the window cannot be created. The handle is not stored here: the caller has to
// put it into the control's record, since OverlayProc draws only for an overlay it finds in a
// slot.
HWND CreateScrollOverlay(HWND control, bool vertical, bool visible) {
  SCROLLBARINFO info;
  BarInfo(control, vertical, &info);
  // A hidden overlay gets a placeholder place, as its bar may not exist yet. PlaceOverlay moves it
  // once the bar can be measured.
  RECT place = {0, 0, 10, 10};
  DWORD style = WS_CHILD | WS_CLIPCHILDREN | WS_DISABLED;
  if (visible) {
    style |= WS_VISIBLE;
    place = BarPlace(control, info);
  }
  HWND overlay = CreateWindowExW(0, L"Static", L"", style, place.left, place.top, place.right - place.left,
                                 place.bottom - place.top, GetParent(control), nullptr, GetModuleHandleW(nullptr),
                                 nullptr);
  if (overlay == nullptr) return nullptr;
  // The owner is written before OverlayProc takes over, because that procedure reads it to find
  // the control it paints for.
  SetIntProp(overlay, kPropOverlayOwner, reinterpret_cast<INT_PTR>(control));
  SetIntProp(overlay, kPropParentIndex, WindowIndexOf(overlay));
  SetIntProp(overlay, kPropPreviousProc, reinterpret_cast<INT_PTR>(ReplaceWindowProc(overlay, OverlayProc)));
  // No z-order flag: the overlay goes on top of its siblings, over the control's bar.
  SetWindowPos(overlay, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top, 0);
  return overlay;
}

// Runs in two passes: the first shows or hides each overlay, the second moves them onto their
// bars. A control without a record, or an overlay that was never created, is passed over.
void SyncScrollOverlays(HWND control, std::optional<int> showState) {
  OverlaySlots slots;
  if (!FindOverlaySlots(control, &slots)) return;
  const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
  const struct {
    HWND overlay;
    LONG_PTR barStyle;
    bool vertical;
  } bars[] = {{*slots.vOverlay, WS_VSCROLL, true}, {*slots.hOverlay, WS_HSCROLL, false}};
  for (const auto& bar : bars) {
    if (bar.overlay == nullptr) continue;
    // WM_SHOWWINDOW arrives before the control's WS_VISIBLE bit changes, so its wParam, when
    // given, decides in place of the style. Either way the control must have the bar's style bit,
    // or the overlay would cover a place without a bar.
    const bool show = (style & bar.barStyle) && (showState.has_value() ? *showState > 0 : (style & WS_VISIBLE) != 0);
    if (show) {
      ShowWindow(bar.overlay, SW_SHOWNA);
    } else {
      HideOverlay(bar.overlay);
    }
  }
  // A control that is still hidden is not measured. Its overlays are put in place by a later call
  // or by their next paint.
  if (!(GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE)) return;
  for (const auto& bar : bars) {
    if (bar.overlay == nullptr) continue;
    SCROLLBARINFO info;
    if (!BarInfo(control, bar.vertical, &info)) continue;
    PlaceOverlay(bar.overlay, BarPlace(control, info));
  }
}

void PaintVScroll(HWND control, int hotPart) { PaintOverlay(control, true, hotPart); }

void PaintHScroll(HWND control, int hotPart) { PaintOverlay(control, false, hotPart); }

void PaintScrollOverlays(HWND control) {
  OverlaySlots slots;
  if (!FindOverlaySlots(control, &slots)) return;
  const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
  // The style bit is tested as well as the handle, since an overlay outlasts the bar it was made
  // for when the control drops that bar.
  if (*slots.vOverlay != nullptr && (style & WS_VSCROLL)) PaintVScroll(control, kScrollNone);
  if (*slots.hOverlay != nullptr && (style & WS_HSCROLL)) PaintHScroll(control, kScrollNone);
}

// Compares each bar with the state PaintOverlay stored and does nothing when both are unchanged,
// so it can be called often. If only the vertical position goes from 0 to 3, both overlays are
// painted.
void RefreshMovedScrollOverlays(HWND control) {
  OverlaySlots slots;
  if (!FindOverlaySlots(control, &slots)) return;
  const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
  const bool vMoved = (style & WS_VSCROLL) && !SameState(BarState(control, true), *slots.vPainted);
  const bool hMoved = (style & WS_HSCROLL) && !SameState(BarState(control, false), *slots.hPainted);
  // The system redraws the non-client area with both bars when one of them changes: both overlays go back.
  if (vMoved || hMoved) PaintScrollOverlays(control);
}

int ScrollHitV(HWND control, POINT screenPoint) { return HitOverlay(control, true, screenPoint); }

int ScrollHitH(HWND control, POINT screenPoint) { return HitOverlay(control, false, screenPoint); }

// For a 17 x 200 overlay with lineButton 17 and the thumb from 40 to 90, the first arrow is {1, 1,
// 15, 17}, the second {1, 183, 15, 199} and the thumb {1, 40, 18, 90}. The arrow lengths are fixed
// and match the buttons DrawBar paints; lineButton sets only the thumb's thickness.
ScrollGeometry VerticalScrollGeometry(int w, int h, int lineButton, int thumbStart, int thumbEnd) {
  ScrollGeometry g;
  g.firstArrow = {1, 1, w - 2, 17};
  g.secondArrow = {1, h - 17, w - 2, h - 1};
  g.thumb = {1, thumbStart, lineButton + 1, thumbEnd};
  return g;
}

// Here the thumb's start and end become left and right: 40 to 90 with lineButton 17 gives {40, 1,
// 90, 18}.
ScrollGeometry HorizontalScrollGeometry(int w, int h, int lineButton, int thumbStart, int thumbEnd) {
  ScrollGeometry g;
  g.firstArrow = {1, 1, 17, h - 2};
  g.secondArrow = {w - 17, 1, w - 4, h - 1};
  g.thumb = {thumbStart, 1, thumbEnd, lineButton + 1};
  return g;
}

// The order settles points that two parts share. A thumb starting at 17 touches the first arrow's
// inclusive lower edge, and a point at 17 counts as the arrow.
int HitScrollPart(const ScrollGeometry& geometry, POINT point) {
  if (Inside(geometry.firstArrow, point)) return kScrollFirstArrow;
  if (Inside(geometry.secondArrow, point)) return kScrollSecondArrow;
  if (Inside(geometry.thumb, point)) return kScrollThumb;
  return kScrollNone;
}
