#include "cli/message_text.h"

#include "cli/console_output.h"
#include "output/list_text.h"
#include "web/charset.h"
#include "web/gb18030.h"

std::string MessageText(const std::string& utf8) { return ConvertCharset(utf8); }

void SayLine(const std::string& utf8) { WriteMessageLine(kProgramPrefix + MessageText(utf8)); }

std::string MessageSiteText(const std::string& text) { return Gb18030FromCodePoints(DecodedText(text)); }
