/*
 * Lists the methods that encryption and decryption can choose from, as one table template with an
 * instance for each direction.
 */
#include <array>

#include "engine/crypto/cipher/algorithms.h"
#include "engine/crypto/digest/digest.h"
#include "engine/crypto/rsa/rsa.h"

namespace zentor {
namespace {

// `kDirection` picks the encrypt or decrypt record of each cipher. The digests have a single
// record, which appears in both tables.
template <CT_METHOD CipherMethods::*kDirection>
constexpr std::array kMethods{
    &ctMethodSHA1,
    &ctMethodMD5,
    &(ctMethodRC2CBC.*kDirection),
    &(ctMethodTripleDESCBC.*kDirection),
    &(ctMethodRC4.*kDirection),
    &(ctMethodRC5CBC.*kDirection),
    &(ctMethodAESCBC.*kDirection),
    &(ctMethodRSAPrivateBlinded.*kDirection),
    &(ctMethodRSAPrivate.*kDirection),
    &(ctMethodRSAPublic.*kDirection),
};

}  // namespace

constinit const Chooser ctEncryptChooser = kMethods<&CipherMethods::encrypt>;
constinit const Chooser ctDecryptChooser = kMethods<&CipherMethods::decrypt>;

}  // namespace zentor
