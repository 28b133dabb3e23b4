#pragma once
// An image box turns an ordinary child window (a canvas) into a skinned picture: it captures the skin behind
// the window, draws an encoded image over it clipped to the box's shape, and keeps the result so that repaints
// are one copy. Every attached box has an entry in ImageBoxList, through which the skin engine asks boxes to
// rebuild.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "image/gdiplus_objects.h"
#include "skin/memory_dc.h"

class ImageBox {
 public:
  enum Shape { kRectangle = 0, kRoundedRectangle = 1, kEllipse = 4 };

  ImageBox() = default;
  ~ImageBox();
  ImageBox(const ImageBox&) = delete;
  ImageBox& operator=(const ImageBox&) = delete;

  // Attaches the box to `window` with the image bytes; arguments left out take their defaults (rounded shape,
  // no border, image at the top left at its own size). Gives the entry index in ImageBoxList.
  int AttachImageBox(HWND window, std::optional<int> shape, std::optional<int> borderSides,
                     std::optional<int> borderOn, std::optional<int> d, const std::string& image,
                     std::optional<int> placement = std::nullopt, const gdip::Image* drawingObject = nullptr);
  // The attached window's procedure (reached through ::ImageBoxProc).
  LRESULT ImageBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Rebuilds the picture and shows it on `dc` (the window's own DC when null).
  void RenderImageBox(HDC dc);
  // Shows the cached picture on `dc` (the window's own DC when null).
  void PresentImageBox(HDC dc);
  // 1: dirty := value is 1; 2: 1 when dirty; 3: rebuild at the next paint; 5: size packed as width | height
  // << 16; 6: size := the two signed 16-bit halves of `packed`. Anything else gives 0.
  INT_PTR ImageBoxCommand(int command, INT_PTR value, INT_PTR packed);
  // Gives the window its own procedure back and forgets it.
  void DetachImageBox();
  // Frees everything the box holds.
  void DestroyImageBox();

  HWND Window() const { return boxWindow_; }
  bool Dirty() const { return dirty_; }
  int EntryIndex() const { return entryIndex_; }
  // Times the picture was rebuilt (drawn over the captured skin); for checks of the cheap repaint path.
  int RenderCount() const { return renderCount_; }
  void SetHoverHandlers(std::function<void(HWND)> hover, std::function<void(HWND)> leave);

 private:
  HWND boxWindow_ = nullptr;
  HWND registeredWindow_ = nullptr;
  bool dirty_ = false;
  int entryIndex_ = 0;
  int width_ = 0;
  int height_ = 0;
  WNDPROC previousProc_ = nullptr;
  bool leftButtonDown_ = false;
  bool forceRender_ = false;
  MemoryDc sceneDc_;
  MemoryDc cacheDc_;
  int shape_ = kRoundedRectangle;
  int borderSides_ = 0;
  int cornerSize_ = 6;
  int borderOn_ = 0;
  int d_ = 0;
  gdip::Bitmap picture_;  // the image, decoded once at attach and kept between rebuilds
  int placement_ = 0;
  bool isContainer_ = false;
  bool hovering_ = false;
  // Features the program does not use, kept as given.
  int alpha_ = 255;
  COLORREF outlineColour_ = 0;
  int outlineAlpha_ = 150;
  COLORREF lightColour1_ = 0xFFFFFF;
  COLORREF lightColour2_ = 0xFFFFFF;
  int value1_ = 120;
  int value2_ = 120;
  bool hasDrawingObject_ = false;
  gdip::Image drawingObject_;
  std::vector<std::string> textItems_, imageItems_, frameItems_;
  std::function<void(HWND)> hoverHandler_, leaveHandler_;
  int renderCount_ = 0;
};

// One entry per attached box: the box's window and the three ways in to the box.
struct ImageBoxEntry {
  HWND window = nullptr;
  std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> procedure;
  std::function<void(INT_PTR, INT_PTR)> notify;  // does nothing
  std::function<INT_PTR(int, INT_PTR, INT_PTR)> command;
  bool free = true;
};

// The program-wide, 1-based list of entries; entries of detached boxes are reused.
std::vector<ImageBoxEntry>& ImageBoxList();

// The window procedure installed on every attached window: passes the message to its box.
LRESULT CALLBACK ImageBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Every attached box whose window belongs to the skinned window `windowIndex` ("Hw_FuID") is told to rebuild.
void RefreshImageBoxesOf(int windowIndex);
// Every attached box takes its window's index again (after a skinned window went).
void RenumberImageBoxes();
