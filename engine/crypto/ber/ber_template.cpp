/*
 * Works out how many template rows an element spans, which rows open a group or tag the next one,
 * how the path to a failure is built, and which CtError a BerStatus becomes. TakeExtent relies on
 * the row predicates to see where an element ends.
 */
#include "engine/crypto/ber/ber_template.h"

namespace zentor {

CtError ctBerMapError(BerStatus status) {
  switch (status) {
    using enum BerStatus;
    case kTruncated: return CtError::kBadInputLength;
    case kTooLong: return CtError::kOutputTooSmall;
    case kNoMemory: return CtError::kNoMemory;
    case kBadArgument:
    case kValueMissing: return CtError::kFailed;
    case kMalformed:
    case kMemberMissing:
    case kContentLeftOver:
    case kWrongIdentifier:
    case kNoSource: return CtError::kBadInput;
    // kOk and any status not listed above keep their number.
    default: return static_cast<CtError>(status);
  }
}

bool CT_BER_TEMPLATE_ROW::OpensGroup() const {
  if (Has(CT_BER_REPEATED)) return false;
  return Identifier() == kBerSequence || Identifier() == kBerSet || Has(CT_BER_CONTAINER);
}

bool CT_BER_TEMPLATE_ROW::IsExplicitTag() const {
  // The class bits tell a tag such as 0xA0 from a SEQUENCE, 0x30, which is constructed too.
  constexpr BerKind kClassBits = 0xC0;
  return Has(kBerConstructed) && (kind & kClassBits) != 0 && !Has(CT_BER_CONTAINER);
}

BerTemplate TakeExtent(BerTemplate& rows) {
  size_t count = 0;
  for (int depth = 0; count < rows.size();) {
    const CT_BER_TEMPLATE_ROW& row = rows[count++];
    // The row of what these hold still belongs to the extent, so they never end it: an explicit
    // tag over an INTEGER takes 2 rows.
    if (row.IsExplicitTag() || row.Has(CT_BER_REPEATED)) continue;
    if (row.OpensGroup()) ++depth;
    if (row.IsEnd()) --depth;
    if (depth < 1) break;
  }
  return TakeFront(rows, count);
}

void PrependMember(const CT_BER_TEMPLATE_ROW& row, std::optional<size_t> index, std::string* path) {
  if (path == nullptr) return;
  std::string member(row.name);
  if (index) member += '[' + std::to_string(*index) + ']';
  // A nameless row leaves the path as it was.
  if (!member.empty() && !path->empty()) member += '.';
  *path = member + *path;
}

}  // namespace zentor
