#pragma once
// The program's images, embedded whole as raw resources (assets/app_resources.h names them).
#include <string>

// The bytes of RCDATA resource `id` of the program file; empty when there is none.
std::string ResourceBytes(int id);
