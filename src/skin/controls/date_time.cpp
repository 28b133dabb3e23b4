// Date-time pickers: the control draws its text into the image it is handed, but clears its client area to
// the window colour whatever its brush; that colour becomes the skin again, and its drop-down button gives way
// to the skin's, the one combo boxes have.
#include "skin/controls/list_control.h"

#include <commctrl.h>

#include "image/gdiplus_objects.h"
#include "skin/controls/control_painting.h"

namespace {

// Where the picker's drop-down button lies, in client coordinates; empty for a picker with arrows.
RECT PickerButtonRect(HWND picker) {
  if (GetWindowLongPtrW(picker, GWL_STYLE) & DTS_UPDOWN) return {};
  DATETIMEPICKERINFO info = {};
  info.cbSize = sizeof info;
  if (SendMessageW(picker, DTM_GETDATETIMEPICKERINFO, 0, reinterpret_cast<LPARAM>(&info)) &&
      !IsRectEmpty(&info.rcButton)) {
    return info.rcButton;
  }
  // Pickers that do not tell: the button is a scroll bar's width at the right end.
  RECT client = {};
  GetClientRect(picker, &client);
  return {client.right - GetSystemMetrics(SM_CXVSCROLL), client.top, client.right, client.bottom};
}

void DrawPickerButton(HWND picker, HDC image, HDC background, bool hot) {
  RECT button = PickerButtonRect(picker);
  if (IsRectEmpty(&button)) return;
  BitBlt(image, button.left, button.top, button.right - button.left, button.bottom - button.top, background,
         button.left, button.top, SRCCOPY);
  InflateRect(&button, -1, -1);
  gdip::Graphics g(image);
  DrawDropButtonFace(g, button, hot);
}

// The window colour the control cleared to is laid over with the copy of the skin taken before it painted.
void KeyOutWindowColour(HDC image, HDC background, int width, int height) {
  TransparentBlt(background, 0, 0, width, height, image, 0, 0, width, height, GetSysColor(COLOR_WINDOW));
  BitBlt(image, 0, 0, width, height, background, 0, 0, SRCCOPY);
}

void PaintPicker(HWND picker, HDC image, HDC background, bool hot) {
  PaintRowsByControl(picker, image, background, hot);
  if (background == nullptr) return;
  RECT client = {};
  GetClientRect(picker, &client);
  KeyOutWindowColour(image, background, client.right, client.bottom);
  DrawPickerButton(picker, image, background, hot);
}

}  // namespace

const ListKind kDateTimeKind = {"SysDateTimePick32", PaintPicker, true, true};
