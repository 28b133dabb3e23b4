#pragma once
// The thin object layer over the GDI+ flat API that every painter uses. One class per GDI+ type; each owns at
// most one native handle (null when empty) and deletes it when destroyed or when a new handle replaces it.
// Every operation calls the flat function of the same name, keeps the returned status as the last status and
// reports success as true. Nothing throws: a failed creation leaves the object empty and drawing with an empty
// object simply draws nothing.
//
// Include order matters: GDI+ needs the COM declarations, which need <windows.h>.
// clang-format off
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
// clang-format on

#include <memory>
#include <string>

#include "image/gdiplus_runtime.h"

class MemoryStream;

namespace gdip {

using Gdiplus::ARGB;
using Gdiplus::GpStatus;

// Status of the most recent GDI+ call made through this layer (Ok = 0).
GpStatus LastStatus();
// Records `status` as the last status; true when it is Ok.
bool Succeeded(GpStatus status);

constexpr ARGB MakeArgb(int alpha, int red, int green, int blue) {
  return (static_cast<ARGB>(alpha & 0xFF) << 24) | (static_cast<ARGB>(red & 0xFF) << 16) |
         (static_cast<ARGB>(green & 0xFF) << 8) | static_cast<ARGB>(blue & 0xFF);
}

// Owns one native handle; `Deleter` is the flat function that frees it.
template <typename T, GpStatus(WINGDIPAPI* Deleter)(T*)>
class Owned {
 public:
  Owned() = default;
  explicit Owned(T* handle) : handle_(handle) {}
  ~Owned() { Reset(); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& other) noexcept : handle_(other.Release()) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }

  T* Get() const { return handle_; }
  bool Empty() const { return handle_ == nullptr; }
  explicit operator bool() const { return handle_ != nullptr; }
  T* Release() {
    T* handle = handle_;
    handle_ = nullptr;
    return handle;
  }
  void Reset(T* handle = nullptr) {
    if (handle_ != nullptr && handle_ != handle && GdiplusRunning()) Deleter(handle_);
    handle_ = handle;
  }

 private:
  T* handle_ = nullptr;
};

class Matrix : public Owned<Gdiplus::GpMatrix, Gdiplus::DllExports::GdipDeleteMatrix> {
 public:
  bool Create();
  bool Translate(float dx, float dy);
};

class Path : public Owned<Gdiplus::GpPath, Gdiplus::DllExports::GdipDeletePath> {
 public:
  // FillModeAlternate unless told otherwise.
  bool Create(Gdiplus::FillMode mode = Gdiplus::FillModeAlternate);
  bool AddLine(float x1, float y1, float x2, float y2);
  bool AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle);
  bool AddRectangle(float x, float y, float width, float height);
  bool AddEllipse(float x, float y, float width, float height);
  bool StartFigure();
  bool CloseFigure();
};

class Region : public Owned<Gdiplus::GpRegion, Gdiplus::DllExports::GdipDeleteRegion> {
 public:
  bool CreateFromRect(float x, float y, float width, float height);
  bool CreateFromPath(const Path& path);
};

// Solid, linear-gradient and texture brushes share the brush handle type.
class Brush : public Owned<Gdiplus::GpBrush, Gdiplus::DllExports::GdipDeleteBrush> {};

class SolidBrush : public Brush {
 public:
  bool Create(ARGB colour);
};

class LinearGradientBrush : public Brush {
 public:
  // Colours run from `from` at (x1, y1) to `to` at (x2, y2).
  bool Create(float x1, float y1, float x2, float y2, ARGB from, ARGB to,
              Gdiplus::WrapMode wrap = Gdiplus::WrapModeTileFlipXY);
};

class Image;

class TextureBrush : public Brush {
 public:
  bool Create(const Image& image, Gdiplus::WrapMode wrap = Gdiplus::WrapModeTile);
};

class Pen : public Owned<Gdiplus::GpPen, Gdiplus::DllExports::GdipDeletePen> {
 public:
  bool Create(ARGB colour, float width);
  // A pen whose strokes are painted with `brush` (gradients).
  bool CreateFromBrush(const Brush& brush, float width);
};

class StringFormat : public Owned<Gdiplus::GpStringFormat, Gdiplus::DllExports::GdipDeleteStringFormat> {
 public:
  bool Create(int flags = 0, LANGID language = 0);
  bool SetAlign(Gdiplus::StringAlignment align);
  bool SetLineAlign(Gdiplus::StringAlignment align);
};

class FontCollection {
 public:
  FontCollection() = default;
  ~FontCollection();
  FontCollection(const FontCollection&) = delete;
  FontCollection& operator=(const FontCollection&) = delete;
  // A private collection; fonts are added to it from files.
  bool Create();
  bool AddFontFile(const std::wstring& path);
  Gdiplus::GpFontCollection* Get() const { return handle_; }

 private:
  Gdiplus::GpFontCollection* handle_ = nullptr;
};

class FontFamily : public Owned<Gdiplus::GpFontFamily, Gdiplus::DllExports::GdipDeleteFontFamily> {
 public:
  bool CreateFromName(const std::wstring& name, const FontCollection* collection = nullptr);
  // The generic sans-serif family; may be empty on a system without fonts GDI+ can use.
  bool CreateGenericSansSerif();
};

class Font : public Owned<Gdiplus::GpFont, Gdiplus::DllExports::GdipDeleteFont> {
 public:
  bool Create(const FontFamily& family, float emSize, int style, Gdiplus::Unit unit);
  // Family by name, falling back to the generic sans-serif family when the name is not installed.
  bool CreateFromName(const std::wstring& familyName, float emSize, int style, Gdiplus::Unit unit);
  bool CreateFromLogfont(HDC dc, const LOGFONTW& logfont);
};

class Image : public Owned<Gdiplus::GpImage, Gdiplus::DllExports::GdipDisposeImage> {
 public:
  Image() = default;
  Image(Image&&) noexcept = default;
  Image& operator=(Image&&) noexcept = default;
  // The image goes before the stream it may still read from.
  ~Image() { Reset(); }
  int Width() const;
  int Height() const;
  // A copy of this image (empty when this one is empty); it shares the source stream.
  bool CloneTo(Image* copy) const;
  // GDI+ may read a decoded image's stream lazily, so the stream lives as long as the image.
  void KeepStream(std::shared_ptr<::MemoryStream> stream) { stream_ = std::move(stream); }

 private:
  std::shared_ptr<::MemoryStream> stream_;
};

class Bitmap : public Image {
 public:
  Gdiplus::GpBitmap* GetBitmap() const { return static_cast<Gdiplus::GpBitmap*>(Get()); }
  bool CreateFromStream(IStream* stream);
  // An empty 32-bit ARGB bitmap of the given size.
  bool Create(int width, int height, Gdiplus::PixelFormat format = PixelFormat32bppARGB);
  bool CreateFromHbitmap(HBITMAP bitmap);
  bool GetPixel(int x, int y, ARGB* colour) const;
  // A copy of the area in the given pixel format.
  bool CloneArea(int x, int y, int width, int height, Gdiplus::PixelFormat format, Bitmap* copy) const;
  // A new 32-bit GDI bitmap of this image; the caller owns it. Null on failure.
  HBITMAP CreateHbitmap(ARGB background = 0) const;
};

class ImageAttributes : public Owned<Gdiplus::GpImageAttributes, Gdiplus::DllExports::GdipDisposeImageAttributes> {
 public:
  bool Create();
  bool SetColorMatrix(const Gdiplus::ColorMatrix& matrix);
};

class Graphics : public Owned<Gdiplus::GpGraphics, Gdiplus::DllExports::GdipDeleteGraphics> {
 public:
  Graphics() = default;
  // Convenience: Graphics on a DC, default settings.
  explicit Graphics(HDC dc) { CreateFromHdc(dc); }
  bool CreateFromHdc(HDC dc);
  bool CreateFromImage(const Image& image);
  bool SetSmoothingMode(Gdiplus::SmoothingMode mode);
  bool SetPixelOffsetMode(Gdiplus::PixelOffsetMode mode);
  bool SetTextRenderingHint(Gdiplus::TextRenderingHint hint);
  bool SetInterpolationMode(Gdiplus::InterpolationMode mode);
  bool SetCompositingMode(Gdiplus::CompositingMode mode);
  bool SetClipRect(float x, float y, float width, float height,
                   Gdiplus::CombineMode mode = Gdiplus::CombineModeReplace);
  bool SetClipPath(const Path& path, Gdiplus::CombineMode mode = Gdiplus::CombineModeReplace);
  bool SetClipRegion(const Region& region, Gdiplus::CombineMode mode = Gdiplus::CombineModeReplace);
  bool ResetClip();
  bool SetWorldTransform(const Matrix& matrix);
  bool ResetWorldTransform();
  bool Clear(ARGB colour);
  // Waits until everything drawn so far has reached the target, before GDI touches the same DC.
  bool Flush();
  bool DrawLine(const Pen& pen, float x1, float y1, float x2, float y2);
  bool DrawRectangle(const Pen& pen, float x, float y, float width, float height);
  bool DrawPath(const Pen& pen, const Path& path);
  bool FillPath(const Brush& brush, const Path& path);
  bool FillRectangle(const Brush& brush, float x, float y, float width, float height);
  bool FillRegion(const Brush& brush, const Region& region);
  bool DrawString(const std::wstring& text, const Font& font, const Gdiplus::RectF& layout, const StringFormat& format,
                  const Brush& brush);
  bool DrawImageRectRect(const Image& image, float dx, float dy, float dw, float dh, float sx, float sy, float sw,
                         float sh, const ImageAttributes* attributes = nullptr);
};

}  // namespace gdip
