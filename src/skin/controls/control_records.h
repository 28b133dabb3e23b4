#pragma once
// What the control painters keep per skinned control: one record per control, in one list per kind inside
// the skinned window's record. Lists are 1-based like every list of the engine, and each starts with one
// empty placeholder record that the first registration takes over.
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

// Scroll-part rectangles of one overlay, in overlay coordinates; rewritten by every overlay paint.
struct ScrollGeometry {
  RECT firstArrow = {};
  RECT secondArrow = {};
  RECT thumb = {};
};

struct ControlRecord {
  HWND handle = nullptr;
  WNDPROC previousProc = nullptr;
};

// Push buttons, check boxes and radio buttons. Flat, accent and toggle push buttons are looks a caller chooses
// with SetButtonLook; set-up only ever gives kinds 0, 4 and 5.
enum ButtonKind {
  kPushButton = 0,
  kFlatButton = 1,    // only the skin until hovered, focused or pressed
  kAccentButton = 3,  // a face filled with the accent colour, white text
  kRadioButton = 4,
  kCheckBox = 5,
  kToggleButton = 7,  // stays down after a click until the next; painted by its own WM_PAINT
};

struct ButtonRecord : ControlRecord {
  int kind = kPushButton;
  std::wstring text;
  int focused = 0;
  int pressedByMouse = 0;
  std::wstring fontName;
  float fontSize = 12;
  int fontStyle = 0;
  int imageIndex = -1;
  HIMAGELIST images = nullptr;  // the caller's, where imageIndex points; drawn beside the text
  std::string imageSkin;        // encoded image of four faces side by side: normal, hot, pressed, disabled
  int checked = 0;  // BM_GETCHECK at set-up; for a toggle button, whether it is down
};

struct EditRecord : ControlRecord {
  int focused = 0;
  int hot = 0;
  int leftButtonDown = 0;
  HWND vOverlay = nullptr;
  HWND hOverlay = nullptr;
  ScrollGeometry vGeometry;
  ScrollGeometry hGeometry;
  SCROLLINFO vPainted = {};  // the bars' state at the overlays' last paint
  SCROLLINFO hPainted = {};
};

struct ListKind;

// List boxes, list views, tree views, IP-address controls and date-time pickers.
struct ListRecord : ControlRecord {
  const ListKind* kind = nullptr;  // chosen at set-up by class: the kind's painter and options
  int focused = 0;
  int hot = 0;
  int keyScrolling = 0;
  HWND vOverlay = nullptr;
  HWND hOverlay = nullptr;
  ScrollGeometry vGeometry;
  ScrollGeometry hGeometry;
  SCROLLINFO vPainted = {};
  SCROLLINFO hPainted = {};
  int changed = 1;
  int hovered = 0;
  int hotScrollPart = 0;
  COLORREF backColour = 0;
  short mouseX = -1;
  short mouseY = -1;
  // Tree views only.
  std::wstring fontName;
  float fontSize = 12;
  int fontStyle = 0;
  COLORREF textColour = 0;
  COLORREF selectionColour = 0xFF8800;
  COLORREF selectionFrameColour = 0xFF8800;
  COLORREF itemBackColour = 0xFFFFFF;
};

struct ComboRecord : ControlRecord {
  int focused = 0;
  // Optional images of the drop button; nothing in the program sets them.
  std::string arrowImage;
  std::string arrowImageHot;
  std::wstring arrowFile;
  std::wstring arrowFileHot;
};

struct HeaderRecord : ControlRecord {
  int hovered = 0;
  int hotItem = 0;
  int lastHotItem = 0;
  int buttons = 0;
  int pressedItem = 0;
  int buttonDown = 0;
  std::wstring fontName;
  int fontStyle = 0;
  float fontSize = 0;
  HANDLE imageList = nullptr;
};

// Toolbars.
struct BarRecord : ControlRecord {
  COLORREF backColour = 0;
  std::wstring fontName;
  float fontSize = 12;
  int fontStyle = 0;
  int isToolbar = 0;
  INT_PTR callerValue = 0;
  int hotButton = -1;
  int pressedButton = -1;
};

struct TrackbarRecord : ControlRecord {
  int hot = 0;
};

struct ProgressRecord : ControlRecord {
  int vertical = 0;
  COLORREF barColour = 0;
  int glowEnabled = 0;
  int glowPosition = 0;
  int glowWidth = 60;
  int timerOn = 0;
};

struct UpDownRecord : ControlRecord {
  int horizontal = 0;
  int hotPart = -1;      // 0 up/left, 1 down/right, -1 none
  int pressedPart = -1;
};

// Group boxes, tab controls, image boxes with children and toolbars with children.
struct ContainerRecord : ControlRecord {
  int panelAlpha = 255;
  COLORREF panelColour = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  int panelKind = 1;  // 2 for tab controls
  int framed = 0;     // group boxes and tab controls
  std::wstring fontName;
  float fontSize = 12;
  int fontStyle = 0;
  int changed = 1;
  std::vector<HWND> childPanels;
};

template <typename T>
class ControlList {
 public:
  ControlList() { items_.push_back(std::make_unique<T>()); }

  int Count() const { return static_cast<int>(items_.size()); }
  // The record in slot i (1-based); null outside 1..Count().
  T* At(int i) const { return i >= 1 && i <= Count() ? items_[static_cast<size_t>(i - 1)].get() : nullptr; }
  // Slot of the record holding `handle`, 0 when none.
  int Find(HWND handle) const {
    if (handle == nullptr) return 0;
    for (int i = 1; i <= Count(); ++i) {
      if (At(i)->handle == handle) return i;
    }
    return 0;
  }
  // Takes over the placeholder while it is the only, unused record; otherwise appends. Gives the slot.
  int Add(HWND handle) {
    if (Count() == 1 && items_[0]->handle == nullptr) {
      items_[0] = std::make_unique<T>();
    } else {
      items_.push_back(std::make_unique<T>());
    }
    items_.back()->handle = handle;
    return Count();
  }

  // A record that leaves keeps its slot, empty, so that the slots after it keep their numbers.
  void Clear(int i) {
    if (T* record = At(i)) *record = T();
  }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  // Records are held by pointer: a procedure keeps its record while a nested message adds another.
  std::vector<std::unique_ptr<T>> items_;
};

struct ControlLists {
  ControlList<ButtonRecord> buttons;
  ControlList<EditRecord> edits;
  ControlList<ListRecord> lists;
  ControlList<ComboRecord> combos;
  ControlList<HeaderRecord> headers;
  ControlList<BarRecord> bars;
  ControlList<TrackbarRecord> trackbars;
  ControlList<ProgressRecord> progressBars;
  ControlList<UpDownRecord> upDowns;
  ControlList<ContainerRecord> containers;
};
