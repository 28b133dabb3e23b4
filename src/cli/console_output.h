#pragma once
// Where lumora-cli writes: the list on standard output as exact bytes, messages on standard error in the
// user's terminal encoding (UTF-8 on Linux; on Windows the console's own characters through the wide console
// API, or its code page when standard error is redirected).
#include <string>

bool StandardErrorIsTerminal();

// One message line from GBK text (ASCII is GBK too); the line end is added.
void WriteMessageLine(const std::string& gbkText);

// The bytes unchanged; false when they could not all be written.
bool WriteStandardOutput(const std::string& bytes);
