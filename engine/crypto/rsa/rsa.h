// RSA with moduli of up to 4096 bits, through the cipher operations.
#pragma once

#include "engine/crypto/cipher/cipher.h"

namespace zentor {

// The forms of a key. A private key also serves wherever a public one is wanted.
extern const KeyInfoRecord ctKeyInfoRSAPublic;      // RsaPublicKey
extern const KeyInfoRecord ctKeyInfoRSAPrivate;     // RsaPrivateKey
extern const KeyInfoRecord ctKeyInfoRSAPublicBER;   // A CT_ITEM with an X.509 SubjectPublicKeyInfo.
extern const KeyInfoRecord ctKeyInfoRSAPrivateBER;  // A CT_ITEM with a PKCS #8 PrivateKeyInfo.

// A private key as the eight numbers of PKCS #1.
struct RsaTwoPrimeKey {
  CT_ITEM modulus;
  CT_ITEM public_exponent;
  CT_ITEM private_exponent;
  CT_ITEM prime1;
  CT_ITEM prime2;
  CT_ITEM exponent1;
  CT_ITEM exponent2;
  CT_ITEM coefficient;
};

// Both results view the bytes of the argument. A key with another number of primes has no two-prime form.
RsaPrivateKey FromTwoPrimeKey(const RsaTwoPrimeKey& key);
CtError ToTwoPrimeKey(const RsaPrivateKey& key, RsaTwoPrimeKey& two_prime);

// The bare operation, on blocks as long as the modulus and below it. No value.
extern const CT_INFO_RECORD ctInfoRSAPublic;
extern const CT_INFO_RECORD ctInfoRSAPrivate;

// One block of PKCS #1 v1.5, with a message 11 bytes shorter than the modulus at most. What either encrypts,
// the other decrypts; encrypting with the public key needs a generator. No value.
extern const CT_INFO_RECORD ctInfoRSAPKCS1Public;
extern const CT_INFO_RECORD ctInfoRSAPKCS1Private;

// One block of OAEP with SHA-1, with a message 42 bytes shorter than the modulus at most. The first only
// encrypts, and needs a generator; the second only decrypts. The value is OaepParameters, or none.
extern const CT_INFO_RECORD ctInfoRSAOAEPPublic;
extern const CT_INFO_RECORD ctInfoRSAOAEPPrivate;
// ctInfoRSAOAEPPrivate, with its parameters as a CT_ITEM that holds an AlgorithmIdentifier.
extern const CT_INFO_RECORD ctInfoRSAOAEPBER;

inline constexpr size_t kPkcs1Overhead = 11;
inline constexpr size_t kOaepOverhead = 42;

extern const CipherMethods ctMethodRSAPrivateBlinded;
extern const CipherMethods ctMethodRSAPrivate;
extern const CipherMethods ctMethodRSAPublic;

}  // namespace zentor
