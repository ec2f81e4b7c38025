#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zentor {

// The decimals of an amount in cents.
inline constexpr int kCentDecimals = 2;

// An exact decimal amount: a count of units and the number of decimals in it, so (1250, 2) is 12.50.
// Amounts compare by value, whatever their decimals.
class OEPrecisionInteger {
 public:
  static constexpr int kMaxDecimals = 18;
  static constexpr size_t kBinarySize = 9;

  // Zero.
  OEPrecisionInteger() = default;
  // `decimals` is 0 to kMaxDecimals.
  OEPrecisionInteger(int64_t units, int decimals);

  // Reads an optional sign and digits with a point or a comma before the decimals; blanks around it are
  // skipped. Nothing for any other text, or for more digits than can be held exactly.
  static std::optional<OEPrecisionInteger> Parse(std::string_view text);

  // As "-12.50", with all of its decimals.
  std::string ToString() const;

  int64_t Units() const { return m_units; }
  int Decimals() const { return m_decimals; }

  // Rescales to that many decimals, rounding halves away from zero. An amount too large for them keeps its
  // own.
  void Decimal(int decimals);

  // The amount in hundredths, rounded as by Decimal. Nothing when that does not fit.
  std::optional<int64_t> Cents() const;

  [[nodiscard]] OEPrecisionInteger abs() const { return {IsNegative() ? -m_units : m_units, m_decimals}; }
  void Negate() { m_units = -m_units; }
  bool IsNegative() const { return m_units < 0; }
  bool IsZero() const { return m_units == 0; }

  // Whether the units, at the present decimals, fit 32 bits; and those units, or 0 when they do not.
  bool FitInASLong() const;
  int32_t GetOESLong() const { return FitInASLong() ? static_cast<int32_t>(m_units) : 0; }

  // The stored form: the units in eight little-endian bytes, then the decimals in one.
  std::array<uint8_t, kBinarySize> ExportBinary() const;
  // False, with the amount unchanged, when the bytes are not such a form.
  [[nodiscard]] bool ImportBinary(std::span<const uint8_t> bytes);

  std::weak_ordering operator<=>(const OEPrecisionInteger& other) const;
  bool operator==(const OEPrecisionInteger& other) const { return std::is_eq(*this <=> other); }

 private:
  int64_t m_units = 0;  // Never the lowest value, which could not be negated.
  uint8_t m_decimals = 0;
};

}  // namespace zentor
