#pragma once
// Where the window engine hands over to the skinned controls. The engine knows neither the controls' records
// nor their painters: a window record holds its controls' lists behind the opaque ControlLists pointer, and
// the controls layer registers the functions below once, at start (StartSkinnedControls). Until then, and for
// a hook left empty, each call does nothing and gives its empty result.
#include <windows.h>

#include <memory>

struct ControlLists;  // defined by the controls layer (skin/controls/control_records.h)
struct SkinWindowRecord;

struct ControlHooks {
  // SkinWindow, after the record exists: set up the window's child controls.
  void (*skinChildren)(int windowIndex, HWND window) = nullptr;
  // RemoveWindowRecord, before the record goes: delete the GDI objects the window's controls hold.
  void (*releaseWindow)(SkinWindowRecord& record) = nullptr;
  // RemoveWindowRecord, for every remaining record: its controls now belong to window index `newIndex`.
  void (*renumberControls)(SkinWindowRecord& record, int newIndex) = nullptr;
  // RemoveWindowRecord, at the end: every image box takes the index of its window again.
  void (*renumberImageBoxes)() = nullptr;
  // WM_DRAWITEM for a skinned control: true when the owner-draw painter drew it.
  bool (*drawItem)(int windowIndex, const DRAWITEMSTRUCT* item) = nullptr;
  // WM_CTLCOLOR* for a child: the brush to answer with, or null to let the message go on.
  HBRUSH (*controlColour)(int windowIndex, UINT message, HDC dc, HWND child) = nullptr;
  // WM_COMMAND EN_VSCROLL / EN_HSCROLL from a rich edit or edit: repaint its scroll overlay.
  void (*paintScrollOverlay)(HWND control, bool vertical) = nullptr;
  // WM_COMMAND EN_CHANGE from an edit box: repaint its overlays when it has them and its scroll bars show.
  void (*editChanged)(int windowIndex, HWND edit) = nullptr;
  // RenderWindow with present: the skinned controls whose parent is the window repaint over the new skin.
  void (*repaintControls)(int windowIndex) = nullptr;
  // A full paint after the window was restored from the taskbar: list views repaint whole.
  void (*restoreLists)(int windowIndex) = nullptr;
  // InvalidateControlCaches: containers (and, unless containersOnly, toolbars, list-type controls and image
  // boxes) are marked for a full repaint.
  void (*invalidateCaches)(int windowIndex, HWND window, bool containersOnly) = nullptr;
  // ApplyTheme: drop the cached background brushes of the window's list-type controls and edit boxes.
  void (*dropBrushes)(int windowIndex) = nullptr;
  // ApplyTheme: drop the brushes of the remembered drop-down lists of combo boxes and forget those lists.
  void (*forgetDropDownLists)() = nullptr;
  // A window record goes: delete the control lists the controls layer made for it.
  void (*deleteLists)(ControlLists* lists) = nullptr;
};

// Called once by the controls layer at start.
void SetControlHooks(const ControlHooks& hooks);

// The owner of a window record's control lists; deleting goes through the registered hook.
struct ControlListsDeleter {
  void operator()(ControlLists* lists) const;
};
using ControlListsHandle = std::unique_ptr<ControlLists, ControlListsDeleter>;

// The engine's calls, one per hook.
void ControlHookSkinChildren(int windowIndex, HWND window);
void ControlHookReleaseWindow(SkinWindowRecord& record);
void ControlHookRenumberControls(SkinWindowRecord& record, int newIndex);
void ControlHookRenumberImageBoxes();
bool ControlHookDrawItem(int windowIndex, const DRAWITEMSTRUCT* item);
HBRUSH ControlHookControlColour(int windowIndex, UINT message, HDC dc, HWND child);
void ControlHookPaintScrollOverlay(HWND control, bool vertical);
void ControlHookEditChanged(int windowIndex, HWND edit);
void ControlHookRepaintControls(int windowIndex);
void ControlHookRestoreLists(int windowIndex);
void ControlHookInvalidateCaches(int windowIndex, HWND window, bool containersOnly);
void ControlHookDropBrushes(int windowIndex);
void ControlHookForgetDropDownLists();
