// The bare RSA operations, as cipher methods.
#include <tuple>
#include <utility>
#include <vector>

#include "engine/crypto/digest/block_hash.h"
#include "engine/crypto/random/digest_counter.h"
#include "engine/crypto/rsa/rsa.h"
#include "engine/crypto/rsa/rsa_arithmetic.h"

namespace zentor {
namespace {

constexpr size_t kMaxModulusBits = 4096;

// Encryption and decryption are the same operation, on blocks as long as the modulus.
class RsaContext : public CipherMethod {
 public:
  // Gathers input into blocks as long as the modulus and transforms each full one. With blocks of
  // 256, 100 bytes pending and 500 given, 512 bytes come out: the first block takes 156 of the
  // input, the second 256, and 88 are kept for the next call.
  MethodOutput Update(MutableBytes out, ByteSpan in, const StopCallback& stop) final {
    const size_t length = (m_pending.size() + in.size()) / BlockSize() * BlockSize();
    // Tested before anything is taken in, so a caller can repeat the call with the same input and
    // more room.
    if (length > out.size()) return {MethodStatus::kOutputTooSmall};
    for (size_t done = 0; done < length; done += BlockSize()) {
      Keep(TakeFront(in, BlockSize() - m_pending.size()));
      // The exchange empties the buffer for the next block, while the old bytes live on as a
      // temporary until the call returns.
      const MpStatus status =
          TransformBlock(out.subspan(done, BlockSize()), std::exchange(m_pending, {}), stop);
      // Reports the output of the blocks that were finished before the one that failed.
      if (ctFailed(status)) return {ctMpStatus(status), done};
    }
    Keep(in);
    return {MethodStatus::kOk, length};
  }

  MethodOutput Final(MutableBytes) final {
    // Nothing is padded here, so bytes left over from an incomplete block are an error.
    return {m_pending.empty() ? MethodStatus::kOk : MethodStatus::kBadInputLength};
  }
  size_t BlockSize() const final { return ctMpByteLength(m_modulus); }

 protected:
  MethodStatus LoadPublicPart(CT_ITEM modulus, CT_ITEM exponent) {
    // The limit is 512 bytes, counted without leading zeros, which would otherwise make a valid
    // modulus look too long.
    if (WithoutLeadingZeros(modulus).size() > kMaxModulusBits / 8) return MethodStatus::kBadModulus;
    if (const MpStatus status = ctMpFromBytes(modulus, m_modulus); ctFailed(status)) {
      return ctMpStatus(status);
    }
    // A missing exponent is no error at this level. The contexts that need one test for zero
    // themselves.
    return exponent.empty() ? MethodStatus::kOk : ctMpStatus(ctMpFromBytes(exponent, m_public_exponent));
  }

  // Works in place, on a number below the modulus.
  virtual MpStatus Transform(CT_MPINT& x, const StopCallback& stop) const = 0;

  const RsaArithmetic m_arithmetic = ctRsaSetArithmetic();
  CT_MPINT m_modulus;
  CT_MPINT m_public_exponent;  // Zero when the key has none.

 private:
  void Keep(ByteSpan bytes) { m_pending.insert(m_pending.end(), bytes.begin(), bytes.end()); }

  MpStatus TransformBlock(MutableBytes out, ByteSpan in, const StopCallback& stop) const {
    CT_MPINT x;
    if (const MpStatus status = ctMpFromBytes(in, x); ctFailed(status)) return status;
    // The operation works modulo the modulus, so a larger number could not be recovered from its
    // result.
    if (ctMpCompare(x, m_modulus) >= 0) return MpStatus::kNotBelowModulus;
    if (const MpStatus status = Transform(x, stop); ctFailed(status)) return status;
    // The result may be a shorter number than the modulus, yet it has to fill the whole block.
    return ctMpToBytesFixed(x, out);
  }

  SecureBytes m_pending;
};

class CT_RSA_PUBKEY_CONTEXT final : public RsaContext {
 public:
  MethodStatus Init(const MethodSetup& setup) override {
    const auto& key = std::get<RsaPublicKey>(setup.key);
    if (const MethodStatus status = LoadPublicPart(key.modulus, key.public_exponent); ctFailed(status)) {
      return status;
    }
    if (ctMpIsZero(m_public_exponent)) return MethodStatus::kBadInput;
    // An exponent of 1 has its own status, since raising to it would return each block unchanged.
    return m_public_exponent == CT_MPINT(1) ? MethodStatus::kExponentIsOne : MethodStatus::kOk;
  }

 private:
  MpStatus Transform(CT_MPINT& x, const StopCallback& stop) const override {
    return m_arithmetic.power(x, m_public_exponent, m_modulus, x, stop);
  }
};

// Parses each item straight into a new last element, and stops at the first failure with the
// earlier numbers still in the list.
MpStatus LoadNumbers(const std::vector<CT_ITEM>& items, std::vector<CT_MPINT>& numbers) {
  for (const CT_ITEM item : items) {
    if (const MpStatus status = ctMpFromBytes(item, numbers.emplace_back()); ctFailed(status)) return status;
  }
  return MpStatus::kOk;
}

class CT_RSA_PRIVKEY_CONTEXT : public RsaContext {
 public:
  MethodStatus Init(const MethodSetup& setup) override {
    const auto& key = std::get<RsaPrivateKey>(setup.key);
    if (const MethodStatus status = LoadPublicPart(key.modulus, key.public_exponent); ctFailed(status)) {
      return status;
    }
    // Each list is loaded only if the one before it succeeded, so the first failure is the one
    // returned. The private exponent is not loaded: the operation uses the primes, their exponents
    // and the coefficients.
    MpStatus status = LoadNumbers(key.primes, m_key.primes);
    if (!ctFailed(status)) status = LoadNumbers(key.exponents, m_key.exponents);
    if (!ctFailed(status)) status = LoadNumbers(key.coefficients, m_key.coefficients);
    return ctMpStatus(status);
  }

 protected:
  MpStatus Transform(CT_MPINT& x, const StopCallback& stop) const override {
    return m_arithmetic.multi_prime_power(x, m_key, x, stop);
  }

  CrtKey m_key;
};

// The number's bytes, followed by zeros up to a multiple of `unit`.
SecureBytes PaddedBytes(const CT_MPINT& x, size_t unit) {
  // Rounds up to whole units: a number of 100 bytes with a unit of 64 gives 128 bytes. A unit of 1
  // adds nothing.
  SecureBytes bytes((ctMpByteLength(x) + unit - 1) / unit * unit);
  std::ignore = ctMpToBytes(x, bytes);  // It fits.
  return bytes;
}

// Hides the input from the private operation, whose timing would otherwise tell about the key.
class BlindedPrivateKeyContext final : public CT_RSA_PRIVKEY_CONTEXT {
 public:
  MethodStatus Init(const MethodSetup& setup) override {
    const MethodStatus status = CT_RSA_PRIVKEY_CONTEXT::Init(setup);
    // The public exponent, optional for the plain private context, is needed here to compute r^e.
    return ctFailed(status) || !ctMpIsZero(m_public_exponent) ? status : MethodStatus::kBadInput;
  }

 private:
  // As (x * r^e)^d = x^d * r, multiplying by 1 / r leaves x^d. With modulus 33, e = 3, d = 7, x =
  // 4 and r = 2: blinding gives 4 * 8 = 32, the private operation 32, and 32 * 17 mod 33 = 16,
  // which is 4^7 mod 33.
  MpStatus Transform(CT_MPINT& x, const StopCallback& stop) const override {
    CT_MPINT inverse;
    if (const MpStatus status = ctRsaBlind(x, inverse, stop); ctFailed(status)) return status;
    if (const MpStatus status = CT_RSA_PRIVKEY_CONTEXT::Transform(x, stop); ctFailed(status)) return status;
    return m_arithmetic.product(x, inverse, m_modulus, x);
  }

  // x *= r^e, and inverse = 1 / r.
  MpStatus ctRsaBlind(CT_MPINT& x, CT_MPINT& inverse, const StopCallback& stop) const {
    CT_MPINT r;
    CT_MPINT power;
    MpStatus status = ctMpFromBytes(BlindingBytes(x), r);
    if (!ctFailed(status)) status = m_arithmetic.power(r, m_public_exponent, m_modulus, power, stop);
    // An r without an inverse cannot be taken out again, so a failure here ends the operation.
    if (!ctFailed(status)) status = m_arithmetic.inverse(r, m_modulus, inverse);
    return ctFailed(status) ? status : m_arithmetic.product(power, x, m_modulus, x);
  }

  // They come from the primes and the input: no generator is needed, and only the key's owner can tell them.
  SecureBytes BlindingBytes(const CT_MPINT& x) const {
    Md5 md5;
    Md5::Value seed =
        md5.Update(PaddedBytes(m_key.primes[1], kHashBlockSize)).Update(PaddedBytes(x, 1)).Finish();
    seed = md5.Update(PaddedBytes(m_key.primes[0], kHashBlockSize)).Update(seed).Finish();
    SecureBytes bytes(BlockSize());
    GenerateByDigestCounter(seed, bytes);
    ctWipe(&seed);
    // The modulus has a nonzero first byte at this length, so a zero there keeps r below it.
    bytes.front() = 0;
    return bytes;
  }
};

}  // namespace

// The blinded and the plain private method share their info and key form, and differ only in the
// context they create.
constinit const CipherMethods ctMethodRSAPrivateBlinded{ctInfoRSAPrivate, ctKeyInfoRSAPrivate,
                                                        MakeMethodContext<BlindedPrivateKeyContext>};
constinit const CipherMethods ctMethodRSAPrivate{ctInfoRSAPrivate, ctKeyInfoRSAPrivate,
                                                 MakeMethodContext<CT_RSA_PRIVKEY_CONTEXT>};
constinit const CipherMethods ctMethodRSAPublic{ctInfoRSAPublic, ctKeyInfoRSAPublic,
                                                MakeMethodContext<CT_RSA_PUBKEY_CONTEXT>};

}  // namespace zentor
