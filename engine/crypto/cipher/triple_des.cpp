#include "engine/crypto/cipher/algorithms.h"
#include "engine/crypto/cipher/cbc.h"
#include "engine/crypto/cipher/des.h"

namespace zentor {
namespace {

constexpr size_t kKeySize = 24;

class TripleDes {
 public:
  using Block = DesBlock;

  MethodStatus SetKey(const MethodSetup& setup) {
    const CT_ITEM key = std::get<CT_ITEM>(setup.key);
    const bool encrypts = setup.direction == CipherDirection::kEncrypt;
    const DesDirection outer = encrypts ? DesDirection::kEncrypt : DesDirection::kDecrypt;
    const DesDirection inner = encrypts ? DesDirection::kDecrypt : DesDirection::kEncrypt;
    m_passes = {deskey(key.subspan<0, 8>(), outer), deskey(key.subspan<8, 8>(), inner),
                deskey(key.subspan<16, 8>(), outer)};
    if (!encrypts) std::ranges::reverse(m_passes);
    return MethodStatus::kOk;
  }

  // The direction is in the schedules.
  void Encrypt(Block& block) const { block = DesPasses(m_passes, block); }
  void Decrypt(Block& block) const { Encrypt(block); }

 private:
  std::array<DesSchedule, 3> m_passes{};
};

CtError SetKey24(CT_KEY& key, const InfoValue& value) {
  const auto* bytes = std::get_if<CT_ITEM>(&value);
  if (bytes == nullptr || bytes->size() != kKeySize) return CtError::kBadKeyLength;
  if (const CtError error = ctKeyInfoItem.set(key, value); ctFailed(error)) return error;
  key.Register(ctKeyInfo24Bytes, *key.Find(ctKeyInfoItem));
  return CtError::kOk;
}

CtError GetKey24(CT_KEY& key, InfoValue& value) {
  if (const CtError error = ctGetKeyInfo(&key, ctKeyInfoItem, value); ctFailed(error)) return error;
  return std::get<CT_ITEM>(value).size() == kKeySize ? CtError::kOk : CtError::kWrongKeyInfo;
}

}  // namespace

constinit const KeyInfoRecord ctKeyInfo24Bytes{SetKey24, GetKey24};
constinit const CT_INFO_RECORD ctInfoTripleDESCBC{{SetIvInfo<kSmallBlockSize>, MakeChainedCipher}};
constinit const CipherMethods ctMethodTripleDESCBC{ctInfoTripleDESCBC, ctKeyInfo24Bytes,
                                                   MakeMethodContext<CbcMethod<TripleDes>>};

}  // namespace zentor
