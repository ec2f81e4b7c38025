/*
 * Runs BER templates through the decoder and encoder and compares statuses, lengths and exact
 * bytes. A template is a flat list of rows, and a row's number picks the entry in the list of
 * fields that its handlers fill or read; entry 0 stays empty for rows that store nothing. A
 * repeated row takes the single member after it as its item, and when encoding its handler decides
 * when the items end. The later tests reuse the same rows with sources and sinks, where content
 * passes in pieces.
 */
#include <algorithm>

#include "engine/crypto/ber/ber_decoder.h"
#include "engine/crypto/ber/ber_encoder.h"
#include "engine/crypto/ber/ber_handlers.h"
#include "tests/engine/crypto/crypto_support.h"

namespace zentor::crypto_test {
namespace {

using enum BerStatus;
using Rows = std::vector<CT_BER_TEMPLATE_ROW>;
using Fields = std::vector<BerField>;

// The error and the bytes are compared together, so an expected outcome with an error alone also
// demands that nothing was written.
Outcome Encode(const Rows& rows, const Fields& fields) {
  SecureBytes out;
  const CtError error = ctBerEncode(rows, fields, out);
  return {error, Copy(out)};
}

// SEQUENCE { INTEGER, BIT STRING OPTIONAL, ANY OPTIONAL }
const Rows kRecord{{kBerSequence},
                   {kBerInteger, kAsUnsigned, 1},
                   {kBerBitString | CT_BER_OPTIONAL, kAsBitString, 2},
                   {CT_BER_ANY | CT_BER_OPTIONAL, {}, 3},
                   {CT_BER_END}};

TEST(BerDecoder, ReadsMembersInEveryFormOfLength) {
  // The identifier takes three bytes, BF 81 01, and the length is indefinite, so the element's end
  // is known only from its closing 0000.
  const Bytes any = Hex("BF8101 80 0500 0000");
  const Bytes members = Hex("0203 000081  0302 0780") + any;
  for (const Bytes& element :
       {Hex("30 11") + members, Hex("30 84 00000011") + members, Hex("30 80") + members + Hex("0000")}) {
    // The two extra bytes lie after the element: decoding must stop before them and leave them out
    // of the length it returns.
    const Bytes input = element + Hex("FFFF");
    CT_ITEM number, whole;
    CT_BIT_STRING bits;
    ASSERT_EQ(ctBerDecode(kRecord, input, Fields{{}, &number, &bits, &whole}),
              (Output<BerStatus>{kOk, element.size()}));
    EXPECT_EQ(Copy(number), Hex("81"));
    EXPECT_EQ(Copy(bits.data), Hex("80"));
    EXPECT_EQ(bits.unused_bits, 7U);
    // ANY yields the whole element with its header and end marker, where the other handlers yield
    // content alone.
    EXPECT_EQ(Copy(whole), any);
  }
}

TEST(BerDecoder, TellsWhatIsWrongWithItsInput) {
  // A length is checked against the element around it, not just the input: in 30 03 020200 00 the
  // integer's second byte exists but lies outside the sequence. Five length bytes are refused even
  // for a value of 3. A surplus member is left-over content under a definite length, but
  // truncation under an indefinite one, where the end marker had to come.
  const std::pair<std::string, BerStatus> cases[] = {
      {"30 05 020100 0500", kOk},
      {"", kTruncated},
      {"30 04 020100", kTruncated},
      {"30 03 020200 00", kTruncated},
      {"30 84 FFFFFFFF 020100", kTruncated},
      {"30 80", kTruncated},
      {"30 80 020100", kTruncated},
      {"30 80 020100 00", kTruncated},
      {"30 80 020100 0500 0500 0000", kTruncated},
      {"30 05 020100 3080 0000", kTruncated},
      {"30 85 0000000003 020100", kMalformed},
      {"30 04 0280 0000", kMalformed},
      {"30 02 0200", kMalformed},
      {"30 03 020180", kMalformed},
      {"30 05 020100 0300", kMalformed},
      {"30 06 020100 030101", kMalformed},
      {"30 07 020100 030208FF", kMalformed},
      {"30 00", kMemberMissing},
      {"30 07 020100 0500 0500", kContentLeftOver},
      {"31 03 020100", kWrongIdentifier},
  };
  for (const auto& [input, status] : cases) {
    CT_ITEM number;
    CT_BIT_STRING bits;
    // The list has no entry 3, so an ANY member is matched and checked but stored nowhere.
    EXPECT_EQ(ctBerDecode(kRecord, Hex(input), Fields{{}, &number, &bits}).status, status) << input;
  }
}

TEST(BerDecoder, DeepNestingCostsNoStack) {
  constexpr size_t kDepth = 200'000;
  Bytes input(4 * kDepth);
  // The first half is 200,000 headers of indefinite length; the zeros of the second half are their
  // end markers. A decoder that called itself for each level would exhaust the stack.
  for (size_t i = 0; i < 2 * kDepth; ++i) input[i] = i % 2 == 0 ? 0x30 : 0x80;
  EXPECT_EQ(ctBerDecode(Rows{{CT_BER_ANY}}, input, {}), (Output<BerStatus>{kOk, input.size()}));
}

TEST(BerEncoder, WritesTheShortestForms) {
  const Bytes high = Hex("00 00 80");
  const Bytes all_bits = Hex("FF");
  CT_ITEM number = high;
  CT_BIT_STRING bits{all_bits, 3};
  // The number loses both zeros and gets one back, as 80 alone would read as negative. The three
  // unused bits are cleared, which turns FF into F8.
  EXPECT_EQ(Encode(kRecord, {{}, &number, &bits}), Gives(Hex("30 08 02020080 030203F8")));
  number = {};
  EXPECT_EQ(Encode(kRecord, {{}, &number}), Gives(Hex("30 03 020100")));
  EXPECT_EQ(Encode(kRecord, {}), Outcome{CtError::kFailed});

  for (const auto& [length, header] :
       {std::pair(127, "04 7F"), {128, "04 8180"}, {300, "04 82012C"}, {65536, "04 83010000"}}) {
    const Bytes content(length, 7);
    CT_ITEM item = content;
    EXPECT_TRUE(Encode({{kBerOctetString, kAsItem, 1}}, {{}, &item}) == Gives(Hex(header) + content))
        << length;
  }
}

// The value of a SET OF OCTET STRING, and the handlers that walk it.
struct Strings {
  std::vector<Bytes> items;
  // Only encoding moves this on, so a value can be encoded again only after it is set back to 0.
  size_t next = 0;

  static BerStatus Collect(const CT_BER_ELEMENT& element, const BerField& field) {
    FieldAs<Strings>(field)->items.push_back(Copy(element.content));
    return kOk;
  }
  // Runs before each item: adding the end chunk closes the repetition, and adding nothing lets
  // another item follow.
  static BerStatus EndIfDone(BerEncoder& encoder, BerKind, const BerField& field) {
    const Strings& strings = *FieldAs<Strings>(field);
    if (strings.next == strings.items.size()) ctBerAddChunk(encoder, CT_BER_END, {});
    return kOk;
  }
  static BerStatus AddNext(BerEncoder& encoder, BerKind kind, const BerField& field) {
    Strings& strings = *FieldAs<Strings>(field);
    // Nothing here checks the index; it stays in range because EndIfDone ends the repetition once
    // the items are used up.
    ctBerAddChunk(encoder, kind, strings.items[strings.next++]);
    return kOk;
  }
};

Rows SetOfStrings(BerKind string_flags = 0) {
  return {{kBerSet | CT_BER_REPEATED, {nullptr, Strings::EndIfDone}, 1},
          {kBerOctetString | string_flags, {Strings::Collect, Strings::AddNext}, 2}};
}

TEST(BerCodec, SortsARepeatedSetAndReadsItBack) {
  Strings written{{Hex("0102"), Hex("09"), Hex("03")}}, none, read;
  // The order is that of whole encodings, so the length byte counts first and 0102 comes last,
  // though its content alone would put it first.
  const Bytes encoding = Hex("31 0A 040103 040109 04020102");
  EXPECT_EQ(Encode(SetOfStrings(), {{}, &written, &written}), Gives(encoding));
  EXPECT_EQ(Encode(SetOfStrings(), {{}, &none, &none}), Gives(Hex("31 00")));
  EXPECT_EQ(ctBerDecode(SetOfStrings(), encoding, Fields{{}, {}, &read}).status, kOk);
  EXPECT_EQ(read.items, (std::vector{Hex("03"), Hex("09"), Hex("0102")}));
  // An optional item that does not match is an error here, since passing over it would leave the
  // repetition standing at the same NULL.
  EXPECT_EQ(ctBerDecode(SetOfStrings(CT_BER_OPTIONAL), Hex("31 02 0500"), Fields{{}, {}, &read}).status,
            kWrongIdentifier);
}

TEST(BerCodec, NamesTheMemberThatFailed) {
  // The repeated row has neither a name nor an end row; the two end rows close the item and the
  // key, and the index is shown on the item's name.
  const Rows rows{{kBerSequence, {}, 0, "key"},
                  {kBerSequence | CT_BER_REPEATED, {nullptr, Strings::EndIfDone}, 2},
                  {kBerSequence, {}, 0, "primes"},
                  {kBerInteger, kAsUnsigned, 1, "prime"},
                  {CT_BER_END},
                  {CT_BER_END}};
  const std::pair<std::string, std::string> cases[] = {
      {"30 07 3005 3003020105", ""},
      {"30 0C 300A 3003020105 3003020180", "key.primes[1].prime"},
      {"30 04 3002 3000", "key.primes[0].prime"},
      {"30 04 3002 0500", "key.primes[0]"},
      {"31 00", "key"},
  };
  for (const auto& [input, expected] : cases) {
    CT_ITEM number;
    std::string path;
    EXPECT_EQ(ctFailed(ctBerDecode(rows, Hex(input), Fields{{}, &number}, &path).status), !expected.empty());
    EXPECT_EQ(path, expected);
  }

  Strings one_element{{Hex("05")}};
  SecureBytes out;
  std::string path;
  // The handler sees one item still to write, so the sequence is begun, but entry 1 holds no
  // number for its prime.
  EXPECT_EQ(ctBerEncode(rows, Fields{{}, {}, &one_element}, out, &path), CtError::kFailed);
  EXPECT_EQ(path, "key.primes[0].prime");
}

TEST(BerCodec, StreamsMembersOutAsTheyAreFinished) {
  Strings strings{{Hex("09"), Hex("03")}};
  const Fields fields{{}, &strings, &strings};
  std::vector<Bytes> writes;
  const auto sink = [&](ByteSpan bytes) {
    writes.push_back(Copy(bytes));
    return kOk;
  };
  EXPECT_EQ(ctBerEncode(SetOfStrings(CT_BER_STREAMED), fields, sink), CtError::kOk);
  // The set's length is unknown when its header leaves, hence the indefinite form. The strings
  // keep their given order, as 09 has gone out before 03 is known.
  EXPECT_EQ(writes, (std::vector{Hex("31 80 040109"), Hex("040103"), Hex("0000")}));
  strings.next = 0;
  // Without a sink there is nowhere to stream to, and the encoding fails with no output.
  EXPECT_EQ(Encode(SetOfStrings(CT_BER_STREAMED), fields), Outcome{CtError::kFailed});
}

TEST(BerCodec, StreamsALongElementInWholeOrInPieces) {
  const Bytes content = Dice().Roll(0x012345);
  const Bytes input = Hex("31 80 0483012345") + content + Hex("0401FF 0000");
  const auto read = [](BerKind flags, ByteSpan rest, Strings& strings) {
    // Hands over as much as the buffer holds, and returns 0 once nothing is left, which marks the
    // end of the input.
    BerSource source([&](MutableBytes buffer) {
      const ByteSpan piece = TakeFront(rest, std::min(rest.size(), buffer.size()));
      ctMemCopy(buffer, piece);
      return piece.size();
    });
    return ctBerDecode(SetOfStrings(flags), source, Fields{{}, {}, &strings});
  };
  Strings whole, pieces, unused;
  EXPECT_EQ(read(CT_BER_STREAM_READ, input, whole), (Output<BerStatus>{kOk, input.size()}));
  EXPECT_TRUE(whole.items == (std::vector{content, Hex("FF")}));
  EXPECT_EQ(read(CT_BER_CHUNKED, input, pieces), (Output<BerStatus>{kOk, input.size()}));
  // The long string of 74,565 bytes arrives as three pieces, each through its own call of Collect,
  // and the short one as the fourth.
  ASSERT_EQ(pieces.items.size(), 4U);
  EXPECT_TRUE(pieces.items[0] + pieces.items[1] + pieces.items[2] == content);

  // The cut falls inside the long string. Its status depends on the flag, and chunked reading from
  // memory is refused for want of a source.
  const ByteSpan cut = ByteSpan(input).first(50'000);
  EXPECT_EQ(read(0, cut, unused).status, kTruncated);
  EXPECT_EQ(read(CT_BER_CHUNKED, cut, unused).status, kBadArgument);
  EXPECT_EQ(ctBerDecode(SetOfStrings(CT_BER_CHUNKED), cut, Fields{{}, {}, &unused}).status, kNoSource);
}

}  // namespace
}  // namespace zentor::crypto_test
