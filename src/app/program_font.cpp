/*
 * Fills a zeroed LOGFONTW and has GDI make a new font from it.
 */
#include "app/program_font.h"

#include <string>

#include "app/main_window_texts.h"
#include "web/wide_text_win.h"

HFONT CreateProgramFont(int pixelHeight, int weight) {
  LOGFONTW font = {};
  font.lfHeight = -pixelHeight;  // negative: the character height, not the cell height
  font.lfWeight = weight;
  font.lfCharSet = GB2312_CHARSET;
  const std::wstring face = WideFromText(kStatusFontName);
  // Copies at most 31 characters, so the zeroed array keeps its terminator.
  face.copy(font.lfFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectW(&font);
}
