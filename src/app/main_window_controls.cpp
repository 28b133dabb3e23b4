#include "app/main_window_controls.h"

#include <commctrl.h>

#include <string>

#include "app/command_ids.h"
#include "app/main_window_texts.h"
#include "app/program_font.h"
#include "app/window_parts.h"
#include "resolve/video_row.h"
#include "web/wide_text_win.h"

namespace {

constexpr ControlPlace kUrlBoxPlace = {122, 64, 470, 20};
constexpr int kUrlBoxDropDownHeight = 200;
constexpr ControlPlace kUrlBoxIconPlace = {93, 60, 28, 28};
constexpr ControlPlace kResultListPlace = {30, 135, 640, 259};
constexpr ControlPlace kStatusIconPlace = {32, 403, 16, 16};
constexpr ControlPlace kStatusLinePlace = {59, 400, 592, 24};

// Indexed by VideoColumn.
constexpr ListColumn kResultColumns[kVideoColumnCount] = {
    {kTitleColumnHeader, 150},
    {kQualityColumnHeader, 100},
    {kSizeColumnHeader, 80},
    {kUrlColumnHeader, 300},
};

HWND CreateUrlBox(HWND parent) {
  ControlPlace created = kUrlBoxPlace;
  // A drop-down combo box's creation height is the height of its open list; the closed box is then sized to
  // its place through the height of its edit field.
  created.height += kUrlBoxDropDownHeight;
  HWND box = CreateChildControl(parent, 0, WC_COMBOBOXW, kUrlBoxInitialText,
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
  HWND list = CreateChildControl(parent, WS_EX_CLIENTEDGE, WC_LISTVIEWW, "",
                                 WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER | LVS_OWNERDATA,
                                 kResultListPlace, kResultListId);
  UseDefaultGuiFont(list);
  // Info tips: the whole URL of a row whose URL column is cut off (list_tips.h).
  const DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_INFOTIP;
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
  InsertListColumns(list, kResultColumns, kVideoColumnCount);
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
  controls.urlBoxIcon = CreateChildControl(window, 0, WC_STATICW, "", SS_LEFT, kUrlBoxIconPlace, kUrlBoxIconId);
  controls.resultList = CreateResultList(window);
  controls.statusIcon = CreateChildControl(window, 0, WC_STATICW, "", SS_LEFT, kStatusIconPlace, kStatusIconId);
  // WS_EX_TRANSPARENT tells the skin engine to draw the window behind the label.
  controls.statusLine = CreateChildControl(window, WS_EX_TRANSPARENT, WC_STATICW, kReadyStatusText,
                                           SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, kStatusLinePlace, kStatusLineId);
  controls.statusFont = CreateStatusFont();
  SendMessageW(controls.statusLine, WM_SETFONT, reinterpret_cast<WPARAM>(controls.statusFont), FALSE);
  return controls;
}

void FreeMainWindowControls(MainWindowControls& controls) {
  if (controls.statusFont) DeleteObject(controls.statusFont);
  controls = MainWindowControls{};
}
