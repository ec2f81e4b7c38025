#include "platform/ofx/schema/oe_value_text.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/text.h"

namespace zentor {
namespace {

template <typename T>
std::optional<OEValue> IfValid(const T& time) {
  return time.IsValidTime() ? std::optional<OEValue>(time) : std::nullopt;
}

std::optional<int64_t> ReadFlag(std::string_view text) {
  if (EqualsIgnoreCase(text, "Y")) return 1;
  if (EqualsIgnoreCase(text, "N")) return 0;
  return std::nullopt;
}

std::optional<int64_t> ReadChoice(const OEElement& element, std::string_view text) {
  const auto choice = std::find_if(element.choices.begin(), element.choices.end(),
                                   [text](std::string_view name) { return EqualsIgnoreCase(name, text); });
  if (choice == element.choices.end()) return std::nullopt;
  return choice - element.choices.begin();
}

bool IsGroupOfDigits(std::string_view group, size_t fewest, size_t most) {
  return group.size() >= fewest && group.size() <= most && std::ranges::all_of(group, IsDigit);
}

// A balance as some banks write it for people: 1,234.56, 1.234,56 or 1 234.56. Each group after the first has
// three digits; a single point or comma with fewer or more after it is the decimal one, as anywhere else.
std::optional<OEPrecisionInteger> ReadGroupedAmount(std::string_view text) {
  if (std::optional<OEPrecisionInteger> plain = OEPrecisionInteger::Parse(text)) return plain;
  std::string digits;
  for (const char c : Trim(text)) {
    if (c != ' ') digits += c;
  }
  const size_t last = digits.find_last_of(".,");
  if (last == std::string::npos) return OEPrecisionInteger::Parse(digits);
  const char grouping_mark = digits[last] == '.' ? ',' : '.';
  const bool has_decimals = digits.find(digits[last]) == last;
  const char group_separator = has_decimals ? grouping_mark : digits[last];
  const size_t whole_end = has_decimals ? last : digits.size();

  std::string_view whole = std::string_view(digits).substr(0, whole_end);
  if (whole.starts_with('-') || whole.starts_with('+')) whole.remove_prefix(1);
  std::string number(digits.substr(0, whole_end - whole.size()));
  const std::vector<std::string_view> groups = Split(whole, group_separator);
  for (size_t i = 0; i < groups.size(); ++i) {
    const bool sound = groups.size() == 1 ? IsGroupOfDigits(groups[i], 1, whole.size())
                                          : IsGroupOfDigits(groups[i], i == 0 ? 1 : 3, 3);
    if (!sound) return std::nullopt;
    number += groups[i];
  }
  if (has_decimals) number += "." + digits.substr(last + 1);
  return OEPrecisionInteger::Parse(number);
}

struct ValueWriter {
  std::string operator()(const OEString& text) const { return text.Str(); }
  // A day alone is read as that day wherever the reader is; with a time it could be the day before.
  std::string operator()(const OEDateTimeBase& time) const {
    constexpr size_t kDateDigits = 8;
    std::string text = time.GetDateString();
    if (element.kind == OEKind::kDay && time.IsValidDate()) text.resize(kDateDigits);
    return text;
  }
  std::string operator()(const OEPrecisionInteger& amount) const { return amount.ToString(); }
  std::string operator()(int64_t number) const {
    if (element.kind == OEKind::kFlag) return number != 0 ? "Y" : "N";
    if (element.kind != OEKind::kChoice) return std::to_string(number);
    const bool named = number >= 0 && std::cmp_less(number, element.choices.size());
    return std::string(named ? element.choices[static_cast<size_t>(number)] : "");
  }

  const OEElement& element;
};

}  // namespace

std::optional<OEValue> ReadOEValue(const OEElement& element, std::string_view text) {
  if (text.empty()) return std::nullopt;
  switch (element.kind) {
    case OEKind::kText:
    case OEKind::kMarkup: return OEString(text);
    case OEKind::kDate:
    case OEKind::kDay: return IfValid(OEDateTime::Parse(text));
    case OEKind::kTime: return IfValid(OETime::Parse(text));
    case OEKind::kAmount:
      return element.tag == OETagID::kBalAmt ? ReadGroupedAmount(text) : OEPrecisionInteger::Parse(text);
    case OEKind::kNumber: return ParseNumber(text.starts_with('+') ? text.substr(1) : text);
    case OEKind::kFlag: return ReadFlag(text);
    case OEKind::kChoice: return ReadChoice(element, text);
    case OEKind::kAggregate: break;
  }
  return std::nullopt;
}

std::string WriteOEValue(const OEElement& element, const OEValue& value) {
  return std::visit(ValueWriter{element}, value);
}

}  // namespace zentor
