/*
 * Reads amounts, days, lines of text and list numbers as the user typed them, and gives back
 * either a value in one fixed form or a usage failure that says what was expected. Stored does the
 * like for writes, turning a plain success flag into an Outcome.
 */
#include "app/host/payments/typed_values.h"

#include <algorithm>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "app/host/payments/payees.h"
#include "engine/protocol/rpx/rpx_validators.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// In money, 21,474,836.47 is the most for an OFX bank, and 999,999.99 for one reached through the
// hub.
constexpr int64_t kMaxCents = std::numeric_limits<int32_t>::max();
constexpr int64_t kMaxRpxCents = 99'999'999;

}  // namespace

Result<OEPrecisionInteger> ReadAmount(std::string_view text, BID bank) {
  // No comma is taken: "1,250" means a different sum in different countries.
  const std::vector<std::string_view> parts = Split(text, '.');
  // The shape is checked before parsing, so "-5", "1.2.3" and "12.345" are all refused, the last
  // for having too many decimals.
  const bool well_formed =
      IsAllDigits(parts[0]) &&
      (parts.size() == 1 || (parts.size() == 2 && IsAllDigits(parts[1]) && parts[1].size() <= kCentDecimals));
  const std::optional<OEPrecisionInteger> amount =
      well_formed ? OEPrecisionInteger::Parse(text) : std::nullopt;
  if (!amount || amount->IsZero()) {
    return UsageFailure(fmt::format("\"{}\" is not an amount. Give one above zero, such as 12.34.", text));
  }

  const OEPrecisionInteger limit(IsRpxBank(bank) ? kMaxRpxCents : kMaxCents, kCentDecimals);
  OEPrecisionInteger cents = *amount;
  // Brings "12" and "12.5" to the same number of decimals, so the validator and the callers get
  // one form.
  cents.Decimal(kCentDecimals);
  if (cents > limit || (IsRpxBank(bank) && olValidateRpxAmt(cents.ToString()) != RpxFieldError::kNone)) {
    return UsageFailure(
        fmt::format("The most that can be sent to this bank at once is {}.", limit.ToString()));
  }
  return cents;
}

Result<OEDateTime> ReadDay(std::string_view text) {
  const std::vector<std::string_view> parts = Split(text, '-');
  // The widths matter because the parts are joined without dashes: "2024-1-15" would become
  // "2024115", where month and day can no longer be told apart.
  if (parts.size() == 3 && parts[0].size() == 4 && parts[1].size() == 2 && parts[2].size() == 2) {
    const OEDateTime day = OEDateTime::Parse(fmt::format("{}", fmt::join(parts, "")));
    if (day.IsValidDate()) return day;
  }
  return UsageFailure(fmt::format("\"{}\" is not a date. Give it as YYYY-MM-DD.", text));
}

Result<std::string> ReadLine(std::string_view label, std::string_view text, size_t max_length) {
  const std::string_view line = Trim(text);
  // Text with unprintable characters is refused, not quietly altered. The length is that of the
  // trimmed line, so spaces around it do not count.
  if (line.empty() || CharacterCount(line) > max_length || Printable(line) != line) {
    return UsageFailure(fmt::format("The {} must be one line of 1 to {} characters.", label, max_length));
  }
  return std::string(line);
}

Result<int64_t> ReadReference(std::string_view text, std::string_view list) {
  const std::optional<int64_t> number = ParseNumber(text);
  // "0" is a number but fails here and gets the last message. Twenty nines do not fit 64 bits, so
  // they give no number and get the message about size.
  if (number && *number > 0) return *number;
  // Digits alone that are no number are too many of them.
  if (!number && !text.empty() && std::ranges::all_of(text, IsDigit)) {
    return UsageFailure(
        fmt::format("\"{}\" is too large to be a number that `zentor {} list` shows.", text, list));
  }
  return UsageFailure(fmt::format(
      "\"{}\" is not a number of 1 or more. `zentor {} list` shows the numbers to give.", text, list));
}

// Callers make the write in the argument itself, so it has already been tried when this runs. The
// status lets a failed write be told from a refusal of what was typed.
Outcome Stored(bool stored, std::string_view thing) {
  if (stored) return kDone;
  return Failure{fmt::format("The {} could not be stored. Check that the data folder can be written.", thing),
                 EBStatus::kCannotStore};
}

}  // namespace zentor
