#pragma once
// Which HTTP proxy a request of lumora-cli goes through: --proxy when given, else the environment's usual
// variables as curl and wget read them (http_proxy, https_proxy, all_proxy, no_proxy; the upper-case forms
// but HTTP_PROXY, which a CGI program's environment can be made to hold).
#include <functional>
#include <string>

struct ProxyRule {
  bool given = false;                 // --proxy was given: `httpProxy` is for every request, empty meaning none
  std::string httpProxy, httpsProxy;  // host:port, empty for a direct connection
  std::string noProxy;                // comma-separated hosts and domains that are asked directly; "*": all
};

// The rule from --proxy (`given`, `proxy` as host:port) or from `environment` (getenv's kind of lookup:
// null for a variable that is not set). False, with `error`, for a variable that names no HTTP proxy.
bool ReadProxyRule(bool given, const std::string& proxy, const std::function<const char*(const char*)>& environment,
                   ProxyRule& rule, std::string& error);

// The proxy for `url` as host:port, or empty for a direct connection.
std::string ProxyFor(const ProxyRule& rule, const std::string& url);
