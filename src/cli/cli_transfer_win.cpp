// lumora-cli.exe downloads through the window's own WinINet transfer, with the command line's time-outs and
// proxy. Abandon ends each Get in flight at its next chunk (a stalled one at the receive time-out) and every
// later Get at once.
#include <atomic>

#include "cli/cli_transfer.h"
#include "download/transfer_wininet.h"

namespace {

// As the fetcher: 15 s to connect, 30 s without a byte, unless --timeout says otherwise.
constexpr uint32_t kConnectTimeoutMs = 15000;
constexpr uint32_t kReceiveTimeoutMs = 30000;

// Passes everything on until the run is abandoned.
class AbandonableReceiver : public TransferReceiver {
 public:
  AbandonableReceiver(TransferReceiver& receiver, const std::atomic<bool>& abandoned)
      : receiver_(receiver), abandoned_(abandoned) {}
  bool OnReply(const TransferReply& reply) override { return !abandoned_ && receiver_.OnReply(reply); }
  bool OnBody(const char* data, size_t size) override { return !abandoned_ && receiver_.OnBody(data, size); }

 private:
  TransferReceiver& receiver_;
  const std::atomic<bool>& abandoned_;
};

class WinInetCliTransfer : public CliTransfer {
 public:
  explicit WinInetCliTransfer(const CliTransferSettings& settings) {
    WinInetTransferSettings wininet;
    const uint32_t timeoutMs = static_cast<uint32_t>(settings.timeoutSeconds) * 1000;
    wininet.connectTimeoutMs = timeoutMs ? timeoutMs : kConnectTimeoutMs;
    wininet.receiveTimeoutMs = timeoutMs ? timeoutMs : kReceiveTimeoutMs;
    const ProxyRule proxy = settings.proxy;
    wininet.proxyFor = [proxy](const std::string& url) { return ProxyFor(proxy, url); };
    transfer_ = MakeWinInetTransfer(wininet);
  }

  TransferEnd Get(const TransferRequest& request, TransferReceiver& receiver) override {
    if (abandoned_) return TransferEnd::kStopped;
    AbandonableReceiver guarded(receiver, abandoned_);
    const TransferEnd end = transfer_->Get(request, guarded);
    return abandoned_ ? TransferEnd::kStopped : end;
  }

  void Abandon() override { abandoned_ = true; }

 private:
  std::unique_ptr<Transfer> transfer_;
  std::atomic<bool> abandoned_{false};
};

}  // namespace

std::unique_ptr<CliTransfer> MakeCliTransfer(const CliTransferSettings& settings) {
  return std::make_unique<WinInetCliTransfer>(settings);
}
