#pragma once
// Wide text handed to a caller's buffer (a list view's cell or tip, a dialog's file name): cut to fit, never
// between the two halves of a surrogate pair, so a character beyond U+FFFF is shown whole or not at all.
#include <cstddef>
#include <string>

// How many units of `text`, at most `units`, end at a character boundary.
size_t WholeCharacterUnits(const std::wstring& text, size_t units);

// As much of `text` as fits in `capacity` units with its terminating zero; nothing when capacity is 0.
void CopyToWideBuffer(const std::wstring& text, wchar_t* buffer, size_t capacity);
