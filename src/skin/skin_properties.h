#pragma once
// The window properties through which a window handle leads to the engine's records. Values are
// pointer-sized integers stored with SetPropA.
#include <windows.h>

constexpr char kPropWindowIndex[] = "Hw_lbID";    // a skinned window: its record's 1-based index
constexpr char kPropPreviousProc[] = "Hw_hProc";  // the window procedure that was replaced
constexpr char kPropParentIndex[] = "Hw_FuID";    // a control: its top-level window's record index

inline void SetIntProp(HWND window, const char* name, INT_PTR value) {
  SetPropA(window, name, reinterpret_cast<HANDLE>(value));
}

inline INT_PTR GetIntProp(HWND window, const char* name) { return reinterpret_cast<INT_PTR>(GetPropA(window, name)); }
