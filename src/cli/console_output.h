#pragma once
// Where lumora-cli writes: the list on standard output as exact bytes, messages on standard error in the
// user's terminal encoding (UTF-8 on Linux; on Windows the console's own characters through the wide console
// API, or its code page when standard error is redirected).
#include <string>
#include <vector>

bool StandardErrorIsTerminal();

// One message line from GBK text (ASCII is GBK too); the line end is added. Written above the status lines.
void WriteMessageLine(const std::string& gbkText);

// Whether standard error is a terminal that takes cursor sequences (ESC [ n A, ESC [ J); on Windows this turns
// them on for the console.
bool StandardErrorTakesSequences();
// The terminal's width in columns (80 when unknown).
int StandardErrorColumns();
// Lines kept at the foot of a terminal's standard error (the download progress), redrawn in place by each
// call; message lines are written above them. Empty: none. Only where StandardErrorTakesSequences().
void ShowStatusLines(const std::vector<std::string>& gbkLines);

// The platform's part: text for standard error as it is ("\n" line ends), GBK.
void WriteErrorText(const std::string& gbkText);

// The bytes unchanged; false when they could not all be written.
bool WriteStandardOutput(const std::string& bytes);
