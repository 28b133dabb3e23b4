#pragma once
// Every window property the skin engine and its controls set, in one place: the links from a window handle
// to the engine's records and the per-control settings. Values are pointer-sized integers, set on the window
// with SetPropA and kept in a table of the process too: the engine reads several of them on every message of
// every skinned control, and reading a window's property list asks the window server each time (about 30 us
// under Wine). RemoveSkinProperties takes them all off a window, and out of the table, when it goes.
#include <windows.h>

inline constexpr char kPropWindowIndex[] = "Hw_lbID";    // a skinned window: its record's 1-based index
inline constexpr char kPropPreviousProc[] = "Hw_hProc";  // the window procedure that was replaced
inline constexpr char kPropParentIndex[] = "Hw_FuID";    // a control: its top-level window's record index
// Controls: colours, brushes, backgrounds and per-kind settings.
inline constexpr char kPropTextColour[] = "Kj_Ztys";
inline constexpr char kPropDisabledTextColour[] = "Kj_Jzzts";
inline constexpr char kPropBrush[] = "Kj_dxjb";
inline constexpr char kPropBrushBitmap[] = "Kj_wtjb";
inline constexpr char kPropBackColour[] = "Kj_bjys";
inline constexpr char kPropBackAlpha[] = "Kj_bjystmd";
inline constexpr char kPropOwnBackground[] = "Zqk_Szqk";
inline constexpr char kPropOwnBackColour[] = "Zqk_bjs";
inline constexpr char kPropOwnBackAlpha[] = "Zqk_bjstmd";
inline constexpr char kPropCompanion[] = "Zqk_gljb";
inline constexpr char kPropComposeOnContainer[] = "Zqk_LbID";
inline constexpr char kPropOverlayOwner[] = "Mngd_zct";
inline constexpr char kPropTickAnimation[] = "Xzk_dhxg";
inline constexpr char kPropTreeOption[] = "Sxk_Tpzsy";
inline constexpr char kPropImageBoxAncestor[] = "Mb_zpf";
// Toolbars carry the three links under their own names.
inline constexpr char kPropBarParentIndex[] = "Kj_FuID";
inline constexpr char kPropBarIndex[] = "Kj_lbID";
inline constexpr char kPropBarPreviousProc[] = "Kj_hProc";
// Image boxes.
inline constexpr char kPropImageBoxEntry[] = "Wxk_LBID";
inline constexpr char kPropImageBoxScene[] = "Wxk_Cj";
inline constexpr char kPropImageBoxWithChildren[] = "Wxk_Zpf";
inline constexpr char kPropImageBoxPreviousProc[] = "Wxk_hProc";

// All of the above, for RemoveSkinProperties.
// clang-format off
inline constexpr const char* kSkinPropertyNames[] = {
    kPropWindowIndex,         kPropPreviousProc,         kPropParentIndex,    kPropTextColour,
    kPropDisabledTextColour,  kPropBrush,                kPropBrushBitmap,    kPropBackColour,
    kPropBackAlpha,           kPropOwnBackground,        kPropOwnBackColour,  kPropOwnBackAlpha,
    kPropCompanion,           kPropComposeOnContainer,   kPropOverlayOwner,   kPropTickAnimation,
    kPropTreeOption,          kPropImageBoxAncestor,     kPropBarParentIndex, kPropBarIndex,
    kPropBarPreviousProc,     kPropImageBoxEntry,        kPropImageBoxScene,  kPropImageBoxWithChildren,
    kPropImageBoxPreviousProc,
};
// clang-format on

void SetIntProp(HWND window, const char* name, INT_PTR value);
// 0 for a property never set (or a name not in the list above).
INT_PTR GetIntProp(HWND window, const char* name);

// The last step of a window's WM_NCDESTROY, after the message went on to the procedure that was replaced.
void RemoveSkinProperties(HWND window);
