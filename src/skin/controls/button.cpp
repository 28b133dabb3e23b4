#include "skin/controls/button.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "image/image_ops.h"
#include "skin/controls/control_common.h"
#include "skin/controls/control_painting.h"
#include "skin/gdi_scoped.h"
#include "skin/skin_engine.h"
#include "skin/skin_paths.h"

using namespace Gdiplus::DllExports;

namespace {

constexpr COLORREF kFocusGlowColour = 0xDDCA22;
constexpr UINT kFadeTickMs = 20;
constexpr int kFadeFrames = 10;
constexpr int kFadeAlphaStep = 25;

// Frames of the check box (0 checked, 3 unchecked, 1 and 4 on the way) and the cells of the check-mark strip
// that show them.
constexpr int kFrameChecked = 0;
constexpr int kFrameUnchecked = 3;
int StripCellOfFrame(int frame) {
  switch (frame) {
    case 0: return 3;  // boxed tick
    case 1: return 5;  // pale box
    case 4: return 4;  // tick on a pale box
    default: return 2; // empty box
  }
}
constexpr int kDisabledCell = 6;
constexpr int kCellWidth = 21;
constexpr int kCellHeight = 16;
constexpr int kRadioSize = 13;
constexpr int kCheckTextLeft = 22;

// --- hover fades ------------------------------------------------------------------------------------------------

struct FadeAnimation {
  HWND target = nullptr;
  HDC dc = nullptr;
  RECT destination = {};
  MemoryDc image;
  int frame = 0;
  UINT_PTR timer = 0;
  bool layered = false;
};

std::vector<std::unique_ptr<FadeAnimation>>& Fades() {
  static std::vector<std::unique_ptr<FadeAnimation>> fades;
  return fades;
}

void EndFade(FadeAnimation& fade) {
  KillTimer(nullptr, fade.timer);
  if (fade.dc != nullptr) ReleaseDC(fade.target, fade.dc);
  fade.dc = nullptr;
  fade.image.Free();
}

void StopFades(HWND onlyTarget = nullptr) {
  auto& fades = Fades();
  for (auto it = fades.begin(); it != fades.end();) {
    if (onlyTarget == nullptr || (*it)->target == onlyTarget) {
      EndFade(**it);
      it = fades.erase(it);
    } else {
      ++it;
    }
  }
}

void CALLBACK FadeTick(HWND, UINT, UINT_PTR timer, DWORD) {
  auto& fades = Fades();
  auto it = std::find_if(fades.begin(), fades.end(), [timer](const auto& f) { return f->timer == timer; });
  if (it == fades.end()) {
    KillTimer(nullptr, timer);
    return;
  }
  FadeAnimation& fade = **it;
  ++fade.frame;
  const RECT& d = fade.destination;
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(fade.frame * kFadeAlphaStep), 0};
  AlphaBlend(fade.dc, d.left, d.top, d.right - d.left, d.bottom - d.top, fade.image.Dc(), 0, 0,
             d.right - d.left, d.bottom - d.top, blend);
  if (fade.frame >= kFadeFrames) {
    EndFade(fade);
    fades.erase(it);
  }
}

void StartFade(HWND target, const RECT& destination, HDC finished) {
  auto fade = std::make_unique<FadeAnimation>();
  const int w = destination.right - destination.left, h = destination.bottom - destination.top;
  if (!fade->image.Create(w, h)) return;
  BitBlt(fade->image.Dc(), 0, 0, w, h, finished, 0, 0, SRCCOPY);
  fade->target = target;
  fade->destination = destination;
  fade->dc = GetDC(target);
  fade->layered = (GetWindowLongPtrW(target, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
  fade->timer = SetTimer(nullptr, 0, kFadeTickMs, FadeTick);
  if (fade->dc == nullptr || fade->timer == 0) {
    EndFade(*fade);
    return;
  }
  Fades().push_back(std::move(fade));
}

// --- drawing ----------------------------------------------------------------------------------------------------

ButtonRecord* Record(HWND button) { return FindControlRecord(button, &ControlLists::buttons); }

const gdip::Font* MakeFont(const ButtonRecord& record) {
  const std::wstring& name = record.fontName.empty() ? std::wstring(L"\x5B8B\x4F53") : record.fontName;
  return ControlGdipFont(name, record.fontSize > 0 ? record.fontSize : 12, record.fontStyle);
}

COLORREF TextColour(HWND button, bool disabled) {
  return static_cast<COLORREF>(GetIntProp(button, disabled ? kPropDisabledTextColour : kPropTextColour));
}

void DrawLabel(gdip::Graphics& g, HWND button, const ButtonRecord& record, const Gdiplus::RectF& layout, bool disabled,
               Gdiplus::StringAlignment align, Gdiplus::RectF* bounds = nullptr) {
  const gdip::Font* font = MakeFont(record);
  gdip::StringFormat format;
  gdip::SolidBrush brush;
  const bool multiline = (GetWindowLongPtrW(button, GWL_STYLE) & BS_MULTILINE) != 0;
  if (font == nullptr || !format.Create(multiline ? 0 : Gdiplus::StringFormatFlagsNoWrap) ||
      !brush.Create(ToArgb(TextColour(button, disabled), 255))) {
    return;
  }
  format.SetAlign(align);
  format.SetLineAlign(Gdiplus::StringAlignmentCenter);
  GdipSetStringFormatHotkeyPrefix(format.Get(), Gdiplus::HotkeyPrefixShow);
  g.DrawString(record.text, *font, layout, format, brush);
  if (bounds != nullptr) {
    *bounds = {};
    GdipMeasureString(g.Get(), record.text.c_str(), static_cast<INT>(record.text.size()), font->Get(), &layout,
                      format.Get(), bounds, nullptr, nullptr);
  }
}

void DrawPushFace(gdip::Graphics& g, HWND button, const ButtonRecord& record, UINT state, float w, float h) {
  const COLORREF accent = Skin().accentColour;
  gdip::Path face = RoundedRect(0, 0, w - 1, h - 1, 5);
  FillPathSolid(g, face, gdip::MakeArgb(160, 255, 255, 255));
  const bool disabled = (state & ODS_DISABLED) != 0;
  if (disabled) {
    FillPathSolid(g, face, ToArgb(0xC0C0C0, 255));
    gdip::LinearGradientBrush blend;
    if (blend.Create(0, 0, 0, h, gdip::MakeArgb(10, 255, 255, 255), gdip::MakeArgb(50, 255, 255, 255))) {
      const gdip::ARGB colours[3] = {gdip::MakeArgb(10, 255, 255, 255), gdip::MakeArgb(10, 0, 0, 0),
                                     gdip::MakeArgb(50, 255, 255, 255)};
      const float positions[3] = {0, 0.5f, 1};
      GdipSetLinePresetBlend(static_cast<Gdiplus::GpLineGradient*>(blend.Get()), colours, positions, 3);
      g.FillPath(blend, face);
    }
    DrawPathPen(g, face, gdip::MakeArgb(80, 0, 0, 0));
  } else {
    FillPathGradient(g, face, 0, 0, 0, h, gdip::MakeArgb(30, 255, 255, 255), ToArgb(0x808080, 60));
    if (state & ODS_HOTLIGHT) {
      FillPathGradient(g, face, 0, 0, 0, h, ToArgb(accent, 60), gdip::MakeArgb(80, 255, 255, 255));
      FillPathGradient(g, face, 0, 0, 0, h, ToArgb(accent, 30), gdip::MakeArgb(100, 255, 255, 255));
      DrawPathPen(g, face, gdip::MakeArgb(150, 0, 0, 0));
      DrawPathPen(g, face, ToArgb(accent, 100));
    } else if (state & ODS_FOCUS) {
      for (float width : {1.0f, 2.0f, 3.0f}) DrawPathPen(g, face, ToArgb(kFocusGlowColour, 120), width);
      DrawPathPen(g, face, gdip::MakeArgb(80, 0, 0, 0));
    } else {
      DrawPathPen(g, face, gdip::MakeArgb(120, 0, 0, 0));
    }
    if (state & ODS_SELECTED) {
      FillPathGradient(g, RoundedRect(2, 2, w - 5, h - 5, 5), 0, 2, 0, h - 2, ToArgb(accent, 60),
                       gdip::MakeArgb(100, 255, 255, 255));
    }
  }
  if (record.imageIndex < 0) {
    DrawLabel(g, button, record, Gdiplus::RectF(0, 2, w, h - 2), disabled, Gdiplus::StringAlignmentCenter);
  }
}

const gdip::Bitmap& StripCell(int cell) {
  static std::map<int, gdip::Bitmap> cells;
  auto found = cells.find(cell);
  if (found == cells.end()) {
    found = cells.emplace(cell, LoadImageFromBytes(Skin().checkMarkStrip.StripCell(cell))).first;
  }
  return found->second;
}

void DrawCheckGlyph(gdip::Graphics& g, int frame, bool disabled, bool hot, float h) {
  const float top = std::floor((h - kCellHeight) / 2);
  const gdip::Bitmap& cell = StripCell(disabled ? kDisabledCell : StripCellOfFrame(frame));
  if (!cell.Empty()) DrawImage(g, cell, 0, top, kCellWidth, kCellHeight);
  if (hot && !disabled) {
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    DrawPathPen(g, RoundedRect(3, top + 1, 14, 14, 4), ToArgb(Skin().accentColour, 200));
    g.SetSmoothingMode(Gdiplus::SmoothingModeDefault);
  }
}

void DrawRadioGlyph(gdip::Graphics& g, bool checked, bool disabled, bool hot, float h) {
  const COLORREF accent = Skin().accentColour;
  const float size = kRadioSize, x = 3, y = std::floor((h - size) / 2);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  gdip::Path ring;
  if (ring.Create()) ring.AddEllipse(x, y, size - 1, size - 1);
  if (disabled) {
    FillPathSolid(g, ring, ToArgb(0xC0C0C0, 200));
  } else {
    FillPathGradient(g, ring, x, y, x, y + size, gdip::MakeArgb(240, 255, 255, 255),
                     gdip::MakeArgb(170, 235, 235, 235));
  }
  DrawPathPen(g, ring, hot && !disabled ? ToArgb(accent, 220) : gdip::MakeArgb(disabled ? 60 : 120, 0, 0, 0));
  if (checked) {
    gdip::Path dot;
    if (dot.Create()) dot.AddEllipse(x + 3, y + 3, size - 7, size - 7);
    const COLORREF deep = RGB(GetRValue(accent) * 3 / 5, GetGValue(accent) * 3 / 5, GetBValue(accent) * 3 / 5);
    FillPathGradient(g, dot, x, y + 3, x, y + size - 4, disabled ? ToArgb(0x909090, 255) : ToArgb(accent, 255),
                     disabled ? ToArgb(0x606060, 255) : ToArgb(deep, 255));
  }
  g.SetSmoothingMode(Gdiplus::SmoothingModeDefault);
}

// Check boxes and radio buttons; `frame` is a tick-animation frame, or -1 for the box's state.
void PaintCheckLike(HWND button, HDC dc, UINT state, int frame) {
  ButtonRecord* record = Record(button);
  if (record == nullptr) return;
  RECT client = {};
  GetClientRect(button, &client);
  const RECT area = ClientRectInWindow(button);
  const float w = static_cast<float>(client.right), h = static_cast<float>(client.bottom);
  MemoryDc image;
  if (!ControlBackground(button, area, image)) return;
  const bool disabled = (state & ODS_DISABLED) != 0, hot = (state & ODS_HOTLIGHT) != 0;
  const bool checked = SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
  {
    gdip::Graphics g(image.Dc());
    FillBackground(g, button, 0, 0, w, h, Skin().controlFillAlpha);
    if (record->kind == kCheckBox) {
      DrawCheckGlyph(g, frame >= 0 ? frame : (checked ? kFrameChecked : kFrameUnchecked), disabled, hot, h);
    } else {
      DrawRadioGlyph(g, checked, disabled, hot, h);
    }
    Gdiplus::RectF bounds;
    DrawLabel(g, button, *record, Gdiplus::RectF(kCheckTextLeft, 0, w - kCheckTextLeft, h), disabled,
              Gdiplus::StringAlignmentNear, &bounds);
    if ((state & ODS_FOCUS) && bounds.Width > 0) {
      g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
      DrawPathPen(g, RoundedRect(bounds.X - 2, bounds.Y, bounds.Width + 3, bounds.Height, 4),
                  ToArgb(Skin().accentColour, 160));
      g.SetSmoothingMode(Gdiplus::SmoothingModeDefault);
    }
  }
  BitBlt(dc, 0, 0, client.right, client.bottom, image.Dc(), 0, 0, SRCCOPY);
  CopyToBackBuffer(button, image.Dc(), area);
}

// The state a paint of the button's own shows: focus, disabled and hot as they are now.
UINT CurrentState(HWND button, const ButtonRecord& record) {
  UINT state = record.focused ? ODS_FOCUS : 0;
  if (!IsWindowEnabled(button)) state |= ODS_DISABLED;
  const SkinWindowRecord* window = OwnerRecord(button);
  if (window != nullptr && window->hotKind == kHotButton &&
      window->hotId == static_cast<int>(GetIntProp(button, kPropWindowIndex)) && window->hotId != 0) {
    state |= ODS_HOTLIGHT;
  }
  return state;
}

void Repaint(HWND button) {
  if (ButtonRecord* record = Record(button)) PaintButton(button, CurrentState(button, *record));
}

void PlayTickAnimation(HWND button) {
  const bool checked = SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
  ButtonRecord* record = Record(button);
  if (record == nullptr) return;
  const UINT state = CurrentState(button, *record);
  ScopedGetDC dc(button);
  if (dc.Get() == nullptr) return;
  const struct {
    int frame;
    DWORD waitMs;
  } steps[] = {{checked ? 1 : 4, 50}, {3, 45}, {checked ? 4 : 1, checked ? 30u : 40u},
               {checked ? kFrameChecked : kFrameUnchecked, 0}};
  for (const auto& step : steps) {
    PaintCheckLike(button, dc.Get(), state, step.frame);
    if (step.waitMs > 0) Sleep(step.waitMs);
  }
}

bool IsCheckLike(int kind) { return kind == kRadioButton || kind == kCheckBox; }

// Set while a mouse release runs through the previous procedure, which toggles an automatic box.
HWND g_releasing = nullptr;

LRESULT OnSetCheck(HWND button, ButtonRecord& record, WPARAM wParam, LPARAM lParam) {
  const LRESULT before = SendMessageW(button, BM_GETCHECK, 0, 0);
  const int kind = record.kind;
  const LRESULT result = ChainToPrevious(button, BM_SETCHECK, wParam, lParam);
  const bool toggledByClick = g_releasing == button && SendMessageW(button, BM_GETCHECK, 0, 0) != before;
  // The tick plays when a click actually turned the box, at the release that turns it.
  if (kind == kCheckBox && toggledByClick && GetIntProp(button, kPropTickAnimation) == 1) {
    PlayTickAnimation(button);
  } else {
    Repaint(button);
  }
  return result;
}

void OnMouseMove(HWND button) {
  SkinWindowRecord* window = OwnerRecord(button);
  if (window == nullptr) return;
  TrackMouseLeave(button);
  if (BecomeHot(*window, button, kHotButton)) {
    ButtonRecord* record = Record(button);
    if (record != nullptr) PaintButton(button, CurrentState(button, *record) | ODS_HOTLIGHT);
  }
}

}  // namespace

int RunningFadeCount() { return static_cast<int>(Fades().size()); }

void PaintPushButton(HWND button, HDC dc, UINT state, const RECT& rect) {
  ButtonRecord* record = Record(button);
  if (record == nullptr) return;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  const RECT client = ClientRectInWindow(button);
  const RECT area = {client.left + rect.left, client.top + rect.top, client.left + rect.right,
                     client.top + rect.bottom};
  MemoryDc image;
  if (!ControlBackground(button, area, image)) return;
  {
    gdip::Graphics g(image.Dc());
    DrawPushFace(g, button, *record, state, static_cast<float>(width), static_cast<float>(height));
  }
  CopyToBackBuffer(button, image.Dc(), area);
  StopFades();
  if (state & ODS_HOTLIGHT) {
    StartFade(button, rect, image.Dc());
  } else {
    BitBlt(dc, rect.left, rect.top, width, height, image.Dc(), 0, 0, SRCCOPY);
  }
}

void PaintButton(HWND button, UINT state) {
  ButtonRecord* record = Record(button);
  if (record == nullptr) return;
  if (!IsWindowEnabled(button)) state |= ODS_DISABLED;
  ScopedGetDC dc(button);
  if (dc.Get() == nullptr) return;
  RECT client = {};
  GetClientRect(button, &client);
  if (IsCheckLike(record->kind)) {
    PaintCheckLike(button, dc.Get(), state, -1);
  } else {
    PaintPushButton(button, dc.Get(), state, client);
  }
}

LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  ButtonRecord* record = Record(button);
  if (record == nullptr) return ChainToPrevious(button, message, wParam, lParam);
  const int kind = record->kind;
  switch (message) {
    case WM_MOVE:
      InvalidateRect(button, nullptr, TRUE);
      break;
    case WM_SETFOCUS:
      record->focused = 1;
      break;
    case WM_KILLFOCUS:
      record->focused = 0;
      if (IsCheckLike(kind)) {
        const LRESULT result = ChainToPrevious(button, message, wParam, lParam);
        Repaint(button);
        return result;
      }
      break;
    case WM_SETTEXT: {
      const wchar_t* text = reinterpret_cast<const wchar_t*>(lParam);
      record->text = text != nullptr ? text : L"";
      break;
    }
    case WM_PAINT:
      if (IsCheckLike(kind)) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(button, &ps);
        PaintCheckLike(button, dc, CurrentState(button, *record), -1);
        EndPaint(button, &ps);
        return 0;
      }
      break;
    case WM_LBUTTONDBLCLK:
      return 0;
    case WM_ERASEBKGND:
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return 1;
    case WM_WINDOWPOSCHANGING:
      MarkContainerForRepaint(button);
      break;
    case WM_NCPAINT:
      return DefWindowProcW(button, WM_NCPAINT, static_cast<WPARAM>(-1), lParam);
    case BM_SETCHECK:
      if (IsCheckLike(kind)) return OnSetCheck(button, *record, wParam, lParam);
      break;
    case WM_KEYDOWN:
      if (IsCheckLike(kind) && wParam == VK_SPACE) {
        const LRESULT result = ChainToPrevious(button, message, wParam, lParam);
        Repaint(button);
        return result;
      }
      break;
    case BM_SETSTATE:
      // The pressed look stays while the mouse button is held.
      if (wParam == 0 && record->pressedByMouse == 1) return 0;
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(button);
      break;
    case WM_LBUTTONDOWN:
      record->pressedByMouse = 1;
      if (IsCheckLike(kind) || kind == 7) {
        const LRESULT result = ChainToPrevious(button, message, wParam, lParam);
        Repaint(button);
        return result;
      }
      break;
    case WM_LBUTTONUP: {
      record->pressedByMouse = 0;
      if (SkinWindowRecord* window = OwnerRecord(button)) window->hotId = 0;
      HWND outer = g_releasing;
      g_releasing = button;
      const LRESULT result = ChainToPrevious(button, message, wParam, lParam);
      g_releasing = outer;
      return result;
    }
    case WM_MOUSELEAVE:
      if (SkinWindowRecord* window = OwnerRecord(button)) window->hotId = 0;
      PaintButton(button, record->focused ? ODS_FOCUS : 0);
      break;
    case WM_DESTROY:
      StopFades(button);
      break;
    default:
      break;
  }
  return ChainToPrevious(button, message, wParam, lParam);
}
