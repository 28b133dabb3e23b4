#pragma once
// A window's caption-button tooltips: one standard tooltip control with one tool per button. Texts are GBK
// and reach the control through the wide API.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <string>

class SkinTooltip {
 public:
  SkinTooltip() = default;
  ~SkinTooltip() { Destroy(); }
  SkinTooltip(const SkinTooltip&) = delete;
  SkinTooltip& operator=(const SkinTooltip&) = delete;

  // A topmost tooltip control that always shows (balloon-shaped when asked), tips up to 600 pixels wide.
  bool Create(HWND owner, bool balloon = false);
  // Adds tool `id` on the owner, over `rect` in client coordinates (the whole client area without one).
  bool AddTool(const RECT* rect, const std::string& text, UINT_PTR id);
  void SetToolRect(UINT_PTR id, const RECT& rect);
  void SetToolText(UINT_PTR id, const std::string& text);
  void DeleteTool(UINT_PTR id);
  int Count() const;
  // The text of tool `id` as the control holds it (GBK).
  std::string ToolText(UINT_PTR id) const;
  void Destroy();

  HWND Window() const { return tooltip_; }
  HWND Owner() const { return owner_; }

 private:
  TTTOOLINFOW ToolInfo(UINT_PTR id) const;

  HWND tooltip_ = nullptr;
  HWND owner_ = nullptr;
};
