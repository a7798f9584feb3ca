#pragma once

#include <openssl/ssl.h>

#include <memory>

#include "TestCert.h"

namespace varkel::test {

// Server-side TLS settings (TLS 1.2 and up) carrying one test certificate.
class TlsContext {
 public:
  explicit TlsContext(const TestCert& cert);  // throws std::runtime_error

  struct SessionFree {
    void operator()(SSL* s) const { SSL_free(s); }
  };
  using Session = std::unique_ptr<SSL, SessionFree>;

  // A new server session for a connected socket; null on failure.
  Session NewSession(int fd) const;
  SSL_CTX* get() const { return ctx_.get(); }

 private:
  struct CtxFree {
    void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
  };
  std::unique_ptr<SSL_CTX, CtxFree> ctx_;
};

}  // namespace varkel::test
