#pragma once
// lumora-cli from its arguments (after the program name, UTF-8) to its exit code. The platform entries
// (cli_entry_*.cpp) only gather the arguments.
#include <string>
#include <vector>

int CliMain(const std::vector<std::string>& args);
