/*
 * Sorts an address into a kind of run by searching it for each marker of a fixed table in turn;
 * the first hit decides, and no hit gives kUnknown.
 */
#include "resolve/address_kind.h"

#include "web/gbk_text.h"

namespace {

struct AddressMarker {
  const char* text;
  AddressKind kind;
};

// The order is the order of the tests.
constexpr AddressMarker kAddressMarkers[] = {
    {"video", AddressKind::kSingleVideo},
    {"playlist", AddressKind::kPlaylist},
    {"fanclub/mv-all", AddressKind::kFanClub},
};

}  // namespace

AddressKind ClassifyAddress(const std::string& address) {
  for (const AddressMarker& marker : kAddressMarkers) {
    if (FindInText(address, marker.text) > 0) return marker.kind;
  }
  return AddressKind::kUnknown;
}
