// An ASN.1 type as a table, which both the BER decoder and the DER encoder walk.
//
// There is one row for each element. A SEQUENCE, a SET or a container is followed by its members' rows and a
// CT_BER_END row. An explicit tag, and a repeated row, are followed by the row of what they hold.
#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/crypto/toolkit/memory.h"
#include "engine/crypto/toolkit/status.h"

namespace zentor {

enum class [[nodiscard]] BerStatus : int32_t{
    kOk = 0,
    kTruncated = 2048,
    kMalformed = 2049,
    kTooLong = 2050,
    kNoMemory = 2051,
    kBadArgument = 2052,
    kMemberMissing = 2053,
    kContentLeftOver = 2054,
    kWrongIdentifier = 2055,
    kNoSource = 2056,
    kValueMissing = 2057,
};

CtError ctBerMapError(BerStatus status);

// An identifier octet in the low eight bits, and flags.
using BerKind = uint32_t;

inline constexpr BerKind kBerInteger = 0x02;
inline constexpr BerKind kBerBitString = 0x03;
inline constexpr BerKind kBerOctetString = 0x04;
inline constexpr BerKind kBerNull = 0x05;
inline constexpr BerKind kBerObjectId = 0x06;
inline constexpr BerKind kBerSequence = 0x30;
inline constexpr BerKind kBerSet = 0x31;
inline constexpr BerKind kBerContextTag = 0xA0;  // Plus its number.
inline constexpr BerKind kBerConstructed = 0x20;
inline constexpr BerKind kBerLongTagNumber = 0x1F;  // The number is in the octets that follow.
inline constexpr uint8_t kBerIndefiniteLength = 0x80;

inline constexpr BerKind CT_BER_RAW = 0x100;  // A chunk of bytes that are already encoded.
inline constexpr BerKind CT_BER_ANY = 0x102;
inline constexpr BerKind CT_BER_END = 0x103;
inline constexpr BerKind CT_BER_OPTIONAL = 0x200;
inline constexpr BerKind CT_BER_REPEATED = 0x400;
inline constexpr BerKind CT_BER_CHUNKED = 0x800;       // May come in pieces; on a piece, that more follow.
inline constexpr BerKind CT_BER_CONTAINER = 0x1000;    // A SEQUENCE or SET under an implicit tag.
inline constexpr BerKind CT_BER_SORTED = 0x2000;       // The container is a SET.
inline constexpr BerKind CT_BER_STREAMED = 0x4000;     // It and all around it get an indefinite length.
inline constexpr BerKind CT_BER_STREAM_READ = 0x8000;  // The source moves its window on after the element.

// A pointer to where a row's value is read into or written from, of the type that its handlers expect;
// without handlers, a CT_ITEM* for the whole element. Empty for field 0, which is for rows without a value.
using BerField = std::any;
using BerFields = std::span<const BerField>;

// Null when the field is empty or points to another type.
template <typename Value>
Value* FieldAs(const BerField& field) {
  Value* const* pointer = std::any_cast<Value*>(&field);
  return pointer != nullptr ? *pointer : nullptr;
}

struct CT_BER_ELEMENT {
  BerKind identifier = 0;
  ByteSpan tag_number;
  ByteSpan content;
  ByteSpan whole;
};

class BerEncoder;

struct BerHandlers {
  BerStatus (*decode)(const CT_BER_ELEMENT& element, const BerField& field) = nullptr;
  // Adds nothing when the value is absent. For a repeated row it is called before each element, and adds an
  // end chunk when none is left.
  BerStatus (*encode)(BerEncoder& encoder, BerKind kind, const BerField& field) = nullptr;
};

struct CT_BER_TEMPLATE_ROW {
  BerKind kind;
  BerHandlers handlers = {};
  size_t field = 0;
  std::string_view name = {};  // Only for the member path.

  bool Has(BerKind flags) const { return (kind & flags) == flags; }
  // The identifier octet, CT_BER_ANY or CT_BER_END.
  BerKind Identifier() const { return kind & (CT_BER_OPTIONAL - 1); }
  bool IsEnd() const { return kind == CT_BER_END; }
  bool OpensGroup() const;
  bool IsExplicitTag() const;
};

using BerTemplate = std::span<const CT_BER_TEMPLATE_ROW>;

// Removes the first row, with all the rows that belong to it, and gives them.
BerTemplate TakeExtent(BerTemplate& rows);

// A member path tells where the codec failed, by the names of the rows that lead there:
// "key.primes[2].prime". This puts a row in front of it; `index` is for an element of a repeated row. A null
// path is left alone.
void PrependMember(const CT_BER_TEMPLATE_ROW& row, std::optional<size_t> index, std::string* path);

}  // namespace zentor
