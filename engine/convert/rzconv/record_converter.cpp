#include "engine/convert/rzconv/record_converter.h"

#include <algorithm>
#include <utility>

#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr size_t kScrambledAccountKeyLength = kAccountKeyLength + 1;
constexpr size_t kAccountKeyDashes[] = {4, 14, kAccountKeyNumberOffset - 1};

ScramblerKey KeyOf(RecordType type) {
  return BuildEncryptionKey(static_cast<uint16_t>(type));
}

// As MakeAcctRefString writes one: each field's text with blanks after it, a FID and a type of digits. A key
// that was unscrambled in the wrong pieces can keep its dashes, but its last bytes are no longer blanks.
bool IsWellFormedAccountKey(std::string_view key) {
  if (key.size() < kAccountKeyLength || !IsAccountKey(key)) return false;
  const auto holds = [&](size_t start, size_t end, auto is_text) {
    return std::ranges::all_of(TrimString(key.substr(start, end - start)), is_text);
  };
  const auto visible = [](char c) { return c > ' ' && c <= '~'; };
  const auto [fid_end, routing_end, type_end] = kAccountKeyDashes;
  return holds(0, fid_end, IsDigit) && holds(fid_end + 1, routing_end, visible) &&
         IsAllDigits(key.substr(routing_end + 1, type_end - routing_end - 1)) &&
         holds(type_end + 1, kAccountKeyLength, visible);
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
  if (plain && IsWellFormedAccountKey(*plain)) return plain;
  std::optional<std::string> whole = Unscramble(key);
  return whole && IsWellFormedAccountKey(*whole) ? whole : plain;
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
