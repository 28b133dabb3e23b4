// The control framework: which children the set-up pass takes and how it tags them, the shared measurements,
// and the control-colour answers with their brushes.
#include "controls_fixture.h"
#include "skin/controls/control_colours.h"
#include "skin/controls/control_common.h"
#include "skin/controls/control_setup.h"
#include "skin/controls/image_box.h"
#include "skin/controls/scroll_overlay.h"
#include "skin/skin_images.h"

using namespace controls_test;

namespace {

// Position and size are fixed except for y, so buttons stack in one column and a caller must step
// y by more than the height of 24 to keep them apart.
HWND Button(HWND parent, const wchar_t* text, DWORD style, int y) {
  return MakeChild(parent, 0, L"BUTTON", text, style, 10, y, 120, 24);
}

WNDPROC ProcOf(HWND window) { return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)); }

// The skin's property names a window still carries once its WM_NCDESTROY has gone through every procedure,
// read by a subclass in front of all of them.
std::vector<std::string>& PropertiesLeft() {
  // The callbacks below share this list, and it lives as long as the process, so a test has to
  // clear it just before the destruction it wants to measure.
  static std::vector<std::string> left;
  return left;
}

BOOL CALLBACK NoteSkinProperty(HWND window, LPSTR name, HANDLE, ULONG_PTR) {
  // A property may be stored under an atom instead of a string; the name is then a small number,
  // and comparing it as text would read from a bad address.
  if (IS_INTRESOURCE(name)) return TRUE;
  // Names outside the skin's own table are passed over, so properties that the system or comctl32
  // keeps on the window do not count as left behind.
  for (const char* skinName : kSkinPropertyNames) {
    if (lstrcmpA(name, skinName) == 0) PropertiesLeft().push_back(ClassOf(window) + " " + name);
  }
  // TRUE keeps the enumeration going; FALSE would end it at the first property and hide the
  // others.
  return TRUE;
}

LRESULT CALLBACK WatchNcDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
  if (message != WM_NCDESTROY) return DefSubclassProc(window, message, wParam, lParam);
  // The message goes down the chain before the properties are read. Read the other way round, the
  // list would hold properties that the procedures below are just about to remove.
  const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
  EnumPropsExA(window, NoteSkinProperty, 0);
  // A subclass has to be taken off before its window is gone, and this is the last message that
  // allows it; the id must be the one given to SetWindowSubclass.
  RemoveWindowSubclass(window, WatchNcDestroy, id);
  return result;
}

// The skinned window itself: its tooltip already subclassed it through comctl32, so a subclass added there
// would run inside the skin's procedure; this one is put in front of everything.
WNDPROC topPrevious = nullptr;

// The next procedure sits in one global, so one window at a time can be watched this way.
LRESULT CALLBACK WatchTopNcDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CallWindowProcW(topPrevious, window, message, wParam, lParam);
  // Still inside WM_NCDESTROY the handle is valid, so its property list can be read after the
  // other procedures have finished.
  if (message == WM_NCDESTROY) EnumPropsExA(window, NoteSkinProperty, 0);
  return result;
}

// EnumChildWindows also hands over grandchildren, so the edit inside a combo box and the header
// inside a list view are watched as well.
BOOL CALLBACK WatchChild(HWND child, LPARAM) {
  SetWindowSubclass(child, WatchNcDestroy, 1, 0);
  return TRUE;
}

}  // namespace

// One button of each style goes through the set-up pass, and the table says which are taken and as
// what kind. Check boxes are taken in both the plain and the automatic form, radio buttons in the
// automatic form alone.
TEST(ControlSetup, TakesEachKindByItsStyleAndLeavesTheRest) {
  struct Case {
    const char* name;
    DWORD style;
    bool taken;
    int kind;
  };
  const Case cases[] = {
      {"push button", BS_PUSHBUTTON, true, kPushButton},
      {"default push button", BS_DEFPUSHBUTTON, true, kPushButton},
      {"automatic check box", BS_AUTOCHECKBOX, true, kCheckBox},
      {"check box", BS_CHECKBOX, true, kCheckBox},
      {"automatic radio button", BS_AUTORADIOBUTTON, true, kRadioButton},
      {"plain radio button", BS_RADIOBUTTON, false, 0},
      {"three-state box", BS_3STATE, false, 0},
      {"automatic three-state box", BS_AUTO3STATE, false, 0},
      {"group box", BS_GROUPBOX, false, 0},
      {"owner-drawn button", BS_OWNERDRAW, false, 0},
  };
  std::vector<HWND> buttons;
  // Ten cases give a height of 340: the buttons start at y 30 and step by 30, so the last begins
  // at 300 and ends at 324, inside the window.
  SkinnedWindow window(400, 40 + 30 * static_cast<int>(std::size(cases)), [&](HWND w) {
    int y = 30;
    for (const Case& c : cases) {
      buttons.push_back(Button(w, L"x", c.style, y));
      y += 30;
    }
  });
  const ControlLists& lists = *window.Record()->controls;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Slots count from 1, and Find answers 0 for a handle that is not in the list.
    const int slot = lists.buttons.Find(buttons[i]);
    EXPECT_EQ(slot != 0, cases[i].taken) << cases[i].name;
    // A style that is left alone has no record, so the checks below, which read the record through
    // its slot, must be skipped for it.
    if (slot == 0) continue;
    EXPECT_EQ(lists.buttons.At(slot)->kind, cases[i].kind) << cases[i].name;
    // The button itself carries its slot and its window's index, so both have to agree with the
    // lists whenever an entry is registered or moved.
    EXPECT_EQ(GetIntProp(buttons[i], kPropWindowIndex), slot) << cases[i].name;
    EXPECT_EQ(GetIntProp(buttons[i], kPropParentIndex), window.Index()) << cases[i].name;
    EXPECT_EQ(GetIntProp(buttons[i], kPropDisabledTextColour), static_cast<INT_PTR>(0x606060)) << cases[i].name;
    // The earlier procedure is kept twice, as a property and in the record, and the two must hold
    // the same address.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetIntProp(buttons[i], kPropPreviousProc)), lists.buttons.At(slot)->previousProc);
  }
  // Push buttons become owner-drawn so the window above draws them; check boxes keep their style.
  EXPECT_EQ(GetWindowLongPtrW(buttons[0], GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
  // The fixed indices lean on the order of the table: 2 is the automatic check box and 4 the
  // automatic radio button, which is taken but gets no tick animation. A case inserted above them
  // shifts both.
  EXPECT_EQ(GetWindowLongPtrW(buttons[2], GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX);
  EXPECT_EQ(GetIntProp(buttons[2], kPropTickAnimation), 1);
  EXPECT_EQ(GetIntProp(buttons[4], kPropTickAnimation), 0);
}

TEST(ControlSetup, FirstControlOfAKindTakesThePlaceholderAndLaterOnesAppend) {
  HWND first = nullptr, second = nullptr;
  SkinnedWindow window(300, 120, [&](HWND w) {
    first = MakeChild(w, WS_EX_CLIENTEDGE, L"Edit", L"a", 0, 10, 30, 100, 22);
    second = MakeChild(w, WS_EX_CLIENTEDGE, L"Edit", L"b", 0, 10, 60, 100, 22);
  });
  const ControlLists& lists = *window.Record()->controls;
  EXPECT_EQ(lists.edits.Count(), 2);
  // The two edits hold slots 1 and 2, in whichever order the pass met them, so the sum is 3. Had
  // the placeholder stayed empty, the slots would be 2 and 3 and the count 3.
  EXPECT_EQ(lists.edits.Find(first) + lists.edits.Find(second), 3);
  // Kinds the window has none of keep their one empty placeholder.
  EXPECT_EQ(lists.combos.Count(), 1);
  // A count of 1 therefore does not mean that a control exists; code that walks a list has to
  // expect an entry with a null handle.
  EXPECT_EQ(lists.combos.At(1)->handle, nullptr);
}

TEST(ControlSetup, ASecondPassRegistersEditsAndButtonsOnlyOnce) {
  HWND edit = nullptr, button = nullptr;
  SkinnedWindow window(300, 120, [&](HWND w) {
    edit = MakeChild(w, WS_EX_CLIENTEDGE, L"Edit", L"a", 0, 10, 30, 100, 22);
    button = Button(w, L"b", BS_AUTOCHECKBOX, 60);
  });
  // Both procedures are read after the fixture's pass and before the second one, so the comparison
  // below covers the second pass alone.
  const WNDPROC editProc = ProcOf(edit), buttonProc = ProcOf(button);
  SkinChildControls(window.Index(), window.Get());
  const ControlLists& lists = *window.Record()->controls;
  // The second pass meets handles that are already registered; a count of 2 would mean that one
  // control had got two records.
  EXPECT_EQ(lists.edits.Count(), 1);
  EXPECT_EQ(lists.buttons.Count(), 1);
  EXPECT_EQ(ProcOf(edit), editProc);
  EXPECT_EQ(ProcOf(button), buttonProc);
}

// A report list without sorting is taken as a list, while one with LVS_SORTASCENDING is left out,
// although its header is still taken.
TEST(ControlSetup, ListViewsAndHeadersAndOverlays) {
  HWND list = nullptr, sorted = nullptr;
  SkinnedWindow window(420, 200, [&](HWND w) {
    list = MakeChild(w, WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", LVS_REPORT, 10, 30, 190, 150);
    sorted = MakeChild(w, WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", LVS_REPORT | LVS_SORTASCENDING, 210, 30, 190, 150);
  });
  const ControlLists& lists = *window.Record()->controls;
  const ListRecord* record = lists.lists.At(lists.lists.Find(list));
  // An assertion, because the overlays are read through this pointer below and a null record would
  // crash the whole run.
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(lists.lists.Find(sorted), 0);
  // CLR_NONE makes the list view draw its text without a background of its own, so whatever is
  // painted behind the rows shows through.
  EXPECT_EQ(SendMessageW(list, LVM_GETTEXTBKCOLOR, 0, 0), static_cast<LRESULT>(CLR_NONE));
  // Both overlays exist from the start, hidden while the list shows no bar, and they lead back to the list.
  ASSERT_NE(record->vOverlay, nullptr);
  ASSERT_NE(record->hOverlay, nullptr);
  EXPECT_FALSE(IsWindowVisible(record->vOverlay));
  EXPECT_EQ(reinterpret_cast<HWND>(GetIntProp(record->vOverlay, kPropOverlayOwner)), list);
  EXPECT_EQ(GetIntProp(record->vOverlay, kPropParentIndex), window.Index());
  // The overlay is a child of the skinned window and thus a sibling of the list, so it does not
  // vanish by itself when the list is hidden; the owner property is its way back to the list.
  EXPECT_EQ(GetParent(record->vOverlay), window.Get());
  // The headers of both list views are taken, the sorted one's too.
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  HWND sortedHeader = reinterpret_cast<HWND>(SendMessageW(sorted, LVM_GETHEADER, 0, 0));
  EXPECT_NE(lists.headers.Find(header), 0);
  EXPECT_NE(lists.headers.Find(sortedHeader), 0);
}

TEST(ControlSetup, ComboBoxShowsItsSelectionAndItsEditIsAnEditBox) {
  HWND combo = nullptr;
  SkinnedWindow window(300, 120, [&](HWND w) {
    combo = MakeChild(w, 0, L"ComboBox", L"", CBS_DROPDOWN, 10, 30, 200, 120);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"first"));
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"second"));
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    // This text goes into the edit field without changing the selection, so the field and the
    // selected entry disagree when the set-up pass runs.
    SetWindowTextW(combo, L"typed over");
  });
  wchar_t text[32] = {};
  GetWindowTextW(combo, text, 32);
  // Entry 1 is selected, counted from 0, so the pass has put "second" back over the typed text.
  EXPECT_STREQ(text, L"second");
  HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr);
  const ControlLists& lists = *window.Record()->controls;
  EXPECT_NE(lists.combos.Find(combo), 0);
  // The edit is a child of the combo box, not of the window, and still gets an entry of its own
  // among the edit boxes.
  EXPECT_NE(lists.edits.Find(edit), 0);
  EXPECT_EQ(GetIntProp(combo, kPropDisabledTextColour), static_cast<INT_PTR>(0x606060));
  // A missing property reads as 0: the disabled text colour is set on the combo box and not on the
  // edit inside it.
  EXPECT_EQ(GetIntProp(edit, kPropDisabledTextColour), 0);
}

TEST(ControlSetup, TransparentChildrenAreTaggedButInNoList) {
  HWND label = nullptr, plain = nullptr, transparentEdit = nullptr;
  SkinnedWindow window(300, 120, [&](HWND w) {
    label = MakeChild(w, WS_EX_TRANSPARENT, L"Static", L"ready", SS_LEFT, 10, 30, 200, 20);
    plain = MakeChild(w, 0, L"Static", L"canvas", SS_LEFT, 10, 55, 200, 20);
    transparentEdit = MakeChild(w, WS_EX_TRANSPARENT, L"Edit", L"", 0, 10, 80, 100, 20);
  });
  EXPECT_EQ(GetIntProp(label, kPropParentIndex), window.Index());
  // A window index of 0 marks a control without a record, while the parent index still ties the
  // label to its window.
  EXPECT_EQ(GetIntProp(label, kPropWindowIndex), 0);
  // The label is subclassed although it is in no list, so its earlier procedure is kept in the
  // property alone.
  EXPECT_NE(GetIntProp(label, kPropPreviousProc), 0);
  EXPECT_EQ(GetIntProp(label, kPropDisabledTextColour), static_cast<INT_PTR>(0x606060));
  // The extended style decides: the same Static class without WS_EX_TRANSPARENT is not tagged at
  // all.
  EXPECT_EQ(GetIntProp(plain, kPropParentIndex), 0);
  // An edit with the style is an edit box, not a transparent child.
  EXPECT_NE(window.Record()->controls->edits.Find(transparentEdit), 0);
}

// The set-up pass takes the children that exist while it runs. A control created later stays
// untouched unless SkinChildControls is run again for the window.
TEST(ControlSetup, ControlsCreatedAfterSkinningKeepTheSystemLook) {
  SkinnedWindow window(300, 120, nullptr);
  HWND late = MakeChild(window.Get(), WS_EX_CLIENTEDGE, L"Edit", L"late", 0, 10, 30, 100, 22);
  EXPECT_EQ(GetIntProp(late, kPropParentIndex), 0);
  EXPECT_EQ(window.Record()->controls->edits.Find(late), 0);
}

TEST(ControlSetup, NothingIsTakenWhileControlsAreNotSkinned) {
  StartEngineOnce();
  HWND edit = nullptr;
  SetSkinOptions(0, 0, 0);
  {
    SkinnedWindow window(300, 120, [&](HWND w) { edit = MakeChild(w, WS_EX_CLIENTEDGE, L"Edit", L"a", 0, 10, 30, 100, 22); });
    // The fixture sets the program's options again before skinning; run the pass with controls off.
    SetSkinOptions(0, 0, 0);
    // This edit did not exist during the fixture's own pass, so the call below is the one thing
    // that could register it.
    HWND second = MakeChild(window.Get(), WS_EX_CLIENTEDGE, L"Edit", L"b", 0, 10, 60, 100, 22);
    SkinChildControls(window.Index(), window.Get());
    EXPECT_EQ(window.Record()->controls->edits.Find(second), 0);
  }
  // The options outlast this window, so they are put back for the tests that follow in the same
  // process.
  SetSkinOptions(1, 0, 0);
}

TEST(ControlMeasures, ClientRectBorderKindAndClass) {
  HWND edged = nullptr, bordered = nullptr, bare = nullptr, scrolled = nullptr;
  SkinnedWindow window(400, 200, [&](HWND w) {
    edged = MakeChild(w, WS_EX_CLIENTEDGE, L"Edit", L"", 0, 10, 30, 100, 22);
    bordered = MakeChild(w, 0, L"Static", L"", WS_BORDER, 10, 60, 100, 22);
    bare = MakeChild(w, 0, L"Edit", L"", 0, 10, 90, 100, 22);
    scrolled = MakeChild(w, WS_EX_CLIENTEDGE, L"Edit", L"", ES_MULTILINE | WS_VSCROLL, 150, 30, 120, 100);
  });
  // The border kind is 2 for a client edge, 1 for a plain WS_BORDER and 0 for neither.
  EXPECT_EQ(BorderKind(edged), 2);
  EXPECT_EQ(BorderKind(bordered), 1);
  EXPECT_EQ(BorderKind(bare), 0);
  EXPECT_EQ(ClassOf(edged), "Edit");
  // ClassOf returns the name as registered, "Edit", and ClassIs matches it without regard to case.
  EXPECT_TRUE(ClassIs(edged, "edit"));

  const RECT inEdged = ClientRectInWindow(edged);
  // Coordinates count from the control's own outer corner. For 100 by 22 with an edge of 2 on each
  // side that gives left and top 2, right 98 and bottom 20.
  EXPECT_EQ(inEdged.left, 2);
  EXPECT_EQ(inEdged.top, 2);
  EXPECT_EQ(inEdged.right, 98);
  EXPECT_EQ(inEdged.bottom, 20);
  // The bar is left out on the right, whatever its width.
  const RECT inScrolled = ClientRectInWindow(scrolled);
  SCROLLBARINFO bar = {};
  // GetScrollBarInfo fails unless the size of the structure is filled in first.
  bar.cbSize = sizeof bar;
  GetScrollBarInfo(scrolled, OBJID_VSCROLL, &bar);
  EXPECT_EQ(inScrolled.left, 2);
  // The control is 120 wide, so what is missing on the right is the edge of 2 plus the bar; a bar
  // of 17 would put the right side at 101.
  EXPECT_EQ(120 - inScrolled.right, 2 + (bar.rcScrollBar.right - bar.rcScrollBar.left));
}

// The search climbs from any window inside a skinned one until it finds the skinned one, through
// parents and, for a popup, through its owner. It answers 0 when it reaches the top without
// finding one.
TEST(ControlMeasures, WindowIndexOfWalksParentsAndOwners) {
  HWND child = nullptr, grandchild = nullptr;
  SkinnedWindow window(300, 150, [&](HWND w) {
    child = MakeChild(w, 0, L"Static", L"", 0, 10, 30, 200, 80);
    grandchild = MakeChild(child, 0, L"Static", L"", 0, 5, 5, 50, 20);
  });
  EXPECT_EQ(WindowIndexOf(window.Get()), window.Index());
  EXPECT_EQ(WindowIndexOf(child), window.Index());
  EXPECT_EQ(WindowIndexOf(grandchild), window.Index());
  // A popup has an owner instead of a parent, so this case fails if the search follows child
  // windows alone.
  HWND owned = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, window.Get(), nullptr, nullptr, nullptr);
  EXPECT_EQ(WindowIndexOf(owned), window.Index());
  DestroyWindow(owned);
  HWND loose = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(WindowIndexOf(loose), 0);
  DestroyWindow(loose);
}

TEST(ControlMeasures, ControlFontFallsBackToSongTwelve) {
  HWND noFont = nullptr, guiFont = nullptr;
  SkinnedWindow window(300, 120, [&](HWND w) {
    // Created directly and not through MakeChild, so that nothing sends this window a font.
    noFont = CreateWindowExW(0, L"Static", L"", WS_CHILD, 0, 0, 10, 10, w, nullptr, nullptr, nullptr);
    guiFont = MakeChild(w, 0, L"Static", L"", 0, 10, 30, 100, 20);
  });
  const ControlFontInfo fallback = ControlFont(noFont);
  EXPECT_EQ(fallback.name, L"\x5B8B\x4F53");
  EXPECT_EQ(fallback.size, 12);
  EXPECT_EQ(fallback.style, 0);
  const ControlFontInfo font = ControlFont(guiFont);
  // The system's interface font differs between machines, so the test asks for a name and a
  // positive size and not for exact values.
  EXPECT_FALSE(font.name.empty());
  EXPECT_GT(font.size, 0);
}

TEST(ControlColours, EachAnswerReplacesTheLastBrushAndTheTextColourFollowsTheState) {
  HWND edit = nullptr;
  SkinnedWindow window(300, 120, [&](HWND w) { edit = MakeChild(w, WS_EX_CLIENTEDGE, L"Edit", L"a", 0, 10, 30, 150, 22); });
  HDC dc = GetDC(edit);
  HBRUSH first = AnswerControlColour(edit, dc);
  ASSERT_NE(first, nullptr);
  // The brush handed out is also kept on the control, which is how the next answer finds the old
  // one to delete.
  EXPECT_EQ(reinterpret_cast<HBRUSH>(GetIntProp(edit, kPropBrush)), first);
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_EQ(GetTextColor(dc), 0u);
  // The count is taken after the first answer, when the control already holds one brush. A hundred
  // further answers must each free as much as they make, or the count climbs.
  const int before = GdiObjects();
  for (int i = 0; i < 100; ++i) AnswerControlColour(edit, dc);
  EXPECT_EQ(GdiObjects(), before);
  EXPECT_EQ(GetObjectType(first), 0u) << "the first brush is deleted";

  EnableWindow(edit, FALSE);
  AnswerControlColour(edit, dc);
  EXPECT_EQ(GetTextColor(dc), 0x606060u);
  ReleaseDC(edit, dc);
  // The brush and the bitmap it was made from are kept as two properties, and dropping must clear
  // both.
  DropControlBrush(edit);
  EXPECT_EQ(GetIntProp(edit, kPropBrush), 0);
  EXPECT_EQ(GetIntProp(edit, kPropBrushBitmap), 0);
}

TEST(ControlColours, AControlOfNoSkinnedWindowGetsTheThemeTint) {
  StartEngineOnce();
  HWND loose = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 40, 20, nullptr, nullptr, nullptr, nullptr);
  HDC dc = GetDC(loose);
  HBRUSH brush = AnswerControlColour(loose, dc);
  ASSERT_NE(brush, nullptr);
  LOGBRUSH info = {};
  GetObjectW(brush, sizeof info, &info);
  // A pattern brush is one made from a bitmap, so even without a skinned window the answer is a
  // picture of the tint and not a plain solid brush.
  EXPECT_EQ(info.lbStyle, static_cast<UINT>(BS_PATTERN));
  ReleaseDC(loose, dc);
  // The brush is found through a property of the window, so it is dropped while the window still
  // exists.
  DropControlBrush(loose);
  DestroyWindow(loose);
}

TEST(ControlSetup, ControlsFollowTheirWindowsNewIndexWhenAnEarlierWindowGoes) {
  // Held by pointer so that the earlier window can be destroyed while the later one lives on.
  auto first = std::make_unique<SkinnedWindow>(200, 100, [](HWND w) { MakeChild(w, 0, L"Edit", L"", 0, 10, 30, 100, 20); });
  HWND edit = nullptr, list = nullptr, label = nullptr;
  SkinnedWindow second(420, 200, [&](HWND w) {
    edit = MakeChild(w, WS_EX_CLIENTEDGE, L"Edit", L"", 0, 10, 30, 100, 22);
    list = MakeChild(w, WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", LVS_REPORT, 10, 60, 300, 120);
    label = MakeChild(w, WS_EX_TRANSPARENT, L"Static", L"ready", SS_LEFT, 320, 30, 80, 20);
  });
  ASSERT_EQ(second.Index(), first->Index() + 1);
  // Removing the first window moves the second from index 2 to 1, and every index stored on its
  // controls has to move with it.
  first.reset();
  EXPECT_EQ(second.Index(), 1);
  OverlaySlots slots;
  ASSERT_TRUE(FindOverlaySlots(list, &slots));
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  // Headers, overlays and transparent labels each carry their own copy of the index, so
  // renumbering the listed edits and lists alone would leave these pointing at the wrong window.
  for (HWND control : {edit, list, label, header, *slots.vOverlay, *slots.hOverlay}) {
    EXPECT_EQ(GetIntProp(control, kPropParentIndex), 1) << ClassOf(control);
  }
}

TEST(ControlColours, TheDropDownListShowsTranslucentOverTheTint) {
  HWND combo = nullptr;
  SkinnedWindow window(320, 200, [&](HWND w) {
    combo = MakeChild(w, 0, L"ComboBox", L"", CBS_DROPDOWN | WS_VSCROLL, 20, 40, 220, 150);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"http://www.example.com/playlist/7"));
  });
  // Taken as a starting value, since lists remembered by earlier tests may still be counted.
  const int remembered = RememberedDropDownListCount();
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  Pump(150);
  COMBOBOXINFO info = {};
  info.cbSize = sizeof info;
  // The drop-down list is a window outside the combo box's children, so its handle comes from
  // GetComboBoxInfo.
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  EXPECT_TRUE(IsDropDownList(info.hwndList));
  EXPECT_TRUE(GetWindowLongPtrW(info.hwndList, GWL_EXSTYLE) & WS_EX_LAYERED);
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(info.hwndList, &key, &alpha, &flags));
  // Both attributes work together: pixels in the key colour are fully see-through, and the rest is
  // shown at 220 of 255, about 86 percent.
  EXPECT_EQ(key, 0xFF00FFu);
  EXPECT_EQ(alpha, 220);
  EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY | LWA_ALPHA));
  EXPECT_EQ(RememberedDropDownListCount(), remembered + 1);
  EXPECT_NE(GetIntProp(info.hwndList, kPropBrush), 0);
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  // A theme change drops the list's brush and forgets the list.
  ApplyTheme(std::string(), std::string(), static_cast<int>(kSkyBlue), std::nullopt, 4);
  EXPECT_EQ(GetIntProp(info.hwndList, kPropBrush), 0);
  EXPECT_EQ(RememberedDropDownListCount(), 0);
}

// Every property the skin set on a window or control is gone when the window has gone: none stays behind to
// hold its name's atom (the about window, opened again and again, would add to them each time).
TEST(ControlSetup, AWindowThatGoesLeavesNoSkinPropertyBehind) {
  // Declared before the window, so it is destroyed after it and outlives the control it is
  // attached to.
  ImageBox box;
  HWND canvas = nullptr;
  SkinnedWindow window(
      420, 320,
      [&](HWND w) {
        Button(w, L"push", BS_PUSHBUTTON, 30);
        Button(w, L"check", BS_AUTOCHECKBOX, 60);
        MakeChild(w, WS_EX_CLIENTEDGE, L"Edit", L"text", ES_MULTILINE | WS_VSCROLL, 140, 30, 120, 60);
        MakeChild(w, 0, L"ComboBox", L"", CBS_DROPDOWN, 140, 100, 120, 120);
        HWND list = MakeChild(w, WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", LVS_REPORT, 10, 140, 200, 100);
        LVCOLUMNW column = {};
        column.mask = LVCF_WIDTH;
        column.cx = 80;
        SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
        MakeChild(w, 0, WC_TREEVIEWW, L"", WS_BORDER, 220, 140, 90, 100);
        MakeChild(w, 0, TOOLBARCLASSNAMEW, L"", CCS_NORESIZE, 10, 250, 200, 30);
        MakeChild(w, WS_EX_TRANSPARENT, WC_STATICW, L"label", 0, 320, 30, 80, 20);
        canvas = MakeChild(w, 0, WC_STATICW, L"", 0, 320, 60, 40, 40);
      },
      kLakeBlue, L"Lumora controls",
      [&](HWND w) {
        // The image box is attached before the watchers go on, so the watchers stand in front of
        // any procedure it installs and see the properties after its clean-up.
        box.AttachImageBox(canvas, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                           SkinImageBytes(SkinImage::kGreenSquare));
        EnumChildWindows(w, WatchChild, 0);
        topPrevious = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchTopNcDestroy)));
      });
  // Proves that the image box did set its property; without this, finding none at the end would
  // say nothing about it.
  ASSERT_NE(GetIntProp(canvas, kPropImageBoxEntry), 0);
  PropertiesLeft().clear();
  DestroyWindow(window.Get());
  std::string left;
  // The names are gathered into one message, so a failure shows each window class with each
  // property it kept.
  for (const std::string& name : PropertiesLeft()) left += "\n  " + name;
  EXPECT_TRUE(PropertiesLeft().empty()) << "properties left:" << left;
}
