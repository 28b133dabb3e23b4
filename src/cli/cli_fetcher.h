#pragma once
// lumora-cli's requests: the program's own request (verb, header lines and their order, user agent) over the
// platform's HTTP stack, safe on several threads at once, telling what came back or why nothing did.
#include <memory>
#include <string>

#include "cli/proxy_rule.h"

struct FetcherSettings {
  int transfers = 1;       // at most this many requests on the wire at once
  int timeoutSeconds = 0;  // the longest wait to connect or for the next byte; 0: 15 s to connect, 30 s a byte
  std::string userAgent;   // empty: the program's own
  ProxyRule proxy;
};

struct CliReply {
  std::string body;  // as PageFetcher gives it: GBK text, or the bytes as received
  int status = 0;    // the HTTP status of the reply; 0 when none came
  // Why no reply came: "timed out", "connection refused", "unknown host", "connection dropped", ...
  std::string failure;
  bool mayPass = false;  // the failure is one that asking again may get past
};

class CliFetcher {
 public:
  virtual ~CliFetcher() = default;
  virtual CliReply Fetch(const std::string& url, bool asText) = 0;
  // Every request in flight ends at once without a reply, and so does every later one.
  virtual void Abandon() = 0;
};

std::unique_ptr<CliFetcher> MakeCliFetcher(const FetcherSettings& settings);
