#include "engine/crypto/ber/ber_encoder.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace zentor {
namespace {

struct Chunk {
  BerKind kind = 0;
  ByteSpan data;
  ByteSpan tag_number;
  bool starts_group = false;  // Its members follow, up to a CT_BER_END chunk,
  bool sorted = false;        // and are written in ascending order.
};

void Append(SecureBytes& out, ByteSpan bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

BerStatus AppendElement(SecureBytes& out, const Chunk& chunk, ByteSpan content) {
  const bool has_long_tag = (chunk.kind & kBerLongTagNumber) == kBerLongTagNumber;
  if (has_long_tag && chunk.tag_number.empty()) return BerStatus::kBadArgument;
  if (!std::in_range<uint32_t>(content.size())) return BerStatus::kTooLong;
  out.push_back(static_cast<uint8_t>(chunk.kind));
  if (has_long_tag) Append(out, chunk.tag_number);

  std::array<uint8_t, sizeof(uint32_t)> length;
  StoreBigEndian(length, static_cast<uint32_t>(content.size()));
  if (content.size() < kBerIndefiniteLength) {
    out.push_back(length.back());
  } else {
    const ByteSpan octets = WithoutLeadingZeros(length);
    out.push_back(static_cast<uint8_t>(kBerIndefiniteLength + octets.size()));
    Append(out, octets);
  }
  Append(out, content);
  return BerStatus::kOk;
}

// Removes the first element's chunks from the list.
BerStatus Serialise(std::span<const Chunk>& chunks, SecureBytes& out) {
  const Chunk& first = TakeFront(chunks, 1).front();
  if (first.kind == CT_BER_RAW) {
    Append(out, first.data);
    return BerStatus::kOk;
  }
  SecureBytes content(first.data.begin(), first.data.end());
  for (const Chunk* piece = &first; (piece->kind & CT_BER_CHUNKED) != 0; Append(content, piece->data)) {
    if (chunks.empty()) return BerStatus::kBadArgument;
    piece = TakeFront(chunks, 1).data();
  }
  if (first.starts_group) {
    std::vector<SecureBytes> members;
    while (!chunks.empty() && chunks.front().kind != CT_BER_END) {
      if (const BerStatus status = Serialise(chunks, members.emplace_back()); ctFailed(status)) return status;
    }
    if (chunks.empty()) return BerStatus::kBadArgument;
    TakeFront(chunks, 1);
    if (first.sorted) std::ranges::sort(members, std::ranges::lexicographical_compare);
    for (const SecureBytes& member : members) Append(content, member);
  }
  return AppendElement(out, first, content);
}

}  // namespace

class BerEncoder {
 public:
  BerEncoder(BerFields fields, const BerSink& sink, std::string* path)
      : m_fields(fields), m_sink(sink), m_path(path) {}

  void Add(const Chunk& chunk) { m_chunks.push_back(chunk); }
  ByteSpan Copy(ByteSpan data) { return m_pool.emplace_back(data.begin(), data.end()); }

  // `index` counts the elements of a repeated row.
  BerStatus EncodeRow(BerTemplate rows, std::optional<size_t> index = {}) {
    const BerStatus status = AddRow(rows);
    if (ctFailed(status)) PrependMember(rows.front(), index, m_path);
    return status;
  }

  // Hands the finished elements to the sink.
  BerStatus Flush() {
    SecureBytes bytes;
    for (std::span<const Chunk> chunks = m_chunks; !chunks.empty();) {
      if (const BerStatus status = Serialise(chunks, bytes); ctFailed(status)) return status;
    }
    m_chunks.clear();
    m_pool.clear();
    return bytes.empty() ? BerStatus::kOk : m_sink(bytes);
  }

 private:
  static bool Streams(BerTemplate rows) {
    return std::ranges::any_of(rows, [](const auto& row) { return row.Has(CT_BER_STREAMED); });
  }

  BerStatus AddRow(BerTemplate rows) {
    const CT_BER_TEMPLATE_ROW& row = rows.front();
    const size_t chunks_before = m_chunks.size();
    if (const BerStatus status = AddValue(row); ctFailed(status)) return status;
    if (m_chunks.size() > chunks_before) {
      const bool is_empty_collection = RemoveEndChunk();
      return is_empty_collection ? EncodeGroup(rows, [] { return BerStatus::kOk; }) : BerStatus::kOk;
    }
    if (rows.size() == 1 || rows[1].IsEnd()) {
      return row.Has(CT_BER_OPTIONAL) ? BerStatus::kOk : BerStatus::kValueMissing;
    }
    if (row.Has(CT_BER_REPEATED)) return EncodeGroup(rows, [&] { return EncodeRepeats(rows); });
    return EncodeGroup(rows, [&] { return EncodeMembers(rows); });
  }

  BerStatus AddValue(const CT_BER_TEMPLATE_ROW& row) {
    static const BerField kNoField;
    const BerField& field = row.field < m_fields.size() ? m_fields[row.field] : kNoField;
    if (row.handlers.encode != nullptr) return row.handlers.encode(*this, row.Identifier(), field);
    if (const CT_ITEM* encoded = FieldAs<CT_ITEM>(field)) Add({CT_BER_RAW, *encoded});
    return BerStatus::kOk;
  }

  bool RemoveEndChunk() {
    if (m_chunks.back().kind != CT_BER_END) return false;
    m_chunks.pop_back();
    return true;
  }

  BerStatus EncodeGroup(BerTemplate rows, const std::function<BerStatus()>& encode_content) {
    const CT_BER_TEMPLATE_ROW& row = rows.front();
    const bool sorted = row.Identifier() == kBerSet || row.Has(CT_BER_CONTAINER | CT_BER_SORTED);
    const std::array<uint8_t, 2> open_header{static_cast<uint8_t>(row.kind), kBerIndefiniteLength};
    static constexpr std::array<uint8_t, 2> kEndOfContents{};

    const bool streams = Streams(rows);
    Add(streams ? Chunk{CT_BER_RAW, Copy(open_header)}
                : Chunk{.kind = row.Identifier(), .starts_group = true, .sorted = sorted});
    if (const BerStatus status = encode_content(); ctFailed(status)) return status;
    Add(streams ? Chunk{CT_BER_RAW, kEndOfContents} : Chunk{CT_BER_END});
    return BerStatus::kOk;
  }

  BerStatus EncodeMember(BerTemplate member, BerTemplate group, std::optional<size_t> index = {}) {
    const BerStatus status = EncodeRow(member, index);
    return ctFailed(status) || !Streams(group) ? status : Flush();
  }

  BerStatus EncodeMembers(BerTemplate group) {
    for (BerTemplate members = group.subspan(1); !members.empty() && !members.front().IsEnd();) {
      if (const BerStatus status = EncodeMember(TakeExtent(members), group); ctFailed(status)) return status;
    }
    return BerStatus::kOk;
  }

  BerStatus EncodeRepeats(BerTemplate group) {
    if (group.front().handlers.encode == nullptr) return BerStatus::kBadArgument;
    for (size_t index = 0;; ++index) {
      if (const BerStatus status = EncodeMember(group.subspan(1), group, index); ctFailed(status)) {
        return status;
      }
      const size_t chunks_before = m_chunks.size();
      if (const BerStatus status = AddValue(group.front()); ctFailed(status)) return status;
      if (m_chunks.size() > chunks_before && RemoveEndChunk()) return BerStatus::kOk;
    }
  }

  BerFields m_fields;
  const BerSink& m_sink;
  std::string* m_path;
  std::vector<Chunk> m_chunks;
  std::vector<SecureBytes> m_pool;
};

CtError ctBerEncode(BerTemplate rows, BerFields fields, const BerSink& sink, std::string* path) {
  BerEncoder encoder(fields, sink, path);
  const BerStatus status = encoder.EncodeRow(TakeExtent(rows));
  return ctBerMapError(ctFailed(status) ? status : encoder.Flush());
}

CtError ctBerEncode(BerTemplate rows, BerFields fields, SecureBytes& out, std::string* path) {
  SecureBytes encoding;
  const BerSink memory_sink = [&](ByteSpan bytes) {
    if (!encoding.empty()) return BerStatus::kBadArgument;
    Append(encoding, bytes);
    return BerStatus::kOk;
  };
  const CtError error = ctBerEncode(rows, fields, memory_sink, path);
  out = ctFailed(error) ? SecureBytes() : std::move(encoding);
  return error;
}

void ctBerAddChunk(BerEncoder& encoder, BerKind kind, ByteSpan data, ByteSpan tag_number) {
  encoder.Add({kind, data, tag_number});
}

void ctBerAddCopiedChunk(BerEncoder& encoder, BerKind kind, ByteSpan data, ByteSpan tag_number) {
  ctBerAddChunk(encoder, kind, encoder.Copy(data), tag_number);
}

}  // namespace zentor
