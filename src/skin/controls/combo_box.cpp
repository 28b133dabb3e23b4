/*
 * Paints combo boxes in the skin's look and handles their window messages ahead of the procedure
 * they had before. ComboProc picks out messages that change how the box looks, calls PaintCombo,
 * and hands most of them on with ChainToPrevious. PaintCombo builds the picture in a memory DC,
 * with holes for child windows, then outputs it in one go. Both depend on the box's ComboRecord:
 * without one PaintCombo draws nothing and ComboProc only passes messages on.
 */
#include "skin/controls/combo_box.h"

#include <string>
#include <vector>

#include "image/image_ops.h"
#include "skin/controls/control_colours.h"
#include "skin/controls/control_common.h"
#include "skin/controls/control_painting.h"
#include "skin/skin_engine.h"
#include "skin/skin_paths.h"

namespace {

RECT ChildRectIn(HWND child, HWND combo) {
  RECT r = {};
  GetWindowRect(child, &r);
  RECT window = {};
  GetWindowRect(combo, &window);
  // Both rectangles are in screen coordinates, so subtracting the box's corner gives a place
  // inside it: a child at 105 in a box at 100 lands at 5.
  OffsetRect(&r, -window.left, -window.top);
  return r;
}

// Cuts holes where the box's own children draw: the edit, and the list of a simple combo box.
void ClearChildAreas(gdip::Graphics& g, HWND combo, LONG_PTR style) {
  // The styles share bits: simple is 1, drop-down 2, drop-down list 3. A drop-down list therefore
  // comes here too, but it has no child windows, so the loop finds nothing.
  if (style & CBS_SIMPLE) {
    RECT list = {};
    bool hasList = false;
    for (HWND child = GetWindow(combo, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      RECT r = ChildRectIn(child, combo);
      if (ClassIs(child, "ComboLBox")) {
        // Two pixels on each side stay out of the hole. A list whose top is 24 is cleared from 26,
        // and the separator below goes at 25.
        InflateRect(&r, -2, -2);
        list = r;
        hasList = true;
      }
      ClearToKey(g, static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right - r.left),
                 static_cast<float>(r.bottom - r.top));
    }
    if (hasList) {
      // Separates the edit part from the list of a simple combo box.
      gdip::Pen pen;
      if (pen.Create(gdip::MakeArgb(80, 0, 0, 0), 1)) {
        const float y = static_cast<float>(list.top - 1);
        g.DrawLine(pen, 0, y, static_cast<float>(list.right - list.left + 2), y);
      }
    }
  } else if (HWND first = GetWindow(combo, GW_CHILD)) {
    const RECT r = ChildRectIn(first, combo);
    ClearToKey(g, static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right - r.left),
               static_cast<float>(r.bottom - r.top));
  }
}

// An empty rectangle draws nothing, which also covers a failed GetComboBoxInfo in PaintCombo. A
// hot button without a hot image keeps the normal one; the painted face is for records with no
// image to use.
void DrawDropButton(gdip::Graphics& g, const ComboRecord& record, const RECT& button, bool hot) {
  const float bx = static_cast<float>(button.left), by = static_cast<float>(button.top);
  const float bw = static_cast<float>(button.right - button.left), bh = static_cast<float>(button.bottom - button.top);
  if (bw <= 0 || bh <= 0) return;
  const std::string& image = hot && !record.arrowImageHot.empty() ? record.arrowImageHot : record.arrowImage;
  if (!image.empty()) {
    gdip::Bitmap picture = LoadImageFromBytes(image);
    if (!picture.Empty()) DrawImage(g, picture, bx, by, bw, bh);
    return;
  }
  DrawDropButtonFace(g, button, hot);
}

void DrawBoxText(gdip::Graphics& g, HWND combo, float w, float h) {
  const std::wstring text = WindowText(combo);
  const gdip::Font* font = ControlGdipFont(L"\x5B8B\x4F53", 12, Gdiplus::FontStyleRegular);
  gdip::StringFormat format;
  gdip::SolidBrush brush;
  if (font == nullptr || !format.Create() ||
      !brush.Create(ToArgb(static_cast<COLORREF>(GetIntProp(combo, kPropTextColour)), 255))) {
    return;
  }
  // For a box 100 wide and 22 high the text starts at 2, 5 and is 83 wide, ending at 85, which
  // leaves 15 pixels for the arrow.
  g.DrawString(text, *font, Gdiplus::RectF(2, (h - 12) / 2, w - 17, h - 4), format, brush);
}

// The previous procedure may draw the box itself, so the skin is painted after it. Its result is
// dropped and 0 returned, so use this only for messages whose result is 0.
LRESULT PaintAfterPrevious(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  ChainToPrevious(combo, message, wParam, lParam);
  PaintCombo(combo, false);
  return 0;
}

}  // namespace

// Null for a drop-down list, which has no edit field; ComboProc uses that to tell the kinds apart.
HWND ComboEditOf(HWND combo) { return FindWindowExW(combo, nullptr, L"Edit", nullptr); }

// A value in `focused` overrides the focus worked out from the record and the edit field.
void PaintCombo(HWND combo, bool hot, std::optional<int> focused) {
  ComboRecord* record = FindControlRecord(combo, &ControlLists::combos);
  if (record == nullptr) return;
  // Typing goes to the edit field: while it has the focus, so does the box.
  HWND edit = ComboEditOf(combo);
  const bool isFocused =
      focused.value_or(record->focused || (edit != nullptr && GetFocus() == edit) ? 1 : 0) != 0;
  COMBOBOXINFO info = {};
  info.cbSize = sizeof info;
  if (!GetComboBoxInfo(combo, &info)) info.rcButton = {};
  const RECT all = WindowRectAtOrigin(combo);
  const float w = static_cast<float>(all.right), h = static_cast<float>(all.bottom);
  const LONG_PTR style = GetWindowLongPtrW(combo, GWL_STYLE);
  MemoryDc image;
  if (!ControlBackground(combo, all, image)) return;
  {
    // The inner block ends the life of `g` before the image's DC is read below, as GDI+ drawing
    // must be finished before GDI uses the same DC.
    gdip::Graphics g(image.Dc());
    FillRectSolid(g, ToArgb(0xFFFFFF, DefaultFillAlpha()), 0, 0, w, h);
    // This must follow the fill, which would otherwise cover the holes again.
    ClearChildAreas(g, combo, style);
    const COLORREF accent = Skin().accentColour;
    FrameRect(g, hot || isFocused ? ToArgb(accent, 200) : gdip::MakeArgb(80, 0, 0, 0), 0, 0, all.right - 1,
              all.bottom - 1);
    // Bit 2 is set for drop-down and drop-down list, so both get the arrow; a simple box does not.
    if (style & CBS_DROPDOWN) DrawDropButton(g, *record, info.rcButton, hot);
    if (style & CBS_SIMPLE) DrawBoxText(g, combo, w, h);
  }
  OutputKeyed(combo, image.Dc());
  CopyToBackBufferKeyed(combo, image.Dc(), all);
}

LRESULT CALLBACK ComboProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  ComboRecord* record = FindControlRecord(combo, &ControlLists::combos);
  if (record == nullptr) return ChainToPrevious(combo, message, wParam, lParam);
  switch (message) {
    case WM_MOVE:
      PaintCombo(combo, false);
      break;
    case WM_SETFOCUS:
      record->focused = 1;
      PaintCombo(combo, false, 1);
      break;
    case WM_KILLFOCUS:
      record->focused = 0;
      // A box with an edit field passes the focus on to it, so losing it here need not mean the
      // frame goes dark. PaintCombo checks the edit's focus for itself.
      if (ComboEditOf(combo) == nullptr) return PaintAfterPrevious(combo, message, wParam, lParam);
      break;
    case WM_SETTEXT: {
      const LRESULT result = ChainToPrevious(combo, message, wParam, lParam);
      if (ComboEditOf(combo) != nullptr) InvalidateRect(combo, nullptr, TRUE);
      PaintCombo(combo, false);
      // The text was set: the caller hears so, as from the box itself.
      return result;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint is needed even though `ps` is not drawn with: it validates the update region,
      // and without it WM_PAINT would keep coming.
      BeginPaint(combo, &ps);
      PaintCombo(combo, false);
      EndPaint(combo, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      // Nonzero says the background is dealt with, so nothing is erased before PaintCombo draws.
      return 1;
    case WM_WINDOWPOSCHANGING:
      MarkContainerForRepaint(combo);
      break;
    case WM_CTLCOLOREDIT:
    // A disabled or read-only edit asks with this message instead of WM_CTLCOLOREDIT, hence the
    // shared answer.
    case WM_CTLCOLORSTATIC:
      if (ControlsTranslucent()) {
        // The edit's own text colour whether it is enabled or not.
        return reinterpret_cast<LRESULT>(
            AnswerControlColour(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), false));
      }
      break;
    case WM_COMMAND: {
      HWND sender = reinterpret_cast<HWND>(lParam);
      const int code = HIWORD(wParam);
      if (ControlsSkinnedAndTranslucent() && sender != nullptr && ClassIs(sender, "Edit") &&
          (code == EN_CHANGE || code == EN_UPDATE || code == EN_HSCROLL || code == EN_VSCROLL)) {
        // The new text goes over a freshly drawn background, not over the old text.
        InvalidateRect(sender, nullptr, TRUE);
      }
      // The notification still goes on to the previous procedure, which needs it to keep the box
      // working.
      break;
    }
    case WM_NCPAINT: {
      // Called directly, so the previous procedure does not see this message; the skin then goes
      // over what the default drew.
      const LRESULT result = DefWindowProcW(combo, WM_NCPAINT, static_cast<WPARAM>(-1), lParam);
      PaintCombo(combo, false);
      return result;
    }
    case CB_RESETCONTENT:
      return PaintAfterPrevious(combo, message, wParam, lParam);
    case WM_MOUSEMOVE:
      if (SkinWindowRecord* window = OwnerRecord(combo)) {
        // Windows reports the mouse leaving once per request, so tracking is asked for again on
        // each move.
        TrackMouseLeave(combo);
        if (BecomeHot(*window, combo, kHotCombo)) PaintCombo(combo, true);
      }
      break;
    case WM_MOUSELEAVE:
      PaintCombo(combo, false);
      if (SkinWindowRecord* window = OwnerRecord(combo)) window->hotId = 0;
      break;
    case WM_DESTROY: {
      // The pop-up list goes with the box; so does the brush it was given.
      COMBOBOXINFO info = {};
      info.cbSize = sizeof info;
      // Done before chaining, while the box can still name its list window.
      if (GetComboBoxInfo(combo, &info) && info.hwndList != nullptr) DropControlBrush(info.hwndList);
      break;
    }
    default:
      break;
  }
  return ChainToPrevious(combo, message, wParam, lParam);
}
