// List views: the control draws its rows into the image it is handed; with no text background (set-up gives
// it CLR_NONE) only the rows cover the skin. Its header is a control of its own (header.cpp).
#include "skin/controls/list_control.h"

const ListKind kListViewKind = {"SysListView32", PaintRowsByControl, true, false};
