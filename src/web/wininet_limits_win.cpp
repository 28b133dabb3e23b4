/*
 * Asks WinINet for up to 32 connections per server; concurrent first callers wait until both calls
 * have returned.
 */
#include "web/wininet_limits_win.h"

#include <windows.h>
#include <wininet.h>

#include <mutex>

void RaiseWinInetConnectionLimits() {
  static std::once_flag once;
  std::call_once(once, [] {
    const DWORD limit = 32;
    InternetSetOptionW(nullptr, INTERNET_OPTION_MAX_CONNS_PER_SERVER, const_cast<DWORD*>(&limit), sizeof limit);
    // HTTP/1.0 servers have a separate limit, which the option above leaves alone.
    InternetSetOptionW(nullptr, INTERNET_OPTION_MAX_CONNS_PER_1_0_SERVER, const_cast<DWORD*>(&limit), sizeof limit);
  });
}
