// IP-address controls: the fields are edit boxes of their own that paint themselves; between them the skin
// draws the dots.
#include "skin/controls/list_control.h"

#include "skin/gdi_scoped.h"

namespace {

// What the control draws between its fields (an edge, dots as text) is not asked for: under Wine it reaches
// the screen even when the control is handed a memory DC. The skin and these dots take its place.
void DrawAddressDots(HWND list, HDC dc, HDC, bool) {
  RECT client = {};
  GetClientRect(list, &client);
  ScopedGdiObject<HBRUSH> black(CreateSolidBrush(0));
  for (HWND field = FindWindowExW(list, nullptr, L"Edit", nullptr); field != nullptr;
       field = FindWindowExW(list, field, L"Edit", nullptr)) {
    RECT r = {};
    GetWindowRect(field, &r);
    MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&r), 2);
    const RECT dot = {r.right + 1, client.bottom / 2, r.right + 2, client.bottom / 2 + 1};
    FillRect(dc, &dot, black.Get());
  }
}

}  // namespace

const ListKind kIpAddressKind = {"SysIPAddress32", DrawAddressDots, true, false};
