/*
 * Moves pictures between encoded bytes, GDI+ images and GDI bitmaps, and draws them. Decoding
 * copies the bytes into a global block, opens a stream over it and ties that stream to the bitmap
 * it yields. Encoding runs the other way: the PNG encoder writes into an empty stream, whose
 * contents are then copied out. Failures come back as an empty object, null or false.
 */
#include "image/image_ops.h"

#include <cstring>
#include <vector>

using namespace Gdiplus::DllExports;

MemoryStream::~MemoryStream() {
  if (stream_ != nullptr) {
    // The stream may have moved its contents to a larger block while it was written.
    HGLOBAL current = nullptr;
    // Has to be asked before Release, while the stream still exists. For a stream made by
    // CreateEmpty this is also the first time block_ learns its handle.
    if (SUCCEEDED(GetHGlobalFromStream(stream_, &current)) && current != nullptr) block_ = current;
    stream_->Release();
  }
  if (block_ != nullptr) GlobalFree(block_);
}

bool MemoryStream::CreateWithBytes(const std::string& bytes) {
  if (bytes.empty()) return false;
  block_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
  if (block_ == nullptr) return false;
  void* data = GlobalLock(block_);
  if (data == nullptr) return false;
  std::memcpy(data, bytes.data(), bytes.size());
  GlobalUnlock(block_);
  // FALSE means releasing the stream does not free the block, which leaves that to the destructor.
  // If no stream can be made, block_ stays set and is freed there too.
  if (FAILED(CreateStreamOnHGlobal(block_, FALSE, &stream_))) stream_ = nullptr;
  return stream_ != nullptr;
}

bool MemoryStream::CreateEmpty() {
  // The stream allocates its own block; the destructor frees whichever block it ends up with.
  if (FAILED(CreateStreamOnHGlobal(nullptr, FALSE, &stream_))) stream_ = nullptr;
  return stream_ != nullptr;
}

std::string MemoryStream::Contents() const {
  if (stream_ == nullptr) return {};
  // The stream's own size, not GlobalSize: the block may be larger than what was written.
  STATSTG stat = {};
  if (FAILED(stream_->Stat(&stat, STATFLAG_NONAME))) return {};
  HGLOBAL block = nullptr;
  if (FAILED(GetHGlobalFromStream(stream_, &block)) || block == nullptr) return {};
  size_t size = static_cast<size_t>(stat.cbSize.QuadPart);
  // Caps the length so the copy below cannot read past the end of the block.
  if (size > GlobalSize(block)) size = GlobalSize(block);
  if (size == 0) return {};
  const void* data = GlobalLock(block);
  if (data == nullptr) return {};
  std::string bytes(static_cast<const char*>(data), size);
  GlobalUnlock(block);
  return bytes;
}

gdip::Bitmap LoadImageFromBytes(const std::string& bytes) {
  gdip::Bitmap bitmap;
  if (bytes.empty()) return bitmap;
  auto stream = std::make_shared<MemoryStream>();
  if (!stream->CreateWithBytes(bytes)) return bitmap;
  if (bitmap.CreateFromStream(stream->Stream())) bitmap.KeepStream(stream);
  return bitmap;
}

namespace {

// {B96B3CAF-0728-11D3-9D7B-0000F81EF32E}: the PNG image format.
const GUID kPngFormat = {0xB96B3CAF, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

bool FindPngEncoder(CLSID* encoder) {
  UINT count = 0, size = 0;
  if (!gdip::Succeeded(GdipGetImageEncodersSize(&count, &size)) || size == 0) return false;
  // The size is in bytes and covers more than `count` structures, because the strings they point
  // to follow them in the same buffer.
  std::vector<unsigned char> buffer(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (!gdip::Succeeded(GdipGetImageEncoders(count, size, codecs))) return false;
  for (UINT i = 0; i < count; ++i) {
    if (IsEqualGUID(codecs[i].FormatID, kPngFormat)) {
      *encoder = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string SaveAsPng(const gdip::Image& image) {
  if (image.Empty()) return {};
  CLSID encoder;
  if (!FindPngEncoder(&encoder)) return {};
  MemoryStream stream;
  if (!stream.CreateEmpty()) return {};
  if (!gdip::Succeeded(GdipSaveImageToStream(image.Get(), stream.Stream(), &encoder, nullptr))) return {};
  // The bytes are copied out before the local stream and its block are destroyed.
  return stream.Contents();
}

bool DrawImage(gdip::Graphics& graphics, const gdip::Image& image, float x, float y, float width, float height) {
  if (image.Empty()) return false;
  return graphics.DrawImageRectRect(image, x, y, width, height, 0, 0, static_cast<float>(image.Width()),
                                    static_cast<float>(image.Height()));
}

bool DrawImageAlpha(gdip::Graphics& graphics, const gdip::Image& image, const Gdiplus::RectF& destination,
                    const Gdiplus::RectF& source, float alpha) {
  if (image.Empty()) return false;
  Gdiplus::ColorMatrix matrix = {};
  for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1.0f;
  // Scales only alpha; the rest of the identity matrix leaves the colours as they are. With 0.5, a
  // pixel alpha of 200 is drawn as 100.
  matrix.m[3][3] = alpha;
  gdip::ImageAttributes attributes;
  if (!attributes.Create() || !attributes.SetColorMatrix(matrix)) return false;
  return graphics.DrawImageRectRect(image, destination.X, destination.Y, destination.Width, destination.Height,
                                    source.X, source.Y, source.Width, source.Height, &attributes);
}

HBITMAP OpaqueArgbCopy(HBITMAP source) {
  gdip::Bitmap bitmap;
  if (source == nullptr || !bitmap.CreateFromHbitmap(source)) return nullptr;
  // The background is 0xFF000000, opaque black.
  return bitmap.CreateHbitmap(gdip::MakeArgb(255, 0, 0, 0));
}
