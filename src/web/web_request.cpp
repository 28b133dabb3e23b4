/*
 * Works out what one HTTP request sends and what its response means, without touching the network.
 * A WebRequest works directly on the caller's strings, or on its own where none were given, so
 * those strings must outlive it. The getters supply the values the handles are opened with;
 * PrepareSend then completes headers and body in place, and has to run before HeaderBlock and Body
 * are read for sending. Finish writes the response's results back through the same references.
 */
#include "web/web_request.h"

#include <vector>

#include "web/charset.h"
#include "web/cookies.h"
#include "web/gbk_text.h"
#include "web/text_between.h"
#include "web/url_parts.h"

const char kDefaultUserAgent[] =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; QZ7RW; .NET CLR 2.0.50727; .NET CLR 3.0.04506.648; "
    ".NET CLR 3.5.21022)";

std::string RequestVerb(int method) { return method == 1 ? "POST" : "GET"; }

std::string RequestUserAgent(const std::string& headers) {
  const std::string marker = "User-Agent:";
  const int at = FindInText(headers, marker, 1, true);
  if (at == -1) return kDefaultUserAgent;
  // The value runs to the end of its own line; the last line has no "\r\n" after it.
  const std::string rest = MidText(headers, at + static_cast<int>(marker.size()), static_cast<int>(headers.size()));
  const int lineEnd = FindInText(rest, "\r\n");
  // lineEnd is the position of "\r", so one byte less stops just before it. A "User-Agent:" line
  // with no value gives an empty agent, not the default one.
  return TrimText(lineEnd == -1 ? rest : LeftText(rest, lineEnd - 1));
}

uint32_t RequestFlags(const std::string& url, bool cookiesGiven, bool noRedirect) {
  uint32_t flags = kFlagReload | kFlagNeedFile;
  if (cookiesGiven) flags |= kFlagNoCookies;
  if (noRedirect) flags |= kFlagNoAutoRedirect;
  // For a plain address the flag lets WinINet follow a redirect from http to https by itself.
  flags |= AsciiLower(LeftText(url, 5)) == "https" ? kFlagSecure : kFlagIgnoreRedirectToHttps;
  return flags;
}

void AddDefaultHeaders(std::string& headers, const std::string& url, const std::string& cookies) {
  // Only this line has to handle an empty block: after it `headers` holds at least a Referer, so
  // the lines below can begin with "\r\n".
  if (FindInText(headers, "Referer:") == -1) headers += (headers.empty() ? "Referer: " : "\r\nReferer: ") + url;
  if (FindInText(headers, "Accept:") == -1) headers += "\r\nAccept: */*";
  if (FindInText(headers, "Accept-Language:") == -1) headers += "\r\nAccept-Language: zh-cn";
  if (FindInText(headers, "Content-Type:") == -1) headers += "\r\nContent-Type: application/x-www-form-urlencoded";
  if (!cookies.empty()) headers += "\r\nCookie: " + cookies;
}

HeaderScan ScanResponseHeaders(const std::string& rawHeaders) {
  HeaderScan scan;
  for (const std::string& line : SplitText(rawHeaders, "\r\n")) {
    if (FindInText(line, "Location:") != -1) scan.location = ValueAfterColon(line);
    if (FindInText(line, "Set-Cookie") != -1) scan.newCookies += TrimText(TextBetween(line, "Set-Cookie:", ";")) + "; ";
  }
  // Drops the joiner after the last cookie: "a=1; b=2; " is 10 bytes long and keeps 8.
  scan.newCookies = LeftText(scan.newCookies, static_cast<int>(scan.newCookies.size()) - 2);
  return scan;
}

bool BodyIsUtf8(const std::string& body, const std::string& rawHeaders) {
  // The body is searched as bytes: a UTF-8 page is no GBK text, so a character-wise search could step over it.
  const size_t at = body.find("utf-8");
  // `at` counts from 0, so 498 is the last offset that passes.
  if (at != std::string::npos && at + 1 < 500) return true;
  return FindInText(rawHeaders, "utf-8", 1, true) != -1;
}

// A null pointer falls back to a local string, so the other methods need no null checks. The
// references may point into the object itself, so a member-wise copy would still use the
// original's strings.
WebRequest::WebRequest(const std::string& url, const FetchOptions& options)
    : url_(url),
      method_(options.method.value_or(0)),
      postText_(options.postText.value_or(std::string())),
      cookiesGiven_(options.cookies != nullptr),
      noRedirect_(options.noRedirect.value_or(false)),
      proxy_(options.proxy),
      timeoutMs_(options.timeoutMs),
      cookies_(options.cookies ? *options.cookies : localCookies_),
      newCookies_(options.newCookies ? *options.newCookies : localNewCookies_),
      headers_(options.headers ? *options.headers : localHeaders_),
      redirectOrHeaders_(options.redirectOrHeaders ? *options.redirectOrHeaders : localRedirect_),
      postBytes_(options.postBytes ? *options.postBytes : localPostBytes_),
      rawHeaders_(options.rawHeaders ? *options.rawHeaders : localRawHeaders_) {}

std::string WebRequest::Host() const { return UrlHost(url_); }
int WebRequest::Port() const { return UrlPort(url_); }
std::string WebRequest::Path() const { return UrlPath(url_); }

void WebRequest::PrepareSend() {
  AddDefaultHeaders(headers_, url_, cookies_);
  // Body reads only postBytes_, so the text must be copied there; bytes the caller supplied take
  // precedence.
  if (SendsBody() && postBytes_.empty()) postBytes_ = postText_;
}

std::string WebRequest::Finish(const std::string& rawHeaders, std::string body, bool asText) {
  rawHeaders_ = rawHeaders;
  HeaderScan scan = ScanResponseHeaders(rawHeaders_);
  if (scan.location) redirectOrHeaders_ = *scan.location;
  newCookies_ = scan.newCookies;
  // Must follow the assignment above, because the merge works on the cookies of this response.
  if (cookiesGiven_) MergeCookies(cookies_, newCookies_);
  // Tested after Location is stored, so the raw block never replaces a redirect target, nor a
  // value the caller's variable already held.
  if (redirectOrHeaders_.empty()) redirectOrHeaders_ = rawHeaders_;
  // Leaves only after the out arguments are filled, so byte fetches report headers and cookies
  // too, while their zero bytes survive.
  if (!asText) return body;
  if (BodyIsUtf8(body, rawHeaders_)) body = ConvertCharset(body);
  const size_t zero = body.find('\0');
  if (zero != std::string::npos) body.resize(zero);
  return body;
}
