#include "engine/crypto/content/encrypt_base.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include "engine/crypto/cipher/algorithms.h"
#include "engine/crypto/content/key_derivation.h"
#include "engine/crypto/content/steps.h"
#include "engine/crypto/digest/digest.h"
#include "engine/crypto/printable/printable.h"
#include "engine/crypto/rsa/rsa.h"
#include "engine/crypto/wrappers/coding.h"
#include "engine/crypto/wrappers/digest.h"
#include "engine/crypto/wrappers/encryption.h"
#include "engine/crypto/wrappers/secret_splitter.h"

namespace zentor::SCE {
namespace {

constexpr size_t kShortestKey = 16;
constexpr size_t kLongestKey = 32;
constexpr uint8_t kKeyPadding = 0xAA;
constexpr uint8_t kIvPadding = 0xBB;
constexpr uint32_t kDefaultModulusBits = 1024;

SecureBytes Fit(ByteSpan data, size_t size, uint8_t padding) {
  SecureBytes fitted(data.begin(), data.end());
  fitted.resize(size, padding);
  return fitted;
}

// Empty on failure.
SecureBytes DeriveKey(ByteSpan key) {
  const KeyDerivationSettings& settings = TheKeyDerivationSettings();
  Digest digest(ctInfoSHA1);
  if (!digest.UpdateBytes(key) || !digest.UpdateBytes(settings.salt)) return {};
  std::optional<SecureBytes> derived = digest.FinishToArray();
  if (!derived) return {};
  derived->insert(derived->end(), settings.filler.begin(), settings.filler.end());
  return *derived;
}

std::optional<Buffer> ReadKeyFile(const std::string& path) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  std::ifstream file;
  file.rdbuf()->pubsetbuf(nullptr, 0);  // The stream's own buffer would not be wiped.
  file.open(path, std::ios::binary);
  Buffer text(size);
  if (!file.read(reinterpret_cast<char*>(text.Data().data()), static_cast<std::streamsize>(size))) {
    return std::nullopt;
  }
  text.SetLength(size);
  return text;
}

SecureBytes& ShareOf(KeyShares& shares, BufferId which, BufferId first) {
  return shares[static_cast<size_t>(which) - static_cast<size_t>(first)];
}

}  // namespace

EncryptBase::EncryptBase()
    : m_key_length(kShortestKey), m_digest_info(&ctInfoSHA1), m_cipher_info(&ctInfoAESCBCPad) {}

Result EncryptBase::Process(ByteSpan in, std::vector<uint8_t>& out, std::string_view key_file) {
  m_key_file = key_file;
  Buffer data(in);
  return Deliver(MakeBlob(data), data, out);
}

Result EncryptBase::Reverse(ByteSpan in, std::vector<uint8_t>& out, std::string_view key_file) {
  m_key_file = key_file;
  Buffer blob(in);
  return Deliver(ReadBlob(blob), blob, out);
}

void EncryptBase::SetValue(ValueId which, const CT_INFO_RECORD& value) {
  switch (which) {
    case ValueId::kDigest: m_digest_info = &value; break;
    case ValueId::kCipher: m_cipher_info = &value; break;
    case ValueId::kRsaScheme: m_rsa_scheme = &value; break;
  }
}

void EncryptBase::SetBuffer(BufferId which, ByteSpan data) {
  if (data.empty()) return;
  switch (which) {
    using enum BufferId;
    case kIv: m_iv = Fit(data, kIvSize, kIvPadding); break;
    case kKey: SetCipherKey(data); break;
    case kPublicShare1:
    case kPublicShare2:
    case kPublicShare3:
      ShareOf(m_public_shares, which, kPublicShare1).assign(data.begin(), data.end());
      break;
    case kPrivateShare1:
    case kPrivateShare2:
    case kPrivateShare3:
      ShareOf(m_private_shares, which, kPrivateShare1).assign(data.begin(), data.end());
      break;
    case kKeyText: m_key_text.assign(data.begin(), data.end()); break;
    default: break;
  }
}

void EncryptBase::SetOption(OptionId which, uint32_t value, uint32_t second) {
  switch (which) {
    case OptionId::kIdAndFlags: m_signature = {static_cast<uint16_t>(second), value}; break;
    case OptionId::kBits: m_options |= value; break;
    case OptionId::kKeyLength: m_key_length = value; break;
    case OptionId::kModulusBits: m_modulus_bits = value; break;
    default: break;
  }
}

void EncryptBase::SetCipherKey(ByteSpan key) {
  const size_t length = std::clamp((key.size() + 7) / 8 * 8, kShortestKey, kLongestKey);
  const SecureBytes bytes = Has(kDeriveKey) ? DeriveKey(key) : Fit(key, length, kKeyPadding);
  m_key_length = bytes.size();
  m_cipher_key.emplace(ctKeyInfoItem, Buffer(bytes));
}

Result EncryptBase::MakeBlob(Buffer& data) {
  Buffer digest;
  Result result = Has(kWithDigestBlock) ? ComputeDigest(data, digest) : Result::kOk;
  if (!ctFailed(result) && Has(kEncryptData)) result = EncryptData(data);
  if (!ctFailed(result) && Has(kWithDigestBlock)) result = SealDigest(digest);
  if (!ctFailed(result)) result = ToStoredForm(data);
  if (!ctFailed(result) && Has(kWithDigestBlock)) result = Prepend(std::move(digest), data);
  if (!ctFailed(result) && Has(kWithHeader)) result = Prepend(Buffer(m_signature.Serialize()), data);
  return result;
}

Result EncryptBase::ReadBlob(Buffer& blob) {
  Buffer expected;
  Result result = Has(kWithHeader) ? CheckHeader(blob) : Result::kOk;
  if (!ctFailed(result) && Has(kWithDigestBlock)) result = TakePart(DigestBlockSize(), blob, expected);
  if (!ctFailed(result) && Has(kWithDigestBlock)) result = OpenDigest(expected);
  if (!ctFailed(result)) result = FromStoredForm(blob);
  if (!ctFailed(result) && Has(kEncryptData)) result = DecryptData(blob);
  if (ctFailed(result) || !Has(kWithDigestBlock)) return result;

  Buffer digest;
  result = ComputeDigest(blob, digest);
  return ctFailed(result) || digest.Equals(expected) ? result : Result::kDigestMismatch;
}

Result EncryptBase::ComputeDigest(const Buffer& data, Buffer& digest) const {
  return Replace(digest, Digest(*m_digest_info).Compute(data), Result::kNoDigest);
}

Result EncryptBase::Prepend(Buffer part, Buffer& blob) const {
  const Result result = ToStoredForm(part);
  return ctFailed(result) ? result : Replace(blob, part.Concat(blob), Result::kJoinFailed);
}

// Removes a part that has `size` bytes once it is decoded. Something must follow it.
Result EncryptBase::TakePart(size_t size, Buffer& blob, Buffer& part) const {
  if (Has(kInPrintableForm)) size = PrintableLength(size);
  if (blob.Length() <= size) return Result::kInputTooShort;
  auto [first, rest] = blob.Split(size);
  if (!first || !rest) return Result::kSplitFailed;
  part = std::move(*first);
  blob = std::move(*rest);
  return FromStoredForm(part);
}

Result EncryptBase::CheckHeader(Buffer& blob) const {
  Buffer header;
  const Result result = TakePart(SecureVersionSignature::kSize, blob, header);
  if (ctFailed(result)) return result == Result::kDecodingFailed ? Result::kWrongHeader : result;
  const bool matches = header.Length() == SecureVersionSignature::kSize &&
                       SecureVersionSignature::Parse(header.Bytes()) == m_signature;
  return matches ? Result::kOk : Result::kWrongHeader;
}

Result EncryptBase::ToStoredForm(Buffer& part) const {
  return Has(kInPrintableForm) ? Replace(part, Encode(part).Result(), Result::kEncodingFailed) : Result::kOk;
}

Result EncryptBase::FromStoredForm(Buffer& part) const {
  return Has(kInPrintableForm) ? Replace(part, Decode().Run(part), Result::kDecodingFailed) : Result::kOk;
}

Result EncryptBase::AesEncrypt(Buffer& data) {
  if (!m_cipher_key || m_iv.empty()) return Result::kNoKey;
  return Replace(data, Encrypt(data, *m_cipher_key, *m_cipher_info, CT_ITEM(m_iv)).Result(),
                 Result::kEncryptionFailed);
}

Result EncryptBase::AesDecrypt(Buffer& data) {
  if (!m_cipher_key || m_iv.empty()) return Result::kNoKey;
  return Replace(data, Decrypt(data, *m_cipher_key, *m_cipher_info, CT_ITEM(m_iv)).Result(),
                 Result::kDecryptionFailed);
}

Result EncryptBase::RsaEncrypt(Buffer& data) {
  if (!EnsureRsaKey()) return Result::kNoKey;
  Encrypt encrypt(data, *m_rsa_key, *m_rsa_scheme);
  if (data.Length() + encrypt.Overhead() > RsaBlockSize()) return Result::kInputTooLong;
  return Replace(data, encrypt.Result(), Result::kEncryptionFailed);
}

Result EncryptBase::RsaDecrypt(Buffer& data) {
  if (!EnsureRsaKey()) return Result::kNoKey;
  return Replace(data, Decrypt(data, *m_rsa_key, *m_rsa_scheme).Result(), Result::kDecryptionFailed);
}

size_t EncryptBase::RsaBlockSize() const {
  return (m_modulus_bits != 0 ? m_modulus_bits : kDefaultModulusBits) / 8;
}

bool EncryptBase::HasPrivateScheme() const {
  return m_rsa_scheme == &ctInfoRSAPKCS1Private || m_rsa_scheme == &ctInfoRSAOAEPPrivate ||
         m_rsa_scheme == &ctInfoRSAPrivate;
}

// Only the first source that was given is tried.
std::optional<Buffer> EncryptBase::RsaKeyText() const {
  if (!m_key_file.empty()) return ReadKeyFile(m_key_file);
  const KeyShares& shares = HasPrivateScheme() ? m_private_shares : m_public_shares;
  return shares.front().empty() ? Buffer(m_key_text) : secretSplitter::Join(shares);
}

bool EncryptBase::EnsureRsaKey() {
  if (m_rsa_scheme == nullptr) return false;
  if (m_rsa_key) return true;
  const std::optional<Buffer> text = RsaKeyText();
  std::optional<Buffer> encoded = text ? Decode().Run(*text) : std::nullopt;
  if (!encoded) return false;
  Key key(HasPrivateScheme() ? ctKeyInfoRSAPrivateBER : ctKeyInfoRSAPublicBER, std::move(*encoded));
  if (key.KeyObject() != nullptr) m_rsa_key = std::move(key);
  return m_rsa_key.has_value();
}

}  // namespace zentor::SCE
