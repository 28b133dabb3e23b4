/*
 * Passes the arguments after the program name to CliMain and returns its exit code.
 */
#include "cli/cli_main.h"

int main(int argc, char** argv) { return CliMain(std::vector<std::string>(argv + 1, argv + argc)); }
