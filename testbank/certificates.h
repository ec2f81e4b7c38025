#pragma once

#include <memory>
#include <string>

#include <openssl/types.h>

namespace zentor::testbank {

// A certificate authority made for one run, and the server certificate that it has signed.
struct Certificates {
  using Key = std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)>;
  using Certificate = std::unique_ptr<X509, void (*)(X509*)>;

  // The ciphers of old servers need an RSA key.
  enum class ServerKey : bool { kEc, kRsa };

  // `names` are the server's, as in "DNS:localhost,IP:127.0.0.1". A server certificate that is not valid yet
  // becomes so tomorrow.
  static Certificates Make(const std::string& names, ServerKey server_key = ServerKey::kEc,
                           bool valid_yet = true);

  std::string authority_pem;
  Key server_key;
  Certificate server_certificate;
};

}  // namespace zentor::testbank
