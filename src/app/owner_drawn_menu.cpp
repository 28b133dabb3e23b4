/*
 * Builds popup menus whose items each point to a heap-allocated text, and measures and paints them
 * from it. AppendOwnerDrawnItem allocates that data, the measure and draw functions read it while
 * the menu is tracked, and DestroyOwnerDrawnMenu frees it. A menu filled here therefore has to end
 * there, since a plain DestroyMenu would leak the texts. Measuring and painting use the same font,
 * so the width fits the text.
 */
#include "app/owner_drawn_menu.h"

#include "app/main_window_texts.h"
#include "app/program_font.h"
#include "app/skin_hooks.h"
#include "skin/gdi_scoped.h"
#include "web/wide_text_win.h"

namespace {

constexpr int kItemHeight = 26;
constexpr int kCheckColumnWidth = 26;
constexpr int kTextRightPadding = 24;
constexpr COLORREF kSheetColour = RGB(255, 255, 255);
constexpr COLORREF kTextColour = RGB(51, 51, 51);
constexpr COLORREF kHoverTextColour = RGB(255, 255, 255);

// Item data of every owner-drawn item: a marker so foreign items are left alone, and the text.
struct MenuItemData {
  static constexpr unsigned kMarker = 0x4C4D4E55;
  unsigned marker = kMarker;
  std::wstring text;
};

// Null data and data without the marker both give null, which callers take as an item that is not
// theirs.
const MenuItemData* ItemData(ULONG_PTR data) {
  const MenuItemData* item = reinterpret_cast<const MenuItemData*>(data);
  return item && item->marker == MenuItemData::kMarker ? item : nullptr;
}

// Made at the first call and kept for the life of the process; callers share it and must not
// delete it.
HFONT MenuFont() {
  static HFONT font = CreateProgramFont(13, FW_NORMAL);
  return font;
}

void FillColour(HDC dc, const RECT& rect, COLORREF colour) {
  ScopedGdiObject<HBRUSH> brush(CreateSolidBrush(colour));
  FillRect(dc, &rect, brush.Get());
}

void DrawTick(HDC dc, const RECT& item, COLORREF colour) {
  ScopedGdiObject<HPEN> pen(CreatePen(PS_SOLID, 2, colour));
  // Declared after the pen and so destroyed before it: GDI does not delete a pen that is still
  // selected.
  ScopedSelectObject selected(dc, pen.Get());
  const int x = item.left + 8;
  const int y = (item.top + item.bottom) / 2;
  // For an item with left 0, top 0 and bottom 26 the points are (8,13), (11,16) and (18,9), inside
  // the 26-wide check column.
  const POINT tick[] = {{x, y}, {x + 3, y + 3}, {x + 10, y - 4}};
  Polyline(dc, tick, 3);
}

}  // namespace

HMENU CreateOwnerDrawnMenu() { return CreatePopupMenu(); }

void AppendOwnerDrawnItem(HMENU menu, int id, const std::string& text) {
  MenuItemData* data = new MenuItemData;
  data->text = WideFromText(text);
  // Once appended, the data belongs to the menu; when appending fails nothing else holds it, so it
  // is freed here.
  if (!AppendMenuW(menu, MF_OWNERDRAW, static_cast<UINT_PTR>(id), reinterpret_cast<LPCWSTR>(data))) delete data;
}

void DestroyOwnerDrawnMenu(HMENU menu) {
  if (!menu) return;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    // Items are asked for by position (TRUE), and before DestroyMenu, after which their data could
    // no longer be reached. Deleting the null of a foreign item does nothing.
    if (GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) delete ItemData(info.dwItemData);
  }
  DestroyMenu(menu);
}

bool MeasureOwnerDrawnItem(MEASUREITEMSTRUCT& item) {
  const MenuItemData* data = item.CtlType == ODT_MENU ? ItemData(item.itemData) : nullptr;
  if (!data) return false;
  SIZE size = {};
  {
    // The measure message brings no device context, so the text is measured on the screen's.
    ScopedGetDC screen(nullptr);
    ScopedSelectObject font(screen.Get(), MenuFont());
    GetTextExtentPoint32W(screen.Get(), data->text.c_str(), static_cast<int>(data->text.size()), &size);
  }
  // A text 80 pixels wide gives 26 + 80 + 24 = 130.
  item.itemWidth = static_cast<UINT>(kCheckColumnWidth + size.cx + kTextRightPadding);
  item.itemHeight = kItemHeight;
  return true;
}

bool DrawOwnerDrawnItem(const DRAWITEMSTRUCT& item) {
  const MenuItemData* data = item.CtlType == ODT_MENU ? ItemData(item.itemData) : nullptr;
  if (!data) return false;
  HDC dc = item.hDC;
  const bool hovered = (item.itemState & ODS_SELECTED) != 0;
  const COLORREF theme = skin_hooks::ThemeColour();
  FillColour(dc, item.rcItem, hovered ? theme : kSheetColour);
  // The tick swaps colours with the background, so it stays visible on the hovered item.
  if (item.itemState & ODS_CHECKED) DrawTick(dc, item.rcItem, hovered ? kHoverTextColour : theme);

  const HGDIOBJ oldFont = SelectObject(dc, MenuFont());
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, hovered ? kHoverTextColour : kTextColour);
  RECT text = item.rcItem;
  text.left += kCheckColumnWidth;
  // DT_NOPREFIX draws an ampersand as it is instead of underlining the next letter.
  DrawTextW(dc, data->text.c_str(), static_cast<int>(data->text.size()), &text,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The device context belongs to the menu, so its colour, mode and font are put back as they
  // were.
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  return true;
}

int TrackOwnerDrawnMenu(HMENU menu, HWND owner, int x, int y) {
  // Without the owner in the foreground the menu would not take keys nor close on a click elsewhere.
  SetForegroundWindow(owner);
  // TPM_RETURNCMD hands back the chosen id instead of posting WM_COMMAND. As 0 means no choice, no
  // item should have the id 0.
  const int chosen = static_cast<int>(
      TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y, 0, owner, nullptr));
  // An empty message makes the owner's queue turn once more; without it the next menu may close as
  // soon as it opens.
  PostMessageW(owner, WM_NULL, 0, 0);
  return chosen;
}
