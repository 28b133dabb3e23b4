#pragma once
// The about window's text (GBK, lines separated by "\r\n"): title line, feature list, feedback and rights.
extern const char kAboutText[];
