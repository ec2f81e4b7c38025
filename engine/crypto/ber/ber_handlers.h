// The handlers for the rows of a template, by the type that their field points to.
#pragma once

#include "engine/crypto/ber/ber_template.h"

namespace zentor {

struct CT_BIT_STRING {
  CT_ITEM data;
  uint32_t unused_bits = 0;  // At the end of the last byte.
};

// A CT_ITEM with the element's content. One that views the null pointer is absent; kBerNoContent is present.
BerStatus ctBerDecodeItem(const CT_BER_ELEMENT& element, const BerField& field);
BerStatus ctBerEncodeItem(BerEncoder& encoder, BerKind kind, const BerField& field);
inline constexpr BerHandlers kAsItem{ctBerDecodeItem, ctBerEncodeItem};
extern const CT_ITEM kBerNoContent;

// A CT_BIT_STRING.
BerStatus ctBerDecodeBitString(const CT_BER_ELEMENT& element, const BerField& field);
BerStatus ctBerEncodeBitString(BerEncoder& encoder, BerKind kind, const BerField& field);
inline constexpr BerHandlers kAsBitString{ctBerDecodeBitString, ctBerEncodeBitString};

// A CT_ITEM with a big-endian number, which is empty for zero.
BerStatus ctBerDecodeUnsigned(const CT_BER_ELEMENT& element, const BerField& field);
BerStatus ctBerEncodeUnsigned(BerEncoder& encoder, BerKind kind, const BerField& field);
inline constexpr BerHandlers kAsUnsigned{ctBerDecodeUnsigned, ctBerEncodeUnsigned};

// A uint16_t. ctBerCheckShort accepts only the value that the field already has.
BerStatus ctBerDecodeShort(const CT_BER_ELEMENT& element, const BerField& field);
BerStatus ctBerCheckShort(const CT_BER_ELEMENT& element, const BerField& field);
BerStatus ctBerEncodeShort(BerEncoder& encoder, BerKind kind, const BerField& field);
inline constexpr BerHandlers kAsShort{ctBerDecodeShort, ctBerEncodeShort};
inline constexpr BerHandlers kAsExpectedShort{ctBerCheckShort, ctBerEncodeShort};

}  // namespace zentor
