/*
 * Converts an institution's or service's PIN rules between stored tags, the key and value texts of
 * the bank list and a log line. All three work on the one `rules` member, and a new rule has to be
 * added to each of them to survive storing and show up in the log.
 */
#include "engine/directory/institutions/ol_bank_pin_info.h"

#include <fmt/printf.h>

#include "engine/core/record_dump.h"
#include "engine/directory/institutions/directory_text.h"
#include "engine/directory/tag_storable.h"

namespace zentor {
namespace {

using namespace directory_text;

// Stored records carry these numbers, so an existing one must keep its meaning.
enum class PinTag : uint16_t {
  kType = 20,
  kChangeRule = 21,
  kMaxLength = 22,
  kMinLength = 23,
  kContent = 24,
  kCase = 25,
};

}  // namespace

void OlBankPINInfo::operator<<(TagBuff& body) {
  // Rules whose tags are missing from the record fall back to their defaults instead of keeping
  // earlier values.
  rules = {};
  for (const TagItem& item : body.Items()) {
    switch (item.Tag<PinTag>()) {
      case PinTag::kType: item.Read(rules.type); break;
      case PinTag::kChangeRule: item.Read(rules.change_rule); break;
      case PinTag::kMaxLength: item.Read(rules.max_length); break;
      case PinTag::kMinLength: item.Read(rules.min_length); break;
      case PinTag::kContent: item.Read(rules.content); break;
      case PinTag::kCase: item.Read(rules.letter_case); break;
    }
  }
}

void OlBankPINInfo::operator>>(TagBuff& body) const {
  body.Write(PinTag::kType, AsShort(rules.type));
  body.Write(PinTag::kChangeRule, AsShort(rules.change_rule));
  body.Write(PinTag::kMaxLength, rules.max_length);
  body.Write(PinTag::kMinLength, rules.min_length);
  body.Write(PinTag::kContent, AsShort(rules.content));
  body.Write(PinTag::kCase, AsShort(rules.letter_case));
}

void OlBankPINInfo::DumpRec(AppIO& file) const {
  // The names are listed without their values, so each list has to follow the order of its enum.
  LogText(file,
          fmt::sprintf("\n            PIN Info - Type: %s, Freq: %s, Content: %s, Case: %s, Min: %d, Max %d",
                       Name(rules.type, {"PIN", "Password"}),
                       Name(rules.change_rule, {"NotRequired", "FirstConnect", "NotAllowed"}),
                       Name(rules.content, {"Alpha", "Numeric", "Num or Alpha", "Num and Alpha"}),
                       Name(rules.letter_case, {"Sensitive", "Insensitive"}), rules.min_length,
                       rules.max_length));
}

void OlBankPINInfo::SetProperty(std::string_view key, std::string_view value) {
  if (Same(key, "Type")) {
    // Any text other than "Password" counts as a PIN, so a misspelt value also changes the type.
    rules.type = Same(value, "Password") ? PinType::kPassword : PinType::kPin;
  } else if (Same(key, "Change")) {
    using enum PinChangeRule;
    // An unknown text selects kAtFirstConnection; "Weekly", for instance, overwrites an earlier
    // kNotRequired.
    rules.change_rule =
        Choice(value, {{"NotReqd", kNotRequired}, {"NotAllowed", kNotAllowed}}, kAtFirstConnection);
  } else if (Same(key, "MinLen")) {
    rules.min_length = static_cast<uint16_t>(Number(value));
  } else if (Same(key, "MaxLen")) {
    rules.max_length = static_cast<uint16_t>(Number(value));
  } else if (Same(key, "Content")) {
    using enum PinContent;
    // Digits are the fallback here and have no text of their own in the list, so every unlisted
    // value means digits only.
    rules.content = Choice(value,
                           {{"Letters", kLetters},
                            {"NumbersAndOrLetters", kDigitsOrLetters},
                            {"NumbersAndLetters", kDigitsAndLetters}},
                           kDigits);
  } else if (Same(key, "Case")) {
    using enum PinCase;
    // Unlike the choices above, an unknown text leaves the current rule as it is.
    rules.letter_case =
        Choice(value, {{"Sensitive", kSensitive}, {"Insensitive", kInsensitive}}, rules.letter_case);
  }
}

}  // namespace zentor
