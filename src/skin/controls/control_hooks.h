#pragma once
// Where the window engine hands over to the control painters. The window engine calls these at the moments
// named below; until the control painters exist each does nothing (and a window has no skinned controls, no
// scroll overlays, no drop-down lists and no image boxes). The control painters replace these bodies with
// their own (declarations here, definitions in their files) and fill ControlLists.
#include <windows.h>

struct SkinWindowRecord;

// The per-kind control lists and the containers of one skinned window; owned by its SkinWindowRecord.
struct ControlLists {};

// SkinWindow, after the record exists: set up the window's child controls (SkinChildControls).
inline void ControlHookSkinChildren(int /*windowIndex*/, HWND /*window*/) {}

// RemoveWindowRecord, before the record goes: delete the GDI objects the window's edit boxes hold.
inline void ControlHookReleaseWindow(SkinWindowRecord& /*record*/) {}

// RemoveWindowRecord, for every remaining record: its controls, overlays, headers and toolbars now belong to
// window index `newIndex`.
inline void ControlHookRenumberControls(SkinWindowRecord& /*record*/, int /*newIndex*/) {}

// RemoveWindowRecord, at the end: every image box takes the index of its window again.
inline void ControlHookRenumberImageBoxes() {}

// WM_DRAWITEM for a skinned control: true when the owner-draw painter drew it.
inline bool ControlHookDrawItem(int /*windowIndex*/, const DRAWITEMSTRUCT* /*item*/) { return false; }

// WM_CTLCOLOR* for a child: the brush to answer with, or null to let the message go on.
inline HBRUSH ControlHookControlColour(int /*windowIndex*/, UINT /*message*/, HDC /*dc*/, HWND /*child*/) {
  return nullptr;
}

// WM_COMMAND from a rich edit or edit that scrolled (EN_VSCROLL / EN_HSCROLL): repaint its scroll overlay.
inline void ControlHookPaintScrollOverlay(HWND /*control*/, bool /*vertical*/) {}

// WM_COMMAND EN_CHANGE from an edit box: repaint its overlays when it has them and its scroll bars show.
inline void ControlHookEditChanged(int /*windowIndex*/, HWND /*edit*/) {}

// RenderWindow with present: the skinned controls whose parent is the window repaint over the new skin.
inline void ControlHookRepaintControls(int /*windowIndex*/) {}

// A full paint after the window was restored from the taskbar: list views repaint whole.
inline void ControlHookRestoreLists(int /*windowIndex*/) {}

// InvalidateControlCaches: containers (and, unless containersOnly, toolbars, list-type controls and image
// boxes) are marked for a full repaint.
inline void ControlHookInvalidateCaches(int /*windowIndex*/, HWND /*window*/, bool /*containersOnly*/) {}

// ApplyTheme: drop the cached background brushes of the window's list-type controls and edit boxes.
inline void ControlHookDropBrushes(int /*windowIndex*/) {}

// ApplyTheme: drop the brushes of the remembered drop-down lists of combo boxes and forget those lists.
inline void ControlHookForgetDropDownLists() {}
