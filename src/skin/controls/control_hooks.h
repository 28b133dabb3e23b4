#pragma once
// Where the window engine hands over to the control painters. The window engine calls these at the moments
// named below; the control painters define them (control_hooks.cpp).
#include <windows.h>

#include "skin/controls/control_records.h"

struct SkinWindowRecord;

// SkinWindow, after the record exists: set up the window's child controls (SkinChildControls).
void ControlHookSkinChildren(int windowIndex, HWND window);

// RemoveWindowRecord, before the record goes: delete the GDI objects the window's edit boxes hold.
void ControlHookReleaseWindow(SkinWindowRecord& record);

// RemoveWindowRecord, for every remaining record: its controls, overlays, headers and toolbars now belong to
// window index `newIndex`.
void ControlHookRenumberControls(SkinWindowRecord& record, int newIndex);

// RemoveWindowRecord, at the end: every image box takes the index of its window again.
void ControlHookRenumberImageBoxes();

// WM_DRAWITEM for a skinned control: true when the owner-draw painter drew it.
bool ControlHookDrawItem(int windowIndex, const DRAWITEMSTRUCT* item);

// WM_CTLCOLOR* for a child: the brush to answer with, or null to let the message go on.
HBRUSH ControlHookControlColour(int windowIndex, UINT message, HDC dc, HWND child);

// WM_COMMAND from a rich edit or edit that scrolled (EN_VSCROLL / EN_HSCROLL): repaint its scroll overlay.
void ControlHookPaintScrollOverlay(HWND control, bool vertical);

// WM_COMMAND EN_CHANGE from an edit box: repaint its overlays when it has them and its scroll bars show.
void ControlHookEditChanged(int windowIndex, HWND edit);

// RenderWindow with present: the skinned controls whose parent is the window repaint over the new skin.
void ControlHookRepaintControls(int windowIndex);

// A full paint after the window was restored from the taskbar: list views repaint whole.
void ControlHookRestoreLists(int windowIndex);

// InvalidateControlCaches: containers (and, unless containersOnly, toolbars, list-type controls and image
// boxes) are marked for a full repaint.
void ControlHookInvalidateCaches(int windowIndex, HWND window, bool containersOnly);

// ApplyTheme: drop the cached background brushes of the window's list-type controls and edit boxes.
void ControlHookDropBrushes(int windowIndex);

// ApplyTheme: drop the brushes of the remembered drop-down lists of combo boxes and forget those lists.
void ControlHookForgetDropDownLists();
