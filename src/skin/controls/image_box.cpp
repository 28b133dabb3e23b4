/*
 * Turns an existing window into a box that shows a picture and an optional border over the skin
 * behind it. AttachImageBox registers the object in a shared list, stores its 1-based slot as a
 * window property and subclasses the window; the free ImageBoxProc uses that slot to reach the
 * object. Painting renders a scene and keeps a copy of it, which serves later paints until dirty_
 * is set. Since the list entry calls back into the object, DetachImageBox has to run before the
 * object goes away, and the destructor sees to that.
 */
#include "skin/controls/image_box.h"

#include "image/image_ops.h"
#include "skin/controls/control_common.h"
#include "skin/controls/control_painting.h"
#include "skin/controls/control_setup.h"
#include "skin/colour_themes.h"
#include "skin/gdi_scoped.h"
#include "skin/skin_engine.h"
#include "skin/skin_paths.h"

namespace {

// Sides of the content area that carry a border (borderSides bits).
constexpr int kSideLeft = 1, kSideTop = 2, kSideRight = 4, kSideBottom = 8;
// So short that WM_MOUSEHOVER arrives almost as soon as the pointer rests on the box.
constexpr UINT kHoverTimeMs = 1;

// A window without the property reads as 0 and gets null. The pointer leads into a vector, so it
// must not be kept across an attach that may grow the list.
ImageBoxEntry* EntryAt(int index) {
  auto& list = ImageBoxList();
  return index >= 1 && index <= static_cast<int>(list.size()) ? &list[static_cast<size_t>(index - 1)] : nullptr;
}

bool HasChildren(HWND window) { return GetWindow(window, GW_CHILD) != nullptr; }

HWND NearestImageBoxWithChildren(HWND window) {
  // Starts at the parent, so a window is not reported as its own ancestor.
  for (HWND w = GetParent(window); w != nullptr; w = GetParent(w)) {
    if (GetIntProp(w, kPropImageBoxWithChildren) == 1) return w;
  }
  return nullptr;
}

void BuildShape(gdip::Path& path, int shape, float x, float y, float w, float h, float corner) {
  if (shape == ImageBox::kRoundedRectangle) {
    RoundedRectPath(path, x, y, w, h, corner);
  } else if (shape == ImageBox::kEllipse) {
    path.AddEllipse(x, y, w, h);
  } else {
    // Any other shape value falls back to a plain rectangle; the corner size matters only to the
    // rounded one.
    path.AddRectangle(x, y, w, h);
  }
}

}  // namespace

std::vector<ImageBoxEntry>& ImageBoxList() {
  // Never destroyed: boxes that outlive it at program end still find it.
  static auto* list = new std::vector<ImageBoxEntry>();
  return *list;
}

LRESULT CALLBACK ImageBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ImageBoxEntry* entry = EntryAt(static_cast<int>(GetIntProp(window, kPropImageBoxEntry)));
  // The slot number stays on the window after a detach, and the slot may by then belong to another
  // box. Comparing the window keeps messages from reaching the wrong object; they go to the
  // procedure saved in the window's property instead.
  if (entry == nullptr || entry->free || entry->window != window || !entry->procedure) {
    return ChainTo(reinterpret_cast<WNDPROC>(GetIntProp(window, kPropImageBoxPreviousProc)), window, message, wParam,
                   lParam);
  }
  // A copy: the box may detach (and its entry change) while it handles the message.
  auto procedure = entry->procedure;
  return procedure(window, message, wParam, lParam);
}

void RefreshImageBoxesOf(int windowIndex) {
  for (ImageBoxEntry& entry : ImageBoxList()) {
    if (entry.free || entry.window == nullptr || !entry.command) continue;
    // Only marks the box as out of date; the new rendering happens at its next WM_PAINT.
    if (GetIntProp(entry.window, kPropParentIndex) == windowIndex) entry.command(1, 1, 0);
  }
}

void RenumberImageBoxes() {
  for (ImageBoxEntry& entry : ImageBoxList()) {
    // RefreshImageBoxesOf and DetachImageBox find the owner through this stored index, so it has
    // to be renewed when window indexes shift.
    if (!entry.free && entry.window != nullptr) SetIntProp(entry.window, kPropParentIndex, WindowIndexOf(entry.window));
  }
}

ImageBox::~ImageBox() { DestroyImageBox(); }

// The handlers survive a detach and a new attach; only DestroyImageBox clears them.
void ImageBox::SetHoverHandlers(std::function<void(HWND)> hover, std::function<void(HWND)> leave) {
  hoverHandler_ = std::move(hover);
  leaveHandler_ = std::move(leave);
}

// Gives the 1-based slot in the shared list, or 0 when the window is not valid. An object serves
// one window at a time, so a box already attached is detached first.
int ImageBox::AttachImageBox(HWND window, std::optional<int> shape, std::optional<int> borderSides,
                             std::optional<int> borderOn, std::optional<int> d, const std::string& image,
                             std::optional<int> placement, const gdip::Image* drawingObject) {
  if (window == nullptr || !IsWindow(window)) return 0;
  if (boxWindow_ != nullptr) DetachImageBox();
  boxWindow_ = window;
  RECT client = {};
  GetClientRect(window, &client);

  auto& list = ImageBoxList();
  int index = 0;
  // The first free slot is used again: with 1 and 3 taken and 2 free, the box gets 2. Slots of
  // other boxes keep their numbers, which those windows hold as properties.
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].free) {
      index = static_cast<int>(i) + 1;
      break;
    }
  }
  if (index == 0) {
    list.emplace_back();
    index = static_cast<int>(list.size());
  }
  textItems_.clear();
  imageItems_.clear();
  frameItems_.clear();

  SetIntProp(window, kPropParentIndex, WindowIndexOf(window));
  SetIntProp(window, kPropImageBoxEntry, index);
  // Taken only now, because adding an entry above may move the whole vector and leave an earlier
  // reference dangling.
  ImageBoxEntry& entry = list[static_cast<size_t>(index - 1)];
  entry.free = false;
  entry.window = window;

  dirty_ = true;
  registeredWindow_ = window;
  entryIndex_ = index;
  // Entry callbacks hold a bare pointer to this object, so it must not be moved or destroyed while
  // attached.
  entry.procedure = [this](HWND w, UINT m, WPARAM wp, LPARAM lp) { return ImageBoxProc(w, m, wp, lp); };
  entry.notify = [](INT_PTR, INT_PTR) {};
  entry.command = [this](int command, INT_PTR value, INT_PTR packed) { return ImageBoxCommand(command, value, packed); };

  shape_ = shape.value_or(kRoundedRectangle);
  borderSides_ = borderSides.value_or(0);
  borderOn_ = borderOn.value_or(0);
  d_ = d.value_or(0);
  picture_ = image.empty() ? gdip::Bitmap() : LoadImageFromBytes(image);
  placement_ = placement.value_or(0);
  width_ = client.right;
  height_ = client.bottom;

  hasDrawingObject_ = false;
  drawingObject_.Reset();
  // The flag records whether the clone succeeded, so it is not set for an object that could not be
  // copied.
  if (drawingObject != nullptr && !drawingObject->Empty() && shape_ == kRoundedRectangle) {
    hasDrawingObject_ = drawingObject->CloneTo(&drawingObject_);
  }

  // Serves both as corner radius and as the inset of each side named in borderSides_.
  cornerSize_ = 6;
  alpha_ = 255;
  outlineColour_ = 0;
  outlineAlpha_ = 150;
  lightColour1_ = lightColour2_ = 0xFFFFFF;
  value1_ = value2_ = 120;

  isContainer_ = false;
  // Has to come before the box's own subclassing: the container's procedure then lies behind the
  // box's, and DetachImageBox can take them off in reverse order.
  if (HasChildren(window) && Skin().controlsSkinned == 1) {
    SkinContainer(window);
    SetIntProp(window, kPropImageBoxWithChildren, 1);
    SetIntProp(window, kPropImageBoxAncestor, reinterpret_cast<INT_PTR>(NearestImageBoxWithChildren(window)));
    isContainer_ = true;
  }

  previousProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&::ImageBoxProc)));
  // Kept in a property as well as in the object, so the free ImageBoxProc can still chain when the
  // entry is no longer usable.
  SetIntProp(window, kPropImageBoxPreviousProc, reinterpret_cast<INT_PTR>(previousProc_));
  return index;
}

LRESULT ImageBox::ImageBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Copied up front, because DetachImageBox, called below for WM_DESTROY, sets the member to null
  // while the message still has to be passed on.
  const WNDPROC previous = previousProc_;
  switch (message) {
    case WM_WINDOWPOSCHANGING:
      MarkContainerForRepaint(window);
      break;
    case WM_DESTROY: {
      sceneDc_.Free();
      cacheDc_.Free();
      // Detaching reads the owner index and the container's previous procedure from window
      // properties, so it must precede their removal.
      DetachImageBox();
      const LRESULT result = ChainTo(previous, window, message, wParam, lParam);
      // The window has its own procedure back and no skin procedure sees its WM_NCDESTROY: the properties go
      // now.
      RemoveSkinProperties(window);
      return result;
    }
    case WM_MOVE: {
      // For a container the message goes straight to the procedure that was there before the
      // container's own, bypassing the latter. The skin behind the box differs at the new place,
      // so the scene is rendered again.
      const WNDPROC containerProc = reinterpret_cast<WNDPROC>(GetIntProp(window, kPropPreviousProc));
      const LRESULT result = ChainTo(containerProc != nullptr ? containerProc : previous, window, message, wParam, lParam);
      dirty_ = true;
      InvalidateRect(window, nullptr, FALSE);
      return result;
    }
    case WM_ERASEBKGND:
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      // Rendering covers the whole client area, so erasing first would only cause flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      // The last condition covers a box not rendered yet and one whose cache could not be created.
      if (dirty_ || forceRender_ || cacheDc_.Dc() == nullptr) {
        RenderImageBox(dc);
      } else {
        PresentImageBox(dc);
      }
      EndPaint(window, &ps);
      return 0;
    }
    case WM_SIZE:
      dirty_ = true;
      break;
    case WM_MOUSEMOVE:
      // Each move asks for tracking until WM_MOUSEHOVER sets hovering_; the request for
      // WM_MOUSELEAVE stays in force after that, and leaving starts the cycle anew.
      if (!hovering_) {
        TRACKMOUSEEVENT track = {sizeof track, TME_HOVER | TME_LEAVE, window, kHoverTimeMs};
        TrackMouseEvent(&track);
      }
      break;
    case WM_MOUSEHOVER:
      hovering_ = true;
      if (hoverHandler_) hoverHandler_(window);
      break;
    case WM_MOUSELEAVE:
      // The button may be released outside the box, where its WM_LBUTTONUP would not arrive here.
      leftButtonDown_ = false;
      hovering_ = false;
      if (leaveHandler_) leaveHandler_(window);
      break;
    case WM_LBUTTONDOWN:
      leftButtonDown_ = true;
      break;
    case WM_LBUTTONUP:
      leftButtonDown_ = false;
      break;
    case WM_SHOWWINDOW:
      if (wParam) InvalidateRect(window, nullptr, FALSE);
      break;
    default:
      break;
  }
  return ChainTo(previous, window, message, wParam, lParam);
}

void ImageBox::RenderImageBox(HDC dc) {
  if (boxWindow_ == nullptr) return;
  sceneDc_.Free();
  cacheDc_.Free();
  RECT client = {};
  GetClientRect(boxWindow_, &client);
  const int w = client.right, h = client.bottom;
  // An empty client area leaves no cache behind, so the first paint after the box gets a size
  // renders it.
  if (w <= 0 || h <= 0) return;
  const RECT area = ClientRectInWindow(boxWindow_);
  // Without a rendered skin behind it there is nothing to capture yet: the next paint tries again.
  const bool captured = ControlBackground(boxWindow_, area, sceneDc_);
  if (!captured) {
    if (!sceneDc_.Create(w, h)) return;
    ScopedGdiObject<HBRUSH> tint(CreateSolidBrush(ThemeColour()));
    FillRect(sceneDc_.Dc(), &client, tint.Get());
  }
  SetIntProp(boxWindow_, kPropImageBoxScene, reinterpret_cast<INT_PTR>(sceneDc_.Dc()));
  ++renderCount_;
  {
    gdip::Graphics g(sceneDc_.Dc());
    float x = 0, y = 0, cw = static_cast<float>(w), ch = static_cast<float>(h);
    const float inset = static_cast<float>(cornerSize_);
    // Each listed side gives up the inset. A 100 x 60 box with left, top and bottom (1 + 2 + 8 =
    // 11) has its content at 6,6 with a size of 94 x 48.
    if (borderSides_ & kSideLeft) { x += inset; cw -= inset; }
    if (borderSides_ & kSideTop) { y += inset; ch -= inset; }
    if (borderSides_ & kSideRight) cw -= inset;
    if (borderSides_ & kSideBottom) ch -= inset;
    gdip::Path shape;
    if (shape.Create()) BuildShape(shape, shape_, x, y, cw, ch, static_cast<float>(cornerSize_));
    if (!picture_.Empty() && (shape_ == kRectangle || shape_ == kRoundedRectangle || shape_ == kEllipse)) {
      // The picture keeps its own size, so the clip is what holds it within the shape.
      g.SetClipPath(shape);
      // Placement 0, the only one the program uses: the top left of the content area, at the image's size.
      DrawImage(g, picture_, x, y, static_cast<float>(picture_.Width()), static_cast<float>(picture_.Height()));
      g.ResetClip();
    }
    if (borderOn_ == 1) {
      DrawPathPen(g, shape, ToArgb(outlineColour_, outlineAlpha_));
      gdip::Path inner;
      // A light line one pixel inside the outline; the size shrinks by 2 because both opposite
      // edges move in.
      if (inner.Create()) BuildShape(inner, shape_, x + 1, y + 1, cw - 2, ch - 2, static_cast<float>(cornerSize_));
      DrawPathPen(g, inner, gdip::MakeArgb(100, 255, 255, 255));
    }
  }
  if (cacheDc_.Create(w, h)) BitBlt(cacheDc_.Dc(), 0, 0, w, h, sceneDc_.Dc(), 0, 0, SRCCOPY);
  if (captured) CopyToBackBuffer(boxWindow_, sceneDc_.Dc(), area);
  if (dc != nullptr) {
    BitBlt(dc, 0, 0, w, h, sceneDc_.Dc(), 0, 0, SRCCOPY);
  } else {
    ScopedGetDC own(boxWindow_);
    if (own.Get() != nullptr) BitBlt(own.Get(), 0, 0, w, h, sceneDc_.Dc(), 0, 0, SRCCOPY);
  }
  width_ = w;
  height_ = h;
  // Stays dirty if the skin could not be captured, so that the next paint tries again instead of
  // reusing the cached tint.
  dirty_ = !captured;
  forceRender_ = false;
}

void ImageBox::PresentImageBox(HDC dc) {
  if (boxWindow_ == nullptr || cacheDc_.Dc() == nullptr) return;
  if (dc != nullptr) {
    BitBlt(dc, 0, 0, width_, height_, cacheDc_.Dc(), 0, 0, SRCCOPY);
    return;
  }
  ScopedGetDC own(boxWindow_);
  if (own.Get() != nullptr) BitBlt(own.Get(), 0, 0, width_, height_, cacheDc_.Dc(), 0, 0, SRCCOPY);
}

INT_PTR ImageBox::ImageBoxCommand(int command, INT_PTR value, INT_PTR packed) {
  switch (command) {
    case 1:
      // Only the value 1 marks the box dirty; any other value declares it up to date. Unlike
      // command 3, this does not request a paint.
      dirty_ = value == 1;
      return 0;
    case 2:
      return dirty_ ? 1 : 0;
    case 3:
      dirty_ = true;
      if (boxWindow_ != nullptr) InvalidateRect(boxWindow_, nullptr, FALSE);
      return 0;
    case 5:
      // Width in the low 16 bits, height in the high 16: 300 x 40 gives 40 * 65536 + 300 =
      // 2621740. Command 6 takes the same layout, and its casts to short bring back negative
      // values.
      return static_cast<INT_PTR>((width_ & 0xFFFF) | ((height_ & 0xFFFF) << 16));
    case 6:
      width_ = static_cast<short>(packed & 0xFFFF);
      height_ = static_cast<short>((packed >> 16) & 0xFFFF);
      return 0;
    default:
      return 0;
  }
}

// Can be called repeatedly: without a window it returns at once. It also runs from within
// WM_DESTROY, when the window still exists and its properties can be read.
void ImageBox::DetachImageBox() {
  HWND window = boxWindow_;
  if (window == nullptr) return;
  if (IsWindow(window) && previousProc_ != nullptr) {
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
  }
  sceneDc_.Free();
  cacheDc_.Free();
  SetIntProp(window, kPropImageBoxScene, 0);
  if (isContainer_) {
    if (SkinWindowRecord* record = RecordAt(static_cast<int>(GetIntProp(window, kPropParentIndex)))) {
      ControlList<ContainerRecord>& containers = ListsOf(*record).containers;
      const int slot = containers.Find(window);
      // Gives 0 if the container was never registered, for example because it belongs to no
      // skinned window; there is then no container procedure to take off.
      if (slot != 0) {
        // The box's procedure was removed above, so this step puts back the one from before the
        // container was skinned.
        if (IsWindow(window)) SetWindowLongPtrW(window, GWLP_WNDPROC, GetIntProp(window, kPropPreviousProc));
        containers.Clear(slot);
      }
    }
  }
  if (ImageBoxEntry* entry = EntryAt(entryIndex_)) {
    entry->free = true;
    entry->window = nullptr;
    // The call now running may have come through this very function object; it continues on the
    // copy made in the free ImageBoxProc.
    entry->procedure = nullptr;
    entry->notify = nullptr;
    entry->command = nullptr;
  }
  boxWindow_ = registeredWindow_ = nullptr;
  dirty_ = false;
  entryIndex_ = 0;
  width_ = height_ = 0;
  previousProc_ = nullptr;
  leftButtonDown_ = forceRender_ = isContainer_ = hovering_ = false;
  picture_.Reset();
  shape_ = kRoundedRectangle;
  borderSides_ = borderOn_ = d_ = placement_ = 0;
  hasDrawingObject_ = false;
  drawingObject_.Reset();
  textItems_.clear();
  imageItems_.clear();
  frameItems_.clear();
}

void ImageBox::DestroyImageBox() {
  DetachImageBox();
  hoverHandler_ = nullptr;
  leaveHandler_ = nullptr;
}
