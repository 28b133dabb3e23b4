#pragma once
// MainWindow's two popup menus: OptionsMenu "选项" (shown by OptionsButton) and ListMenu "右键" (right click
// on ResultList). They have no menu bar and live as long as the window.
#include <windows.h>

struct MainMenus {
  HMENU options = nullptr;
  HMENU list = nullptr;
};

MainMenus CreateMainMenus();
void DestroyMainMenus(MainMenus& menus);

// The checked state of an OptionsMenu item (AutoExportItem, the clipboard watch), kept in the menu item itself
// (callable from any thread).
bool IsOptionChecked(const MainMenus& menus, int itemId);
void SetOptionChecked(const MainMenus& menus, int itemId, bool checked);
// AutoExportItem's checked state, kept in the menu item itself (callable from any thread).
bool IsAutoExportChecked(const MainMenus& menus);
void SetAutoExportChecked(const MainMenus& menus, bool checked);
