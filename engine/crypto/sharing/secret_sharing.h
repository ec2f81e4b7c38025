// Shamir's secret sharing, driven through the cipher operations with no key and an empty chooser.
//
// To split, call ctEncryptUpdate with the same secret and a generator once for each share; a share is one
// byte longer than the secret. To join, pass each share to ctDecryptUpdate; ctDecryptFinal gives the secret.
#pragma once

#include "engine/crypto/cipher/cipher.h"

namespace zentor {

// Its value is the ShareCount that is needed to join, from 2 to 255.
extern const CT_INFO_RECORD ctInfoSecretSharing;

}  // namespace zentor
