#include "cli/message_text.h"

#include "cli/console_output.h"
#include "output/list_text.h"
#include "web/charset.h"

std::string MessageText(const std::string& utf8) { return ConvertCharset(utf8); }

void SayLine(const std::string& utf8) { WriteMessageLine(kProgramPrefix + MessageText(utf8)); }

std::string MessageSiteText(const std::string& gbk) { return GbkFromCodePoints(DecodedText(gbk), "?"); }
