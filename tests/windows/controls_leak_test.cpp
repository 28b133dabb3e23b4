// GDI objects and memory DCs stay level while a skinned window lives through many rows, theme switches and
// hover changes: every brush, bitmap and skin DC a paint makes is given back.
#include <cstdio>
#include <string>

#include "../../assets/app_resources.h"
#include "controls_fixture.h"
#include "skin/controls/image_box.h"
#include "skin/skin_images.h"

using namespace controls_test;

namespace {

// Handles and image boxes of one window with the same mix of controls as the program. The boxes
// belong to this structure and not to the window, so it has to outlive the window.
struct ProgramLike {
  HWND combo = nullptr, icon = nullptr, list = nullptr, statusIcon = nullptr, label = nullptr, edit = nullptr,
       button = nullptr, check = nullptr;
  ImageBox iconBox, statusBox;
};

// The main window's controls, plus a push button, a check box and an edit box.
void Build(HWND w, ProgramLike& p) {
  p.combo = MakeChild(w, 0, L"ComboBox", L"", CBS_DROPDOWN | WS_VSCROLL, 122, 64, 470, 200);
  p.icon = MakeChild(w, 0, L"Static", L"", SS_LEFT, 93, 60, 28, 28);
  p.list = MakeChild(w, WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", LVS_REPORT | LVS_SINGLESEL, 30, 135, 640, 200);
  // Four columns of 150 take 600 of the list's 640, which leaves room for a vertical bar without
  // bringing a horizontal one.
  for (int i = 0; i < 4; ++i) {
    std::wstring name = L"column " + std::to_wstring(i);
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    // The structure wants a writable pointer; the string only has to live until SendMessageW
    // returns.
    column.pszText = &name[0];
    column.cx = 150;
    SendMessageW(p.list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }
  p.statusIcon = MakeChild(w, 0, L"Static", L"", SS_LEFT, 32, 403, 16, 16);
  p.label = MakeChild(w, WS_EX_TRANSPARENT, L"Static", L"ready", SS_LEFT | SS_CENTERIMAGE, 59, 400, 592, 24);
  p.edit = MakeChild(w, WS_EX_CLIENTEDGE, L"Edit", L"text", ES_MULTILINE | WS_VSCROLL, 30, 345, 200, 48);
  p.button = MakeChild(w, 0, L"BUTTON", L"OK", BS_PUSHBUTTON, 300, 350, 90, 26);
  p.check = MakeChild(w, 0, L"BUTTON", L"auto", BS_AUTOCHECKBOX, 420, 352, 90, 22);
}

// Kept apart from Build because the boxes need finished static controls to attach to; the fixture
// class passes it as a separate callback.
void AttachBoxes(ProgramLike& p) {
  p.iconBox.AttachImageBox(p.icon, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                           ResourceBytes(IDR_URL_BOX_ICON_IMAGE));
  p.statusBox.AttachImageBox(p.statusIcon, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                             ResourceBytes(IDR_STATUS_ICON_IMAGE));
}

struct Level {
  int gdi, memoryDcs;
};

Level Now() { return {GdiObjects(), MemoryDcCount()}; }

// The levels must match exactly, so an object freed once too often fails as well as a leak. The
// numbers are printed on success too, which makes a slow drift visible in the log.
void ExpectLevel(const Level& before, const char* what) {
  const Level after = Now();
  std::printf("%s: GDI objects %d -> %d, memory DCs %d -> %d\n", what, before.gdi, after.gdi, before.memoryDcs,
              after.memoryDcs);
  EXPECT_EQ(after.gdi, before.gdi) << what;
  EXPECT_EQ(after.memoryDcs, before.memoryDcs) << what;
}

}  // namespace

class ControlsLeakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<SkinnedWindow>(700, 436, [this](HWND w) { Build(w, p_); }, kLakeBlue, L"Lumora leaks",
                                              [this](HWND) { AttachBoxes(p_); });
    // One round of everything first: lazily decoded glyphs and the first brushes are made once.
    AddAndRemoveRows(20);
    SwitchThemes(3);
    HoverEveryControl(2);
    Pump(200);
  }
  // The window goes first, while the image boxes in p_ that are attached to its controls still
  // exist.
  void TearDown() override { window_.reset(); }

  void AddAndRemoveRows(int count) {
    for (int i = 0; i < count; ++i) {
      std::wstring text = L"row " + std::to_wstring(i);
      LVITEMW item = {};
      item.mask = LVIF_TEXT;
      item.iItem = i;
      item.pszText = &text[0];
      SendMessageW(p_.list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
      // Messages are handled after every fiftieth row, so painting happens while the list grows: a
      // thousand rows give twenty such stops.
      if (i % 50 == 0) Pump(1);
    }
    Pump(50);
    // Deleting from the end keeps the remaining indices valid; from the front, each removal would
    // renumber the rows still to go.
    for (int i = count - 1; i >= 0; --i) {
      SendMessageW(p_.list, LVM_DELETEITEM, static_cast<WPARAM>(i), 0);
      if (i % 50 == 0) Pump(1);
    }
    Pump(50);
  }

  void SwitchThemes(int count) {
    const COLORREF cycle[] = {kSkyBlue, kViolet, kLakeBlue};
    for (int i = 0; i < count; ++i) {
      // Three switches end on lake blue, but 200 end on index 199 % 3 = 1, violet. The level is
      // thus compared across two different themes and must not depend on the colour.
      ApplyTheme(std::string(), std::string(), static_cast<int>(cycle[i % 3]), std::nullopt, 4);
      Pump(5);
    }
    Pump(100);
  }

  void HoverEveryControl(int count) {
    // The combo box and the list view create these two windows themselves, so they are looked up
    // instead of being kept from Build.
    HWND edit = FindWindowExW(p_.combo, nullptr, L"Edit", nullptr);
    HWND header = reinterpret_cast<HWND>(SendMessageW(p_.list, LVM_GETHEADER, 0, 0));
    const HWND controls[] = {p_.combo, edit, p_.list, header, p_.edit, p_.button, p_.check};
    for (int i = 0; i < count; ++i) {
      for (HWND control : controls) {
        // The messages are sent straight to the controls, so the real pointer plays no part; x
        // runs from 20 to 24 so that successive rounds differ.
        SendMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(20 + i % 5, 6));
        SendMessageW(control, WM_MOUSELEAVE, 0, 0);
      }
      Pump(1);
    }
    Pump(400);  // hover fades end after ten frames
  }

  // Declared before window_, so that it is also destroyed after it if TearDown has not run.
  ProgramLike p_;
  std::unique_ptr<SkinnedWindow> window_;
};

TEST_F(ControlsLeakTest, AThousandRowsAddedAndRemoved) {
  const Level before = Now();
  // A count of 0 would mean that the counter does not work, and then equal levels would prove
  // nothing.
  ASSERT_GT(before.gdi, 0) << "the count must see this process's objects";
  AddAndRemoveRows(1000);
  ExpectLevel(before, "1000 rows");
}

TEST_F(ControlsLeakTest, TwoHundredThemeSwitches) {
  const Level before = Now();
  SwitchThemes(200);
  ExpectLevel(before, "200 theme switches");
}

// Seven controls in 200 rounds make 1400 pairs of entering and leaving; the wait at the end of the
// helper lets running fades finish before the count.
TEST_F(ControlsLeakTest, TwoHundredHoverChangesPerControl) {
  const Level before = Now();
  HoverEveryControl(200);
  ExpectLevel(before, "200 hover changes");
}
