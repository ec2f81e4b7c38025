#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/host/result.h"

namespace zentor {

class Database;

// Protects the personal data in record keys and bodies with AES-256-SIV, written as base64. Equal texts give
// equal results, as keys need; docs/security.md says what that protects and what it does not.
class TextCipher {
 public:
  using Key = std::array<uint8_t, 64>;

  // A text that was protected for one purpose cannot be read, or matched, for another.
  enum class Purpose : uint8_t { kString = 'S', kPersonalData = 'P', kFingerprint = 'F' };

  explicit TextCipher(const Key& key) : m_key(key) {}

  // Reads the key from its file, or with `may_create` makes a random one when there is none.
  static Result<TextCipher> Load(const std::string& path, bool may_create);

  // Fails when the data file was written with another key than this one, which came from `path`. A data file
  // is marked with the first key that it is paired with.
  Outcome PairWith(Database& database, std::string_view path) const;

  // An empty text stays empty.
  std::string Encrypt(std::string_view text, Purpose purpose) const;
  // Empty for a text that Encrypt did not make with this key.
  std::string Decrypt(std::string_view text, Purpose purpose) const;
  // Sixteen hexadecimal digits that stand for the text in a file name, and say nothing of it without the key.
  std::string Fingerprint(std::string_view text) const;

 private:
  uint64_t Digest(std::string_view text) const;

  Key m_key;
};

}  // namespace zentor
