/*
 * Holds the one table of functions through which the window engine reaches the controls layer, and
 * forwards each engine call to its entry. An empty entry makes the call do nothing, or return
 * false or null.
 */
#include "skin/control_hooks.h"

namespace {

// Created on first use, so the table exists however early SetControlHooks or a forwarding call
// runs.
ControlHooks& Hooks() {
  static ControlHooks hooks;
  return hooks;
}

}  // namespace

// Copies the whole table: a second call replaces every earlier hook, and entries left null become
// empty again.
void SetControlHooks(const ControlHooks& hooks) { Hooks() = hooks; }

// ControlLists is only declared here, so it cannot be deleted directly; the layer that defines it
// does so through its hook.
void ControlListsDeleter::operator()(ControlLists* lists) const {
  if (lists != nullptr && Hooks().deleteLists != nullptr) Hooks().deleteLists(lists);
}

void ControlHookSkinChildren(int windowIndex, HWND window) {
  if (Hooks().skinChildren) Hooks().skinChildren(windowIndex, window);
}

void ControlHookReleaseWindow(SkinWindowRecord& record) {
  if (Hooks().releaseWindow) Hooks().releaseWindow(record);
}

void ControlHookRenumberControls(SkinWindowRecord& record, int newIndex) {
  if (Hooks().renumberControls) Hooks().renumberControls(record, newIndex);
}

void ControlHookRenumberImageBoxes() {
  if (Hooks().renumberImageBoxes) Hooks().renumberImageBoxes();
}

bool ControlHookDrawItem(int windowIndex, const DRAWITEMSTRUCT* item) {
  return Hooks().drawItem != nullptr && Hooks().drawItem(windowIndex, item);
}

HBRUSH ControlHookControlColour(int windowIndex, UINT message, HDC dc, HWND child) {
  // Null tells the caller that no control claimed the message.
  return Hooks().controlColour != nullptr ? Hooks().controlColour(windowIndex, message, dc, child) : nullptr;
}

void ControlHookPaintScrollOverlay(HWND control, bool vertical) {
  if (Hooks().paintScrollOverlay) Hooks().paintScrollOverlay(control, vertical);
}

void ControlHookEditChanged(int windowIndex, HWND edit) {
  if (Hooks().editChanged) Hooks().editChanged(windowIndex, edit);
}

void ControlHookRepaintControls(int windowIndex) {
  if (Hooks().repaintControls) Hooks().repaintControls(windowIndex);
}

void ControlHookRestoreLists(int windowIndex) {
  if (Hooks().restoreLists) Hooks().restoreLists(windowIndex);
}

void ControlHookInvalidateCaches(int windowIndex, HWND window, bool containersOnly) {
  if (Hooks().invalidateCaches) Hooks().invalidateCaches(windowIndex, window, containersOnly);
}

void ControlHookDropBrushes(int windowIndex) {
  if (Hooks().dropBrushes) Hooks().dropBrushes(windowIndex);
}

void ControlHookForgetDropDownLists() {
  if (Hooks().forgetDropDownLists) Hooks().forgetDropDownLists();
}
