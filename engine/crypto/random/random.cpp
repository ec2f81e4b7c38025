/*
 * Generates random bytes with SHA-1 from a state that moves on with each block, and can bring the
 * result into the range of a modulus. Seeds are gathered in a hash, which the next request for
 * output finishes into the seed value. That value is the state itself or, if a seed key was set,
 * is mixed into the key, which then serves as the state. SetParameters checks the key's length,
 * which the generator relies on.
 */
#include "engine/crypto/random/random.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/crypto/digest/block_hash.h"
#include "engine/crypto/integer/arithmetic.h"
#include "engine/crypto/toolkit/dispatch.h"

namespace zentor {
namespace {

class Fips186Generator final : public RandomMethod {
 public:
  MethodStatus Init(const MethodSetup& setup) override {
    const auto& [modulus, seed_key] = std::get<RandomParameters>(setup.info);
    m_seed_key.assign(seed_key.begin(), seed_key.end());
    return modulus.empty() ? MethodStatus::kOk : ctMpStatus(ctMpFromBytes(modulus, m_modulus.emplace()));
  }

  MethodStatus Update(ByteSpan seed) override {
    // The first seed after output is hashed behind the old seed value, so it adds to the state
    // instead of replacing it. Further seeds before the next output simply continue the same hash.
    if (m_was_seeded && !m_seed_pending) m_hash.Update(m_xseed);
    m_hash.Update(seed);
    m_was_seeded = m_seed_pending = true;
    return MethodStatus::kOk;
  }

  MethodStatus Generate(MutableBytes out) override {
    // Done even for an empty request, which therefore fixes the seed value without producing a
    // block.
    if (std::exchange(m_seed_pending, false)) m_xseed = m_hash.Finish();
    if (out.empty()) return MethodStatus::kOk;
    const MutableBytes xkey = MixKey();
    for (MutableBytes rest = out; !rest.empty();) {
      Sha1::Value block = NextBlock(xkey);
      const size_t length = std::min(block.size(), rest.size());
      ctMemCopy(TakeFront(rest, length), std::span(block).first(length));
      ctWipe(&block);
    }
    return m_modulus && !ReduceToRange(out) ? MethodStatus::kFailed : MethodStatus::kOk;
  }

 private:
  // Without a seed key, the seed value itself is the state.
  MutableBytes MixKey() {
    if (m_seed_key.empty()) return m_xseed;
    // Happens on each request for bytes, even without a new seed. The key must be at least as long
    // as the seed value.
    for (size_t i = 0; i < m_xseed.size(); ++i) m_seed_key[i] ^= m_xseed[i];
    return m_seed_key;
  }

  // Gives G(xkey), and adds that and one to xkey.
  static Sha1::Value NextBlock(MutableBytes xkey) {
    // Zeros fill the block after the key, and the compression runs once without SHA-1's usual
    // length padding, so the result isn't the SHA-1 digest of xkey. The key must fit in one block.
    std::array<uint8_t, kHashBlockSize> padded{};
    ctMemCopy(padded, xkey);
    Sha1::State state = Sha1Rounds::kInitialState;
    Sha1Rounds::Compress(state, padded);
    ctWipe(&padded);
    const Sha1::Value block = Sha1::ToBytes(state);

    // Starting the carry at one supplies the "and one". The sum runs from the last byte, treats
    // the block as zero beyond its length, and drops a carry out of the first byte.
    unsigned carry = 1;
    for (size_t i = 1; i <= xkey.size(); ++i, carry >>= 8) {
      uint8_t& byte = xkey[xkey.size() - i];
      carry += byte + (i <= block.size() ? block[block.size() - i] : 0);
      byte = static_cast<uint8_t>(carry);
    }
    return block;
  }

  // Maps the number to 1 .. m - 1 as value mod (m - 1) + 1: for m = 7, 20 gives 20 mod 6 + 1 = 3.
  // A modulus of 0 or 1 fails, as does a result that needs more bytes than `number` has.
  bool ReduceToRange(MutableBytes number) const {
    CT_MPINT range = *m_modulus;
    CT_MPINT value;
    if (ctFailed(ctMpSubWord(1, range)) || ctFailed(ctMpFromBytes(number, value)) ||
        ctFailed(ctMpMod(value, range, value))) {
      return false;
    }
    ctMpAddWord(1, value);
    return !ctFailed(ctMpToBytesFixed(value, number));
  }

  Sha1 m_hash;
  Sha1::Value m_xseed{};
  // Tells a first seed, which has no earlier value to include, from a later one.
  bool m_was_seeded = false;
  bool m_seed_pending = false;
  SecureBytes m_seed_key;
  std::optional<CT_MPINT> m_modulus;
};

struct RandomImplementation final : AlgorithmImplementation {
  ActiveMethod<RandomMethod> method;
};

CtError SetParameters(const CT_INFO_RECORD& record, CT_ALGORITHM& object, const InfoValue& value) {
  std::optional<RandomParameters> parameters = ValueOrDefault<RandomParameters>(value);
  if (!parameters) return CtError::kBadInfo;
  const size_t key_length = parameters->seed_key.size();
  // The lower limit lets MixKey index the key by the seed value's length, and the upper one lets
  // NextBlock copy it into one block. An empty key means none is used.
  if (key_length != 0 && (key_length < Sha1::kLength || key_length > kHashBlockSize)) {
    return CtError::kBadInfo;
  }
  // Must succeed before Register, so a failure here leaves the new parameters unregistered.
  if (const CtError error = ctObjAllocCopy(object, {&parameters->modulus, &parameters->seed_key});
      ctFailed(error)) {
    return error;
  }
  object.Register(record, *parameters);
  return CtError::kOk;
}

std::unique_ptr<AlgorithmImplementation> MakeGenerator(const CT_INFO_RECORD&, CT_ALGORITHM&) {
  return std::make_unique<RandomImplementation>();
}

// Generators are passed to other operations too, so their faults have codes of their own.
CtError AsRandomError(CtError error) {
  if (error == CtError::kBadAlgorithmObject) return CtError::kBadRandomObject;
  return error == CtError::kNotInitialised ? CtError::kRandomNotInitialised : error;
}

constexpr std::array kRandomMethods{&ctMethodFIPS186Random};

}  // namespace

constinit const CT_INFO_RECORD ctInfoFIPS186Random{{SetParameters, MakeGenerator}};
constinit const CT_METHOD ctMethodFIPS186Random{&ctInfoFIPS186Random, CipherDirection::kDecrypt, nullptr,
                                                MakeMethodContext<Fips186Generator>};
constinit const Chooser ctRandomChooser = kRandomMethods;

CtError ctRandomInit(CT_ALGORITHM* object, Chooser chooser) {
  return AsRandomError(DispatchInit<RandomImplementation>(object, [&](auto& self) {
    return self.method.Choose(chooser, ctInfoFIPS186Random, nullptr, {*object->Find(ctInfoFIPS186Random)});
  }));
}

CtError ctRandomUpdate(CT_ALGORITHM* object, ByteSpan seed) {
  return AsRandomError(Dispatch<RandomImplementation>(
      object, [&](auto& self) { return ctMapStatus(self.method->Update(seed)); }));
}

CtError ctGenerateRandomBytes(CT_ALGORITHM* object, MutableBytes out) {
  return AsRandomError(Dispatch<RandomImplementation>(
      object, [&](auto& self) { return ctMapStatus(self.method->Generate(out)); }));
}

}  // namespace zentor
