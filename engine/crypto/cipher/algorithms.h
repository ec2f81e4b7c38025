// The symmetric ciphers. Keys are ctKeyInfoItem. An IV that is longer than a block is cut.
#pragma once

#include "engine/crypto/cipher/cipher.h"

namespace zentor {

// AES (FIPS 197) in CBC mode with padding. The value is the IV; keys have 16, 24 or 32 bytes.
extern const CT_INFO_RECORD ctInfoAESCBCPad;
extern const CipherMethods ctMethodAESCBC;

// Three-key triple DES (FIPS 46-3) in CBC mode. The value is the IV; keys have 24 bytes, whose parity is
// ignored.
extern const CT_INFO_RECORD ctInfoTripleDESCBC;
extern const KeyInfoRecord ctKeyInfo24Bytes;
extern const CipherMethods ctMethodTripleDESCBC;

// RC2 (RFC 2268) in CBC mode. The value is Rc2Parameters; keys have 1 to 128 bytes.
extern const CT_INFO_RECORD ctInfoRC2CBC;
extern const CipherMethods ctMethodRC2CBC;

// RC4. It has no value; keys have 1 to 256 bytes. Each message needs a new init.
extern const CT_INFO_RECORD ctInfoRC4;
extern const CipherMethods ctMethodRC4;

// RC5-32 (RFC 2040) in CBC mode, without and with padding. The value is Rc5Parameters; keys have up to 255
// bytes.
extern const CT_INFO_RECORD ctInfoRC5CBC;
extern const CT_INFO_RECORD ctInfoRC5CBCPad;
extern const CipherMethods ctMethodRC5CBC;

// After its final step a CBC cipher starts again from its IV. Setting one of these on it, with a new IV of
// its block size, replaces that IV at the next init or final step.
extern const CT_INFO_RECORD ctInfoNextIV8;
extern const CT_INFO_RECORD ctInfoNextIV16;

}  // namespace zentor
