#include "cli/message_text.h"

#include "output/list_text.h"
#include "web/charset.h"

std::string MessageText(const std::string& utf8) { return ConvertCharset(utf8); }

std::string MessageSiteText(const std::string& gbk) { return GbkFromCodePoints(DecodedText(gbk), "?"); }
