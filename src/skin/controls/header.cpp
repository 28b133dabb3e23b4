/*
 * Paints column headers in place of the system control and tracks which item is hovered or
 * pressed. HeaderProc updates the header's record from mouse messages, and PaintHeader reads it to
 * compose the items over the skin in an off-screen image before copying them out. Items are
 * numbered from 1 throughout, with 0 for none, and are turned into the control's 0-based index
 * only when a message is sent. Fields of the record must therefore be changed before the paint
 * that should show them.
 */
#include "skin/controls/header.h"

#include <commctrl.h>
#include <windowsx.h>

#include <cmath>
#include <optional>
#include <vector>

#include "skin/controls/control_common.h"
#include "skin/controls/control_painting.h"
#include "skin/gdi_scoped.h"
#include "skin/skin_engine.h"
#include "skin/skin_paths.h"

using namespace Gdiplus::DllExports;

namespace {

// Pixels at each end of an item that are left to the divider: an item from 100 to 200 is hit from
// 105 to 195, both included.
constexpr int kDividerZone = 5;
// Counts the terminating null, so a label holds up to 259 characters.
constexpr int kTextCapacity = 260;

// The control answers -1 on failure, in which case the loops from 1 to the count simply do not
// run.
int ItemCount(HWND header) { return static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)); }

RECT ItemRect(HWND header, int i) {
  RECT r = {};
  SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(i - 1), reinterpret_cast<LPARAM>(&r));
  return r;
}

// How wide the last item is drawn: to the right edge of its list view when the columns end short of it.
int PaintWidth(HWND header, int i, int count, const RECT& item) {
  const int width = item.right - item.left;
  HWND parent = GetParent(header);
  if (i != count || parent == nullptr || !ClassIs(parent, "SysListView32")) return width;
  RECT client = {};
  GetClientRect(parent, &client);
  // The list view's client rectangle is converted into header coordinates, since a scrolled list
  // shifts its header. With the last item at 150 to 250 and the list ending at 400, the result is
  // 250 instead of 100.
  MapWindowPoints(parent, header, reinterpret_cast<POINT*>(&client), 2);
  return item.right < client.right ? client.right - item.left : width;
}

// An item without an icon keeps an empty bitmap and zero sizes, so the icon drops out of the
// layout sums in DrawItem.
struct ItemIcon {
  gdip::Bitmap bitmap;
  int width = 0, height = 0;
};

ItemIcon FetchIcon(HANDLE imageList, const HDITEMW& item) {
  ItemIcon icon;
  if (!(item.fmt & HDF_IMAGE) || imageList == nullptr) return icon;
  // This creates a new icon that belongs to the caller, hence the DestroyIcon below whether or not
  // the conversion worked.
  HICON handle = ImageList_GetIcon(static_cast<HIMAGELIST>(imageList), item.iImage, ILD_TRANSPARENT);
  if (handle == nullptr) return icon;
  Gdiplus::GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromHICON(handle, &bitmap) == Gdiplus::Ok) icon.bitmap.Reset(bitmap);
  DestroyIcon(handle);
  icon.width = icon.bitmap.Width();
  icon.height = icon.bitmap.Height();
  return icon;
}

float MeasureWidth(gdip::Graphics& g, const std::wstring& text, const gdip::Font& font) {
  // The layout box is far wider than a column so that the label is measured on one line, without
  // wrapping.
  Gdiplus::RectF layout(0, 0, 10000, 1000), bounds;
  if (GdipMeasureString(g.Get(), text.c_str(), static_cast<INT>(text.size()), font.Get(), &layout, nullptr, &bounds,
                        nullptr, nullptr) != Gdiplus::Ok) {
    return 0;
  }
  return bounds.Width;
}

void FillGradientRect(gdip::Graphics& g, float x, float y, float w, float h, float x1, float y1, float x2, float y2,
                      gdip::ARGB from, gdip::ARGB to) {
  FillPathGradient(g, RectanglePath(x, y, w, h), x1, y1, x2, y2, from, to);
}

// Draws item i into `g`, whose origin is the header's client origin; gives the part of the header it covers.
RECT DrawItem(HWND header, const HeaderRecord& record, int i, int count, gdip::Graphics& g, const gdip::Font* font) {
  const RECT r = ItemRect(header, i);
  const int width = r.right - r.left, height = r.bottom - r.top;
  const int paintWidth = PaintWidth(header, i, count, r);
  // A column dragged to zero width yields an empty span, which PaintHeader skips.
  if (paintWidth <= 0 || height <= 0) return {};
  // Zeroed, so a failed query leaves an empty label instead of stray characters.
  wchar_t text[kTextCapacity] = {};
  HDITEMW item = {};
  item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_LPARAM | HDI_BITMAP | HDI_IMAGE;
  item.pszText = text;
  item.cchTextMax = kTextCapacity;
  SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(i - 1), reinterpret_cast<LPARAM>(&item));
  const int margin = static_cast<int>(SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0));
  ItemIcon icon = FetchIcon(record.imageList, item);

  const float W = static_cast<float>(width), H = static_cast<float>(height), P = static_cast<float>(paintWidth);
  const float top = static_cast<float>(r.top);
  const COLORREF accent = Skin().accentColour;
  // The item is drawn in its own coordinates, as if it were an image of its own at (left, top).
  gdip::Matrix shift;
  // Only x is shifted: an item at left 120 draws from 0, while y stays in header coordinates,
  // which is why `top` still appears below.
  if (!shift.Create() || !shift.Translate(static_cast<float>(r.left), 0)) return {};
  g.SetWorldTransform(shift);
  // Set after the transform, so the clip is in item coordinates too. It keeps a long label from
  // running into the next column.
  g.SetClipRect(0, top, P, H);
  gdip::Path panel = RectanglePath(0, top, P, H);
  FillPathSolid(g, panel, ToArgb(0xFFFFFF, DefaultFillAlpha()));
  if (record.buttons) {
    FillPathGradient(g, panel, 0, 0, 0, top + H, gdip::MakeArgb(80, 255, 255, 255), ToArgb(accent, 120));
  } else {
    FillPathGradient(g, panel, 0, 0, 0, top + H, ToArgb(accent, 60), ToArgb(accent, 10));
  }
  // The hover and pressed layers use the column's real width W, not the stretched width P, so the
  // extension of the last item keeps the plain panel.
  if (record.hovered && i == record.hotItem && record.buttons) {
    FillGradientRect(g, 0, top, W, H, 0, 0, 0, top + H, ToArgb(accent, 60), gdip::MakeArgb(30, 0, 0, 0));
  }
  if (record.buttons && i == record.pressedItem) {
    FillGradientRect(g, 0, top, W, H, 0, 0, 0, top + H, gdip::MakeArgb(30, 0, 0, 0),
                     gdip::MakeArgb(120, 255, 255, 255));
  }
  gdip::LinearGradientBrush separatorBrush;
  gdip::Pen separator;
  if (separatorBrush.Create(0, 0, 0, top + H, gdip::MakeArgb(60, 0, 0, 0), gdip::MakeArgb(50, 255, 255, 255)) &&
      separator.CreateFromBrush(separatorBrush, 1)) {
    g.DrawLine(separator, W - 1, 0, W - 1, top + H);
  }
  if (font != nullptr) {
    const std::wstring label = text;
    // Rounded up to whole pixels, with one to spare when the width is already whole: 42.3 and 42.0
    // both give 43.
    const int textWidth = static_cast<int>(std::floor(MeasureWidth(g, label, *font))) + 1;
    int x = margin;
    if (item.fmt & HDF_RIGHT) {
      // Content that does not fit starts at the margin, so the beginning of the label stays
      // visible. With width 100, icon 16, text 40 and margin 6, right alignment gives x = 44 and
      // centring gives (100 - 16 - 6 - 40) / 2 = 19; the text follows the icon, at 60 and 35.
      x = textWidth + icon.width + margin >= width ? margin : width - icon.width - textWidth;
    } else if (item.fmt & HDF_CENTER) {
      x = textWidth + icon.width + margin >= width ? margin : (width - icon.width - margin - textWidth) / 2;
    }
    if (!icon.bitmap.Empty()) {
      g.DrawImageRectRect(icon.bitmap, static_cast<float>(x), static_cast<float>((height - icon.height) / 2),
                          static_cast<float>(icon.width), static_cast<float>(icon.height), 0, 0,
                          static_cast<float>(icon.width), static_cast<float>(icon.height));
    }
    gdip::StringFormat format;
    gdip::SolidBrush black;
    if (format.Create(Gdiplus::StringFormatFlagsNoWrap) && black.Create(gdip::MakeArgb(255, 0, 0, 0))) {
      // The alignment is already contained in x, so the text itself is set near, and a label too
      // long for its box ends in an ellipsis.
      GdipSetStringFormatTrimming(format.Get(), Gdiplus::StringTrimmingEllipsisCharacter);
      format.SetAlign(Gdiplus::StringAlignmentNear);
      format.SetLineAlign(Gdiplus::StringAlignmentCenter);
      const Gdiplus::RectF layout(static_cast<float>(icon.width + x), 0,
                                  static_cast<float>(width - icon.width - 2 * margin), H);
      g.DrawString(label, *font, layout, format, black);
    }
  }
  // The same graphics object draws the next item, which must not inherit this clip and shift. The
  // early returns above leave before either is set.
  g.ResetClip();
  g.ResetWorldTransform();
  return {r.left, r.top, r.left + paintWidth, r.bottom};
}

// Clearing lastHotItem as well makes the next move onto the same item repaint it.
void Reset(HWND header, HeaderRecord& record) {
  record.lastHotItem = 0;
  record.hotItem = 0;
  record.hovered = 0;
  PaintHeader(header);
}

void OnMouseMove(HWND header, HeaderRecord& record, int x) {
  SkinWindowRecord* window = OwnerRecord(header);
  if (window == nullptr) return;
  TrackMouseLeave(header);
  window->mouseId = static_cast<int>(GetIntProp(header, kPropWindowIndex));
  record.hovered = 1;
  record.hotItem = HeaderHitItem(header, x);
  window->hotKind = kHotHeader;
  // Repaints only when the pointer reaches another item, and not while the button is down. Moving
  // from item 1 over the divider to item 2 paints three times or more: item 1 hot, none hot in the
  // divider zone, item 2 hot.
  if (record.hotItem >= 1 && record.hotItem != record.lastHotItem && !record.buttonDown) {
    PaintHeader(header);
    record.lastHotItem = record.hotItem;
  } else if (record.hotItem == 0) {
    Reset(header, record);
  }
  window->hotId = window->mouseId;
}

}  // namespace

int HeaderHitItem(HWND header, int x) {
  const int count = ItemCount(header);
  for (int i = 1; i <= count; ++i) {
    const RECT r = ItemRect(header, i);
    // An item narrower than 10 pixels cannot be hit: for one from 100 to 108 the test would need x
    // to be at least 105 and at most 103. Only x is checked.
    if (r.left + kDividerZone <= x && x <= r.right - kDividerZone) return i;
  }
  return 0;
}

void PaintHeader(HWND header, HDC dc) {
  HeaderRecord* record = FindControlRecord(header, &ControlLists::headers);
  if (record == nullptr) return;
  const RECT client = ClientRectInWindow(header);
  MemoryDc image;
  if (!ControlBackground(header, client, image)) return;
  ControlFontInfo fontInfo = {record->fontName, record->fontSize, record->fontStyle};
  // The record's own font wins; an empty name or a size that is not positive falls back to the
  // font the control uses.
  if (fontInfo.name.empty() || fontInfo.size <= 0) fontInfo = ControlFont(header);
  const gdip::Font* font = ControlGdipFont(fontInfo.name, fontInfo.size, fontInfo.style);
  const int count = ItemCount(header);
  std::vector<RECT> spans;
  {
    // The GDI+ object ends with this block, before GDI copies from the image.
    gdip::Graphics g(image.Dc());
    for (int i = 1; i <= count; ++i) spans.push_back(DrawItem(header, *record, i, count, g, font));
  }
  std::optional<ScopedGetDC> own;
  // A DC is fetched only if the caller gave none, and it is released on return; the one passed in
  // remains the caller's.
  if (dc == nullptr) own.emplace(header);
  HDC target = dc != nullptr ? dc : own->Get();
  // Only the areas the items cover go to the screen, whereas the back buffer receives the whole
  // client area below.
  for (const RECT& span : spans) {
    if (IsRectEmpty(&span)) continue;
    if (target != nullptr) {
      BitBlt(target, span.left, span.top, span.right - span.left, span.bottom - span.top, image.Dc(), span.left,
             span.top, SRCCOPY);
    }
  }
  CopyToBackBuffer(header, image.Dc(), client);
}

LRESULT CALLBACK HeaderProc(HWND header, UINT message, WPARAM wParam, LPARAM lParam) {
  HeaderRecord* record = FindControlRecord(header, &ControlLists::headers);
  if (record == nullptr) return ChainToPrevious(header, message, wParam, lParam);
  switch (message) {
    case WM_MOVE:
      PaintHeader(header);
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The message is handled completely here. BeginPaint validates the update region; without
      // that Windows would keep sending WM_PAINT.
      HDC dc = BeginPaint(header, &ps);
      PaintHeader(header, dc);
      EndPaint(header, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      // Claims the erase as done: the items are drawn together with their background, and erasing
      // first would flicker.
      return 1;
    case WM_MOUSEMOVE:
      OnMouseMove(header, *record, GET_X_LPARAM(lParam));
      break;
    case WM_LBUTTONDOWN:
      record->buttonDown = 1;
      // A press in a divider zone has hotItem 0 and so marks no item as pressed.
      if (record->hotItem > 0) record->pressedItem = record->hotItem;
      break;
    case WM_LBUTTONUP:
      record->buttonDown = 0;
      record->pressedItem = 0;
      break;
    case WM_MOUSELEAVE:
      if (SkinWindowRecord* window = OwnerRecord(header)) window->hotId = 0;
      // Reset repaints, so the hover colour disappears as soon as the pointer leaves.
      Reset(header, *record);
      break;
    default:
      break;
  }
  return ChainToPrevious(header, message, wParam, lParam);
}
