#include "image/gdiplus_objects.h"

namespace gdip {

using namespace Gdiplus::DllExports;

namespace {

GpStatus lastStatus = Gdiplus::Ok;

}  // namespace

GpStatus LastStatus() { return lastStatus; }

bool Succeeded(GpStatus status) {
  lastStatus = status;
  return status == Gdiplus::Ok;
}

// A creation's result: the object takes the new handle, or becomes empty when the creation failed. The handle
// is taken by reference so that it is read after the creating call has filled it in.
template <typename Object, typename Handle>
bool Adopt(Object& object, GpStatus status, Handle* const& created) {
  bool ok = Succeeded(status);
  object.Reset(ok ? created : nullptr);
  return ok;
}

bool Matrix::Create() {
  Gdiplus::GpMatrix* created = nullptr;
  return Adopt(*this, GdipCreateMatrix(&created), created);
}

bool Matrix::Translate(float dx, float dy) {
  return Succeeded(GdipTranslateMatrix(Get(), dx, dy, Gdiplus::MatrixOrderAppend));
}

bool Path::Create(Gdiplus::FillMode mode) {
  Gdiplus::GpPath* created = nullptr;
  return Adopt(*this, GdipCreatePath(mode, &created), created);
}

bool Path::AddLine(float x1, float y1, float x2, float y2) { return Succeeded(GdipAddPathLine(Get(), x1, y1, x2, y2)); }

bool Path::AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle) {
  return Succeeded(GdipAddPathArc(Get(), x, y, width, height, startAngle, sweepAngle));
}

bool Path::AddRectangle(float x, float y, float width, float height) {
  return Succeeded(GdipAddPathRectangle(Get(), x, y, width, height));
}

bool Path::AddEllipse(float x, float y, float width, float height) {
  return Succeeded(GdipAddPathEllipse(Get(), x, y, width, height));
}

bool Path::StartFigure() { return Succeeded(GdipStartPathFigure(Get())); }

bool Path::CloseFigure() { return Succeeded(GdipClosePathFigure(Get())); }

bool Region::CreateFromRect(float x, float y, float width, float height) {
  Gdiplus::RectF rect(x, y, width, height);
  Gdiplus::GpRegion* created = nullptr;
  return Adopt(*this, GdipCreateRegionRect(&rect, &created), created);
}

bool Region::CreateFromPath(const Path& path) {
  Gdiplus::GpRegion* created = nullptr;
  return Adopt(*this, GdipCreateRegionPath(path.Get(), &created), created);
}

bool SolidBrush::Create(ARGB colour) {
  Gdiplus::GpSolidFill* fill = nullptr;
  bool ok = Succeeded(GdipCreateSolidFill(colour, &fill));
  Reset(ok ? fill : nullptr);
  return ok;
}

bool LinearGradientBrush::Create(float x1, float y1, float x2, float y2, ARGB from, ARGB to, Gdiplus::WrapMode wrap) {
  Gdiplus::PointF p1(x1, y1), p2(x2, y2);
  Gdiplus::GpLineGradient* brush = nullptr;
  bool ok = Succeeded(GdipCreateLineBrush(&p1, &p2, from, to, wrap, &brush));
  Reset(ok ? brush : nullptr);
  return ok;
}

bool TextureBrush::Create(const Image& image, Gdiplus::WrapMode wrap) {
  Gdiplus::GpTexture* brush = nullptr;
  bool ok = Succeeded(GdipCreateTexture(image.Get(), wrap, &brush));
  Reset(ok ? brush : nullptr);
  return ok;
}

bool Pen::Create(ARGB colour, float width) {
  Gdiplus::GpPen* created = nullptr;
  return Adopt(*this, GdipCreatePen1(colour, width, Gdiplus::UnitWorld, &created), created);
}

bool Pen::CreateFromBrush(const Brush& brush, float width) {
  Gdiplus::GpPen* created = nullptr;
  return Adopt(*this, GdipCreatePen2(brush.Get(), width, Gdiplus::UnitWorld, &created), created);
}

bool StringFormat::Create(int flags, LANGID language) {
  Gdiplus::GpStringFormat* created = nullptr;
  return Adopt(*this, GdipCreateStringFormat(flags, language, &created), created);
}

bool StringFormat::SetAlign(Gdiplus::StringAlignment align) {
  return Succeeded(GdipSetStringFormatAlign(Get(), align));
}

bool StringFormat::SetLineAlign(Gdiplus::StringAlignment align) {
  return Succeeded(GdipSetStringFormatLineAlign(Get(), align));
}

FontCollection::~FontCollection() {
  if (handle_ != nullptr && GdiplusRunning()) GdipDeletePrivateFontCollection(&handle_);
}

bool FontCollection::Create() {
  if (handle_ != nullptr && GdiplusRunning()) GdipDeletePrivateFontCollection(&handle_);
  handle_ = nullptr;
  return Succeeded(GdipNewPrivateFontCollection(&handle_));
}

bool FontCollection::AddFontFile(const std::wstring& path) {
  return Succeeded(GdipPrivateAddFontFile(handle_, path.c_str()));
}

bool FontFamily::CreateFromName(const std::wstring& name, const FontCollection* collection) {
  Gdiplus::GpFontFamily* created = nullptr;
  return Adopt(*this, GdipCreateFontFamilyFromName(name.c_str(), collection ? collection->Get() : nullptr, &created),
               created);
}

bool FontFamily::CreateGenericSansSerif() {
  // The generic family is owned by GDI+ on Windows but is a deletable clone in some implementations; a
  // clone keeps both right.
  Gdiplus::GpFontFamily* generic = nullptr;
  if (!Succeeded(GdipGetGenericFontFamilySansSerif(&generic)) || generic == nullptr) {
    Reset();
    return false;
  }
  Gdiplus::GpFontFamily* created = nullptr;
  return Adopt(*this, GdipCloneFontFamily(generic, &created), created);
}

bool Font::Create(const FontFamily& family, float emSize, int style, Gdiplus::Unit unit) {
  Gdiplus::GpFont* created = nullptr;
  return Adopt(*this, GdipCreateFont(family.Get(), emSize, style, unit, &created), created);
}

bool Font::CreateFromName(const std::wstring& familyName, float emSize, int style, Gdiplus::Unit unit) {
  FontFamily family;
  if (!family.CreateFromName(familyName) && !family.CreateGenericSansSerif()) {
    Reset();
    return false;
  }
  return Create(family, emSize, style, unit);
}

bool Font::CreateFromLogfont(HDC dc, const LOGFONTW& logfont) {
  Gdiplus::GpFont* created = nullptr;
  return Adopt(*this, GdipCreateFontFromLogfontW(dc, &logfont, &created), created);
}

int Image::Width() const {
  UINT width = 0;
  if (Empty() || !Succeeded(GdipGetImageWidth(Get(), &width))) return 0;
  return static_cast<int>(width);
}

int Image::Height() const {
  UINT height = 0;
  if (Empty() || !Succeeded(GdipGetImageHeight(Get(), &height))) return 0;
  return static_cast<int>(height);
}

bool Image::CloneTo(Image* copy) const {
  Gdiplus::GpImage* cloned = nullptr;
  bool ok = !Empty() && Succeeded(GdipCloneImage(Get(), &cloned));
  copy->Reset(ok ? cloned : nullptr);
  copy->KeepStream(ok ? stream_ : nullptr);
  return ok;
}

bool Bitmap::CreateFromStream(IStream* stream) {
  Gdiplus::GpBitmap* bitmap = nullptr;
  bool ok = stream != nullptr && Succeeded(GdipCreateBitmapFromStream(stream, &bitmap));
  Reset(ok ? bitmap : nullptr);
  KeepStream(nullptr);
  return ok;
}

bool Bitmap::Create(int width, int height, Gdiplus::PixelFormat format) {
  Gdiplus::GpBitmap* bitmap = nullptr;
  bool ok = Succeeded(GdipCreateBitmapFromScan0(width, height, 0, format, nullptr, &bitmap));
  Reset(ok ? bitmap : nullptr);
  KeepStream(nullptr);
  return ok;
}

bool Bitmap::CreateFromHbitmap(HBITMAP source) {
  Gdiplus::GpBitmap* bitmap = nullptr;
  bool ok = Succeeded(GdipCreateBitmapFromHBITMAP(source, nullptr, &bitmap));
  Reset(ok ? bitmap : nullptr);
  KeepStream(nullptr);
  return ok;
}

bool Bitmap::GetPixel(int x, int y, ARGB* colour) const {
  return Succeeded(GdipBitmapGetPixel(GetBitmap(), x, y, colour));
}

bool Bitmap::CloneArea(int x, int y, int width, int height, Gdiplus::PixelFormat format, Bitmap* copy) const {
  Gdiplus::GpBitmap* area = nullptr;
  bool ok = !Empty() && Succeeded(GdipCloneBitmapAreaI(x, y, width, height, format, GetBitmap(), &area));
  copy->Reset(ok ? area : nullptr);
  copy->KeepStream(nullptr);
  return ok;
}

HBITMAP Bitmap::CreateHbitmap(ARGB background) const {
  HBITMAP bitmap = nullptr;
  if (Empty() || !Succeeded(GdipCreateHBITMAPFromBitmap(GetBitmap(), &bitmap, background))) return nullptr;
  return bitmap;
}

bool ImageAttributes::Create() {
  Gdiplus::GpImageAttributes* created = nullptr;
  return Adopt(*this, GdipCreateImageAttributes(&created), created);
}

bool ImageAttributes::SetColorMatrix(const Gdiplus::ColorMatrix& matrix) {
  return Succeeded(GdipSetImageAttributesColorMatrix(Get(), Gdiplus::ColorAdjustTypeBitmap, TRUE, &matrix, nullptr,
                                                     Gdiplus::ColorMatrixFlagsDefault));
}

bool Graphics::CreateFromHdc(HDC dc) {
  Gdiplus::GpGraphics* created = nullptr;
  return Adopt(*this, GdipCreateFromHDC(dc, &created), created);
}

bool Graphics::CreateFromImage(const Image& image) {
  Gdiplus::GpGraphics* created = nullptr;
  return Adopt(*this, GdipGetImageGraphicsContext(image.Get(), &created), created);
}

bool Graphics::SetSmoothingMode(Gdiplus::SmoothingMode mode) { return Succeeded(GdipSetSmoothingMode(Get(), mode)); }

bool Graphics::SetPixelOffsetMode(Gdiplus::PixelOffsetMode mode) {
  return Succeeded(GdipSetPixelOffsetMode(Get(), mode));
}

bool Graphics::SetTextRenderingHint(Gdiplus::TextRenderingHint hint) {
  return Succeeded(GdipSetTextRenderingHint(Get(), hint));
}

bool Graphics::SetInterpolationMode(Gdiplus::InterpolationMode mode) {
  return Succeeded(GdipSetInterpolationMode(Get(), mode));
}

bool Graphics::SetCompositingMode(Gdiplus::CompositingMode mode) {
  return Succeeded(GdipSetCompositingMode(Get(), mode));
}

bool Graphics::SetClipRect(float x, float y, float width, float height, Gdiplus::CombineMode mode) {
  return Succeeded(GdipSetClipRect(Get(), x, y, width, height, mode));
}

bool Graphics::SetClipPath(const Path& path, Gdiplus::CombineMode mode) {
  return Succeeded(GdipSetClipPath(Get(), path.Get(), mode));
}

bool Graphics::SetClipRegion(const Region& region, Gdiplus::CombineMode mode) {
  return Succeeded(GdipSetClipRegion(Get(), region.Get(), mode));
}

bool Graphics::ResetClip() { return Succeeded(GdipResetClip(Get())); }

bool Graphics::SetWorldTransform(const Matrix& matrix) { return Succeeded(GdipSetWorldTransform(Get(), matrix.Get())); }

bool Graphics::ResetWorldTransform() { return Succeeded(GdipResetWorldTransform(Get())); }

bool Graphics::Clear(ARGB colour) { return Succeeded(GdipGraphicsClear(Get(), colour)); }

bool Graphics::Flush() { return Succeeded(GdipFlush(Get(), Gdiplus::FlushIntentionSync)); }

bool Graphics::DrawLine(const Pen& pen, float x1, float y1, float x2, float y2) {
  return Succeeded(GdipDrawLine(Get(), pen.Get(), x1, y1, x2, y2));
}

bool Graphics::DrawRectangle(const Pen& pen, float x, float y, float width, float height) {
  return Succeeded(GdipDrawRectangle(Get(), pen.Get(), x, y, width, height));
}

bool Graphics::DrawPath(const Pen& pen, const Path& path) {
  return Succeeded(GdipDrawPath(Get(), pen.Get(), path.Get()));
}

bool Graphics::FillPath(const Brush& brush, const Path& path) {
  return Succeeded(GdipFillPath(Get(), brush.Get(), path.Get()));
}

bool Graphics::FillRectangle(const Brush& brush, float x, float y, float width, float height) {
  return Succeeded(GdipFillRectangle(Get(), brush.Get(), x, y, width, height));
}

bool Graphics::FillRegion(const Brush& brush, const Region& region) {
  return Succeeded(GdipFillRegion(Get(), brush.Get(), region.Get()));
}

bool Graphics::DrawString(const std::wstring& text, const Font& font, const Gdiplus::RectF& layout,
                          const StringFormat& format, const Brush& brush) {
  return Succeeded(GdipDrawString(Get(), text.c_str(), static_cast<INT>(text.size()), font.Get(), &layout, format.Get(),
                                  brush.Get()));
}

bool Graphics::DrawImageRectRect(const Image& image, float dx, float dy, float dw, float dh, float sx, float sy,
                                 float sw, float sh, const ImageAttributes* attributes) {
  return Succeeded(GdipDrawImageRectRect(Get(), image.Get(), dx, dy, dw, dh, sx, sy, sw, sh, Gdiplus::UnitPixel,
                                         attributes ? attributes->Get() : nullptr, nullptr, nullptr));
}

}  // namespace gdip
