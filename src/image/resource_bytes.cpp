/*
 * Copies an RCDATA resource of the running executable into a string, empty when a lookup step
 * fails.
 */
#include "image/resource_bytes.h"

#include <windows.h>

std::string ResourceBytes(int id) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (resource == nullptr) return {};
  HGLOBAL loaded = LoadResource(module, resource);
  const DWORD size = SizeofResource(module, resource);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (data == nullptr || size == 0) return {};
  // The length is passed explicitly, so zero bytes inside are kept.
  return std::string(static_cast<const char*>(data), size);
}
