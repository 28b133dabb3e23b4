// The console entry: the wide arguments as UTF-8, like the native build's.
#include <windows.h>

#include <cwchar>

#include "cli/cli_main.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const int length = static_cast<int>(std::wcslen(argv[i]));
    const int needed = WideCharToMultiByte(CP_UTF8, 0, argv[i], length, nullptr, 0, nullptr, nullptr);
    std::string arg(static_cast<size_t>(needed > 0 ? needed : 0), '\0');
    if (needed > 0) WideCharToMultiByte(CP_UTF8, 0, argv[i], length, &arg[0], needed, nullptr, nullptr);
    args.push_back(arg);
  }
  return CliMain(args);
}
