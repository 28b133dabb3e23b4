#pragma once
// ResultList's info tips (the list is made with LVS_EX_INFOTIP): a row whose URL the column cuts off shows the whole
// URL when the pointer rests on it.
#include <windows.h>
// commctrl.h needs the types of windows.h.
#include <commctrl.h>

#include <string>

// LVN_GETINFOTIPW: puts the row's URL (`url`) into the tip when the URL column cannot show it whole; leaves the
// tip empty (no tip) otherwise.
void FillUrlTip(HWND list, const std::wstring& url, NMLVGETINFOTIPW& tip);
