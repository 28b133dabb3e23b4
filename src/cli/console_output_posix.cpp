#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include "cli/console_output.h"
#include "cli/write_all.h"
#include "output/list_text.h"

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void WriteErrorText(const std::string& gbkText) { WriteAll(STDERR_FILENO, Utf8FromText(gbkText)); }

bool StandardErrorTakesSequences() {
  const char* terminal = std::getenv("TERM");
  return StandardErrorIsTerminal() && !(terminal && std::string(terminal) == "dumb");
}

int StandardErrorColumns() {
  winsize size{};
  return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

bool WriteStandardOutput(const std::string& bytes) { return WriteAll(STDOUT_FILENO, bytes); }
