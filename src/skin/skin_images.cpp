/*
 * Maps an image's enum value to a resource id and reads that resource's bytes.
 */
#include "skin/skin_images.h"

#include <windows.h>

#include "../../assets/skin_resources.h"

std::string SkinImageBytes(SkinImage image) {
  // The enum value is the subscript, so both lists must keep the same order.
  static const int kIds[] = {
      IDR_SKIN_CHECK_STRIP,  IDR_SKIN_HELP,          IDR_SKIN_MENU,       IDR_SKIN_MINIMIZE,  IDR_SKIN_MAXIMIZE,
      IDR_SKIN_RESTORE,      IDR_SKIN_CLOSE,         IDR_SKIN_CHECK,      IDR_SKIN_ARROW_UP,  IDR_SKIN_ARROW_DOWN,
      IDR_SKIN_ARROW_LEFT,   IDR_SKIN_ARROW_RIGHT,   IDR_SKIN_GLOW_WHITE, IDR_SKIN_GLOW_BLUE, IDR_SKIN_SHADE_GREY,
      IDR_SKIN_GREEN_SQUARE, IDR_SKIN_DROP_TRIANGLE,
  };
  return ResourceBytes(kIds[static_cast<int>(image)]);
}
