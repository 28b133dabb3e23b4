#pragma once
// Resource ids of the skin engine's images (RCDATA, PNG bytes). The skin engine owns 200-299; the program's
// own images live in 100-199.
#define IDR_SKIN_CHECK_STRIP 200
#define IDR_SKIN_HELP 201
#define IDR_SKIN_MENU 202
#define IDR_SKIN_MINIMIZE 203
#define IDR_SKIN_MAXIMIZE 204
#define IDR_SKIN_RESTORE 205
#define IDR_SKIN_CLOSE 206
#define IDR_SKIN_CHECK 207
#define IDR_SKIN_ARROW_UP 208
#define IDR_SKIN_ARROW_DOWN 209
#define IDR_SKIN_ARROW_LEFT 210
#define IDR_SKIN_ARROW_RIGHT 211
#define IDR_SKIN_GLOW_WHITE 212
#define IDR_SKIN_GLOW_BLUE 213
#define IDR_SKIN_SHADE_GREY 214
#define IDR_SKIN_GREEN_SQUARE 215
#define IDR_SKIN_DROP_TRIANGLE 216
