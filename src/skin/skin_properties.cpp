#include "skin/skin_properties.h"

#include <array>
#include <cstring>
#include <iterator>
#include <mutex>
#include <unordered_map>

namespace {

constexpr size_t kNameCount = std::size(kSkinPropertyNames);

using Values = std::array<INT_PTR, kNameCount>;

struct PropertyTable {
  std::mutex mutex;
  std::unordered_map<HWND, Values> windows;
};

PropertyTable& Table() {
  static PropertyTable table;
  return table;
}

// The name's place in the list; kNameCount for a name not in it. The engine passes the list's own constants,
// which the pointer comparison finds.
size_t SlotOf(const char* name) {
  for (size_t i = 0; i < kNameCount; ++i) {
    if (kSkinPropertyNames[i] == name || std::strcmp(kSkinPropertyNames[i], name) == 0) return i;
  }
  return kNameCount;
}

}  // namespace

void SetIntProp(HWND window, const char* name, INT_PTR value) {
  SetPropA(window, name, reinterpret_cast<HANDLE>(value));
  const size_t slot = SlotOf(name);
  if (slot == kNameCount || !IsWindow(window)) return;
  PropertyTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.windows[window][slot] = value;  // a new window's values start at 0
}

INT_PTR GetIntProp(HWND window, const char* name) {
  const size_t slot = SlotOf(name);
  if (slot == kNameCount) return reinterpret_cast<INT_PTR>(GetPropA(window, name));
  PropertyTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  const auto found = table.windows.find(window);
  return found != table.windows.end() ? found->second[slot] : 0;
}

void RemoveSkinProperties(HWND window) {
  for (const char* name : kSkinPropertyNames) RemovePropA(window, name);
  PropertyTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.windows.erase(window);
}
