#pragma once
// The renderer of a skinned window: the skin DC (theme background, frame, caption title and buttons), the
// caption cache and the back buffer that WM_PAINT copies to the screen.
#include <windows.h>

#include <optional>
#include <string>

#include "image/gdiplus_objects.h"

struct SkinWindowRecord;

// Rebuilds skin DC, caption cache and back buffer at the client size. With `present` the window also gets its
// rounded region, the result is copied to the screen and the skinned controls repaint.
void RenderWindow(int index, bool present);

// Copies the back buffer to the window (child windows left alone).
void PresentBackBuffer(int index);

// Draws icon and title into the skin DC. With `onlyTitle` the old title is erased first and the result is
// shown at once; `text` is the title (the window's text when not given).
void DrawCaptionTitle(int index, bool onlyTitle, const std::optional<std::wstring>& text = std::nullopt,
                      gdip::Graphics* graphics = nullptr);

// Marks the window's skinned controls for a full repaint (only its containers with `containersOnly`).
void InvalidateControlCaches(HWND window, bool containersOnly);

// Which children a copy onto the window leaves alone.
enum class ChildClip {
  kPresent,  // every visible child that is not WS_EX_TRANSPARENT; every visible child with translucent controls
  kErase,    // every visible child except WS_EX_TRANSPARENT ones and skinned controls other than edit boxes
};

// Excludes the children the rule names from the DC's clip, their rectangles clamped to the recorded client size.
void ExcludeChildren(const SkinWindowRecord& record, HDC dc, ChildClip rule);
