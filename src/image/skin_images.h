#pragma once
// The images the skin engine carries, embedded in the program as RCDATA resources (PNG bytes).
#include <string>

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

// Any RCDATA resource of the program by id; empty when missing.
std::string ResourceBytes(int id);
