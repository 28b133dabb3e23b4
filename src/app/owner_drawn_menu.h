#pragma once
// Popup menus whose items the program draws itself: a white sheet, the hovered item filled with the theme
// colour, a tick for checked items. The owner window passes WM_MEASUREITEM and WM_DRAWITEM on here.
#include <windows.h>

#include <string>

HMENU CreateOwnerDrawnMenu();
// Appends a command item with the GBK `text`; the menu keeps the text until DestroyOwnerDrawnMenu.
void AppendOwnerDrawnItem(HMENU menu, int id, const std::string& text);
// Frees the items' texts and the menu.
void DestroyOwnerDrawnMenu(HMENU menu);

// Both give false for items that are not the program's owner-drawn menu items.
bool MeasureOwnerDrawnItem(MEASUREITEMSTRUCT& item);
bool DrawOwnerDrawnItem(const DRAWITEMSTRUCT& item);

// Shows `menu` with its top-left corner at the screen point (x, y), owned by `owner`, the right button
// selecting too; gives the chosen item's id once the menu has closed, 0 when nothing was chosen.
int TrackOwnerDrawnMenu(HMENU menu, HWND owner, int x, int y);
