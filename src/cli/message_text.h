#pragma once
// Texts for lumora-cli's messages, which take the program's own text (console_output.h).
#include <string>

inline constexpr char kProgramPrefix[] = "lumora-cli: ";

// UTF-8 (arguments, file names) as the program's text.
std::string MessageText(const std::string& utf8);

// One message line on standard error: "lumora-cli: " and the UTF-8 text.
void SayLine(const std::string& utf8);

// A text of the site (a title, a quality name) as a reader means it: escapes decoded, every character kept.
std::string MessageSiteText(const std::string& text);
