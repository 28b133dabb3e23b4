#pragma once
// lumora-cli's downloads over the platform's HTTP stack (libcurl natively, WinINet in lumora-cli.exe): the
// engine's Transfer with the command line's time-outs and proxy, and a way to end every transfer at once.
#include <memory>

#include "cli/proxy_rule.h"
#include "download/transfer.h"

struct CliTransferSettings {
  int timeoutSeconds = 0;  // the longest wait to connect or for the next byte; 0: 15 s to connect, 30 s a byte
  ProxyRule proxy;
  int connections = 3;  // files at once: the connections kept open for reuse
};

class CliTransfer : public Transfer {
 public:
  // Every Get in flight ends at once (kStopped), and so does every later one.
  virtual void Abandon() = 0;
};

std::unique_ptr<CliTransfer> MakeCliTransfer(const CliTransferSettings& settings);
