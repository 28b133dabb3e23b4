/*
 * Wraps one common-controls tooltip window whose tools are told apart by the owner window plus a
 * numeric id. Messages about a single tool start from ToolInfo, which fills in that pair, so
 * Create has to succeed first; until then the calls return false, zero, an empty string or do
 * nothing. Text is widened on its way into the control and narrowed again when read back.
 */
#include "skin/skin_tooltip.h"

#include <commctrl.h>

#include "web/wide_text_win.h"

bool SkinTooltip::Create(HWND owner, bool balloon) {
  // A repeated call starts over: the old control goes with its tools, so they must be added again.
  Destroy();
  DWORD style = TTS_ALWAYSTIP | (balloon ? TTS_BALLOON : 0);
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, L"", style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (tooltip_ == nullptr) return false;
  owner_ = owner;
  // Setting a maximum width is also what lets a tooltip break its text into several lines.
  SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 600);
  return true;
}

TTTOOLINFOW SkinTooltip::ToolInfo(UINT_PTR id) const {
  TTTOOLINFOW info = {};
  // The size every common-controls version accepts, with or without a manifest.
  info.cbSize = TTTOOLINFOW_V2_SIZE;
  info.hwnd = owner_;
  info.uId = id;
  return info;
}

bool SkinTooltip::AddTool(const RECT* rect, const std::string& text, UINT_PTR id) {
  if (tooltip_ == nullptr) return false;
  TTTOOLINFOW info = ToolInfo(id);
  // The control subclasses the owner to see its mouse messages, so nobody has to relay them.
  info.uFlags = TTF_SUBCLASS;
  if (rect != nullptr) {
    info.rect = *rect;
  } else {
    GetClientRect(owner_, &info.rect);
  }
  std::wstring wide = WideFromText(text);
  // The cast only satisfies the non-const field. `wide` has to live until SendMessageW returns.
  info.lpszText = const_cast<wchar_t*>(wide.c_str());
  return SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)) != 0;
}

void SkinTooltip::SetToolRect(UINT_PTR id, const RECT& rect) {
  if (tooltip_ == nullptr) return;
  TTTOOLINFOW info = ToolInfo(id);
  info.rect = rect;
  SendMessageW(tooltip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
}

void SkinTooltip::SetToolText(UINT_PTR id, const std::string& text) {
  if (tooltip_ == nullptr) return;
  TTTOOLINFOW info = ToolInfo(id);
  std::wstring wide = WideFromText(text);
  info.lpszText = const_cast<wchar_t*>(wide.c_str());
  SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

void SkinTooltip::DeleteTool(UINT_PTR id) {
  if (tooltip_ == nullptr) return;
  TTTOOLINFOW info = ToolInfo(id);
  SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

int SkinTooltip::Count() const {
  if (tooltip_ == nullptr) return 0;
  return static_cast<int>(SendMessageW(tooltip_, TTM_GETTOOLCOUNT, 0, 0));
}

std::string SkinTooltip::ToolText(UINT_PTR id) const {
  if (tooltip_ == nullptr) return {};
  wchar_t buffer[256] = {};
  TTTOOLINFOW info = ToolInfo(id);
  info.lpszText = buffer;
  // The count includes the terminating null, so at most 255 characters come back; the zeroed
  // buffer gives an empty string if nothing is written.
  SendMessageW(tooltip_, TTM_GETTEXTW, sizeof buffer / sizeof buffer[0], reinterpret_cast<LPARAM>(&info));
  return TextFromWide(buffer);
}

void SkinTooltip::Destroy() {
  // The control was created without a parent, so the owner's destruction does not take it along.
  if (tooltip_ != nullptr && IsWindow(tooltip_)) DestroyWindow(tooltip_);
  tooltip_ = nullptr;
  owner_ = nullptr;
}
