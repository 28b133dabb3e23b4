#pragma once
// Every window property the skin engine and its controls set, in one place: the links from a window handle
// to the engine's records and the per-control settings. Values are pointer-sized integers stored with
// SetPropA; RemoveSkinProperties takes them all off a window when it goes.
#include <windows.h>

constexpr char kPropWindowIndex[] = "Hw_lbID";    // a skinned window: its record's 1-based index
constexpr char kPropPreviousProc[] = "Hw_hProc";  // the window procedure that was replaced
constexpr char kPropParentIndex[] = "Hw_FuID";    // a control: its top-level window's record index
// Controls: colours, brushes, backgrounds and per-kind settings.
constexpr char kPropTextColour[] = "Kj_Ztys";
constexpr char kPropDisabledTextColour[] = "Kj_Jzzts";
constexpr char kPropBrush[] = "Kj_dxjb";
constexpr char kPropBrushBitmap[] = "Kj_wtjb";
constexpr char kPropBackColour[] = "Kj_bjys";
constexpr char kPropBackAlpha[] = "Kj_bjystmd";
constexpr char kPropOwnBackground[] = "Zqk_Szqk";
constexpr char kPropOwnBackColour[] = "Zqk_bjs";
constexpr char kPropOwnBackAlpha[] = "Zqk_bjstmd";
constexpr char kPropCompanion[] = "Zqk_gljb";
constexpr char kPropComposeOnContainer[] = "Zqk_LbID";
constexpr char kPropOverlayOwner[] = "Mngd_zct";
constexpr char kPropTickAnimation[] = "Xzk_dhxg";
constexpr char kPropTreeOption[] = "Sxk_Tpzsy";
constexpr char kPropImageBoxAncestor[] = "Mb_zpf";
// Toolbars carry the three links under their own names.
constexpr char kPropBarParentIndex[] = "Kj_FuID";
constexpr char kPropBarIndex[] = "Kj_lbID";
constexpr char kPropBarPreviousProc[] = "Kj_hProc";
// Image boxes.
constexpr char kPropImageBoxEntry[] = "Wxk_LBID";
constexpr char kPropImageBoxScene[] = "Wxk_Cj";
constexpr char kPropImageBoxWithChildren[] = "Wxk_Zpf";
constexpr char kPropImageBoxPreviousProc[] = "Wxk_hProc";

// All of the above, for RemoveSkinProperties.
constexpr const char* kSkinPropertyNames[] = {
    kPropWindowIndex,         kPropPreviousProc,         kPropParentIndex,    kPropTextColour,
    kPropDisabledTextColour,  kPropBrush,                kPropBrushBitmap,    kPropBackColour,
    kPropBackAlpha,           kPropOwnBackground,        kPropOwnBackColour,  kPropOwnBackAlpha,
    kPropCompanion,           kPropComposeOnContainer,   kPropOverlayOwner,   kPropTickAnimation,
    kPropTreeOption,          kPropImageBoxAncestor,     kPropBarParentIndex, kPropBarIndex,
    kPropBarPreviousProc,     kPropImageBoxEntry,        kPropImageBoxScene,  kPropImageBoxWithChildren,
    kPropImageBoxPreviousProc,
};

inline void SetIntProp(HWND window, const char* name, INT_PTR value) {
  SetPropA(window, name, reinterpret_cast<HANDLE>(value));
}

inline INT_PTR GetIntProp(HWND window, const char* name) { return reinterpret_cast<INT_PTR>(GetPropA(window, name)); }

// Takes every property of the list above off `window`: the last step of its WM_NCDESTROY, after the message
// went on to the procedure that was replaced.
inline void RemoveSkinProperties(HWND window) {
  for (const char* name : kSkinPropertyNames) RemovePropA(window, name);
}
