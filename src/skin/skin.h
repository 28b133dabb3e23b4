#pragma once
// What the program calls of the skin engine (the controls layer has its own headers).
#include "skin/caption_buttons.h"
#include "skin/close_effect.h"
#include "skin/colour_themes.h"
#include "skin/skin_engine.h"
#include "skin/skin_window.h"
#include "skin/window_renderer.h"
