// List boxes and the drop lists of combo boxes: the control draws its own rows into the image it is handed.
#include "skin/controls/list_control.h"

const ListKind kListBoxKind = {"ListBox", PaintRowsByControl, true, false};

// The list that drops down from a combo box is framed by nothing: the combo box is its frame.
const ListKind kComboListKind = {"ComboLBox", PaintRowsByControl, false, false};
