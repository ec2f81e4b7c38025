/*
 * Prepares a cipher in the constructor and pushes the whole input through its update and final
 * steps in Result. A table of RSA schemes supplies the padding overhead and tells whether random
 * bytes are needed. Being in that table also decides how Encrypt sizes its output.
 */
#include "engine/crypto/wrappers/encryption.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/crypto/rsa/rsa.h"

namespace zentor::SCE {
namespace {

struct RsaScheme {
  const CT_INFO_RECORD* type;
  size_t overhead;
  bool random_to_encrypt;
  bool random_to_decrypt;
};

// PKCS #1 encryption pads with random bytes under a public key but with fixed ones under a private
// key, hence the difference between those two rows.
constexpr auto kRsaSchemes = std::to_array<RsaScheme>({
    {&ctInfoRSAOAEPPublic, kOaepOverhead, true, true},
    {&ctInfoRSAOAEPPrivate, kOaepOverhead, true, true},
    {&ctInfoRSAPKCS1Public, kPkcs1Overhead, true, false},
    {&ctInfoRSAPKCS1Private, kPkcs1Overhead, false, false},
    {&ctInfoRSAPublic, kPkcs1Overhead, true, true},
    {&ctInfoRSAPrivate, kPkcs1Overhead, true, true},
});

// All zero for another cipher.
RsaScheme SchemeOf(const CT_INFO_RECORD& type) {
  // Matches the address of the record, so a copy of a listed record would count as another cipher.
  const auto scheme = std::ranges::find(kRsaSchemes, &type, &RsaScheme::type);
  return scheme != kRsaSchemes.end() ? *scheme : RsaScheme{};
}

bool DecideRandom(const CT_INFO_RECORD& type, CipherDirection direction) {
  return direction == CipherDirection::kEncrypt ? SchemeOf(type).random_to_encrypt
                                                : SchemeOf(type).random_to_decrypt;
}

}  // namespace

size_t ComputeOverhead(const CT_INFO_RECORD& type) {
  return SchemeOf(type).overhead;
}

CipherOperation::CipherOperation(CipherDirection direction, const Buffer& data, const Key& key,
                                 const CT_INFO_RECORD& type, const InfoValue& value)
    : m_input(data.Bytes()),
      m_type(type),
      m_algorithm(ctCreateAlgorithm()),
      m_needs_random(DecideRandom(type, direction)) {
  CtError error = ctSetAlgorithmInfo(m_algorithm.get(), type, value);
  if (!ctFailed(error)) {
    error = direction == CipherDirection::kEncrypt
                ? ctEncryptInit(m_algorithm.get(), key.KeyObject(), ctEncryptChooser)
                : ctDecryptInit(m_algorithm.get(), key.KeyObject(), ctDecryptChooser);
  }
  // The constructor reports no error; the null algorithm is the only trace of a failed set-up.
  if (ctFailed(error)) ctDestroyAlgorithm(m_algorithm);
}

CT_ALGORITHM* CipherOperation::RandomObject() {
  if (!m_needs_random) return nullptr;
  // Making the generator gathers and hashes seed material, so the update and final steps share
  // one. If seeding failed, the result is null here too.
  if (!m_random) m_random.emplace();
  return m_random->RandomObject();
}

// An encoded RSA key is longer than its modulus, and so than a block.
size_t Encrypt::Capacity() const {
  constexpr size_t kRoomForPadding = 32;
  const bool is_rsa = SchemeOf(m_type).type != nullptr;
  // A 10-byte message gets 42 bytes of room with another cipher; with RSA the room is the encoded
  // key's length, whatever the message.
  return is_rsa ? m_key_length : m_input.size() + kRoomForPadding;
}

std::optional<Buffer> Encrypt::Result() {
  // Taking the algorithm out of the member limits the object to one run and frees the cipher on
  // each way out.
  const auto cipher = std::move(m_algorithm);
  return FillBuffer(
      Capacity(),
      [&](MutableBytes out) { return ctEncryptUpdate(cipher.get(), out, m_input, RandomObject()); },
      [&](MutableBytes out) { return ctEncryptFinal(cipher.get(), out, RandomObject()); });
}

// Decryption does not lengthen the data, so the input's length is enough room. An empty input
// therefore gives nothing.
std::optional<Buffer> Decrypt::Result() {
  const auto cipher = std::move(m_algorithm);
  return FillBuffer(
      m_input.size(),
      [&](MutableBytes out) { return ctDecryptUpdate(cipher.get(), out, m_input, RandomObject()); },
      [&](MutableBytes out) { return ctDecryptFinal(cipher.get(), out, RandomObject()); });
}

}  // namespace zentor::SCE
