#include "platform/ofx/values/oe_precision_integer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/os/bytes.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr int64_t kMaxUnits = std::numeric_limits<int64_t>::max();
constexpr size_t kDecimalsOffset = sizeof(int64_t);
constexpr size_t kDecimalsOfOverlongAmount = 6;  // Rounded to cents, these give what all of them would.

constexpr int64_t PowerOfTen(int exponent) {
  int64_t power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

// False for anything but digits, and when the result would not fit.
bool AppendDigits(int64_t& units, std::string_view digits) {
  for (const char c : digits) {
    if (!IsDigit(c) || units > (kMaxUnits - (c - '0')) / 10) return false;
    units = units * 10 + (c - '0');
  }
  return true;
}

std::optional<int64_t> UnitsOf(std::string_view whole, std::string_view fraction) {
  int64_t units = 0;
  if (fraction.size() > OEPrecisionInteger::kMaxDecimals) return std::nullopt;
  if (!AppendDigits(units, whole) || !AppendDigits(units, fraction)) return std::nullopt;
  return units;
}

// The whole part and the fraction at the greatest scale. Pairs order as the amounts do, and cannot overflow.
std::pair<int64_t, int64_t> Split(const OEPrecisionInteger& amount) {
  const int64_t one = PowerOfTen(amount.Decimals());
  return {amount.Units() / one,
          amount.Units() % one * PowerOfTen(OEPrecisionInteger::kMaxDecimals - amount.Decimals())};
}

}  // namespace

OEPrecisionInteger::OEPrecisionInteger(int64_t units, int decimals)
    : m_units(std::max(units, -kMaxUnits)),
      m_decimals(static_cast<uint8_t>(std::clamp(decimals, 0, kMaxDecimals))) {}

std::optional<OEPrecisionInteger> OEPrecisionInteger::Parse(std::string_view text) {
  text = Trim(text);
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text = Trim(text.substr(1));

  const size_t point = text.find_first_of(".,");
  const std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;

  std::optional<int64_t> units = UnitsOf(whole, fraction);
  if (!units) {
    // Some banks pad the decimals with more zeros than can be held.
    while (fraction.ends_with('0')) fraction.remove_suffix(1);
    units = UnitsOf(whole, fraction);
  }
  if (!units && IsAllDigits(fraction)) {
    // Others print every digit of a binary fraction, as in 0.1000000000000000055511.
    fraction = fraction.substr(0, kDecimalsOfOverlongAmount);
    units = UnitsOf(whole, fraction);
  }
  if (!units) return std::nullopt;
  return OEPrecisionInteger(negative ? -*units : *units, static_cast<int>(fraction.size()));
}

std::string OEPrecisionInteger::ToString() const {
  std::string text = std::to_string(std::abs(m_units));
  if (m_decimals > 0) {
    if (text.size() <= m_decimals) text.insert(0, m_decimals + 1 - text.size(), '0');
    text.insert(text.size() - m_decimals, 1, '.');
  }
  if (IsNegative()) text.insert(0, 1, '-');
  return text;
}

void OEPrecisionInteger::Decimal(int decimals) {
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  const int64_t factor = PowerOfTen(std::abs(decimals - m_decimals));
  if (decimals >= m_decimals) {
    if (std::abs(m_units) > kMaxUnits / factor) return;
    m_units *= factor;
  } else {
    const bool round_away = std::abs(m_units % factor) >= factor / 2;
    const int64_t away = IsNegative() ? -1 : 1;
    m_units = m_units / factor + (round_away ? away : 0);
  }
  m_decimals = static_cast<uint8_t>(decimals);
}

std::optional<int64_t> OEPrecisionInteger::Cents() const {
  OEPrecisionInteger rescaled = *this;
  rescaled.Decimal(kCentDecimals);
  if (rescaled.m_decimals != kCentDecimals) return std::nullopt;
  return rescaled.m_units;
}

bool OEPrecisionInteger::FitInASLong() const {
  return std::in_range<int32_t>(m_units);
}

std::array<uint8_t, OEPrecisionInteger::kBinarySize> OEPrecisionInteger::ExportBinary() const {
  std::array<uint8_t, kBinarySize> bytes{};
  StoreLittleEndian(bytes, m_units);
  bytes[kDecimalsOffset] = m_decimals;
  return bytes;
}

bool OEPrecisionInteger::ImportBinary(std::span<const uint8_t> bytes) {
  if (bytes.size() != kBinarySize || bytes[kDecimalsOffset] > kMaxDecimals) return false;
  *this = OEPrecisionInteger(LoadLittleEndian<int64_t>(bytes), bytes[kDecimalsOffset]);
  return true;
}

std::weak_ordering OEPrecisionInteger::operator<=>(const OEPrecisionInteger& other) const {
  if (m_decimals == other.m_decimals) return m_units <=> other.m_units;
  return Split(*this) <=> Split(other);
}

}  // namespace zentor
