// The Windows command line asks through the window's own WinINet fetcher, so both send the same requests.
#include "cli/cli_fetcher.h"
#include "resolve/web_page_fetcher.h"

namespace {

class WinInetCliFetcher : public CliFetcher {
 public:
  std::string FetchText(const std::string& url) override { return fetcher_.FetchText(url); }
  std::string FetchBytes(const std::string& url) override { return fetcher_.FetchBytes(url); }
  void Abandon() override { fetcher_.Abandon(); }
  std::string FailureReason(const std::string&) override { return "no reply"; }

 private:
  WebPageFetcher fetcher_;
};

}  // namespace

// The run's thread count bounds the requests in flight; the session needs no limit of its own.
std::unique_ptr<CliFetcher> MakeCliFetcher(int) { return std::make_unique<WinInetCliFetcher>(); }
