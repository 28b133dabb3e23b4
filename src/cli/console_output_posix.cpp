#include <unistd.h>

#include "cli/console_output.h"
#include "cli/write_all.h"
#include "output/list_text.h"

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void WriteMessageLine(const std::string& gbkText) { WriteAll(STDERR_FILENO, Utf8FromText(gbkText) + "\n"); }

bool WriteStandardOutput(const std::string& bytes) { return WriteAll(STDOUT_FILENO, bytes); }
