#pragma once
// Which run an address in UrlBox starts.
#include <string>

enum class AddressKind { kSingleVideo, kPlaylist, kFanClub, kUnknown };

// Tests, in this order, whether the address contains "video", "playlist" or "fanclub/mv-all" (case-sensitive,
// matches start only on character boundaries), so an address with both "video" and "playlist" is a video.
AddressKind ClassifyAddress(const std::string& address);
