#pragma once
// The image operations that carry the program's pictures: decode an encoded image held in memory, encode a
// bitmap as PNG bytes, draw an image whole or at reduced opacity, and move pixels between GDI and GDI+.
#include <memory>
#include <string>

#include "image/gdiplus_objects.h"

// A movable, zero-initialised global memory block with an IStream over it. The block is freed by this object,
// after the stream is released.
class MemoryStream {
 public:
  MemoryStream() = default;
  ~MemoryStream();
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  // A block holding a copy of `bytes`; false for no bytes or when it cannot be made.
  bool CreateWithBytes(const std::string& bytes);
  // A new, empty block that grows as the stream is written.
  bool CreateEmpty();
  IStream* Stream() const { return stream_; }
  // Everything written to the stream so far.
  std::string Contents() const;

 private:
  HGLOBAL block_ = nullptr;
  IStream* stream_ = nullptr;
};

// Decodes any image GDI+ reads (PNG, icon, GIF, ...). Empty when the bytes are empty or do not decode.
gdip::Bitmap LoadImageFromBytes(const std::string& bytes);

// The image encoded as PNG file bytes; empty when the image is empty or cannot be encoded.
std::string SaveAsPng(const gdip::Image& image);

// The whole image scaled into the rectangle.
bool DrawImage(gdip::Graphics& graphics, const gdip::Image& image, float x, float y, float width, float height);

// The source area of the image drawn into the destination at opacity `alpha` (0.0 to 1.0).
bool DrawImageAlpha(gdip::Graphics& graphics, const gdip::Image& image, const Gdiplus::RectF& destination,
                    const Gdiplus::RectF& source, float alpha);

// A GDI bitmap turned into a GDI+ bitmap and back into a new 32-bit GDI bitmap with an opaque alpha
// channel, so it can be handed to per-pixel-alpha operations. Null on failure; the caller owns the result.
HBITMAP OpaqueArgbCopy(HBITMAP source);
