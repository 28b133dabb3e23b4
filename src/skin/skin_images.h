#pragma once
// The images the skin engine carries, embedded in the program as RCDATA resources (PNG bytes).
#include <string>

#include "image/resource_bytes.h"

enum class SkinImage {
  kCheckStrip,
  kHelpGlyph,
  kMenuGlyph,
  kMinimizeGlyph,
  kMaximizeGlyph,
  kRestoreGlyph,
  kCloseGlyph,
  kCheckGlyph,
  kArrowUp,
  kArrowDown,
  kArrowLeft,
  kArrowRight,
  kWhiteGlow,
  kBlueGlow,
  kGreyShade,
  kGreenSquare,
  kDropTriangle,
};

// The image's encoded bytes, read from the program's resources; empty when the resource is missing.
std::string SkinImageBytes(SkinImage image);
