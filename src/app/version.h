#pragma once
// The program's name and version as the title bar and the about text show them.
extern const char kProgramTitle[];
