#pragma once
// Which of a video's quality levels become rows, as -q, --best, --worst and --all-qualities ask.
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "resolve/video_row.h"

// `levels` are every level of one video, in the service's order. For kNamed: the first of `names` (UTF-8)
// that a level is called, ASCII case ignored, and the first level of that name; nothing when the video has
// none of them. `wholeVideo`: the address was the video's own page, where the default is every level.
std::vector<VideoRow> PickQualities(const std::vector<VideoRow>& levels, QualityRule rule,
                                    const std::vector<std::string>& names, bool wholeVideo);
