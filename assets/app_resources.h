// Resource ids of the main window's images (ids 100-199; the skin engine's images use 200-299).
// Plain macros because the resource compiler reads this file too.
#pragma once

#define IDR_OPTIONS_BUTTON_IMAGE 101 /* image A: OptionsButton glyph, PNG 30 x 22 */
#define IDR_THEME_BUTTON_IMAGE 102   /* image B: ThemeButton glyph, PNG 30 x 22 */
#define IDR_STATUS_ICON_IMAGE 103    /* image C: StatusIcon, icon file 16 x 16, 256 colours */
#define IDR_URL_BOX_ICON_IMAGE 104   /* image D: UrlBoxIcon, PNG 28 x 28 */
