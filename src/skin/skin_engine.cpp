/*
 * Holds the one shared engine object and keeps the list of skinned windows in step with the
 * numbers stored on those windows. Each record's 1-based position is also a window property, so a
 * record is reached by subscript instead of a search. Positions shift when an earlier record goes,
 * so removal ends by rewriting them on the remaining windows and their controls. GDI+ is started
 * before the check-mark strip is loaded and shut down after it is dropped.
 */
#include "skin/skin_engine.h"

#include <algorithm>

#include "image/gdiplus_runtime.h"
#include "skin/skin_images.h"
#include "skin/skin_properties.h"

SkinEngine& Skin() {
  static SkinEngine engine;
  return engine;
}

void StartSkinEngine() {
  SkinEngine& skin = Skin();
  skin.gdiplusToken = StartGdiplus();
  HINSTANCE module = GetModuleHandleW(nullptr);
  skin.appIcon = LoadIconW(module, MAKEINTRESOURCEW(129));
  // The numbered icon is tried first and the named one only when that gives null.
  if (skin.appIcon == nullptr) skin.appIcon = LoadIconW(module, L"DEFAULT_ICON");
  skin.firstSizePending = 1;
  skin.controlsSkinned = 1;
  skin.controlFillAlpha = 160;
  skin.accentColour = kDefaultAccentColour;
  skin.trackbarOption = 1;
  skin.listHoverTracking = 0;
  skin.checkMarkStrip.LoadStrip(SkinImageBytes(SkinImage::kCheckStrip));
}

void StopSkinEngine() {
  Skin().checkMarkStrip = ImageStrip();
  ShutdownGdiplus();
  Skin().gdiplusToken = 0;
}

void SetSkinOptions(int controlsSkinned, std::optional<int> controlFillAlpha, std::optional<int> trackbarOption) {
  SkinEngine& skin = Skin();
  skin.controlsSkinned = controlsSkinned;
  skin.controlFillAlpha = controlFillAlpha.value_or(160);
  // Passing an alpha is what turns translucency on: an explicit 160 sets 1, while no alpha stores
  // the same 160 but sets 0.
  skin.translucentControls = controlFillAlpha.has_value() ? 1 : 0;
  skin.trackbarOption = trackbarOption.value_or(1);
}

int FindWindowRecord(HWND window) {
  const auto& records = Skin().windowRecords;
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i]->hwnd == window) return static_cast<int>(i) + 1;
  }
  return 0;
}

SkinWindowRecord* RecordAt(int index) {
  auto& records = Skin().windowRecords;
  if (index < 1 || index > static_cast<int>(records.size())) return nullptr;
  return records[index - 1].get();
}

int RecordCount() { return static_cast<int>(Skin().windowRecords.size()); }

int WindowIndexProperty(HWND window) { return static_cast<int>(GetIntProp(window, kPropWindowIndex)); }

SkinWindowRecord* RecordOfWindow(HWND window) {
  SkinWindowRecord* record = RecordAt(WindowIndexProperty(window));
  // A window without the property reads 0 and gets null; comparing the handle also rejects a
  // number that now leads to another window's record.
  return record != nullptr && record->hwnd == window ? record : nullptr;
}

void RemoveWindowRecord(HWND window) {
  auto& records = Skin().windowRecords;
  int index = FindWindowRecord(window);
  if (index > 0) {
    // The reference dies with the erase below, so each use of the record has to come before it.
    SkinWindowRecord& record = *records[index - 1];
    for (int id = record.tooltip.Count(); id >= 1; --id) record.tooltip.DeleteTool(static_cast<UINT_PTR>(id));
    ControlHookReleaseWindow(record);
    record.skinDc.Free();
    record.captionCacheDc.Free();
    record.statusBarCacheDc.Free();
    record.backBuffer.Free();
    // The previous procedure goes back in place; "Hw_hProc" stays so the caller can still chain to it.
    auto previous = GetIntProp(window, kPropPreviousProc);
    if (previous != 0) SetWindowLongPtrW(window, GWLP_WNDPROC, previous);
    // The record owns its tooltip control: it goes with the record, not with the process.
    records.erase(records.begin() + (index - 1));
  }
  // With four records and the second removed, the old third and fourth become 2 and 3 here.
  for (size_t j = 0; j < records.size(); ++j) {
    const int newIndex = static_cast<int>(j) + 1;
    SetIntProp(records[j]->hwnd, kPropWindowIndex, newIndex);
    ControlHookRenumberControls(*records[j], newIndex);
  }
  ControlHookRenumberImageBoxes();
}
