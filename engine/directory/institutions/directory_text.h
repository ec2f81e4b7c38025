// Between the directory's values and their spellings in the bank list and in dumps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "engine/core/text_lines.h"
#include "engine/directory/institutions/directory_types.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"

namespace zentor::directory_text {

inline constexpr std::string_view kUnknownValue = "??";

inline bool Same(std::string_view a, std::string_view b) {
  return TheAppUtil().CompareText(a, b) == 0;
}

// The number that the first characters of a property's value spell.
inline int32_t Number(std::string_view value, size_t width = 5) {
  return txtln_lng(value, 0, width);
}

template <typename Value>
Value Choice(std::string_view text, std::initializer_list<std::pair<std::string_view, Value>> choices,
             Value otherwise) {
  for (const auto& [spelling, value] : choices) {
    if (Same(text, spelling)) return value;
  }
  return otherwise;
}

inline OlOfferStatus OfferStatus(std::string_view text) {
  return Same(text, "Inactive") ? OlOfferStatus::kInactive : OlOfferStatus::kActive;
}

// The name of a value that counts from 0.
template <typename Value>
std::string_view Name(Value value, std::initializer_list<std::string_view> names) {
  const auto index = static_cast<size_t>(value);
  return index < names.size() ? names.begin()[index] : kUnknownValue;
}

inline std::string_view Name(OlOfferStatus status) {
  return Name(status, {"Inactive", "Active"});
}

inline std::string_view Name(bool flag) {
  return flag ? "Yes" : "No";
}

}  // namespace zentor::directory_text
