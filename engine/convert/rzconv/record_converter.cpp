#include "engine/convert/rzconv/record_converter.h"

#include <utility>

#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr size_t kScrambledAccountKeyLength = kAccountKeyLength + 1;
constexpr size_t kAccountKeyDashes[] = {4, 14, kAccountKeyNumberOffset - 1};

ScramblerKey KeyOf(RecordType type) {
  return BuildEncryptionKey(static_cast<uint16_t>(type));
}

}  // namespace

std::optional<std::string> RecordConverter::DecryptKey(ZelContext& /*context*/, std::string_view key) const {
  return m_keys == Keys::kScrambled ? Unscramble(key) : std::string(key);
}

bool RecordConverter::MakePlain(ZelContext& context, RZRecord& record) const {
  if (!context.scrambled) return true;
  if (!record.name.key.empty()) {
    std::optional<std::string> key = DecryptKey(context, record.name.key);
    if (!key) return false;
    record.name.key = std::move(*key);
  }
  UnscrambleRecordData(record.data, kZelRecordKey);
  return true;
}

std::optional<std::string> RecordConverter::Unscramble(std::string_view text) const {
  return DecryptString(text, KeyOf(m_type));
}

std::optional<std::string> RecordConverter::UnscrambleAccountKey(std::string_view key) const {
  std::optional<std::string> plain = Unscramble(key.substr(0, kScrambledAccountKeyLength));
  if (plain) *plain += Slice(key, kScrambledAccountKeyLength);
  if (plain && IsAccountKey(*plain)) return plain;
  std::optional<std::string> whole = Unscramble(key);
  return whole && IsAccountKey(*whole) ? whole : plain;
}

bool IsAccountKey(std::string_view key) {
  for (const size_t position : kAccountKeyDashes) {
    if (Slice(key, position, 1) != "-") return false;
  }
  return true;
}

std::optional<std::string> ScrambleKey(std::string_view text, RecordType type) {
  return EncryptString(text, KeyOf(type));
}

}  // namespace zentor
