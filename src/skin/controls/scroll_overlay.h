#pragma once
// Scroll overlays: the system scroll bars of edit boxes and list-type controls stay and keep doing the
// scrolling; a disabled "Static" sibling placed exactly over each one paints the skinned bar (translucent
// track, rounded thumb, two arrow buttons) from the real bar's geometry.
#include <windows.h>

#include <optional>

#include "skin/controls/control_records.h"

enum ScrollPart { kScrollNone = 0, kScrollThumb = 1, kScrollFirstArrow = 3, kScrollSecondArrow = 4 };

// Creates the overlay of one of the control's scroll bars, over the bar when `visible`, else hidden.
HWND CreateScrollOverlay(HWND control, bool vertical, bool visible);

// Shows, hides and moves the control's overlays to follow its scroll bars. `showState` is WM_SHOWWINDOW's
// wParam for list-type controls.
void SyncScrollOverlays(HWND control, std::optional<int> showState = std::nullopt);

// Paints the control's vertical or horizontal overlay with `hotPart` drawn hot.
void PaintVScroll(HWND control, int hotPart);
void PaintHScroll(HWND control, int hotPart);
// Both overlays the control has, in the normal state.
void PaintScrollOverlays(HWND control);
// Repaints the overlays whose bar changed range, page or position since their last paint: the system draws a
// bar whose state changes at once, over the overlay, even when nothing else of the control repaints.
void RefreshMovedScrollOverlays(HWND control);

// The scroll part of the control's overlay under a screen point, from the geometry of its last paint.
int ScrollHitV(HWND control, POINT screenPoint);
int ScrollHitH(HWND control, POINT screenPoint);

// The part rectangles of an overlay of w x h over a bar with arrow buttons of `lineButton` pixels and its
// thumb between `thumbStart` and `thumbEnd`.
ScrollGeometry VerticalScrollGeometry(int w, int h, int lineButton, int thumbStart, int thumbEnd);
ScrollGeometry HorizontalScrollGeometry(int w, int h, int lineButton, int thumbStart, int thumbEnd);
// First arrow, then second arrow, then thumb, bounds inclusive; kScrollNone elsewhere.
int HitScrollPart(const ScrollGeometry& geometry, POINT point);

// The overlay slots of a control's record (edits list for edit boxes, lists list otherwise).
struct OverlaySlots {
  HWND* vOverlay = nullptr;
  HWND* hOverlay = nullptr;
  ScrollGeometry* vGeometry = nullptr;
  ScrollGeometry* hGeometry = nullptr;
  SCROLLINFO* vPainted = nullptr;
  SCROLLINFO* hPainted = nullptr;
};
bool FindOverlaySlots(HWND control, OverlaySlots* slots);
