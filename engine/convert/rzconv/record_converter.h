#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/convert/rzconv/zel_context.h"
#include "engine/convert/zel_scrambler.h"
#include "engine/core/tag_buff.h"

namespace zentor {

// Converts the ZEL file's records of one type. Each step is false when the run must stop.
class RecordConverter {
 public:
  // How a scrambled file keeps the type's keys, unless DecryptKey is overridden.
  enum class Keys { kPlain, kScrambled };

  RecordConverter(RecordType type, std::string_view name, Keys keys)
      : m_type(type), m_name(name), m_keys(keys) {}
  virtual ~RecordConverter() = default;

  // The plain form of a key of a scrambled file, which is never empty.
  virtual std::optional<std::string> DecryptKey(ZelContext& context, std::string_view key) const;

  // The record's key and data are plain.
  [[nodiscard]] virtual bool Convert(ZelContext& context, const RZRecord& record) = 0;

  // Around the whole conversion, and around its record passes.
  [[nodiscard]] virtual bool Init(ZelContext& /*context*/) { return true; }
  [[nodiscard]] virtual bool End(ZelContext& /*context*/) { return true; }
  [[nodiscard]] virtual bool NotifyPreConvert(ZelContext& /*context*/) { return true; }
  [[nodiscard]] virtual bool NotifyPostConvert(ZelContext& /*context*/) { return true; }

  // Whether the type's bodies are tagged items, which the record pass reads whole or not at all. The few
  // that are not are left to their converter.
  virtual bool HasTaggedBody() const { return true; }

  // Whether Convert leaves the store that the records come from alone, and with it the position of a walk
  // over them. The pass then reads them one at a time; otherwise it reads all of them first.
  virtual bool LeavesItsStoreAlone() const { return false; }

  RecordType GetRecordType() const { return m_type; }
  std::string_view GetName() const { return m_name; }  // For the log.
  virtual RZStore& GetStore(ZelContext& context) const { return *context.main_store; }

  // Undoes the file's scrambling of a record, if it has any.
  [[nodiscard]] bool MakePlain(ZelContext& context, RZRecord& record) const;

 protected:
  std::optional<std::string> Unscramble(std::string_view text) const;

  // For a key that begins with a scrambled account key and may go on in the clear. Older files scrambled
  // such a key whole, so that form is taken where the first does not give an account key.
  std::optional<std::string> UnscrambleAccountKey(std::string_view key) const;

 private:
  RecordType m_type;
  std::string_view m_name;
  Keys m_keys;
};

// An account key is an account-reference string: "FID-routing-type-number" in fixed widths.
inline constexpr size_t kAccountKeyLength = 44;
inline constexpr size_t kAccountKeyNumberOffset = 18;
bool IsAccountKey(std::string_view key);  // Whether it begins with one.

// A text as a scrambled file keeps it in a key of that type.
std::optional<std::string> ScrambleKey(std::string_view text, RecordType type);

// A copy of the body with a new item in place of the first that has `old_tag`. Nothing when it does not fit.
template <typename Value>
std::optional<std::vector<uint8_t>> WithItemReplaced(ByteSpan body, ItemTag old_tag, ItemTag new_tag,
                                                     const Value& value) {
  TagBuff copy;
  bool replaced = false;
  for (const TagItem& item : TagItems(body)) {
    const bool replaces = !replaced && item.Is(old_tag);
    replaces ? copy.Write(new_tag, value) : copy.Write(item);
    replaced |= replaces;
  }
  if (!copy.IsIntact()) return std::nullopt;
  return std::vector<uint8_t>(copy.Bytes().begin(), copy.Bytes().end());
}

}  // namespace zentor
