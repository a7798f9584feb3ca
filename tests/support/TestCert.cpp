/*
 * Builds a self-signed X.509 certificate in memory and exports it and its key as PEM. The
 * constructor generates the key, fills in serial, validity, public key and names, adds the
 * extensions and signs last, because the signature covers the fields set before it. Check turns a
 * failed OpenSSL step into an exception.
 */
#include "TestCert.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <stdexcept>

namespace varkel::test {

namespace {

struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

std::string BioText(BIO* bio) {
  char* data = nullptr;
  // The pointer leads into the BIO's own buffer, so the text is copied out before the caller's
  // BioPtr frees it.
  const long len = BIO_get_mem_data(bio, &data);
  return len > 0 && data != nullptr ? std::string(data, static_cast<size_t>(len)) : std::string();
}

void AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The certificate is passed as both issuer and subject, as it signs itself.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "extension");
  const int ok = X509_add_ext(cert, ext, -1);
  // X509_add_ext stores a copy, so the extension is freed here, before the Check that may throw.
  X509_EXTENSION_free(ext);
  Check(ok == 1, "add extension");
}

}  // namespace

TestCert::TestCert() : key_(EVP_EC_gen("P-256")), cert_(X509_new()) {
  Check(key_ != nullptr, "key generation");
  Check(cert_ != nullptr, "X509_new");
  X509* c = cert_.get();
  // The version field counts from zero: 2 means X.509 v3, which extensions require.
  Check(X509_set_version(c, 2) == 1, "version");

  // A random serial, so two runs never present the same issuer+serial pair.
  unsigned char serial[16];
  Check(RAND_bytes(serial, sizeof serial) == 1, "serial");
  // With the top bit clear the serial fits in 16 bytes; otherwise DER would add a leading zero
  // byte to keep it positive.
  serial[0] &= 0x7f;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  Check(bn != nullptr, "serial");
  // Writes into the serial the certificate already owns, so asn must not be freed.
  ASN1_INTEGER* asn = BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(c));
  BN_free(bn);
  Check(asn != nullptr, "serial");

  Check(X509_gmtime_adj(X509_getm_notBefore(c), -3600) != nullptr, "notBefore");
  Check(X509_gmtime_adj(X509_getm_notAfter(c), 2L * 24 * 3600) != nullptr, "notAfter");
  Check(X509_set_pubkey(c, key_.get()) == 1, "pubkey");

  X509_NAME* name = X509_get_subject_name(c);
  Check(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("Simulated camera"), -1, -1, 0) == 1,
        "O");
  Check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                                   -1, -1, 0) == 1,
        "CN");
  Check(X509_set_issuer_name(c, name) == 1, "issuer");

  AddExtension(c, NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(c, NID_key_usage, "critical,digitalSignature,keyCertSign");
  AddExtension(c, NID_ext_key_usage, "serverAuth");
  // The identifier is a hash of the public key, so X509_set_pubkey must have run before this.
  AddExtension(c, NID_subject_key_identifier, "hash");
  AddExtension(c, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");

  Check(X509_sign(c, key_.get(), EVP_sha256()) > 0, "sign");
}

std::string TestCert::CertificatePem() const {
  BioPtr bio(BIO_new(BIO_s_mem()));
  Check(bio != nullptr && PEM_write_bio_X509(bio.get(), cert_.get()) == 1, "PEM");
  return BioText(bio.get());
}

std::string TestCert::PrivateKeyPem() const {
  BioPtr bio(BIO_new(BIO_s_mem()));
  Check(bio != nullptr &&
            PEM_write_bio_PrivateKey(bio.get(), key_.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1,
        "PEM");
  return BioText(bio.get());
}

bool TestCert::WriteCertificatePem(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << CertificatePem();
  // Closing flushes the buffer, so a late write error still shows in the stream state tested next.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace varkel::test
