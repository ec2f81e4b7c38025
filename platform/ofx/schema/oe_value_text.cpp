#include "platform/ofx/schema/oe_value_text.h"

#include <algorithm>
#include <cstdint>
#include <utility>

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
    case OEKind::kAmount: return OEPrecisionInteger::Parse(text);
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
