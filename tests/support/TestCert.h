#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace varkel::test {

// A self-signed certificate made at run time, in memory: EC P-256 key,
// CN 127.0.0.1, subjectAltName IP 127.0.0.1 and DNS localhost, valid from an
// hour ago for two days. Nothing trusts it unless a test hands it over.
class TestCert {
 public:
  TestCert();  // throws std::runtime_error when OpenSSL fails

  X509* certificate() const { return cert_.get(); }
  EVP_PKEY* key() const { return key_.get(); }

  std::string CertificatePem() const;
  std::string PrivateKeyPem() const;
  // Writes the certificate as PEM; false when the file cannot be written.
  bool WriteCertificatePem(const std::string& path) const;

 private:
  struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
  };
  struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
  };
  std::unique_ptr<EVP_PKEY, KeyFree> key_;
  std::unique_ptr<X509, CertFree> cert_;
};

}  // namespace varkel::test
