/*
 * Makes a self-signed authority and a server certificate signed by it, with new keys on each call.
 * The authority comes first, since its name and key go into the server's certificate. The caller
 * gets the authority as PEM text for clients to trust, and the server's key and certificate as
 * OpenSSL objects. The authority's private key is freed when Make returns, so nothing more can be
 * issued under it.
 */
#include "testbank/certificates.h"

#include <unistd.h>

#include <initializer_list>
#include <string>
#include <utility>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "platform/os/bytes.h"
#include "platform/os/fatal.h"

namespace zentor::testbank {
namespace {

// Wide enough for tests that move the clock.
constexpr long kValidSeconds = 10L * 365 * 24 * 60 * 60;
// A certificate that is not yet valid becomes so in a day.
constexpr long kNotYetValidSeconds = 24L * 60 * 60;

struct Extension {
  int id;
  const char* value;
};

void Require(bool succeeded) {
  if (!succeeded) Fatal("OpenSSL cannot make the certificates");
}

Certificates::Key NewKey(Certificates::ServerKey kind = Certificates::ServerKey::kEc) {
  // The key size travels through variadic arguments, where OpenSSL reads a size_t, so a plain int
  // would have the wrong type.
  constexpr size_t kRsaBits = 2048;
  Certificates::Key key(kind == Certificates::ServerKey::kRsa
                            ? EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", kRsaBits)
                            : EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"),
                        &EVP_PKEY_free);
  Require(key != nullptr);
  return key;
}

// Without an issuer, the certificate is its own.
Certificates::Certificate Issue(std::string_view name, EVP_PKEY& key, X509* issuer, EVP_PKEY& issuer_key,
                                std::initializer_list<Extension> extensions,
                                long valid_from = -kValidSeconds) {
  Certificates::Certificate owner(X509_new(), &X509_free);
  X509* const certificate = owner.get();
  // The subject is set before the issuer, because a self-signed certificate copies its issuer from
  // its own subject. Serial numbers 1 and 2 keep the two certificates under one issuer apart.
  // Times are offsets from now, so the default runs from ten years ago to ten years ahead.
  Require(certificate != nullptr && X509_set_version(certificate, X509_VERSION_3) == 1 &&
          ASN1_INTEGER_set(X509_get_serialNumber(certificate), issuer != nullptr ? 2 : 1) == 1 &&
          X509_gmtime_adj(X509_getm_notBefore(certificate), valid_from) != nullptr &&
          X509_gmtime_adj(X509_getm_notAfter(certificate), kValidSeconds) != nullptr &&
          X509_set_pubkey(certificate, &key) == 1 &&
          X509_NAME_add_entry_by_NID(X509_get_subject_name(certificate), NID_commonName, MBSTRING_ASC,
                                     AsBytes(name).data(), static_cast<int>(name.size()), -1, 0) == 1 &&
          X509_set_issuer_name(certificate,
                               X509_get_subject_name(issuer != nullptr ? issuer : certificate)) == 1);
  for (const Extension& extension : extensions) {
    const std::unique_ptr<X509_EXTENSION, void (*)(X509_EXTENSION*)> made(
        X509V3_EXT_conf_nid(nullptr, nullptr, extension.id, extension.value), &X509_EXTENSION_free);
    // X509_add_ext adds a copy, so `made` still frees its own.
    Require(made && X509_add_ext(certificate, made.get(), -1) == 1);
  }
  // Signing comes last because the signature covers all the fields above. It returns the
  // signature's size, hence the test for more than 0.
  Require(X509_sign(certificate, &issuer_key, EVP_sha256()) > 0);
  return owner;
}

std::string ToPem(X509& certificate) {
  const std::unique_ptr<BIO, int (*)(BIO*)> memory(BIO_new(BIO_s_mem()), &BIO_free);
  Require(memory && PEM_write_bio_X509(memory.get(), &certificate) == 1);
  // The text gets its full size first, so that BIO_read can write straight into it.
  std::string pem(BIO_ctrl_pending(memory.get()), '\0');
  BIO_read(memory.get(), pem.data(), static_cast<int>(pem.size()));
  return pem;
}

}  // namespace

Certificates Certificates::Make(const std::string& names, ServerKey server_key, bool valid_yet) {
  const Key authority_key = NewKey();
  // Each bank's authority has a name of its own, so that a client may trust several banks at once.
  const std::string authority_name = "Zentor test bank authority " + std::to_string(getpid());
  const Certificate authority =
      Issue(authority_name, *authority_key, nullptr, *authority_key,
            {{NID_basic_constraints, "critical,CA:TRUE"}, {NID_key_usage, "critical,keyCertSign"}});
  // `names` is in OpenSSL's subjectAltName form, such as "DNS:localhost". `valid_yet` affects this
  // certificate alone.
  Key key = NewKey(server_key);
  Certificate certificate = Issue("Zentor test bank", *key, authority.get(), *authority_key,
                                  {{NID_subject_alt_name, names.c_str()}, {NID_ext_key_usage, "serverAuth"}},
                                  valid_yet ? -kValidSeconds : kNotYetValidSeconds);
  return {ToPem(*authority), std::move(key), std::move(certificate)};
}

}  // namespace zentor::testbank
