#pragma once
// The program's embedded images are RCDATA resources of the program file.
#include <string>

// The bytes of RCDATA resource `id` of the program file; empty when there is none.
std::string ResourceBytes(int id);
