/*
 * Turns texts into base64 of a 16-byte tag followed by the encrypted bytes, and back. Transform
 * does the cryptography in place for both directions, and mixes the purpose into the tag. Digest
 * takes a 64-bit number from the same encryption, which serves file names and the mark that ties a
 * data file to its key. Load must supply the key first, and PairWith then compares it with the
 * data file.
 */
#include "app/host/store/text_cipher.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "app/host/store/database.h"
#include "platform/os/bytes.h"
#include "platform/os/fatal.h"
#include "platform/os/files.h"
#include "platform/os/system_state.h"

namespace zentor {
namespace {

constexpr int kTagSize = 16;
// Both the counter's name and the text whose digest is the mark, so a change would break the
// pairing of existing data files.
constexpr std::string_view kKeyMarkCounter = "key mark";

enum class Direction { kDecrypt = 0, kEncrypt = 1 };

// Transforms the bytes after the tag in place. Encrypting writes the tag, and decrypting checks it.
bool Transform(const TextCipher::Key& key, Direction direction, TextCipher::Purpose purpose,
               std::span<uint8_t> message) {
  // Fetched once for the process. If OpenSSL has no such cipher this stays null, and each call
  // returns false.
  static const std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(
      EVP_CIPHER_fetch(nullptr, "AES-256-SIV", nullptr), &EVP_CIPHER_free);
  const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> owner(EVP_CIPHER_CTX_new(),
                                                                              &EVP_CIPHER_CTX_free);
  EVP_CIPHER_CTX* const context = owner.get();

  const bool encrypt = direction == Direction::kEncrypt;
  const auto associated = static_cast<uint8_t>(purpose);
  // The message must hold at least the tag: Encrypt allocates room for it, and Decrypt checks the
  // size first.
  const std::span<uint8_t> text = message.subspan(kTagSize);
  int size = 0;
  // The order matters: the tag to check goes in before any data, the purpose before the text, and
  // a new tag can be read only after the final call. No nonce is passed, which is why equal texts
  // give equal results.
  return cipher && context != nullptr &&
         EVP_CipherInit_ex2(context, cipher.get(), key.data(), nullptr, static_cast<int>(direction),
                            nullptr) == 1 &&
         (encrypt || EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_AEAD_SET_TAG, kTagSize, message.data()) == 1) &&
         EVP_CipherUpdate(context, nullptr, &size, &associated, 1) == 1 &&
         EVP_CipherUpdate(context, text.data(), &size, text.data(), static_cast<int>(text.size())) == 1 &&
         EVP_CipherFinal_ex(context, text.data(), &size) == 1 &&
         (!encrypt || EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_AEAD_GET_TAG, kTagSize, message.data()) == 1);
}

std::string ToBase64(ByteSpan bytes) {
  // Leaves room for the closing zero byte that OpenSSL adds: 16 bytes make 24 characters, and 25
  // are allocated. The resize drops it again.
  std::vector<uint8_t> text(bytes.size() * 4 / 3 + 4);
  text.resize(EVP_EncodeBlock(text.data(), bytes.data(), static_cast<int>(bytes.size())));
  return std::string(AsText(text));
}

// Empty for a text that is not base64.
std::vector<uint8_t> FromBase64(std::string_view text) {
  std::vector<uint8_t> bytes(text.size());
  const int size = EVP_DecodeBlock(bytes.data(), AsBytes(text).data(), static_cast<int>(text.size()));
  // OpenSSL counts padding as decoded bytes: 24 characters ending in one = decode to 18, of which
  // 17 are real. Its -1 for bad input ends up as 0.
  const int padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
  bytes.resize(std::max(size - padding, 0));
  return bytes;
}

}  // namespace

Result<TextCipher> TextCipher::Load(const std::string& path, bool may_create) {
  Key key;
  const std::optional<std::string> stored = ReadWholeFile(path);
  if (stored && stored->size() == key.size()) {
    std::copy(stored->begin(), stored->end(), key.begin());
    return TextCipher(key);
  }
  if (!stored && errno != ENOENT) {
    return Failure{fmt::format("The key file {} cannot be read: {}. Check its permissions.", path,
                               std::strerror(errno))};
  }
  // A file of the wrong size is not replaced even with may_create, since existing data may depend
  // on that key.
  if (stored || !may_create) {
    return Failure{
        fmt::format("The key file {} is missing or damaged, and the data cannot be read without it. "
                    "Restore it from a backup.",
                    path)};
  }
  if (!GetRandomBytes(key) || !ReplaceFile(path, AsText(key))) {
    return Failure{fmt::format("The key file {} cannot be made: {}.", path, std::strerror(errno))};
  }
  return TextCipher(key);
}

Outcome TextCipher::PairWith(Database& database, std::string_view path) const {
  // Never 0, which is what a counter starts at.
  const auto mark = static_cast<int64_t>(Digest(kKeyMarkCounter) | 1);
  const int64_t stored = database.GetCounter(kKeyMarkCounter);
  // A database that has failed writes nothing, so it cannot pass for a new one here.
  if (stored == 0 && !database.SetCounter(kKeyMarkCounter, mark)) return database.Health();
  if (stored == 0 || stored == mark) return kDone;
  return Failure{
      fmt::format("The key file {} is not the one that the data was written with. "
                  "Restore both from the same backup.",
                  path)};
}

std::string TextCipher::Encrypt(std::string_view text, Purpose purpose) const {
  if (text.empty()) return {};
  std::vector<uint8_t> message(kTagSize + text.size());
  std::copy(text.begin(), text.end(), message.begin() + kTagSize);
  // Any stand-in result would become a record's key, shared by every account.
  if (!Transform(m_key, Direction::kEncrypt, purpose, message)) Fatal("OpenSSL cannot encrypt with AES-SIV");
  return ToBase64(message);
}

std::string TextCipher::Decrypt(std::string_view text, Purpose purpose) const {
  if (text.empty()) return {};
  std::vector<uint8_t> message = FromBase64(text);
  // Encrypt makes no message without text, so a bare tag is refused too. The caller cannot tell a
  // failure from an empty text.
  if (message.size() <= kTagSize || !Transform(m_key, Direction::kDecrypt, purpose, message)) return {};
  return std::string(AsText(message).substr(kTagSize));
}

std::string TextCipher::Fingerprint(std::string_view text) const {
  return fmt::format("{:016x}", Digest(text));
}

uint64_t TextCipher::Digest(std::string_view text) const {
  // The = keeps an empty text from staying empty, which would leave no bytes to load. The first
  // eight bytes come from the tag, which depends on the whole text.
  const std::vector<uint8_t> message = FromBase64(Encrypt(fmt::format("={}", text), Purpose::kFingerprint));
  return LoadBigEndian<uint64_t>(message);
}

}  // namespace zentor
