/*
 * Runs MD5, SHA-1 and SHA-256 behind one set of calls on algorithm objects. Each method record
 * pairs an info record with a factory for a HashMethod, which wraps the hash and so holds the
 * running state. ctDigestInit picks one of them through the chooser and keeps it in the object's
 * DigestImplementation; ctDigestUpdate and ctDigestFinal then go to whatever was picked.
 */
#include "engine/crypto/digest/digest.h"

#include <array>
#include <type_traits>

#include "engine/crypto/digest/block_hash.h"
#include "engine/crypto/toolkit/dispatch.h"

namespace zentor {
namespace {

template <typename Hash>
class HashMethod final : public DigestMethod {
 public:
  MethodStatus Init(const MethodSetup&) override { return MethodStatus::kOk; }

  MethodStatus Update(ByteSpan data) override {
    m_hash.Update(data);
    return MethodStatus::kOk;
  }

  MethodOutput Final(MutableBytes digest) override {
    // Just MD5 reports the length it needs when the buffer is short: given 10 bytes it returns 16,
    // while SHA-1 and SHA-256 return 0.
    constexpr bool kTellsNeededLength = std::is_same_v<Hash, Md5>;
    // Checked before Finish, so a short buffer leaves the running hash as it was and the caller
    // can try again with a larger one.
    if (digest.size() < DigestLength()) {
      return {MethodStatus::kOutputTooSmall, kTellsNeededLength ? DigestLength() : 0};
    }
    ctMemCopy(digest, m_hash.Finish());
    return {MethodStatus::kOk, DigestLength()};
  }

  size_t DigestLength() const override { return Hash::kLength; }

 private:
  Hash m_hash;
};

struct DigestImplementation final : AlgorithmImplementation {
  explicit DigestImplementation(const CT_INFO_RECORD& record) : type(record) {}

  // Held by reference, so the record must outlive the object; the ones below have static storage.
  const CT_INFO_RECORD& type;
  ActiveMethod<DigestMethod> method;
};

std::unique_ptr<AlgorithmImplementation> MakeDigest(const CT_INFO_RECORD& record, CT_ALGORITHM&) {
  return std::make_unique<DigestImplementation>(record);
}

template <typename Hash>
constexpr CT_METHOD MethodOf(const CT_INFO_RECORD& type) {
  return {&type, CipherDirection::kDecrypt, nullptr, MakeMethodContext<HashMethod<Hash>>};
}

constexpr CT_INFO_CLASS kDigestClass{SetWithoutValue, MakeDigest};
constexpr std::array kDigestMethods{&ctMethodSHA1, &ctMethodMD5, &ctMethodSHA256};

}  // namespace

constinit const CT_INFO_RECORD ctInfoMD5{kDigestClass};
constinit const CT_INFO_RECORD ctInfoSHA1{kDigestClass};
constinit const CT_INFO_RECORD ctInfoSHA256{kDigestClass};

constinit const CT_METHOD ctMethodMD5 = MethodOf<Md5>(ctInfoMD5);
constinit const CT_METHOD ctMethodSHA1 = MethodOf<Sha1>(ctInfoSHA1);
constinit const CT_METHOD ctMethodSHA256 = MethodOf<Sha256>(ctInfoSHA256);
constinit const Chooser ctDigestChooser = kDigestMethods;

CtError ctDigestInit(CT_ALGORITHM* object, CT_KEY* key, Chooser chooser) {
  return DispatchInit<DigestImplementation>(
      object, [&](auto& self) { return self.method.Choose(chooser, self.type, key, {}); });
}

CtError ctDigestUpdate(CT_ALGORITHM* object, ByteSpan data) {
  // A null object is left to Dispatch, even when the data is null as well.
  if (object != nullptr && data.data() == nullptr) return CtError::kNullPointer;
  return Dispatch<DigestImplementation>(object,
                                        [&](auto& self) { return ctMapStatus(self.method->Update(data)); });
}

CtOutput ctDigestFinal(CT_ALGORITHM* object, MutableBytes digest) {
  return Dispatch<DigestImplementation>(object,
                                        [&](auto& self) { return ctMapStatus(self.method->Final(digest)); });
}

}  // namespace zentor
