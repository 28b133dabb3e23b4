#pragma once
#include <string>

#include "resolve/run_settings.h"

// Percent-encodes every byte outside the unreserved URL characters (letters, digits, "-", ".", "_", "~"),
// so a video id taken from a page or the clipboard stays one query value; the service decodes the same id.
std::string EncodeQueryValue(const std::string& value);

// The file-info service address for one video id.
std::string ServiceAddress(const RunSettings& settings, const std::string& videoId);

// The video pages' host followed by "/video/": every single-video address of the site holds it.
std::string VideoPageMarker(const RunSettings& settings);
