/*
 * Copies a resource out of the executable's mapped image, so the caller owns the bytes and nothing
 * needs unlocking or freeing.
 */
#include "app/app_images.h"

#include <windows.h>

std::string ResourceBytes(int id) {
  HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (!resource) return {};
  HGLOBAL loaded = LoadResource(nullptr, resource);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return {};
  return std::string(static_cast<const char*>(bytes), SizeofResource(nullptr, resource));
}
