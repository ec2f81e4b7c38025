#include "engine/core/record_dump.h"

#include <string>
#include <tuple>

#include <fmt/format.h>

#include "engine/core/conversions.h"
#include "engine/core/dates.h"
#include "engine/host/app_io.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr size_t kMaxFieldText = 255;

}  // namespace

void LogText(AppIO& file, std::string_view text) {
  std::ignore = file.Write(text.data(), 1, text.size());
}

void LogPiece(AppIO& file, std::string_view text) {
  LogText(file, std::string(text) + '\0');
}

void LogIndent(AppIO& file) {
  LogText(file, "\n    ");
}

void LogStringField(AppIO& file, std::string_view label, std::string_view value) {
  if (!value.empty()) LogText(file, Cut(fmt::format("{}: {}, ", label, value), kMaxFieldText));
}

void LogDateField(AppIO& file, std::string_view label, const OEDateTime& date) {
  if (date.IsValidDate()) LogStringField(file, fmt::format("{} date", label), OEDateTimeToString(date));
}

void LogAmountField(AppIO& file, std::string_view label, const OEPrecisionInteger& amount) {
  LogStringField(file, label, CurrencyToString(CentsOrZero(amount)));
}

}  // namespace zentor
