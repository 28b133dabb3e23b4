// One control of every kind the skin knows on one skinned window, each drawn by the engine; the screenshot
// shows them side by side. The checks are that every kind was taken over and that each one shows the skin
// (not the system's grey or white) somewhere inside it.
#include "../../assets/app_resources.h"
#include "controls_fixture.h"
#include "skin/controls/image_box.h"
#include "skin/skin_images.h"
#include "skin/controls/button.h"
#include "skin/controls/control_common.h"
#include "skin/controls/control_setup.h"

using namespace controls_test;

namespace {

// Handles of the demo's controls. Build fills them in, the set-up after skinning uses some, and
// the checks look each kind up by its handle.
struct Demo {
  HWND push, disabledPush, accentPush, togglePush, check, radioA, radioB, edit, combo, spinBuddy, upDown, list,
      tree, listBox, memo, trackbar, progress, address, picker, toolbar, group, groupCheck, tab, label, iconCanvas,
      houseCanvas;
};

// Column widths add up to 270, which leaves a strip without text at the right of the 300-pixel
// list; the pixel probe of the list relies on it.
void AddColumns(HWND list) {
  const wchar_t* names[] = {L"\x6807\x9898", L"\x6E05\x6670\x5EA6", L"\x5927\x5C0F"};  // 标题 清晰度 大小
  const int widths[] = {140, 70, 60};
  for (int i = 0; i < 3; ++i) {
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<wchar_t*>(names[i]);
    column.cx = widths[i];
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }
}

// Inserts the item first, because a subitem's text can only be set on a row that exists. Rows are
// added in ascending order, as iItem is the place of insertion. Row 0 gets the number 01 and,
// being even, the second of the two quality texts.
void AddRow(HWND list, int row) {
  wchar_t title[64];
  swprintf(title, 64, L"\x97F3\x4E50\x89C6\x9891 %02d", row + 1);  // 音乐视频
  LVITEMW item = {};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.pszText = title;
  SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  LVITEMW sub = {};
  sub.iSubItem = 1;
  sub.pszText = const_cast<wchar_t*>(row % 2 ? L"\x9AD8\x6E05" : L"\x8D85\x6E05");  // 高清 超清
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
  sub.iSubItem = 2;
  sub.pszText = const_cast<wchar_t*>(L"11.8MB");
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
}

// Creates the children on the still unskinned window, since the fixture calls this before
// SkinWindow. Anything that needs a skinned control, such as a button look, belongs in the
// callback that runs afterwards.
void Build(HWND w, Demo& d) {
  d.push = MakeChild(w, 0, L"BUTTON", L"\x786E\x5B9A(&O)", BS_PUSHBUTTON, 20, 40, 90, 26);  // 确定
  d.disabledPush = MakeChild(w, 0, L"BUTTON", L"\x53D6\x6D88", BS_PUSHBUTTON | WS_DISABLED, 120, 40, 90, 26);  // 取消
  d.accentPush = MakeChild(w, 0, L"BUTTON", L"\x5BFC\x51FA", BS_PUSHBUTTON, 490, 40, 70, 26);  // 导出
  d.togglePush = MakeChild(w, 0, L"BUTTON", L"\x6279\x91CF", BS_PUSHBUTTON, 570, 40, 70, 26);  // 批量
  d.check = MakeChild(w, 0, L"BUTTON", L"\x81EA\x52A8\x5BFC\x51FA", BS_AUTOCHECKBOX, 225, 42, 100, 22);  // 自动导出
  SendMessageW(d.check, BM_SETCHECK, BST_CHECKED, 0);
  // WS_GROUP on the first radio button starts the group and the second one joins it by not having
  // the style, so checking one clears the other.
  d.radioA = MakeChild(w, 0, L"BUTTON", L"\x9AD8\x6E05", BS_AUTORADIOBUTTON | WS_GROUP, 335, 42, 70, 22);  // 高清
  d.radioB = MakeChild(w, 0, L"BUTTON", L"\x6807\x6E05", BS_AUTORADIOBUTTON, 410, 42, 70, 22);  // 标清
  SendMessageW(d.radioA, BM_SETCHECK, BST_CHECKED, 0);

  d.edit = MakeChild(w, WS_EX_CLIENTEDGE, L"Edit", L"http://www.example.com/v/1", ES_AUTOHSCROLL, 20, 78, 190, 22);
  // The height of 160 includes the drop-down list; the closed box is much lower.
  d.combo = MakeChild(w, 0, L"ComboBox", L"", CBS_DROPDOWN | WS_VSCROLL, 225, 78, 210, 160);
  for (const wchar_t* item : {L"http://www.example.com/playlist/7", L"http://www.example.com/fanclub/3"}) {
    SendMessageW(d.combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  SendMessageW(d.combo, CB_SETCURSEL, 0, 0);
  d.spinBuddy = MakeChild(w, WS_EX_CLIENTEDGE, L"Edit", L"5", ES_NUMBER, 450, 78, 50, 22);
  // Created with no size, as UDS_ALIGNRIGHT places it at the right edge of its buddy when
  // UDM_SETBUDDY arrives. The buddy must come before the position, because UDS_SETBUDDYINT writes
  // the position, here 5, into the buddy's text.
  d.upDown = MakeChild(w, 0, UPDOWN_CLASSW, L"", UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS, 0, 0, 0, 0);
  SendMessageW(d.upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(d.spinBuddy), 0);
  SendMessageW(d.upDown, UDM_SETRANGE32, 0, 99);
  SendMessageW(d.upDown, UDM_SETPOS32, 0, 5);

  d.list = MakeChild(w, WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", LVS_REPORT | LVS_SINGLESEL, 20, 112, 300, 150);
  SendMessageW(d.list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  AddColumns(d.list);
  for (int row = 0; row < 12; ++row) AddRow(d.list, row);
  // Selects the second row, so the screenshot shows a selected row beside ordinary ones.
  ListView_SetItemState(d.list, 1, LVIS_SELECTED, LVIS_SELECTED);

  d.tree = MakeChild(w, WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                     TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 330, 112, 150, 150);
  // One structure serves all the inserts, and only the parent and the text change between them.
  // hParent is still null for the first, which puts that item at the root.
  TVINSERTSTRUCTW insert = {};
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT;
  insert.item.pszText = const_cast<wchar_t*>(L"\x64AD\x653E\x5217\x8868");  // 播放列表
  HTREEITEM root = reinterpret_cast<HTREEITEM>(SendMessageW(d.tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  insert.hParent = root;
  for (const wchar_t* name : {L"\x7B2C\x4E00\x9996", L"\x7B2C\x4E8C\x9996", L"\x7B2C\x4E09\x9996"}) {  // 第一首...
    insert.item.pszText = const_cast<wchar_t*>(name);
    SendMessageW(d.tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert));
  }
  // Back to the root; otherwise this item would become another child of the first one.
  insert.hParent = TVI_ROOT;
  insert.item.pszText = const_cast<wchar_t*>(L"\x6B4C\x624B");  // 歌手
  HTREEITEM second = reinterpret_cast<HTREEITEM>(SendMessageW(d.tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  insert.hParent = second;
  insert.item.pszText = const_cast<wchar_t*>(L"MV");
  SendMessageW(d.tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert));
  // Expanding comes after the children are in, as an item without children has nothing to expand.
  // The second root item stays collapsed, so both states are on show.
  SendMessageW(d.tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
  SendMessageW(d.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));

  d.listBox = MakeChild(w, WS_EX_CLIENTEDGE, L"ListBox", L"", LBS_NOTIFY | WS_VSCROLL, 490, 112, 150, 150);
  for (const wchar_t* item : {L"1080P", L"720P", L"480P", L"360P"}) {
    SendMessageW(d.listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }

  // Seven lines in a box 80 pixels high do not all fit, so the vertical scroll bar has something
  // to scroll.
  d.memo = MakeChild(w, WS_EX_CLIENTEDGE, L"Edit",
                     L"\x8F93\x5165\x5730\x5740\x540E\x6309\x56DE\x8F66\x3002\r\n\x7B2C\x4E8C\x884C\r\n\x7B2C\x4E09\x884C\r\n"
                     L"\x7B2C\x56DB\x884C\r\n\x7B2C\x4E94\x884C\r\n\x7B2C\x516D\x884C\r\n\x7B2C\x4E03\x884C",
                     ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 20, 275, 200, 80);
  d.trackbar = MakeChild(w, 0, TRACKBAR_CLASSW, L"", TBS_AUTOTICKS, 235, 272, 190, 32);
  // The low word is the minimum and the high word the maximum, so position 6 stands at six tenths
  // of the way.
  SendMessageW(d.trackbar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
  SendMessageW(d.trackbar, TBM_SETPOS, TRUE, 6);
  d.progress = MakeChild(w, 0, PROGRESS_CLASSW, L"", 0, 235, 312, 190, 18);
  // No range is set, so the control's default of 0 to 100 applies and the bar is 62 per cent full.
  SendMessageW(d.progress, PBM_SETPOS, 62, 0);
  d.address = MakeChild(w, WS_EX_CLIENTEDGE, WC_IPADDRESSW, L"", 0, 440, 275, 200, 24);
  SendMessageW(d.address, IPM_SETADDRESS, 0, MAKEIPADDRESS(127, 0, 0, 1));
  d.picker = MakeChild(w, 0, DATETIMEPICK_CLASSW, L"", DTS_SHORTDATEFORMAT, 440, 308, 200, 24);

  // The CCS_ styles keep the toolbar at the given place and size; without them it would move to
  // the top of its parent and take the full width.
  d.toolbar = MakeChild(w, 0, TOOLBARCLASSNAMEW, L"",
                        TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER, 20, 368, 200,
                        30);
  // The toolbar must know the structure size before any button is added.
  SendMessageW(d.toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageW(d.toolbar, TB_LOADIMAGES, IDB_STD_SMALL_COLOR, reinterpret_cast<LPARAM>(HINST_COMMCTRL));
  // The first field is an index into the standard pictures loaded just above. The four entries
  // give a plain button, a checked one, a separator and one with a drop-down arrow.
  TBBUTTON buttons[4] = {};
  buttons[0] = {STD_FILENEW, 1, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0};
  buttons[1] = {STD_COPY, 2, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECK, {}, 0, 0};
  buttons[2] = {0, 0, TBSTATE_ENABLED, BTNS_SEP, {}, 0, 0};
  buttons[3] = {STD_PROPERTIES, 3, TBSTATE_ENABLED, BTNS_BUTTON | BTNS_DROPDOWN, {}, 0, 0};
  SendMessageW(d.toolbar, TB_ADDBUTTONSW, 4, reinterpret_cast<LPARAM>(buttons));

  d.group = MakeChild(w, 0, L"BUTTON", L"\x9009\x9879", BS_GROUPBOX, 235, 340, 190, 70);  // 选项
  // A child of the group box, not of the window, so its position counts from the box: (12, 24)
  // inside a box at (235, 340) is (247, 364) in the window. This makes the demo cover a control
  // nested in another.
  d.groupCheck = MakeChild(d.group, 0, L"BUTTON", L"\x5B8C\x6210\x540E\x63D0\x793A", BS_AUTOCHECKBOX, 12, 24, 150, 22);
  d.tab = MakeChild(w, 0, WC_TABCONTROLW, L"", 0, 440, 340, 200, 80);
  TCITEMW tab = {};
  tab.mask = TCIF_TEXT;
  tab.pszText = const_cast<wchar_t*>(L"\x5E38\x89C4");  // 常规
  SendMessageW(d.tab, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&tab));
  tab.pszText = const_cast<wchar_t*>(L"\x9AD8\x7EA7");  // 高级
  SendMessageW(d.tab, TCM_INSERTITEMW, 1, reinterpret_cast<LPARAM>(&tab));

  // This blank static and houseCanvas below only hold a place; the pictures are attached to them
  // once the window is skinned.
  d.iconCanvas = MakeChild(w, 0, L"Static", L"", SS_LEFT, 20, 424, 16, 16);
  // SS_NOPREFIX shows an ampersand as itself, and SS_CENTERIMAGE centres the single line
  // vertically.
  d.label = MakeChild(w, WS_EX_TRANSPARENT, L"Static", L"\x5C31\x7EEA\xFF1A\x900F\x660E\x6807\x7B7E",  // 就绪：透明标签
                      SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 42, 420, 180, 24);
  d.houseCanvas = MakeChild(w, 0, L"Static", L"", SS_LEFT, 196, 414, 28, 28);
}

// A function-local static is built on the first call and lives until the program ends, so the box
// outlasts the window whose canvas it is attached to. The other canvas has a box of its own.
ImageBox& IconBox() {
  static ImageBox box;
  return box;
}
ImageBox& HouseBox() {
  static ImageBox box;
  return box;
}

}  // namespace

TEST(ControlsDemo, EveryKindIsSkinnedAndShowsTheSkin) {
  // Declared before the window, because both callbacks fill or read it by reference.
  Demo d = {};
  SkinnedWindow window(660, 456, [&d](HWND w) { Build(w, d); }, kLakeBlue, L"Lumora \x63A7\x4EF6",
                       [&d](HWND) {
                         SetButtonLook(d.accentPush, 3);
                         // The toggle look comes before BM_SETCHECK, as an ordinary push button
                         // has no checked state to set.
                         SetButtonLook(d.togglePush, 7);
                         SendMessageW(d.togglePush, BM_SETCHECK, BST_CHECKED, 0);
                         // The group box and the tab control are taken over by these explicit
                         // calls; the checks below expect both in the containers table.
                         SkinContainer(d.group, 40, 0xFFFFFF);
                         SkinContainer(d.tab, 50, 0xFFFFFF);
                         IconBox().AttachImageBox(d.iconCanvas, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                  ResourceBytes(IDR_STATUS_ICON_IMAGE));
                         HouseBox().AttachImageBox(d.houseCanvas, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                   ResourceBytes(IDR_URL_BOX_ICON_IMAGE));
                       });
  Pump(300);
  const Picture shot = window.Shot();
  shot.Save("controls_demo");

  // The record holds one table per family of controls. A result other than 0 from Find means that
  // the handle was taken over.
  const SkinWindowRecord& r = *window.Record();
  EXPECT_NE(r.controls->buttons.Find(d.push), 0);
  EXPECT_NE(r.controls->buttons.Find(d.togglePush), 0);
  EXPECT_NE(r.controls->buttons.Find(d.check), 0);
  EXPECT_NE(r.controls->buttons.Find(d.radioB), 0);
  // Found in the same table as the window's direct children, although its parent is the group box.
  EXPECT_NE(r.controls->buttons.Find(d.groupCheck), 0);
  EXPECT_NE(r.controls->edits.Find(d.edit), 0);
  EXPECT_NE(r.controls->edits.Find(d.memo), 0);
  EXPECT_NE(r.controls->combos.Find(d.combo), 0);
  EXPECT_NE(r.controls->lists.Find(d.list), 0);
  EXPECT_NE(r.controls->lists.Find(d.tree), 0);
  EXPECT_NE(r.controls->lists.Find(d.listBox), 0);
  // The address box and the date picker are looked up among the lists, together with the tree and
  // the list box.
  EXPECT_NE(r.controls->lists.Find(d.address), 0);
  EXPECT_NE(r.controls->lists.Find(d.picker), 0);
  EXPECT_NE(r.controls->trackbars.Find(d.trackbar), 0);
  EXPECT_NE(r.controls->progressBars.Find(d.progress), 0);
  EXPECT_NE(r.controls->upDowns.Find(d.upDown), 0);
  EXPECT_NE(r.controls->bars.Find(d.toolbar), 0);
  EXPECT_NE(r.controls->containers.Find(d.group), 0);
  EXPECT_NE(r.controls->containers.Find(d.tab), 0);
  // The label is checked through a window property instead of a table: it must hold the index of
  // the skinned window it belongs to.
  EXPECT_EQ(GetIntProp(d.label, kPropParentIndex), window.Index());

  // A point inside each control where no text, glyph or line is drawn shows the theme colour through it.
  const Pixel tint = FromColorref(kLakeBlue);
  // Points are in each control's own window coordinates and depend on the sizes and texts in
  // Build. For the list, x = 280 lies right of the last column, which ends near 270. Move a probe
  // when a control's layout changes, or it may hit a letter or a line.
  const struct {
    const char* name;
    HWND control;
    int x, y;
  } inside[] = {{"edit", d.edit, 180, 4},        {"list rows", d.list, 280, 130},  {"tree", d.tree, 130, 130},
                {"memo", d.memo, 150, 70},       {"label", d.label, 140, 3},       {"trackbar", d.trackbar, 3, 3},
                {"check box", d.check, 95, 2},   {"list box", d.listBox, 120, 130},
                {"address", d.address, 8, 12}};
  for (const auto& probe : inside) {
    const POINT p = InWindow(window.Get(), probe.control, probe.x, probe.y);
    // Each channel may be off by 12. The theme colour is (30, 189, 223), so red from 18 to 42
    // passes, while the white or light grey of an unskinned control fails on red alone.
    EXPECT_TRUE(Near(shot.At(p.x, p.y), tint, 12)) << probe.name << " shows " << Hex(shot.At(p.x, p.y));
  }
}
