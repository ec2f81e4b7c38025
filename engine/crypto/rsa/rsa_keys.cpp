// RSA keys as their numbers, and in the encodings of PKCS #1, PKCS #8 and X.509.
#include <array>
#include <utility>
#include <vector>

#include "engine/crypto/ber/ber_handlers.h"
#include "engine/crypto/ber/ber_structure.h"
#include "engine/crypto/rsa/rsa.h"
#include "engine/crypto/toolkit/hex.h"

namespace zentor {
namespace {

constexpr CT_ITEM kRsaEncryption = "2A864886F70D010101"_hex;  // 1.2.840.113549.1.1.1
constexpr CT_ITEM kX500Rsa = "55080101"_hex;                  // 2.5.8.1.1
constexpr CT_ITEM kNullParameters = "0500"_hex;
constexpr uint16_t kTwoPrimeVersion = 0;
constexpr uint16_t kMultiPrimeVersion = 1;

// Each structure below has its rows, and the fields that they number.

struct PrivateKeyInfo {
  uint16_t version = 0;
  CT_ITEM algorithm;
  CT_ITEM parameters;
  CT_ITEM private_key;

  std::vector<BerField> Fields() { return {{}, &version, &algorithm, &parameters, &private_key}; }
  // The last number in a row is an index into Fields(), whose empty entry 0 stands for rows that
  // bind nothing. The two must change together: a field inserted in the middle shifts the numbers
  // after it. The attributes have no number, so nothing of them reaches the struct.
  static constexpr auto kRows = std::to_array<CT_BER_TEMPLATE_ROW>({
      {kBerSequence},
      {kBerInteger, kAsExpectedShort, 1},
      {kBerSequence},
      {kBerObjectId, kAsItem, 2},
      {CT_BER_ANY | CT_BER_OPTIONAL, {}, 3},
      {CT_BER_END},
      {kBerOctetString, kAsItem, 4},
      {kBerContextTag | CT_BER_CONTAINER | CT_BER_OPTIONAL},  // Attributes.
      {CT_BER_END},
      {CT_BER_END},
  });
};

struct Pkcs1PrivateKey {
  uint16_t version = kTwoPrimeVersion;
  RsaTwoPrimeKey key;
  // The entries of the list one after another, each a whole OtherPrimeInfo; empty for a key of two
  // primes.
  CT_ITEM other_primes;

  std::vector<BerField> Fields() {
    return {{},           &version,    &key.modulus,   &key.public_exponent, &key.private_exponent,
            &key.prime1,  &key.prime2, &key.exponent1, &key.exponent2,       &key.coefficient,
            &other_primes};
  }
  static constexpr auto kRows = std::to_array<CT_BER_TEMPLATE_ROW>({
      {kBerSequence},
      {kBerInteger, kAsShort, 1},
      {kBerInteger, kAsUnsigned, 2},
      {kBerInteger, kAsUnsigned, 3},
      {kBerInteger, kAsUnsigned, 4},
      {kBerInteger, kAsUnsigned, 5},
      {kBerInteger, kAsUnsigned, 6},
      {kBerInteger, kAsUnsigned, 7},
      {kBerInteger, kAsUnsigned, 8},
      {kBerInteger, kAsUnsigned, 9},
      {kBerSequence | CT_BER_OPTIONAL, kAsItem, 10},
      {CT_BER_END},
      {CT_BER_END},
  });
};

struct OtherPrimeInfo {
  CT_ITEM prime;
  CT_ITEM exponent;
  CT_ITEM coefficient;

  std::vector<BerField> Fields() { return {{}, &prime, &exponent, &coefficient}; }
  static constexpr auto kRows = std::to_array<CT_BER_TEMPLATE_ROW>({
      {kBerSequence},
      {kBerInteger, kAsUnsigned, 1},
      {kBerInteger, kAsUnsigned, 2},
      {kBerInteger, kAsUnsigned, 3},
      {CT_BER_END},
  });
};

struct SubjectPublicKeyInfo {
  CT_ITEM algorithm;
  CT_ITEM parameters;
  // A bit string whose bytes are themselves the encoding of a Pkcs1PublicKey.
  CT_BIT_STRING public_key;

  std::vector<BerField> Fields() { return {{}, &algorithm, &parameters, &public_key}; }
  static constexpr auto kRows = std::to_array<CT_BER_TEMPLATE_ROW>({
      {kBerSequence},
      {kBerSequence},
      {kBerObjectId, kAsItem, 1},
      {CT_BER_ANY | CT_BER_OPTIONAL, {}, 2},
      {CT_BER_END},
      {kBerBitString, kAsBitString, 3},
      {CT_BER_END},
  });
};

struct Pkcs1PublicKey {
  RsaPublicKey key;

  std::vector<BerField> Fields() { return {{}, &key.modulus, &key.public_exponent}; }
  static constexpr auto kRows = std::to_array<CT_BER_TEMPLATE_ROW>({
      {kBerSequence},
      {kBerInteger, kAsUnsigned, 1},
      {kBerInteger, kAsUnsigned, 2},
      {CT_BER_END},
  });
};

// Takes off the outer PKCS #8 layer. The result views the bytes of `value`, and is of use only
// when kOk comes back: it is set before the algorithm is checked.
CtError ctBerDecodePrivateKeyInfo(const InfoValue& value, CT_ITEM& private_key) {
  PrivateKeyInfo info;
  if (const CtError error = DecodeInfoValue(value, info); ctFailed(error)) return error;
  private_key = info.private_key;
  return ctItemEqual(info.algorithm, kRsaEncryption) ? CtError::kOk : CtError::kWrongKeyInfo;
}

CtError ctBerEncodePrivateKeyInfo(CT_ITEM private_key, CT_KEY& owner, InfoValue& value) {
  return EncodeInfoValue(PrivateKeyInfo{0, kRsaEncryption, kNullParameters, private_key}, owner, value);
}

CtError ctBerDecodePublicKeyInfo(const InfoValue& value, CT_ITEM& public_key) {
  SubjectPublicKeyInfo info;
  if (const CtError error = DecodeInfoValue(value, info); ctFailed(error)) return error;
  // The content is a DER structure, thus whole bytes, so a bit string that ends within a byte is
  // refused.
  if (info.public_key.unused_bits != 0) return CtError::kBadInput;
  public_key = info.public_key.data;
  // Either identifier is accepted when reading; ctBerEncodePublicKeyInfo writes only the PKCS #1
  // one.
  const bool is_rsa = ctItemEqual(info.algorithm, kRsaEncryption) || ctItemEqual(info.algorithm, kX500Rsa);
  return is_rsa ? CtError::kOk : CtError::kWrongKeyInfo;
}

CtError ctBerEncodePublicKeyInfo(CT_ITEM public_key, CT_KEY& owner, InfoValue& value) {
  return EncodeInfoValue(SubjectPublicKeyInfo{kRsaEncryption, kNullParameters, {public_key}}, owner, value);
}

// Shortens each number in the caller's struct, then has the key copy them all in one call. The
// pointers let both steps change the items in place, so the struct that the caller registers
// afterwards no longer depends on the bytes it was given.
CtError ctCopyItemsStripped(CT_KEY& key, const std::vector<CT_ITEM*>& numbers) {
  for (CT_ITEM* number : numbers) *number = WithoutLeadingZeros(*number);
  return ctObjAllocCopy(key, numbers);
}

CtError ctRsaSetPublicKey(CT_KEY& key, const InfoValue& value) {
  // The check comes before std::get, which would throw on another alternative.
  if (!std::holds_alternative<RsaPublicKey>(value)) return CtError::kBadInfo;
  // A copy of the items, not of their bytes: ctCopyItemsStripped changes the items, and `value` is
  // const.
  auto copy = std::get<RsaPublicKey>(value);
  if (const CtError error = ctCopyItemsStripped(key, {&copy.modulus, &copy.public_exponent});
      ctFailed(error)) {
    return error;
  }
  // Registered only once the copy has succeeded, so a failure leaves no entry that views the
  // caller's bytes.
  key.Register(ctKeyInfoRSAPublic, copy);
  return CtError::kOk;
}

// Derives the public form from a private key, by taking its modulus and public exponent. A key
// without a private form gives the error of that lookup.
CtError ctRsaGetPublicKey(CT_KEY& key, InfoValue& value) {
  InfoValue private_key;
  if (const CtError error = ctGetKeyInfo(&key, ctKeyInfoRSAPrivate, private_key); ctFailed(error)) {
    return error;
  }
  const auto& numbers = std::get<RsaPrivateKey>(private_key);
  value = RsaPublicKey{numbers.modulus, numbers.public_exponent};
  return CtError::kOk;
}

// The rule for the three lists: one exponent for each prime, and one coefficient for each prime
// after the first. Three primes need three exponents and two coefficients. WithFirstTwoPrimes and
// WriteOtherPrimes index the lists without checks and rely on this.
bool HasNumbersForEachPrime(const RsaPrivateKey& key) {
  const size_t count = key.primes.size();
  return count >= 2 && key.exponents.size() == count && key.coefficients.size() == count - 1;
}

CtError ctRsaSetPrivateKey(CT_KEY& key, const InfoValue& value) {
  if (!std::holds_alternative<RsaPrivateKey>(value)) return CtError::kBadInfo;
  auto copy = std::get<RsaPrivateKey>(value);
  if (!HasNumbersForEachPrime(copy)) return CtError::kBadInfo;
  // Pointers to every number, so that all are stripped and copied together. The lists in `copy`
  // must not grow after this, or the pointers into them would dangle.
  std::vector<CT_ITEM*> numbers{&copy.modulus, &copy.public_exponent, &copy.private_exponent};
  for (std::vector<CT_ITEM>* list : {&copy.primes, &copy.exponents, &copy.coefficients}) {
    for (CT_ITEM& number : *list) numbers.push_back(&number);
  }
  if (const CtError error = ctCopyItemsStripped(key, numbers); ctFailed(error)) return error;
  key.Register(ctKeyInfoRSAPrivate, std::move(copy));
  return CtError::kOk;
}

// A public key does not give the private numbers, so a private form has to have been set on the
// key.
CtError RefuseToDerivePrivateKey(CT_KEY&, InfoValue&) {
  return CtError::kKeyInfoUnavailable;
}

// Whatever else the key has goes into the list of other primes.
RsaTwoPrimeKey WithFirstTwoPrimes(const RsaPrivateKey& key) {
  return {key.modulus,   key.public_exponent, key.private_exponent, key.primes[0],
          key.primes[1], key.exponents[0],    key.exponents[1],     key.coefficients[0]};
}

// Appends the third prime and those after it to a key that already holds the first two. Each turn
// parses one header to learn the entry's length, cuts that entry off the front of the list and
// decodes it. An empty list leaves the key as it is. The new items view the list's bytes, so these
// must last until the key has been set.
CtError ReadOtherPrimes(ByteSpan list, RsaPrivateKey& key) {
  while (!list.empty()) {
    BerHeader header;
    if (const BerStatus status = ctBerParseHeader(list, header); ctFailed(status)) {
      return ctBerMapError(status);
    }
    // An entry of indefinite length does not state where it ends, and the loop needs its total
    // length to cut it off.
    if (header.indefinite) return CtError::kBadInput;
    OtherPrimeInfo other;
    if (const CtError error = DecodeStructure(TakeFront(list, header.Total()), other); ctFailed(error)) {
      return error;
    }
    key.primes.push_back(other.prime);
    key.exponents.push_back(other.exponent);
    key.coefficients.push_back(other.coefficient);
  }
  return CtError::kOk;
}

// The counterpart of ReadOtherPrimes. It adds nothing for a key of two primes, and writes no outer
// sequence, as that comes from the row in Pkcs1PrivateKey.
CtError WriteOtherPrimes(const RsaPrivateKey& key, SecureBytes& list) {
  for (size_t i = 2; i < key.primes.size(); ++i) {
    SecureBytes entry;
    // The coefficients start with the second prime, so they run one behind: the third prime, at
    // index 2, goes with exponents[2] and coefficients[1].
    const OtherPrimeInfo other{key.primes[i], key.exponents[i], key.coefficients[i - 1]};
    if (const CtError error = EncodeStructure(other, entry); ctFailed(error)) return error;
    list.insert(list.end(), entry.begin(), entry.end());
  }
  return CtError::kOk;
}

// Goes inwards through the layers: PKCS #8, then PKCS #1, then the list of other primes. Up to the
// last step all the numbers are views of the input; ctRsaSetPrivateKey copies them into the key.
CtError ReadPrivateKey(CT_KEY& key, const InfoValue& value) {
  CT_ITEM inner;
  if (const CtError error = ctBerDecodePrivateKeyInfo(value, inner); ctFailed(error)) return error;
  Pkcs1PrivateKey pkcs1;
  if (const CtError error = DecodeStructure(inner, pkcs1); ctFailed(error)) return error;
  RsaPrivateKey numbers = FromTwoPrimeKey(pkcs1.key);
  if (const CtError error = ReadOtherPrimes(pkcs1.other_primes, numbers); ctFailed(error)) return error;
  // Versions 0 and 1 are accepted; anything higher is refused before the key is changed.
  return pkcs1.version > kMultiPrimeVersion ? CtError::kBadInput : ctRsaSetPrivateKey(key, numbers);
}

// Works from the inside out: the other primes, the PKCS #1 structure, then the PKCS #8 wrapper.
// Each buffer is viewed by the next layer, so it must live until that layer is encoded.
CtError WritePrivateKey(CT_KEY& key, InfoValue& value) {
  InfoValue private_key;
  if (const CtError error = ctGetKeyInfo(&key, ctKeyInfoRSAPrivate, private_key); ctFailed(error)) {
    return error;
  }
  const auto& numbers = std::get<RsaPrivateKey>(private_key);
  Pkcs1PrivateKey pkcs1{.key = WithFirstTwoPrimes(numbers)};
  SecureBytes other_primes;
  if (const CtError error = WriteOtherPrimes(numbers, other_primes); ctFailed(error)) return error;
  // A third prime makes it a multi-prime key, which PKCS #1 marks with version 1. Otherwise
  // version 0 stands and the optional list stays empty.
  if (!other_primes.empty()) {
    pkcs1.version = kMultiPrimeVersion;
    pkcs1.other_primes = other_primes;
  }
  SecureBytes inner;
  if (const CtError error = EncodeStructure(pkcs1, inner); ctFailed(error)) return error;
  return ctBerEncodePrivateKeyInfo(inner, key, value);
}

CtError ReadPublicKey(CT_KEY& key, const InfoValue& value) {
  CT_ITEM inner;
  if (const CtError error = ctBerDecodePublicKeyInfo(value, inner); ctFailed(error)) return error;
  Pkcs1PublicKey pkcs1;
  if (const CtError error = DecodeStructure(inner, pkcs1); ctFailed(error)) return error;
  return ctRsaSetPublicKey(key, pkcs1.key);
}

CtError WritePublicKey(CT_KEY& key, InfoValue& value) {
  InfoValue numbers;
  // For a key that holds only private numbers, ctRsaGetPublicKey supplies the public form, so such
  // a key can be written here too.
  if (const CtError error = ctGetKeyInfo(&key, ctKeyInfoRSAPublic, numbers); ctFailed(error)) return error;
  SecureBytes inner;
  if (const CtError error = EncodeStructure(Pkcs1PublicKey{std::get<RsaPublicKey>(numbers)}, inner);
      ctFailed(error)) {
    return error;
  }
  return ctBerEncodePublicKeyInfo(inner, key, value);
}

}  // namespace

RsaPrivateKey FromTwoPrimeKey(const RsaTwoPrimeKey& key) {
  return {.modulus = key.modulus,
          .public_exponent = key.public_exponent,
          .private_exponent = key.private_exponent,
          .primes = {key.prime1, key.prime2},
          .exponents = {key.exponent1, key.exponent2},
          .coefficients = {key.coefficient}};
}

CtError ToTwoPrimeKey(const RsaPrivateKey& key, RsaTwoPrimeKey& two_prime) {
  // Exactly two: with more primes the eight numbers would drop some. The second check makes it
  // sound to index the exponents and the coefficient, as a caller may have filled the struct by
  // hand.
  if (key.primes.size() != 2 || !HasNumbersForEachPrime(key)) return CtError::kKeyInfoUnavailable;
  two_prime = WithFirstTwoPrimes(key);
  return CtError::kOk;
}

// Each record pairs the routine that sets a form on a key with the one that produces that form.
constinit const KeyInfoRecord ctKeyInfoRSAPublic{ctRsaSetPublicKey, ctRsaGetPublicKey};
constinit const KeyInfoRecord ctKeyInfoRSAPrivate{ctRsaSetPrivateKey, RefuseToDerivePrivateKey};
constinit const KeyInfoRecord ctKeyInfoRSAPublicBER{ReadPublicKey, WritePublicKey};
constinit const KeyInfoRecord ctKeyInfoRSAPrivateBER{ReadPrivateKey, WritePrivateKey};

}  // namespace zentor
