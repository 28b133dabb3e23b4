/*
 * Creates memory DCs with a 32-bit bitmap selected and keeps a process-wide list of them, so that
 * a DC can be freed from its handle alone. Each entry remembers the bitmap and the object it
 * displaced, which freeing needs. MemoryDc owns one such DC and adds its size and pixel access.
 */
#include "skin/memory_dc.h"

#include <algorithm>


namespace {

// Never destroyed: skinned-window records and image boxes that go at program end still free through it.
MemoryDcList& MemoryDcs() {
  static auto* list = new MemoryDcList();
  return *list;
}

}  // namespace

// A DC has at most one entry; registering it again overwrites the stored handles.
void RegisterMemoryDc(HDC dc, HBITMAP bitmap, HGDIOBJ previous) {
  MemoryDcList& list = MemoryDcs();
  for (MemoryDcEntry& entry : list) {
    if (entry.dc == dc) {
      entry.bitmap = bitmap;
      entry.previous = previous;
      return;
    }
  }
  list.push_back({dc, bitmap, previous});
}

int FreeMemoryDc(HDC dc) {
  if (dc == nullptr) return 0;
  MemoryDcList& list = MemoryDcs();
  auto it = std::find_if(list.begin(), list.end(), [dc](const MemoryDcEntry& e) { return e.dc == dc; });
  if (it == list.end()) return 0;
  // The order matters: a bitmap can't be deleted while it is selected into a DC.
  SelectObject(dc, it->previous);
  DeleteObject(it->bitmap);
  DeleteDC(dc);
  list.erase(it);
  return 1;
}

int MemoryDcCount() { return static_cast<int>(MemoryDcs().size()); }

HDC CreateMemoryDc(int width, int height, void** bits) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return nullptr;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run from the top down, which PixelAt relies on.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bitmap == nullptr) {
    DeleteDC(dc);
    return nullptr;
  }
  HGDIOBJ previous = SelectObject(dc, bitmap);
  RegisterMemoryDc(dc, bitmap, previous);
  if (bits != nullptr) *bits = pixels;
  return dc;
}

bool MemoryDc::Create(int width, int height) {
  Free();
  dc_ = CreateMemoryDc(width, height, &bits_);
  if (dc_ == nullptr) return false;
  // The same minimum of 1 as in CreateMemoryDc, so the bounds in PixelAt match the real bitmap.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  return true;
}

void MemoryDc::Free() {
  FreeMemoryDc(dc_);
  dc_ = nullptr;
  bits_ = nullptr;
  width_ = height_ = 0;
}

DWORD MemoryDc::PixelAt(int x, int y) const {
  if (bits_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  // GDI batches its drawing, so pending calls must finish before the memory is read. Rows of
  // 32-bit pixels have no padding: at width 10, x = 3 and y = 2 give index 23.
  GdiFlush();
  return static_cast<const DWORD*>(bits_)[y * width_ + x] & 0x00FFFFFF;
}
