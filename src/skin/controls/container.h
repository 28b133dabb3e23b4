#pragma once
// Containers (group boxes, tab controls, image boxes and toolbars with children): a translucent panel in the
// container's colours behind its children, which are skinned like the window's own.
#include <windows.h>

LRESULT CALLBACK ContainerProc(HWND container, UINT message, WPARAM wParam, LPARAM lParam);

// Lays the panel of the container `control` sits in over `image`, whose (0, 0) lies at screen point
// (screenX, screenY). Nothing when the control's parent is no container with a visible panel.
void PaintEnclosingPanel(HWND control, HDC image, int screenX, int screenY);
