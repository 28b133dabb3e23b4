#pragma once
// The download engine's transfer over WinINet, for the program and lumora-cli.exe (transfer_wininet_win.cpp).
// Every call of Get is made on the calling thread from its first WinINet call to its last, and the request's
// handle is closed there: a stop asked for by the receiver takes effect at the next chunk of the body, a stalled
// server ends the call at the receive time-out.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "download/transfer.h"

struct WinInetTransferSettings {
  uint32_t connectTimeoutMs = 15000;
  uint32_t receiveTimeoutMs = 30000;  // the longest wait for the reply and for each further chunk
  // host:port of the HTTP proxy for a URL, empty for none; unset: no proxy for any URL.
  std::function<std::string(const std::string& url)> proxyFor;
};

std::unique_ptr<Transfer> MakeWinInetTransfer(const WinInetTransferSettings& settings = {});
