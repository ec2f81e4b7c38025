#include "engine/crypto/ber/ber_handlers.h"

#include <array>

#include "engine/crypto/ber/ber_encoder.h"

namespace zentor {
namespace {

constexpr uint8_t kSignBit = 0x80;
constexpr std::array<uint8_t, 1> kZero{};

template <typename Value>
BerStatus Assign(const BerField& field, const Value& value) {
  Value* destination = FieldAs<Value>(field);
  if (destination == nullptr) return BerStatus::kBadArgument;
  *destination = value;
  return BerStatus::kOk;
}

bool IsSound(const CT_BIT_STRING& bits) {
  return bits.unused_bits < 8 && (bits.unused_bits == 0 || !bits.data.empty());
}

}  // namespace

constinit const CT_ITEM kBerNoContent = CT_ITEM(kZero).first(0);

BerStatus ctBerDecodeItem(const CT_BER_ELEMENT& element, const BerField& field) {
  return Assign(field, element.content);
}

BerStatus ctBerEncodeItem(BerEncoder& encoder, BerKind kind, const BerField& field) {
  const CT_ITEM* item = FieldAs<CT_ITEM>(field);
  if (item != nullptr && item->data() != nullptr) ctBerAddCopiedChunk(encoder, kind, *item);
  return BerStatus::kOk;
}

BerStatus ctBerDecodeBitString(const CT_BER_ELEMENT& element, const BerField& field) {
  if (element.content.empty()) return BerStatus::kMalformed;
  const CT_BIT_STRING bits{element.content.subspan(1), element.content.front()};
  return IsSound(bits) ? Assign(field, bits) : BerStatus::kMalformed;
}

BerStatus ctBerEncodeBitString(BerEncoder& encoder, BerKind kind, const BerField& field) {
  const CT_BIT_STRING* bits = FieldAs<CT_BIT_STRING>(field);
  if (bits == nullptr) return BerStatus::kOk;
  if (!IsSound(*bits)) return BerStatus::kBadArgument;
  SecureBytes content(1 + bits->data.size(), static_cast<uint8_t>(bits->unused_bits));
  ctMemCopy(MutableBytes(content).subspan(1), bits->data);
  content.back() &= 0xFF << bits->unused_bits;
  ctBerAddCopiedChunk(encoder, kind, content);
  return BerStatus::kOk;
}

BerStatus ctBerDecodeUnsigned(const CT_BER_ELEMENT& element, const BerField& field) {
  if (element.content.empty() || element.content.front() >= kSignBit) return BerStatus::kMalformed;
  return Assign(field, WithoutLeadingZeros(element.content));
}

BerStatus ctBerEncodeUnsigned(BerEncoder& encoder, BerKind kind, const BerField& field) {
  const CT_ITEM* item = FieldAs<CT_ITEM>(field);
  if (item == nullptr) return BerStatus::kOk;
  const ByteSpan number = WithoutLeadingZeros(*item);
  if (number.empty() || number.front() >= kSignBit) ctBerAddChunk(encoder, kind | CT_BER_CHUNKED, kZero);
  ctBerAddCopiedChunk(encoder, kind, number);
  return BerStatus::kOk;
}

BerStatus ctBerDecodeShort(const CT_BER_ELEMENT& element, const BerField& field) {
  CT_ITEM number;
  if (const BerStatus status = ctBerDecodeUnsigned(element, &number); ctFailed(status)) return status;
  if (number.size() > sizeof(uint16_t)) return BerStatus::kMalformed;
  uint16_t value = 0;
  for (const uint8_t byte : number) value = static_cast<uint16_t>(value << 8 | byte);
  return Assign(field, value);
}

BerStatus ctBerCheckShort(const CT_BER_ELEMENT& element, const BerField& field) {
  const uint16_t* expected = FieldAs<uint16_t>(field);
  if (expected == nullptr) return BerStatus::kBadArgument;
  uint16_t value = 0;
  const BerStatus status = ctBerDecodeShort(element, &value);
  return ctFailed(status) || value == *expected ? status : BerStatus::kMalformed;
}

BerStatus ctBerEncodeShort(BerEncoder& encoder, BerKind kind, const BerField& field) {
  const uint16_t* value = FieldAs<uint16_t>(field);
  if (value == nullptr) return BerStatus::kOk;
  std::array<uint8_t, sizeof(uint16_t)> bytes;
  StoreBigEndian(bytes, *value);
  CT_ITEM number = bytes;
  return ctBerEncodeUnsigned(encoder, kind, &number);
}

}  // namespace zentor
