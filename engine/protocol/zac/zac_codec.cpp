/*
 * Writes and reads the fields of a card exchange message in the order of the calls, which must be
 * the same on both sides. Each Put reserves its bytes through Extend and each Get consumes them
 * through Take; these two hold the bounds checks and keep a failure in force for later fields.
 */
#include "engine/protocol/zac/zac_codec.h"

#include <algorithm>
#include <bit>

#include "platform/os/bytes.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr size_t kLengthSize = sizeof(uint32_t);

// Length, bytes and NUL: "abc" takes 4 + 3 + 1 = 8 bytes.
constexpr size_t TextFieldSize(size_t length) {
  return kLengthSize + length + 1;
}

}  // namespace

std::span<uint8_t> ZacFieldWriter::Extend(size_t size) {
  // Compares with the room left, as a sum of sizes could overflow. The message never outgrows its
  // capacity, so the subtraction cannot wrap.
  if (size > m_capacity - m_bytes.size()) m_failed = true;
  if (m_failed) return {};
  m_bytes.resize(m_bytes.size() + size);
  // Points into the vector, so it must be filled before the next Extend, which may move the bytes.
  return std::span(m_bytes).last(size);
}

void ZacFieldWriter::PutZacField(int32_t number) {
  const std::span<uint8_t> field = Extend(sizeof number);
  if (!m_failed) StoreBigEndian(field, number);
}

void ZacFieldWriter::PutZacField(double number) {
  const std::span<uint8_t> field = Extend(sizeof number);
  if (!m_failed) StoreBigEndian(field, std::bit_cast<uint64_t>(number));
}

void ZacFieldWriter::PutZacField(std::string_view text) {
  // Set before Extend, which then adds nothing, so no part of an overlong text is written.
  if (text.size() > kMaxZacTextLength) m_failed = true;
  const std::span<uint8_t> field = Extend(TextFieldSize(text.size()));
  if (m_failed) return;
  StoreBigEndian(field, static_cast<uint32_t>(text.size()));
  // The closing NUL is already there, since Extend zeroes the bytes.
  std::copy(text.begin(), text.end(), field.begin() + kLengthSize);
}

void ZacFieldWriter::PutZacField(std::span<const uint8_t> raw) {
  const std::span<uint8_t> field = Extend(raw.size());
  if (!m_failed) std::copy(raw.begin(), raw.end(), field.begin());
}

std::span<const uint8_t> ZacFieldReader::Take(size_t size) {
  if (size > m_rest.size()) m_failed = true;
  if (m_failed) return {};
  const std::span<const uint8_t> field = m_rest.first(size);
  m_rest = m_rest.subspan(size);
  return field;
}

// Consumes nothing, and the length may exceed what is left.
std::optional<uint32_t> ZacFieldReader::PeekTextLength() const {
  if (BytesLeft() < kLengthSize) return std::nullopt;
  return LoadBigEndian<uint32_t>(m_rest);
}

void ZacFieldReader::GetZacField(int32_t& number) {
  const std::span<const uint8_t> field = Take(sizeof number);
  number = m_failed ? 0 : LoadBigEndian<int32_t>(field);
}

void ZacFieldReader::GetZacField(double& number) {
  const std::span<const uint8_t> field = Take(sizeof number);
  number = m_failed ? 0 : std::bit_cast<double>(LoadBigEndian<uint64_t>(field));
}

void ZacFieldReader::GetZacField(std::string_view& text) {
  // With fewer than four bytes left the length counts as 0, and Take then fails on the five bytes
  // of an empty text.
  const size_t length = PeekTextLength().value_or(0);
  if (length > kMaxZacTextLength) m_failed = true;
  const std::span<const uint8_t> field = Take(TextFieldSize(length));
  if (!m_failed && field.back() != 0) m_failed = true;
  text = m_failed ? std::string_view() : AsText(field.subspan(kLengthSize, length));
}

void ZacFieldReader::GetZacField(std::string& text, size_t max_length) {
  // Failing first makes the read below return an empty text.
  if (PeekTextLength().value_or(0) > max_length) m_failed = true;
  std::string_view field;
  GetZacField(field);
  // A NUL inside the field ends the text early, so it may be shorter than its stated length.
  text = UpToNul(field);
}

void ZacFieldReader::GetZacField(std::span<uint8_t> raw) {
  std::fill(raw.begin(), raw.end(), 0);
  const std::span<const uint8_t> field = Take(raw.size());
  std::copy(field.begin(), field.end(), raw.begin());
}

}  // namespace zentor
