/*
 * Turns a plain window into a skinned one by condensing the options and the window's style into a
 * record. The record is filled and put in the engine's list first, because the layout and the
 * child hooks are addressed by its index. The window procedure is replaced near the end, and two
 * window properties then tell it which record and which previous procedure belong to the window.
 */
#include "skin/skin_window.h"

#include <algorithm>
#include <memory>

#include "skin/caption_buttons.h"
#include "skin/skin_engine.h"
#include "skin/skin_properties.h"
#include "skin/skinned_window_proc.h"

namespace {

constexpr char kTitleFontName[] = "\xCB\xCE\xCC\xE5";  // 宋体

}  // namespace

SkinWindowOptions ProgramWindowOptions() {
  // Static because the returned options keep only a pointer to it. Being empty, it counts as given
  // but is not copied into the record.
  static const gdip::Image kNoButtonSkin;
  SkinWindowOptions options;
  options.skinFrame = 1;
  options.resizable = 0;
  options.menuButton = 0;
  options.captionTintAlpha = 0;
  options.hideCloseButton = 0;
  options.buttonSkin = &kNoButtonSkin;
  return options;
}

void SkinWindow(HWND window, const SkinWindowOptions& options) {
  if (FindWindowRecord(window) > 0) return;
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  // With this style Windows would clip the window's drawing out of all child areas, including
  // transparent children that need the picture beneath them. ExcludeChildren makes that choice
  // child by child instead.
  SetWindowLongPtrW(window, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_CLIPCHILDREN));
  RECT client = {};
  GetClientRect(window, &client);
  SkinEngine& skin = Skin();
  skin.frameBorder = kFrameBorder;

  auto record = std::make_unique<SkinWindowRecord>();
  SkinWindowRecord& r = *record;
  r.hwnd = window;
  r.captionHeight = std::max(options.captionHeight.value_or(0), kMinCaptionHeight);
  r.showHelpButton = options.helpButton.value_or(0);
  r.showMenuButton = options.menuButton.value_or(0);
  r.showMinimizeButton = (style & WS_MINIMIZEBOX) ? 1 : 0;
  r.showMaximizeButton = (style & WS_MAXIMIZEBOX) ? 1 : 0;
  r.skinFrame = options.skinFrame.value_or(1);
  r.dragAnywhere = options.dragAnywhere.value_or(1);
  r.resizable = options.resizable.value_or(1);
  r.showTitle = options.showTitle.value_or(1);
  r.hideIcon = options.hideIcon.value_or(0);
  // Hiding wins; otherwise the button follows the frame, so a window with skinFrame 0 has no close
  // button either.
  r.showCloseButton = options.hideCloseButton.value_or(0) != 0 ? 0 : r.skinFrame;
  r.minTrackWidth = 200;
  r.minTrackHeight = 150;
  r.titleColour = 0xFFFFFF;
  r.titleOutlineColour = 0x808080;
  r.titleFontName = kTitleFontName;
  r.titleFontSize = 12;
  r.titleBold = 1;
  r.captionGloss = options.captionGloss.value_or(0);
  r.statusBarHeight = options.statusBarHeight.value_or(0);
  r.statusBarParts = options.statusBarParts.value_or(std::vector<int>());
  r.windowImage = options.windowImage.value_or(std::string());
  r.windowImageMode = options.windowImageMode.value_or(skin.backgroundMode);
  r.captionTint = options.captionTint.value_or(-1);
  r.captionTintAlpha = options.captionTintAlpha.value_or(255);
  if (options.buttonSkin != nullptr && !options.buttonSkin->Empty()) options.buttonSkin->CloneTo(&r.buttonSkin);

  AppendBuiltInCaptionButtons(r);
  std::vector<int> widths;
  for (const CaptionButton& b : r.captionButtons) widths.push_back(b.width);
  r.stripWidth = InitialStripWidth(widths);
  r.stripHeight = kStripHeight;
  // Right-aligned: a client width of 400 and a strip of 90 give 308 less kFrameBorder.
  r.stripX = client.right - kFrameBorder - r.stripWidth - 2;
  r.stripY = 0;

  // The style is read afresh; `style` still holds WS_CLIPCHILDREN and would bring it back.
  SetWindowLongPtrW(window, GWL_STYLE, GetWindowLongPtrW(window, GWL_STYLE) | WS_SYSMENU);
  // Only the owning pointer moves, so `r` stays valid.
  skin.windowRecords.push_back(std::move(record));
  // The new record is last, and records count from 1, so the count is its index.
  const int index = RecordCount();
  r.needsFullPaint = 1;
  r.clientWidth = client.right;
  r.clientHeight = client.bottom;
  if (options.skinFrame.value_or(0) != 0) r.tooltip.Create(window);
  const RECT empty = {0, 0, 0, 0};
  // Tool ids are the button numbers, from 1. An empty rectangle is passed because null would cover
  // the whole client area. Without a tooltip control AddTool just returns false.
  for (int i = 1; i <= r.ButtonCount(); ++i) r.tooltip.AddTool(&empty, r.Button(i)->text, static_cast<UINT_PTR>(i));
  RelayoutCaptionButtons(index);
  ControlHookSkinChildren(index, window);
  const LONG_PTR previous = SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SkinnedWindowProc));
  SetIntProp(window, kPropPreviousProc, previous);
  SetIntProp(window, kPropWindowIndex, index);
}
