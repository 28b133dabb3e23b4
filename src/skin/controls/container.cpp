/*
 * Paints the translucent panel behind a container's children and handles the messages those
 * children send to the container. ContainerProc finds the container's record first and hands
 * everything to the replaced procedure when there is none. Painting runs through OnPaint, which
 * either has PaintContainer compose skin, panel and tabs or group frame in memory, or, while the
 * window is being dragged, copies from the window's back buffer. The record's `changed` flag
 * decides between the two: size, move and show messages set it, and a completed PaintContainer
 * clears it. PaintEnclosingPanel draws the same panel into a child's own image, so both go through
 * PaintPanel and match.
 */
#include "skin/controls/container.h"

#include <commctrl.h>

#include <vector>

#include "skin/controls/button.h"
#include "skin/controls/control_colours.h"
#include "skin/controls/control_common.h"
#include "skin/controls/control_painting.h"
#include "skin/gdi_scoped.h"
#include "skin/skin_engine.h"
#include "skin/skin_paths.h"

namespace {

constexpr float kPanelCorner = 5;
constexpr int kTabTextCapacity = 128;

ContainerRecord* Record(HWND container) { return FindControlRecord(container, &ControlLists::containers); }

bool IsGroupBox(HWND window) {
  // The button type is a number in the low style bits, not a set of flags, so it has to be masked
  // out and compared whole; a plain bit test would also match other button types.
  return ClassIs(window, "Button") && (GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// Falls back to a default face and to size 12 when the record names none. The result can be null,
// which both callers test before they write any text, and they do not free it.
const gdip::Font* MakeFont(const ContainerRecord& record) {
  return ControlGdipFont(record.fontName.empty() ? std::wstring(L"\x5B8B\x4F53") : record.fontName,
                         record.fontSize > 0 ? record.fontSize : 12, record.fontStyle);
}

// Where a group box's frame starts: half its caption's height down.
float GroupFrameTop(const ContainerRecord& record) { return (record.fontSize > 0 ? record.fontSize : 12) / 2; }

// TCM_ADJUSTRECT with FALSE turns the whole client area into the display area below the tabs. That
// area is then widened by 2 pixels on each side, so a display area starting at x = 4 gives a page
// starting at x = 2.
RECT TabPage(HWND tab) {
  RECT page = {};
  GetClientRect(tab, &page);
  SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  InflateRect(&page, 2, 2);
  return page;
}

// The panel in the container's client coordinates, moved by (dx, dy).
void PaintPanel(gdip::Graphics& g, HWND container, const ContainerRecord& record, float dx, float dy) {
  if (record.panelAlpha <= 0) return;
  RECT client = {};
  GetClientRect(container, &client);
  const gdip::ARGB colour = ToArgb(record.panelColour, record.panelAlpha);
  if (record.panelKind == 2) {
    const RECT page = TabPage(container);
    FillPathSolid(g, RoundedRect(dx + page.left, dy + page.top, static_cast<float>(page.right - page.left - 1),
                                 static_cast<float>(page.bottom - page.top - 1), kPanelCorner),
                  colour);
  } else if (record.framed) {
    const float top = GroupFrameTop(record);
    // The panel starts at the frame line rather than at the top edge, so the upper half of the
    // caption stands above it. With font size 12 the top is 6, and in a box 100 pixels high the
    // panel is 93 high and ends at 99.
    FillPathSolid(g, RoundedRect(dx, dy + top, static_cast<float>(client.right - 1), client.bottom - top - 1, kPanelCorner),
                  colour);
  } else {
    FillRectSolid(g, colour, dx, dy, static_cast<float>(client.right), static_cast<float>(client.bottom));
  }
}

void DrawGroupFrame(gdip::Graphics& g, HWND box, const ContainerRecord& record, float w, float h) {
  const float top = GroupFrameTop(record);
  const std::wstring caption = WindowText(box);
  const gdip::Font* font = MakeFont(record);
  gdip::StringFormat format;
  Gdiplus::RectF captionBox(8, 0, 0, 0);
  // Text, font and format are all needed; if one is missing, the frame is drawn without a gap and
  // the function ends before the text.
  const bool hasCaption = !caption.empty() && font != nullptr && format.Create(Gdiplus::StringFormatFlagsNoWrap);
  if (hasCaption) {
    Gdiplus::RectF layout(10, 0, w - 20, top * 2 + 2);
    Gdiplus::DllExports::GdipMeasureString(g.Get(), caption.c_str(), static_cast<INT>(caption.size()), font->Get(),
                                           &layout, format.Get(), &captionBox, nullptr, nullptr);
    // The frame line stops at the caption.
    g.SetClipRect(0, 0, w, h);
    // Leaves 2 pixels free on both sides of the caption: text measured at x = 10 and 40 wide cuts
    // the frame from 8 to 52.
    g.SetClipRect(captionBox.X - 2, 0, captionBox.Width + 4, captionBox.Height, Gdiplus::CombineModeExclude);
  }
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  DrawPathPen(g, RoundedRect(0.5f, top + 0.5f, w - 2, h - top - 2, kPanelCorner), gdip::MakeArgb(70, 0, 0, 0));
  // The light line lies one pixel inside the dark one, which makes the frame look engraved. At w =
  // 100 the dark outline runs from 0.5 to 98.5 and the light one from 1.5 to 97.5.
  DrawPathPen(g, RoundedRect(1.5f, top + 1.5f, w - 4, h - top - 4, kPanelCorner), gdip::MakeArgb(90, 255, 255, 255));
  g.SetSmoothingMode(Gdiplus::SmoothingModeDefault);
  // Must come before the text is drawn, because the caption lies in exactly the area that was cut
  // out of the clip.
  g.ResetClip();
  if (!hasCaption) return;
  gdip::SolidBrush brush;
  if (brush.Create(ToArgb(static_cast<COLORREF>(GetIntProp(box, kPropTextColour)), 255))) {
    g.DrawString(caption, *font, Gdiplus::RectF(10, 0, w - 20, top * 2 + 2), format, brush);
  }
}

void DrawTabs(gdip::Graphics& g, HWND tab, const ContainerRecord& record) {
  const RECT page = TabPage(tab);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  DrawPathPen(g, RoundedRect(page.left + 0.5f, page.top + 0.5f, static_cast<float>(page.right - page.left - 2),
                             static_cast<float>(page.bottom - page.top - 2), kPanelCorner),
              gdip::MakeArgb(70, 0, 0, 0));
  const int count = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
  const int selected = static_cast<int>(SendMessageW(tab, TCM_GETCURSEL, 0, 0));
  const gdip::Font* font = MakeFont(record);
  gdip::StringFormat format;
  gdip::SolidBrush brush;
  // Without a font, format or brush the tabs still get their faces and outlines, only no labels.
  const bool canWrite = font != nullptr && format.Create(Gdiplus::StringFormatFlagsNoWrap) &&
                        brush.Create(ToArgb(static_cast<COLORREF>(GetIntProp(tab, kPropTextColour)), 255));
  if (canWrite) {
    format.SetAlign(Gdiplus::StringAlignmentCenter);
    format.SetLineAlign(Gdiplus::StringAlignmentCenter);
  }
  const COLORREF accent = Skin().accentColour;
  for (int i = 0; i < count; ++i) {
    RECT r = {};
    SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    const bool current = i == selected;
    // The selected tab grows by 2 pixels on every side so that it stands out from its neighbours.
    if (current) InflateRect(&r, 2, 2);
    const float x = static_cast<float>(r.left), y = static_cast<float>(r.top);
    const float w = static_cast<float>(r.right - r.left - 1), h = static_cast<float>(r.bottom - r.top + (current ? 1 : 0));
    gdip::Path face = RoundedRect(x, y, w, h + kPanelCorner, kPanelCorner);
    // The face is made one corner radius taller than the tab and the clip ends at y + h, so the
    // rounded lower corners are cut away and the tab is open towards the page. A tab 20 high has a
    // path 25 high, of which the lowest 5 are not drawn.
    g.SetClipRect(x - 1, y - 1, w + 3, h + 1);
    if (current) {
      FillPathGradient(g, face, x, y, x, y + h, gdip::MakeArgb(170, 255, 255, 255), ToArgb(accent, 70));
    } else {
      FillPathGradient(g, face, x, y, x, y + h, gdip::MakeArgb(70, 255, 255, 255), gdip::MakeArgb(25, 255, 255, 255));
    }
    DrawPathPen(g, face, gdip::MakeArgb(current ? 110 : 60, 0, 0, 0));
    g.ResetClip();
    if (!canWrite) continue;
    // The buffer starts zeroed, so a tab that delivers no text gets an empty label. It has room
    // for 127 characters and the terminator.
    wchar_t text[kTabTextCapacity] = {};
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = kTabTextCapacity;
    SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    g.DrawString(text, *font, Gdiplus::RectF(x, y, w, h), format, brush);
  }
  g.SetSmoothingMode(Gdiplus::SmoothingModeDefault);
}

void PaintContainer(HWND container, ContainerRecord& record, HDC target) {
  const RECT client = ClientRectInWindow(container);
  const int width = client.right - client.left, height = client.bottom - client.top;
  MemoryDc image;
  // Leaves `changed` as it was, so a repaint that was due stays due for the next WM_PAINT.
  if (!ControlBackground(container, client, image)) return;
  {
    // The Graphics object lives in its own block so that it is gone, and its drawing is complete,
    // before BitBlt reads the same DC.
    gdip::Graphics g(image.Dc());
    PaintPanel(g, container, record, 0, 0);
    if (record.panelKind == 2) {
      DrawTabs(g, container, record);
    } else if (IsGroupBox(container)) {
      DrawGroupFrame(g, container, record, static_cast<float>(width), static_cast<float>(height));
    }
  }
  BitBlt(target, 0, 0, width, height, image.Dc(), 0, 0, SRCCOPY);
  CopyToBackBuffer(container, image.Dc(), client);
  record.changed = 0;
}

LRESULT OnPaint(HWND container, ContainerRecord& record) {
  PAINTSTRUCT ps;
  // BeginPaint validates the update region, without which WM_PAINT would keep coming, and supplies
  // rcPaint. The drawing itself uses a separate DC that is not limited to that region, so the
  // panel can be redrawn whole.
  BeginPaint(container, &ps);
  const SkinWindowRecord* window = OwnerRecord(container);
  // The panel is redrawn unless the window is only being dragged; children paint themselves.
  {
    ScopedGetDC dc(container, nullptr, DCX_CACHE | DCX_CLIPCHILDREN);
    if (dc.Get() != nullptr) {
      if (record.changed || window == nullptr || !window->isMoving || window->backBuffer.Dc() == nullptr) {
        PaintContainer(container, record, dc.Get());
      } else {
        // Converts the container's client origin into client coordinates of the skinned window,
        // which is where the copy starts reading in the back buffer.
        POINT origin = {0, 0};
        ClientToScreen(container, &origin);
        ScreenToClient(window->hwnd, &origin);
        // The copy starts at (0, 0) and reaches to the far corner of the update rectangle: an
        // rcPaint from (50, 40) to (120, 90) copies 120 by 90 pixels.
        BitBlt(dc.Get(), 0, 0, ps.rcPaint.right, ps.rcPaint.bottom, window->backBuffer.Dc(), origin.x, origin.y,
               SRCCOPY);
      }
    }
  }
  EndPaint(container, &ps);
  return 0;
}

// Notifications of the children go on to the window above, as if the container were not there.
LRESULT ForwardToParent(HWND container, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND parent = GetParent(container);
  return parent != nullptr ? SendMessageW(parent, message, wParam, lParam) : 0;
}

void OnChildCommand(HWND sender, int code) {
  // WM_COMMAND from a menu or accelerator carries no window handle, hence the null test.
  if (!ControlsSkinnedAndTranslucent() || sender == nullptr || !ClassIs(sender, "Edit")) return;
  if (code == EN_CHANGE || code == EN_UPDATE || code == EN_HSCROLL || code == EN_VSCROLL) {
    // The edit's text is drawn in transparent mode over a brush of the skin, so the whole field is
    // redrawn after a change or a scroll, background included.
    InvalidateRect(sender, nullptr, TRUE);
  }
}

}  // namespace

void PaintEnclosingPanel(HWND control, HDC image, int screenX, int screenY) {
  HWND parent = GetParent(control);
  ControlLists* lists = ControlListsOf(control);
  if (parent == nullptr || lists == nullptr) return;
  ContainerRecord* record = lists->containers.At(lists->containers.Find(parent));
  if (record == nullptr || (record->panelAlpha <= 0 && GetIntProp(control, kPropComposeOnContainer) <= 0)) return;
  POINT origin = {0, 0};
  ClientToScreen(parent, &origin);
  gdip::Graphics g(image);
  // The offset is usually negative, as the panel begins above and left of the child: a container
  // at screen (300, 200) and an image at (340, 230) give (-40, -30), and the image receives just
  // the part of the panel it covers.
  PaintPanel(g, parent, *record, static_cast<float>(origin.x - screenX), static_cast<float>(origin.y - screenY));
}

LRESULT CALLBACK ContainerProc(HWND container, UINT message, WPARAM wParam, LPARAM lParam) {
  ContainerRecord* record = Record(container);
  if (record == nullptr) return ChainToPrevious(container, message, wParam, lParam);
  switch (message) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
      if (ControlsSkinnedAndTranslucent()) {
        // With no brush to answer with, the message goes on to the replaced procedure.
        if (HBRUSH brush = AnswerControlColour(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam))) {
          return reinterpret_cast<LRESULT>(brush);
        }
      }
      break;
    case WM_CTLCOLORBTN:
      if (ControlsSkinnedAndTranslucent()) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, static_cast<COLORREF>(GetIntProp(reinterpret_cast<HWND>(lParam), kPropTextColour)));
        SetBkMode(dc, TRANSPARENT);
        // A hollow brush leaves the pixels already behind the button untouched. It is a stock
        // object, so nobody has to delete it.
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      }
      break;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // Only buttons found in the window's own button list are painted here; other owner-drawn
      // items go to the parent.
      if (item != nullptr && item->CtlType == ODT_BUTTON &&
          FindControlRecord(item->hwndItem, &ControlLists::buttons) != nullptr) {
        PaintPushButton(item->hwndItem, item->hDC, item->itemState, item->rcItem);
        return TRUE;
      }
      return ForwardToParent(container, message, wParam, lParam);
    }
    case WM_COMMAND:
      OnChildCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return ForwardToParent(container, message, wParam, lParam);
    case WM_NOTIFY:
      return ForwardToParent(container, message, wParam, lParam);
    case WM_SIZE:
      record->changed = 1;
      record->clientWidth = LOWORD(lParam);
      record->clientHeight = HIWORD(lParam);
      break;
    case WM_MOVE:
    case WM_SHOWWINDOW:
      record->changed = 1;
      break;
    case WM_WINDOWPOSCHANGING:
      // This marks the container around this one, if there is one, not this container's own
      // record.
      MarkContainerForRepaint(container);
      break;
    case WM_ERASEBKGND:
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      // Reports the background as erased without painting it; OnPaint later puts the finished
      // image up in one copy, which avoids flicker.
      return 1;
    case WM_PAINT:
      return OnPaint(container, *record);
    case WM_NCPAINT:
      return DefWindowProcW(container, WM_NCPAINT, static_cast<WPARAM>(-1), lParam);
    default:
      break;
  }
  return ChainToPrevious(container, message, wParam, lParam);
}
