#pragma once
// The WinINet calls of this test program, seen through its own import table, held against the rule of
// InternetCloseHandle's documentation: "It is safe to call InternetCloseHandle as long as no API calls are
// being made or will be made using the handle." A handle closed while a call on it is under way, a call made
// on a handle already closed, and a handle closed while one made from it is still open are each a breach.
#include <string>
#include <vector>

namespace wininet_call_log {

// Puts the log in front of the program's WinINet imports, once; gives how many of them it took over (every
// one the program's requests use, or the log sees nothing).
int Install();

// Forgets what was seen: the handles opened before are not followed.
void Start();

// The breaches since Start, one line each.
std::vector<std::string> Breaches();

// The handles opened since Start and not closed yet.
int OpenHandles();

// The next InternetReadFile on a handle opened since Start throws std::bad_alloc instead of reading, as the
// program's own code would when memory runs out between its calls.
void ThrowFromNextRead();

}  // namespace wininet_call_log
