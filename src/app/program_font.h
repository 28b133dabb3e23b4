#pragma once
// The program's own typeface for the texts it draws or sets itself (status line, plain-look title, menus):
// "微软雅黑" in the GB2312 character set, so Chinese shows on a Windows of any system language.
#include <windows.h>

// A new font of that face with the given character height in pixels and weight; the caller owns it.
HFONT CreateProgramFont(int pixelHeight, int weight);
