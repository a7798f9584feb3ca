#include "TlsContext.h"

#include <stdexcept>

namespace varkel::test {

TlsContext::TlsContext(const TestCert& cert) : ctx_(SSL_CTX_new(TLS_server_method())) {
  if (!ctx_) throw std::runtime_error("SSL_CTX_new failed");
  SSL_CTX* c = ctx_.get();
  SSL_CTX_set_min_proto_version(c, TLS1_2_VERSION);
  // Writes on non-blocking sockets are retried with a moved buffer.
  SSL_CTX_set_mode(c, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  // A client that hangs up without close_notify just ends the connection.
  SSL_CTX_set_options(c, SSL_OP_IGNORE_UNEXPECTED_EOF);
  if (SSL_CTX_use_certificate(c, cert.certificate()) != 1 || SSL_CTX_use_PrivateKey(c, cert.key()) != 1 ||
      SSL_CTX_check_private_key(c) != 1) {
    throw std::runtime_error("TLS certificate setup failed");
  }
}

TlsContext::Session TlsContext::NewSession(int fd) const {
  Session ssl(SSL_new(ctx_.get()));
  if (!ssl || SSL_set_fd(ssl.get(), fd) != 1) return nullptr;
  SSL_set_accept_state(ssl.get());
  return ssl;
}

}  // namespace varkel::test
