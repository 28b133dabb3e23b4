#pragma once
// Servers as the command line names them: host[:port], the way --site, --video-host and --proxy take them.
#include <string>

// A host name (letters, digits, "-" and "." in dot-separated labels) or an IPv4 address, then optionally ":"
// and a port from 1 to 65535; nothing else (no scheme, user, path or blank).
bool IsHostPort(const std::string& text);

// Whether two host[:port] texts name the same server: the hosts alike but for ASCII case, a missing port
// counting as `defaultPort`.
bool SameServer(const std::string& a, const std::string& b, int defaultPort);
