#include "engine/crypto/ber/ber_decoder.h"

#include <algorithm>
#include <limits>

namespace zentor {
namespace {

constexpr size_t kEndOfContentsLength = 2;
constexpr size_t kMaxLengthOctets = 4;
constexpr size_t kHeaderLookahead = 32;
constexpr uint8_t kMoreFollows = 0x80;

BerStatus ReadHeader(ByteSpan input, BerHeader& header) {
  if (input.empty()) return BerStatus::kTruncated;
  header = {.identifier = input[0], .length = 1};
  for (bool more = (header.identifier & kBerLongTagNumber) == kBerLongTagNumber; more;
       ++header.tag_number_length) {
    if (header.length == input.size()) return BerStatus::kTruncated;
    more = (input[header.length++] & kMoreFollows) != 0;
  }
  if (header.length == input.size()) return BerStatus::kTruncated;
  const uint8_t first = input[header.length++];
  if (first < kBerIndefiniteLength) {
    header.content_length = first;
    return BerStatus::kOk;
  }
  const size_t octets = first - kBerIndefiniteLength;
  header.indefinite = octets == 0;
  if (octets > kMaxLengthOctets || (header.indefinite && (header.identifier & kBerConstructed) == 0)) {
    return BerStatus::kMalformed;
  }
  if (octets > input.size() - header.length) return BerStatus::kTruncated;
  for (size_t i = 0; i < octets; ++i) {
    header.content_length = header.content_length << 8 | input[header.length++];
  }
  return BerStatus::kOk;
}

// Throughout, `end` is the position in the source that an element must not pass.
class Decoder {
 public:
  Decoder(BerSource& source, BerFields fields, std::string* path)
      : m_source(source), m_fields(fields), m_path(path) {}

  // An optional element that is absent takes nothing from the source. `index` counts the elements of a
  // repeated row, which cannot be absent.
  BerStatus DecodeRow(BerTemplate rows, size_t end, std::optional<size_t> index = {}) {
    const BerStatus status =
        MatchRow(rows, end, /*may_be_absent=*/!index && rows.front().Has(CT_BER_OPTIONAL));
    if (ctFailed(status)) PrependMember(rows.front(), index, m_path);
    return status;
  }

 private:
  BerStatus MatchRow(BerTemplate rows, size_t end, bool may_be_absent) {
    const CT_BER_TEMPLATE_ROW& row = rows.front();
    BerHeader header;
    if (const BerStatus status = ReadHeader(Peek(0, kHeaderLookahead, end), header); ctFailed(status)) {
      return status;
    }
    const bool matches = row.Identifier() == CT_BER_ANY || row.Identifier() == header.identifier;
    const bool at_hand = Peek(0, 0, end).size() >= header.Total();
    const bool in_pieces = matches && !at_hand && row.Has(CT_BER_CHUNKED);
    if (in_pieces && !m_source.IsStream()) return BerStatus::kNoSource;
    if (header.Total() > end - m_source.Position()) return BerStatus::kTruncated;
    if (!matches) return may_be_absent ? BerStatus::kOk : BerStatus::kWrongIdentifier;

    const BerStatus status = in_pieces ? DeliverPieces(row, header) : DecodeElement(rows, header, end);
    if (row.Has(CT_BER_STREAM_READ)) m_source.Refill();
    return status;
  }

  // What is at hand from `offset` on: at least `count` bytes, if the source has them before `end`.
  ByteSpan Peek(size_t offset, size_t count, size_t end) {
    const size_t room = end - m_source.Position();
    const ByteSpan bytes = m_source.Peek(std::min(offset + count, room));
    const ByteSpan allowed = bytes.first(std::min(bytes.size(), room));
    return allowed.subspan(std::min(offset, allowed.size()));
  }

  bool AtEndOfContents(size_t offset, size_t end) {
    const ByteSpan next = Peek(offset, kEndOfContentsLength, end);
    return next.size() >= kEndOfContentsLength && next[0] == 0 && next[1] == 0;
  }

  bool HasField(const CT_BER_TEMPLATE_ROW& row) const {
    return row.field < m_fields.size() && m_fields[row.field].has_value();
  }

  // A loop, because the input decides how deep the elements nest.
  Output<BerStatus> ctBerMeasureIndefinite(size_t end) {
    size_t length = 0;
    size_t depth = 0;
    do {
      if (depth > 0 && AtEndOfContents(length, end)) {
        length += kEndOfContentsLength;
        --depth;
        continue;
      }
      BerHeader header;
      if (const BerStatus status = ReadHeader(Peek(length, kHeaderLookahead, end), header);
          ctFailed(status)) {
        return {status};
      }
      length += header.Total();
      if (header.indefinite) ++depth;
    } while (depth > 0);
    return {Peek(0, length, end).size() < length ? BerStatus::kTruncated : BerStatus::kOk, length};
  }

  BerStatus DecodeElement(BerTemplate rows, const BerHeader& header, size_t end) {
    const CT_BER_TEMPLATE_ROW& row = rows.front();
    const bool descends =
        std::ranges::any_of(rows.subspan(1), [&](const auto& inner) { return HasField(inner); });
    if (descends && !HasField(row)) return DecodeContent(rows, header, end);

    const auto [status, total] = ctBerMeasureIndefinite(end);
    if (ctFailed(status)) return status;
    const ByteSpan whole = m_source.Take(total);
    if (descends) {
      BerSource element(whole);
      if (const BerStatus inner = Decoder(element, m_fields, m_path).DecodeContent(rows, header, total);
          ctFailed(inner)) {
        return inner;
      }
    }
    const size_t content_length = total - header.length - (header.indefinite ? kEndOfContentsLength : 0);
    return Store(row, {header.identifier, whole.subspan(1, header.tag_number_length),
                       whole.subspan(header.length, content_length), whole});
  }

  BerStatus Store(const CT_BER_TEMPLATE_ROW& row, const CT_BER_ELEMENT& element) const {
    if (!HasField(row)) return BerStatus::kOk;
    if (row.handlers.decode != nullptr) return row.handlers.decode(element, m_fields[row.field]);
    CT_ITEM* item = FieldAs<CT_ITEM>(m_fields[row.field]);
    if (item == nullptr) return BerStatus::kBadArgument;
    *item = element.whole;
    return BerStatus::kOk;
  }

  BerStatus DecodeContent(BerTemplate rows, const BerHeader& header, size_t end) {
    m_source.Take(header.length);
    if (!header.indefinite) end = m_source.Position() + header.content_length;
    const auto used_up = [&] {
      return header.indefinite ? AtEndOfContents(0, end) : m_source.Position() == end;
    };

    const CT_BER_TEMPLATE_ROW& row = rows.front();
    BerTemplate members = rows.subspan(1);
    BerStatus status = BerStatus::kOk;
    if (row.Has(CT_BER_REPEATED)) {
      for (size_t i = 0; !ctFailed(status) && !used_up(); ++i) status = DecodeRow(members, end, i);
    } else if (row.IsExplicitTag()) {
      status = DecodeRow(members, end);
    } else {
      while (!ctFailed(status) && !members.front().IsEnd() && !used_up()) {
        status = DecodeRow(TakeExtent(members), end);
      }
    }
    if (ctFailed(status)) return status;
    if (!used_up()) return header.indefinite ? BerStatus::kTruncated : BerStatus::kContentLeftOver;
    if (header.indefinite) m_source.Take(kEndOfContentsLength);
    return row.OpensGroup() ? CheckAllOptional(members) : BerStatus::kOk;
  }

  BerStatus CheckAllOptional(BerTemplate members) const {
    while (!members.front().IsEnd()) {
      const CT_BER_TEMPLATE_ROW& member = TakeExtent(members).front();
      if (member.Has(CT_BER_OPTIONAL)) continue;
      PrependMember(member, {}, m_path);
      return BerStatus::kMemberMissing;
    }
    return BerStatus::kOk;
  }

  BerStatus DeliverPieces(const CT_BER_TEMPLATE_ROW& row, const BerHeader& header) {
    if (row.Has(kBerConstructed) || !HasField(row) || row.handlers.decode == nullptr) {
      return BerStatus::kBadArgument;
    }
    m_source.Take(header.length);
    for (size_t left = header.content_length; left > 0;) {
      const ByteSpan piece = m_source.Take(std::min(m_source.Peek(1).size(), left));
      if (piece.empty()) return BerStatus::kBadArgument;
      left -= piece.size();
      const BerKind identifier = header.identifier | (left > 0 ? CT_BER_CHUNKED : 0);
      if (const BerStatus status = Store(row, {.identifier = identifier, .content = piece});
          ctFailed(status)) {
        return status;
      }
    }
    return BerStatus::kOk;
  }

  BerSource& m_source;
  BerFields m_fields;
  std::string* m_path;
};

Output<BerStatus> DecodeUpTo(size_t end, BerTemplate rows, BerSource& source, BerFields fields,
                             std::string* path) {
  const size_t start = source.Position();
  const BerStatus status = Decoder(source, fields, path).DecodeRow(TakeExtent(rows), end);
  return {status, ctFailed(status) ? 0 : source.Position() - start};
}

}  // namespace

BerStatus ctBerParseHeader(ByteSpan input, BerHeader& header) {
  const BerStatus status = ReadHeader(input, header);
  return ctFailed(status) || header.Total() <= input.size() ? status : BerStatus::kTruncated;
}

Output<BerStatus> ctBerDecode(BerTemplate rows, ByteSpan input, BerFields fields, std::string* path) {
  BerSource source(input);
  return DecodeUpTo(input.size(), rows, source, fields, path);
}

Output<BerStatus> ctBerDecode(BerTemplate rows, BerSource& source, BerFields fields, std::string* path) {
  return DecodeUpTo(std::numeric_limits<size_t>::max(), rows, source, fields, path);
}

}  // namespace zentor
