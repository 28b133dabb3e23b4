#include "app/main_window_controls.h"

#include <commctrl.h>

#include <string>

#include "app/command_ids.h"
#include "app/main_window_texts.h"
#include "app/program_font.h"
#include "resolve/video_row.h"
#include "web/wide_text_win.h"

namespace {

struct Place {
  int left, top, width, height;
};

constexpr Place kUrlBoxPlace = {122, 64, 470, 20};
constexpr int kUrlBoxDropDownHeight = 200;
constexpr Place kUrlBoxIconPlace = {93, 60, 28, 28};
constexpr Place kResultListPlace = {30, 135, 640, 259};
constexpr Place kStatusIconPlace = {32, 403, 16, 16};
constexpr Place kStatusLinePlace = {59, 400, 592, 24};

struct Column {
  const char* header;
  int width;
};

// Indexed by VideoColumn.
constexpr Column kResultColumns[kVideoColumnCount] = {
    {kTitleColumnHeader, 150},
    {kQualityColumnHeader, 100},
    {kSizeColumnHeader, 80},
    {kUrlColumnHeader, 300},
};

HWND CreateChild(HWND parent, DWORD exStyle, const wchar_t* className, const std::string& text, DWORD style,
                 const Place& place, int id) {
  return CreateWindowExW(exStyle, className, WideFromText(text).c_str(), WS_CHILD | WS_VISIBLE | style, place.left,
                         place.top, place.width, place.height, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

void UseDefaultGuiFont(HWND control) {
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

HWND CreateUrlBox(HWND parent) {
  Place created = kUrlBoxPlace;
  // A drop-down combo box's creation height is the height of its open list; the closed box is then sized to
  // its place through the height of its edit field.
  created.height += kUrlBoxDropDownHeight;
  HWND box = CreateChild(parent, 0, WC_COMBOBOXW, kUrlBoxInitialText,
                         WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, created, kUrlBoxId);
  UseDefaultGuiFont(box);
  SendMessageW(box, CB_LIMITTEXT, 0, 0);
  // The creation text does not reach the edit field of every combo-box implementation.
  SetWindowTextW(box, WideFromText(kUrlBoxInitialText).c_str());
  // The closed box's height follows its field height; implementations differ in how the value they are
  // given maps to the field, so correct by what the box then measures.
  LRESULT fieldHeight = SendMessageW(box, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  for (int attempt = 0; attempt < 3 && fieldHeight > 0; ++attempt) {
    RECT shown;
    GetWindowRect(box, &shown);
    const int difference = kUrlBoxPlace.height - (shown.bottom - shown.top);
    if (difference == 0 || fieldHeight + difference <= 0) break;
    fieldHeight += difference;
    SendMessageW(box, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), fieldHeight);
  }
  return box;
}

HWND CreateResultList(HWND parent) {
  HWND list = CreateChild(parent, WS_EX_CLIENTEDGE, WC_LISTVIEWW, "",
                          WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER | LVS_OWNERDATA,
                          kResultListPlace, kResultListId);
  UseDefaultGuiFont(list);
  // Info tips: the whole URL of a row whose URL column is cut off (list_tips.h).
  const DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_INFOTIP;
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
  for (int i = 0; i < kVideoColumnCount; ++i) {
    std::wstring header = WideFromText(kResultColumns[i].header);
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = kResultColumns[i].width;
    column.pszText = &header[0];
    column.iSubItem = i;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }
  return list;
}

HFONT CreateStatusFont() { return CreateProgramFont(12, FW_BOLD); }

HWND EditFieldOf(HWND comboBox) {
  COMBOBOXINFO info = {};
  info.cbSize = sizeof info;
  if (GetComboBoxInfo(comboBox, &info) && info.hwndItem) return info.hwndItem;
  return FindWindowExW(comboBox, nullptr, WC_EDITW, nullptr);
}

}  // namespace

MainWindowControls CreateMainWindowControls(HWND window) {
  MainWindowControls controls;
  controls.urlBox = CreateUrlBox(window);
  controls.urlBoxEdit = EditFieldOf(controls.urlBox);
  controls.urlBoxIcon = CreateChild(window, 0, WC_STATICW, "", SS_LEFT, kUrlBoxIconPlace, kUrlBoxIconId);
  controls.resultList = CreateResultList(window);
  controls.statusIcon = CreateChild(window, 0, WC_STATICW, "", SS_LEFT, kStatusIconPlace, kStatusIconId);
  // WS_EX_TRANSPARENT tells the skin engine to draw the window behind the label.
  controls.statusLine = CreateChild(window, WS_EX_TRANSPARENT, WC_STATICW, kReadyStatusText,
                                    SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, kStatusLinePlace, kStatusLineId);
  controls.statusFont = CreateStatusFont();
  SendMessageW(controls.statusLine, WM_SETFONT, reinterpret_cast<WPARAM>(controls.statusFont), FALSE);
  return controls;
}

void FreeMainWindowControls(MainWindowControls& controls) {
  if (controls.statusFont) DeleteObject(controls.statusFont);
  controls = MainWindowControls{};
}
