#pragma once
// The painting model every control painter follows: copy the skin behind the control into a skin DC, draw the
// control over it with GDI+, clear what the control draws itself to the key colour, put the image on the
// screen and keep the window's back buffer current.
#include <windows.h>

#include "image/gdiplus_objects.h"
#include "skin/skin_images.h"
#include "skin/memory_dc.h"

// Pixels of a painted image that must not reach the screen.
constexpr COLORREF kKeyColour = 0xFF00FF;
constexpr gdip::ARGB kKeyArgb = 0xFFFF00FF;

// Fills `image` with a skin DC of `rect`'s size holding what lies behind `rect` (control window coordinates):
// the window's skin, or the scene of an enclosing image box, with the panel of an enclosing container over it.
// False when the control belongs to no rendered skinned window; the painter then draws nothing.
bool ControlBackground(HWND control, const RECT& rect, MemoryDc& image);

// The background rule: the control's own panel colour, else its background colour, else white at
// `defaultAlpha`.
gdip::ARGB BackgroundColour(HWND control, int defaultAlpha);
// Default alpha of the white fill: ControlFillAlpha, opaque when controls are not translucent.
int DefaultFillAlpha();
void FillBackground(gdip::Graphics& graphics, HWND control, float x, float y, float width, float height,
                    int defaultAlpha);
void ClearToKey(gdip::Graphics& graphics, float x, float y, float width, float height);

// Copies a painted control image into the window's back buffer at the control's place, leaving the control's
// visible opaque children alone. `area` is where the image's (0, 0) and size lie in control window
// coordinates; `excluded` (control window coordinates), when given, is left alone too: a frame painter
// copies its ring without the client area it does not draw.
void CopyToBackBuffer(HWND control, HDC image, const RECT& area, const RECT* excluded = nullptr);
// The same, leaving pixels of `key` out.
void CopyToBackBufferKeyed(HWND control, HDC image, const RECT& area, COLORREF key = kKeyColour);

// Gives the back buffer the skin again where the control is now: a control about to move or hide leaves no
// picture of itself behind for the window's repaints.
void RestoreBackBuffer(HWND control);

// Puts a whole-window image on the control's window DC, pixels of the key colour left out; `excluded` (window
// coordinates) is not touched when given.
void OutputKeyed(HWND control, HDC image, const RECT* excluded = nullptr);

// Drawing helpers with the engine's conventions: gradients run from `from` at (x1, y1) to `to` at (x2, y2).
void FillPathGradient(gdip::Graphics& graphics, const gdip::Path& path, float x1, float y1, float x2, float y2,
                      gdip::ARGB from, gdip::ARGB to);
void FillPathSolid(gdip::Graphics& graphics, const gdip::Path& path, gdip::ARGB colour);
void DrawPathPen(gdip::Graphics& graphics, const gdip::Path& path, gdip::ARGB colour, float width = 1);
void DrawRectPen(gdip::Graphics& graphics, gdip::ARGB colour, float x, float y, float width, float height,
                 float penWidth = 1);
void FillRectSolid(gdip::Graphics& graphics, gdip::ARGB colour, float x, float y, float width, float height);
// The pixels a one-pixel pen draws for DrawRectangle(x, y, width, height), as four strips that do not overlap:
// the same frame, without blending a picture of the whole rectangle.
void FrameRect(gdip::Graphics& graphics, gdip::ARGB colour, int x, int y, int width, int height);
// Fills the background rule's colour over the ring between the rectangle (0, 0, width, height) and `inner`.
void FillBackgroundRing(gdip::Graphics& graphics, HWND control, int width, int height, const RECT& inner,
                        int defaultAlpha);
gdip::Path RoundedRect(float x, float y, float width, float height, float d);
gdip::Path RectanglePath(float x, float y, float width, float height);

// A GDI+ font of the face (the generic sans-serif when the face is unknown), its size in pixels and style;
// made once per combination and kept. Null when no font can be made.
const gdip::Font* ControlGdipFont(const std::wstring& name, float size, int style);

// The engine's glyph images, decoded once.
const gdip::Bitmap& SkinGlyph(SkinImage image);
void DrawGlyph(gdip::Graphics& graphics, SkinImage image, float x, float y);

// The drop-down button of a combo box or date-time picker: a rounded translucent face with the down arrow, lit
// in the accent colour while hot.
void DrawDropButtonFace(gdip::Graphics& graphics, const RECT& button, bool hot);
