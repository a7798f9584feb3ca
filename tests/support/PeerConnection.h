#pragma once

#include <cstddef>
#include <string_view>

#include "StopSignal.h"
#include "TlsContext.h"
#include "UniqueFd.h"

namespace varkel::test {

// One accepted connection, plain or TLS. Every wait polls the socket together
// with the owner's stop signal, so a stop never hangs on a quiet peer.
class PeerConnection {
 public:
  // `tls` may be null for plain TCP; `fd` must be non-blocking.
  PeerConnection(UniqueFd fd, const TlsContext* tls, const StopSignal& stop);
  PeerConnection(const PeerConnection&) = delete;
  PeerConnection& operator=(const PeerConnection&) = delete;

  // TLS handshake (nothing to do for plain TCP); false on failure or stop.
  bool Handshake(int timeoutMs);
  // Reads up to `len` bytes: the count, 0 at end of stream, -1 on error, stop
  // or when `timeoutMs` (-1: none) passes without data.
  long Read(char* buf, size_t len, int timeoutMs = -1);
  bool WriteAll(std::string_view data);
  // Orderly end: close_notify for TLS, FIN, then a short drain of whatever the
  // peer still sends so the reply is not lost to a reset.
  void Finish();

  const StopSignal& stop() const { return stop_; }

 private:
  enum class Wait { kReady, kStopped, kTimeout, kError };
  Wait WaitFor(short events, int timeoutMs);

  UniqueFd fd_;
  TlsContext::Session ssl_;
  const StopSignal& stop_;
  bool failed_ = false;
};

}  // namespace varkel::test
