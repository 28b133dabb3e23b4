#pragma once
// Every memory DC the skin engine makes is registered in one list together with the bitmap selected into it
// and the object that was selected before, and is freed only through that list. MemoryDc owns one such DC
// and frees it when it goes, so no caller can register without freeing.
#include <windows.h>

#include <vector>

struct MemoryDcEntry {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
};

using MemoryDcList = std::vector<MemoryDcEntry>;

// Adds an entry for `dc`, or replaces the bitmap and previous object of its existing entry.
void RegisterMemoryDc(HDC dc, HBITMAP bitmap, HGDIOBJ previous);
// Selects the previous object back, deletes the bitmap and the DC and drops the entry: 1. A null DC or one
// that is not in the list gives 0 and is left alone.
int FreeMemoryDc(HDC dc);
// Number of registered memory DCs.
int MemoryDcCount();

// Makes a registered memory DC holding a 32-bit top-down DIB section of the given size (at least 1 x 1).
// Gives the DC, or null when it cannot be made; `bits` receives the pixels when asked.
HDC CreateMemoryDc(int width, int height, void** bits = nullptr);

class MemoryDc {
 public:
  MemoryDc() = default;
  ~MemoryDc() { Free(); }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;

  // Frees the DC held so far and makes a new one.
  bool Create(int width, int height);
  void Free();
  HDC Dc() const { return dc_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The pixel at (x, y) as 0x00RRGGBB; for tests and checks.
  DWORD PixelAt(int x, int y) const;

 private:
  HDC dc_ = nullptr;
  void* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};
