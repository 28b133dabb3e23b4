#pragma once
#include <string>

#include "resolve/run_settings.h"

class PageFetcher;
class ResultWindow;

// The clipboard run: every line of the clipboard text (a list of video page addresses) resolved in batch
// mode until the first empty line, then "批量任务解析完成！" and a beep. Gives true when the run got that far
// (its caller may then export the list). The text passes through a temporary file of this run's own in the
// run directory, deleted as soon as it has been read back.
bool ImportFromClipboard(ResultWindow& window, PageFetcher& fetcher, RunState& state,
                         const RunSettings& settings = RunSettings());

// The next line of `text` from `offset` (advanced past it): a line ends at a line feed, a carriage return right
// before it is dropped; a Ctrl-Z (byte 26) ends the line and the text; the end of the text gives "".
std::string NextBatchLine(const std::string& text, size_t& offset);
