/*
 * Feeds hand-made RPX replies to RpxRecvBuff and checks the code and the fields that its reads
 * give. The first tests split replies into records through ReadAll(), where a malformed record may
 * cost only itself; the next ones compare parsed fields with known values. The last two take valid
 * samples from EveryReplyRecord(), overwrite one field or byte at a time and expect kOk or
 * kBadRecord. A reader moves forward through its bytes, so calls must follow the order of the
 * records, except that RpxKeep::kYes leaves the current record in place for another read.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>

#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/protocol/rpx/rpx_recv_buff.h"
#include "engine/queue/instructions/ol_xfer.h"
#include "platform/os/bytes.h"
#include "tests/support/host_test.h"
#include "tests/support/rpx_replies.h"

namespace zentor {
namespace {

using namespace rpx_replies;
using enum RPX_RETCD;

// A complete record of sixteen characters and a line end. Placed behind a damaged record, it shows
// whether the reader found the next start.
const std::string kGood = "HR1001          \r\n";

// What each read gives, up to the end of the response.
std::vector<RPX_RETCD> ReadAll(const std::string& response) {
  // The end code is not put into the result, so a response that ends inside a record gives an
  // empty list. Each read has to move forward, or the loop would not end.
  RpxRecvBuff reader(AsBytes(response));
  std::vector<RPX_RETCD> codes;
  std::string_view record;
  for (RPX_RETCD code; (code = reader.GetRawRecord(record, RpxKeep::kNo)) != kEndOfBuffer;) {
    codes.push_back(code);
  }
  return codes;
}

// The length is passed as text and is not compared with the body, so tests can state a wrong,
// negative or unreadable one.
std::string Binary(std::string_view length, const std::string& body) {
  return fmt::format("BI{:11}{}{}\r\n", "", length, body);
}

// The fixed part is 122 characters long. The caller's text follows it directly and must bring its
// own line end: the subject, a carriage return, then the lines of the body.
std::string BankMail(const std::string& rest) {
  return fmt::format("EMHB1234567897250307091500{:<32}{:<32}011000015{:<22}N{}", "Ann", "Bank", "1001", rest);
}

TEST(RpxReader, MalformedRecordNeverCostsTheNextOne) {
  // The first HR records are one character short and one too long; the third has the right
  // eighteen bytes but a bare line feed at its end. The last entry's body is as long as stated yet
  // refused, and must still be skipped by that length. Skipping to the next line end instead would
  // stop after the HR text inside the body and report the leftover line end as a second bad
  // record.
  const std::string malformed[] = {
      "HR1001         \r\n",
      "HR1001           \r\n",
      "HR1001           \n",
      "XX\r\n",
      "BR\r\n",
      "\n",
      "\r\n",
      "BI short\r\n",
      Binary("-000000005", "a\nb"),
      Binary("0000065520", std::string(65'520 - kGood.size(), 'x') + kGood),
  };
  for (const std::string& record : malformed) {
    // Exactly one bad code is allowed for each entry, so leftovers of a damaged record must not be
    // reported again. The message is cut to thirty characters because one entry is over 65,000
    // long.
    EXPECT_THAT(ReadAll(record + kGood), testing::ElementsAre(kBadRecord, kOk)) << record.substr(0, 30);
  }
}

TEST(RpxReader, BinaryBodyIsTakenByItsLength) {
  // The five bytes hold two line ends and a zero byte, so neither may end the body. The string is
  // given its size because a plain literal would stop at the zero.
  EXPECT_THAT(ReadAll(Binary("0000000005", std::string("\r\n\0\r\n", 5)) + kGood),
              testing::ElementsAre(kOk, kOk));
  // With 500 bytes stated and only a few present, the read gives the end of the buffer rather than
  // a bad record.
  EXPECT_THAT(ReadAll(Binary("0000000500", "cut")), testing::IsEmpty());
}

TEST(RpxReader, EndlessLineAfterABadLengthEnds) {
  // The length cannot be read, so the reader must look for a line end, which comes only after 6000
  // characters. How many bad codes that takes is left open; only the last read must be good.
  EXPECT_EQ(ReadAll(Binary("x000000005", std::string(6000, 'x')) + kGood).back(), kOk);
}

TEST(RpxReader, KeptRecordIsParsedAgainButFoundOnlyOnce) {
  RpxRecvBuff reader(AsBytes(Signon() + "HRA             \r\njunk\r\nHRB             \r\n"));
  RPX_PMTHDR_INFO header;
  ASSERT_EQ(reader.FindRecordType(RpxRecordType::kPaymentBlockHeader), kOk);
  RPX_SIGNON_RESP other_type;
  // Reading the record as the wrong type fails but, with kYes, does not use it up, so the right
  // parser can still read it on the next line.
  EXPECT_EQ(reader.GetSignonResponse(other_type, RpxKeep::kYes), kBadRecord);
  ASSERT_EQ(reader.GetPaymentBlockHeader(header, RpxKeep::kYes), kOk);
  EXPECT_EQ(header.block_id, "A");

  // Record A was kept and is still the current one. The skip must pass it and the junk line and
  // stop at B; finding A again would let a caller loop for ever.
  ASSERT_EQ(reader.SkipToRecordType(RpxRecordType::kPaymentBlockHeader), kOk);
  ASSERT_EQ(reader.GetPaymentBlockHeader(header, RpxKeep::kNo), kOk);
  EXPECT_EQ(header.block_id, "B");
  EXPECT_EQ(reader.SkipToRecordType(RpxRecordType::kPaymentBlockHeader), kEndOfBuffer);
}

TEST(RpxReader, ReadsPaymentAnswers) {
  // The first line splits into 00042, 1007, E, 250307, 00012550 and 31, that is transaction 42,
  // 1007, status E, 7 March 2025, 125.50 and error 31.
  RpxRecvBuff reader(
      AsBytes("TR000421007E2503070001255031\r\n"
              "TR000431008A2503070001255031\r\n"
              "IR1001          000421007250307091500P25030725031000012550\r\n" +
              fmt::format("BDFEE000001 1001          099925030100000495{:11}{:<32}{:<32}{:32}\r\n", "",
                          "Bank", "Fee", "")));
  RPX_PMTRQST_RESP payment;
  ASSERT_EQ(reader.GetPaymentResponse(payment, RpxKeep::kNo), kOk);
  EXPECT_THAT(payment, testing::FieldsAre(42, 'E', 31, 1007, PackDate(2025, 3, 7), 12550));
  ASSERT_EQ(reader.GetPaymentResponse(payment, RpxKeep::kNo), kOk);
  // This record ends in 31 as well, but its status is A, so those digits are not reported as an
  // error.
  EXPECT_EQ(payment.error_code, 0);

  RPX_PMTINQY_INFO inquiry;
  ASSERT_EQ(reader.GetInquiryResponse(inquiry, RpxKeep::kNo), kOk);
  EXPECT_THAT(inquiry, testing::FieldsAre("1001", 42, 1007, 0, 'P', testing::Gt(0), PackDate(2025, 3, 7),
                                          PackDate(2025, 3, 10), 12550));
  RPX_DEBIT_RESP debit;
  ASSERT_EQ(reader.GetBillingDebit(debit, RpxKeep::kNo), kOk);
  EXPECT_THAT(debit,
              testing::FieldsAre("FEE000001", "1001", 999, PackDate(2025, 3, 1), 495, "Bank", "Fee", ""));
  // The count covers the records read so far, whatever their type: two TR, one IR and one BD.
  EXPECT_EQ(reader.GetPaymentRecordCount(), 4);
}

// A hub may write texts as requests carry them, a byte to a character, or in UTF-8.
TEST(RpxReader, ReadsTextsInEitherCharacterSet) {
  const std::string narrow = Detail(1, 'D', 100, "Caf\xE9 du Port");
  std::string wide = narrow;
  // In UTF-8 the accented letter takes two bytes, which pushes the rest of the record one place
  // on. Removing the blank at 69, by now the last byte of the name's field, puts the later fields
  // back at their offsets.
  wide.replace(40, 1, "\u00e9").erase(69, 1);  // The name's field is 37 to 68.
  RpxRecvBuff reader(AsBytes(narrow + wide));
  for (int i = 0; i < 2; ++i) {
    RPX_STMTDTL_RESP detail;
    ASSERT_EQ(reader.GetStatementDetail(detail, RpxKeep::kNo), kOk);
    EXPECT_EQ(detail.name, "Caf\u00e9 du Port");
  }
}

TEST(RpxReader, ReadsStatementDetailsAndCardTrailers) {
  std::string card = TrailerStart("03", "4111", "-000012345");
  // A trailer with card fields has 406 characters. Blanks fill the whole width first, so that the
  // values below can be put in at their offsets.
  card.resize(406, ' ');
  card.replace(52, 6, "250228").replace(66, 10, "+000002500").replace(144, 5, "01999");
  for (const size_t amount : {102, 266, 316, 376}) card.replace(amount, 10, "+000000000");
  // The sign position may also hold a blank or a zero: these two are read as 777 and 50000.
  card.replace(386, 10, " 000000777").replace(396, 10, "0000050000");
  // The second trailer lacks its last character. It is then neither a short trailer nor a full one
  // and must be refused, not read as far as it goes.
  RpxRecvBuff reader(
      AsBytes(Detail(7, 'D', 1234, "Grocer", '9', 1234) + card + "\r\n" + card.substr(0, 405) + "\r\n"));

  RPX_STMTDTL_RESP detail;
  ASSERT_EQ(reader.GetStatementDetail(detail, RpxKeep::kNo), kOk);
  EXPECT_THAT(detail, testing::FieldsAre(7, 10, RpxDebitCredit::kDebit, PackDate(2025, 3, 3),
                                         PackDate(2025, 3, 4), "1234", 1234, "Grocer", "memo", "5411"));
  RPX_STMTTRL_RESP trailer;
  ASSERT_EQ(reader.GetStatementTrailer(trailer, RpxKeep::kNo), kOk);
  EXPECT_TRUE(trailer.extended);
  EXPECT_EQ(trailer.ledger_balance, -12345);
  EXPECT_EQ(trailer.closing_date, PackDate(2025, 2, 28));
  EXPECT_EQ(trailer.minimum_payment_due, 2500);
  EXPECT_EQ(trailer.apr_purchase, 1999);
  EXPECT_EQ(trailer.finance_charge, 777);
  EXPECT_EQ(trailer.balance, 50000);
  EXPECT_EQ(reader.GetStatementTrailer(trailer, RpxKeep::kNo), kBadRecord);
}

// A reply's and a statement's records stand within their block, in its order; other records anywhere.
TEST(RpxReader, NamesTheFirstRecordOutOfTheLayoutsOrder) {
  const std::string header = StatementHeader("01", "1001");
  const std::string detail = Detail(1, 'D', 100, "Grocer");
  const std::string trailer = TrailerStart("01", "1001", "+000012345") + "\r\n";
  const std::string reply = "TR000421007A2503070001255000\r\n";
  // The two 002 counts in the summary agree with the two replies in the block.
  const std::string block = "HR1001          \r\n" + reply + reply + "SR1001          002002A\r\n";
  const std::string unknown = "ZZ0001\r\n";
  // An empty string means that the order is right. An unknown record may stand anywhere, but it
  // closes the block or statement around it, so the known record after it is the one named. A
  // repeated trailer passes, whereas a detail after a trailer or a second block summary does not.
  const struct {
    std::string response;
    std::string out_of_order;
  } cases[] = {
      {Signon() + block + header + detail + detail + trailer + trailer + header + trailer + unknown, ""},
      {Signon() + header + "SD1\r\n" + detail + trailer, ""},  // A cut detail is the statement's to refuse.
      {Signon() + detail + header + detail + trailer, "SD"},
      {Signon() + header + unknown + detail + trailer, "SD"},
      {Signon() + header + detail + unknown + trailer, "ST"},
      {Signon() + header + detail + trailer + detail, "SD"},
      {Signon() + reply + block, "TR"},
      {Signon() + "HR1001          \r\n" + unknown + reply + "SR1001          001001A\r\n", "TR"},
      {Signon() + block + "SR1001          002002A\r\n", "SR"},
  };
  for (const auto& test : cases) {
    RpxRecvBuff reader(AsBytes(test.response));
    EXPECT_EQ(reader.GetRecordOutOfOrder(), test.out_of_order) << test.response;
    RPX_SIGNON_RESP signon;
    // The check reads through the whole response, so the signon can be read here only if the
    // reader's position was left alone.
    EXPECT_EQ(reader.GetSignonResponse(signon, RpxKeep::kNo), kOk)
        << "the check leaves the reader at the start";
  }
}

TEST(RpxReader, ReadsMailWithinItsBounds) {
  RpxRecvBuff reader(
      AsBytes(BankMail("Hello\rOne\rTwo\r\n") + BankMail("Long\r" + std::string(2300, 'x') + "\r\n") +
              BankMail(std::string(70, 's') + "\rBody\r\n") + "EMPI" + std::string(200, ' ') + "\r\n"));
  RPX_HBEMAIL_INFO mail;
  ASSERT_EQ(reader.GetHBEmail(mail, RpxKeep::kNo), kOk);
  // The time is only checked to be above zero. In the record Ann comes before Bank; the parsed
  // fields give them the other way round. Every body line gets a line feed, the last one too.
  EXPECT_THAT(mail, testing::FieldsAre("123456789", testing::Gt(0), "Bank", "Ann", "011000015", "1001", 'N',
                                       "Hello", "One\nTwo\n"));
  ASSERT_EQ(reader.GetHBEmail(mail, RpxKeep::kNo), kOk);
  // The body sent has 2300 characters. It is cut at 2160 and the mail still counts as read, with
  // no line feed added after the cut.
  EXPECT_EQ(mail.body, std::string(2160, 'x'));
  // A subject of seventy characters is not shortened. The layout itself is in order, which is why
  // the code is kFailed and not kBadRecord.
  EXPECT_EQ(reader.GetHBEmail(mail, RpxKeep::kNo), kFailed);
  RPX_PIEMAIL_INFO too_short;
  // The fixed part of an EMPI record takes 299 characters, and this one ends after 204.
  EXPECT_EQ(reader.GetPIEmail(too_short, RpxKeep::kNo), kBadRecord);
}

// What the layout lets a field of a reply record hold.
enum class Holds {
  kText,    // Anything; an account type code too, which reads as unknown when it is none.
  kLetter,  // Any one character.
  kNumber,  // Digits after any blanks, or only blanks: a count or an id, which may be left out.
  kValue,   // Digits after any blanks: money or a sequence, which blanks do not give.
  kAmount,  // A sign, or a blank or zero, and the digits of a value.
  kTotal,   // The same, or only blanks: a total over a card's period, which blanks give as none.
  kDate,    // YYMMDD of a day that the calendar has, or blanks or zeros.
  kTime,    // YYMMDDhhmmss of such a day, or blanks.
  kOneOf,   // One of the letters that the record's layout names.
};

// Offsets count from the first byte of the record with its type letters, so the first field of
// most records is at 2, and at 4 for the mail types.
struct ReplyField {
  size_t offset;
  size_t width;
  Holds holds;
};

// Pairs a valid record with its parser and its checked fields. The parser is a plain function
// pointer, so the lambdas given for it cannot capture anything. Bytes that no field covers are not
// damaged by the test.
struct ReplyRecord {
  const char* name;
  std::string record;
  RPX_RETCD (*parse)(RpxRecvBuff&);
  std::vector<ReplyField> fields;
};

// Each writes into the field what its layout may not allow there. An amount's sign is its first character,
// so a date there is refused.
struct Damage {
  const char* name;
  // The result must be as wide as the field it gets; otherwise the later fields would shift and
  // the record could be refused for its length.
  std::string (*damage)(std::string field);
  // Kinds that are missing here must accept the damage, so the list is checked in both directions.
  std::vector<Holds> refused_in;
};

// The field with `c` at that position, or at its last.
std::string At(std::string field, size_t position, char c) {
  // The field must not be empty, since size() - 1 would wrap around. In a field of one character,
  // position 1 falls back to 0.
  field[std::min(position, field.size() - 1)] = c;
  return field;
}

// Gives the 33 characters that CN and FR records use for an account: two for the type, nine for
// the bank and twenty-two for the number.
std::string Account(std::string_view type, std::string_view number) {
  return fmt::format("{}011000015{:<22}", type, number);
}

// Every optional field is filled in. A total or date left blank would still be blank after a blank
// is put in its last place, and would be accepted where the test expects a refusal.
std::string CardTrailer() {
  std::string card = TrailerStart("03", "4111", "-000012345");
  card.resize(406, ' ');
  // The fifteen digits at 134 are three rates of five digits each, at 134, 139 and 144.
  card.replace(52, 6, "250228").replace(60, 6, "250328").replace(66, 10, "+000002500");
  card.replace(76, 6, "250320").replace(102, 10, "0000000100").replace(134, 15, "019990199901999");
  for (const size_t amount : {266, 316, 376, 386, 396}) card.replace(amount, 10, "+000001000");
  return card + "\r\n";
}

std::vector<ReplyRecord> EveryReplyRecord() {
  using enum Holds;
  // Both kinds of trailer share these first 52 characters, so the list for the card trailer starts
  // as a copy of this one.
  const std::vector<ReplyField> trailer = {
      {2, 22, kText}, {24, 10, kAmount}, {34, 10, kAmount}, {44, 6, kDate}, {50, 2, kText}};
  std::vector<ReplyField> card = trailer;
  card.insert(card.end(), {{52, 6, kDate},
                           {60, 6, kDate},
                           {66, 10, kTotal},
                           {76, 6, kDate},
                           {102, 10, kAmount},
                           {134, 5, kNumber},
                           {139, 5, kNumber},
                           {144, 5, kNumber},
                           {266, 10, kTotal},
                           {316, 10, kTotal},
                           {376, 10, kTotal},
                           {386, 10, kTotal},
                           {396, 10, kAmount}});
  // The two mail types have the same layout up to offset 90 and differ from there on.
  const std::vector<ReplyField> mail = {{4, 9, kText}, {14, 12, kTime}, {26, 32, kText}, {58, 32, kText}};
  std::vector<ReplyField> bank_mail = mail;
  bank_mail.insert(bank_mail.end(), {{90, 9, kText}, {99, 22, kText}, {121, 1, kLetter}});
  std::vector<ReplyField> payment_mail = mail;
  payment_mail.insert(payment_mail.end(), {{90, 5, kNumber},
                                           {95, 4, kNumber},
                                           {99, 14, kText},
                                           {113, 6, kDate},
                                           {119, 8, kValue},
                                           {160, 32, kText}});
  return {
      {"LR",
       Signon(),
       [](RpxRecvBuff& reader) {
         RPX_SIGNON_RESP out;
         return reader.GetSignonResponse(out, RpxKeep::kNo);
       },
       {{2, 10, kText}, {12, 1, kLetter}, {13, 12, kTime}, {25, 12, kTime}}},
      {"HR",
       kGood,
       [](RpxRecvBuff& reader) {
         RPX_PMTHDR_INFO out;
         return reader.GetPaymentBlockHeader(out, RpxKeep::kNo);
       },
       {{2, 14, kText}}},
      {"SR",
       "SR1001          001001A\r\n",
       [](RpxRecvBuff& reader) {
         RPX_PMTSUM_INFO out;
         return reader.GetPaymentBlockSummary(out, RpxKeep::kNo);
       },
       {{2, 14, kText}, {16, 3, kNumber}, {19, 3, kNumber}, {22, 1, kLetter}}},
      {"TR",
       "TR000421007A2503070001255000\r\n",
       [](RpxRecvBuff& reader) {
         RPX_PMTRQST_RESP out;
         return reader.GetPaymentResponse(out, RpxKeep::kNo);
       },
       {{2, 5, kNumber},
        {7, 4, kNumber},
        {11, 1, kOneOf},
        {12, 6, kDate},
        {18, 8, kValue},
        {26, 2, kNumber}}},
      {"IR",
       "IR1001          000421007250307091500P25030725031000012550\r\n",
       [](RpxRecvBuff& reader) {
         RPX_PMTINQY_INFO out;
         return reader.GetInquiryResponse(out, RpxKeep::kNo);
       },
       {{2, 14, kText},
        {16, 5, kNumber},
        {21, 4, kNumber},
        {25, 12, kTime},
        {37, 1, kOneOf},
        {38, 6, kDate},
        {44, 6, kDate},
        {50, 8, kValue}}},
      {"BD",
       fmt::format("BDFEE000001 1001          099925030100000495{:11}{:<32}{:<32}{:32}\r\n", "", "Bank",
                   "Fee", ""),
       [](RpxRecvBuff& reader) {
         RPX_DEBIT_RESP out;
         return reader.GetBillingDebit(out, RpxKeep::kNo);
       },
       {{2, 9, kText},
        {12, 14, kText},
        {26, 4, kNumber},
        {30, 6, kDate},
        {36, 8, kValue},
        {55, 32, kText},
        {87, 32, kText},
        {119, 32, kText}}},
      {"CN",
       fmt::format("CN{}0042C{:20}\r\n", Account("01", "1001"), ""),
       [](RpxRecvBuff& reader) {
         RPX_INITIAL_CHECK_NUM out;
         return reader.GetInitCheckNum(out, RpxKeep::kNo);
       },
       {{2, 2, kText}, {4, 9, kText}, {13, 22, kText}, {35, 4, kNumber}, {39, 1, kLetter}}},
      {"SH",
       StatementHeader("01", "1001"),
       [](RpxRecvBuff& reader) {
         RPX_STMTHDR_RESP_TAG out;
         return reader.GetStatementHeader(out, RpxKeep::kNo);
       },
       {{2, 2, kText}, {4, 9, kText}, {13, 22, kText}, {35, 1, kLetter}}},
      {"SD",
       Detail(7, 'D', 1234, "Grocer", '0', 1234),
       [](RpxRecvBuff& reader) {
         // The sample is given a check number so that its field holds digits. With only blanks
         // there, the damage that puts a blank last would change nothing.
         RPX_STMTDTL_RESP out;
         return reader.GetStatementDetail(out, RpxKeep::kNo);
       },
       {{2, 5, kValue},
        {7, 1, kLetter},
        {8, 6, kDate},
        {14, 6, kDate},
        {20, 1, kOneOf},
        {21, 8, kNumber},
        {29, 8, kValue},
        {37, 32, kText},
        {69, 65, kText},
        {134, 6, kText}}},
      {"ST", TrailerStart("01", "1001", "+000012345") + "\r\n",
       [](RpxRecvBuff& reader) {
         RPX_STMTTRL_RESP out;
         return reader.GetStatementTrailer(out, RpxKeep::kNo);
       },
       trailer},
      {"ST with card fields", CardTrailer(),
       [](RpxRecvBuff& reader) {
         RPX_STMTTRL_RESP out;
         return reader.GetStatementTrailer(out, RpxKeep::kNo);
       },
       card},
      {"FR",
       fmt::format("FR00042{}+000100000{}+000200000250307+000010000I\r\n", Account("01", "70010001"),
                   Account("02", "70010002")),
       [](RpxRecvBuff& reader) {
         // The transfer object is made by the app class, so the tests that use this list need the
         // HostTest fixture, unlike the plain reader tests above.
         const std::unique_ptr<OlXfer> out = TheAppClass().NewOlXfer();
         return reader.GetTransferResponse(*out, RpxKeep::kNo);
       },
       {{2, 5, kNumber},
        {7, 2, kText},
        {9, 9, kText},
        {18, 22, kText},
        {40, 10, kAmount},
        {50, 2, kText},
        {52, 9, kText},
        {61, 22, kText},
        {83, 10, kAmount},
        {93, 6, kDate},
        {99, 10, kAmount},
        {109, 1, kOneOf}}},
      {"MA",
       fmt::format("MAA00042MER000000422{:<32}{:<32}{:<32}{:<20}ME{:<11}2075550142{:22}\r\n", "City Power",
                   "PO Box 42", "", "Augusta", "04330", ""),
       [](RpxRecvBuff& reader) {
         // This record has only text and letter fields, so no damage may get it refused: even its
         // 00042 is taken as text and may contain letters.
         _RawMerchantRPX out;
         return reader.GetMerchantRecord(out, RpxKeep::kNo);
       },
       {{2, 1, kLetter},
        {3, 5, kText},
        {8, 11, kText},
        {19, 1, kText},
        {20, 32, kText},
        {52, 32, kText},
        {84, 32, kText},
        {116, 20, kText},
        {136, 2, kText},
        {138, 11, kText},
        {149, 10, kText},
        {159, 22, kText}}},
      {"BM",
       "BM00007250307091500Hello\r\n",
       [](RpxRecvBuff& reader) {
         // The message text from offset 19 on is not listed, since it has no fixed width.
         RPX_BROADCAST_INFO out;
         return reader.GetBroadcast(out, RpxKeep::kNo);
       },
       {{2, 5, kNumber}, {7, 12, kTime}}},
      {"EMHB", BankMail("Hello\rBody\r\n"),
       [](RpxRecvBuff& reader) {
         RPX_HBEMAIL_INFO out;
         return reader.GetHBEmail(out, RpxKeep::kNo);
       },
       bank_mail},
      {"EMPI",
       fmt::format(
           "EMPI1234567897250307091500{:<32}{:<32}{}{}{:<14}{}{}{:<11}{:<22}{:<32}{:107}Subject\rBody\r\n",
           "Ann", "Bank", "00042", "1007", "1001", "250307", "00012500", "", "", "Gas Co", ""),
       [](RpxRecvBuff& reader) {
         // The subject starts at offset 299, after 107 blanks that follow the 32 characters at 160
         // and 192 is where those blanks begin.
         RPX_PIEMAIL_INFO out;
         return reader.GetPIEmail(out, RpxKeep::kNo);
       },
       payment_mail},
  };
}

using RpxReplyFields = HostTest;

TEST_F(RpxReplyFields, EveryFieldOfEveryRecordIsReadAsItsLayoutSaysOrTheRecordIsRefused) {
  using enum Holds;
  // Text and letter fields are in none of the lists and so must accept every damage. The sign goes
  // to the second character, as the first may rightly hold one in an amount. Numbers, totals,
  // dates and times may be all blanks, but not digits with a blank after them. The date 30
  // February is written only into fields of at least six characters; shorter ones stay unchanged
  // and must still be read.
  const Damage damages[] = {
      {"a sign",
       [](std::string field) { return At(field, 1, '-'); },
       {kNumber, kValue, kAmount, kTotal, kDate, kTime, kOneOf}},
      {"a letter",
       [](std::string field) { return At(field, field.size() - 1, 'x'); },
       {kNumber, kValue, kAmount, kTotal, kDate, kTime, kOneOf}},
      {"a high byte",
       [](std::string field) { return At(field, field.size() - 1, '\xE9'); },
       {kNumber, kValue, kAmount, kTotal, kDate, kTime, kOneOf}},
      {"a blank inside",
       [](std::string field) { return At(field, field.size() - 1, ' '); },
       {kNumber, kValue, kAmount, kTotal, kDate, kTime, kOneOf}},
      {"only blanks",
       [](std::string field) { return std::string(field.size(), ' '); },
       {kValue, kAmount, kOneOf}},
      {"an impossible date",
       [](std::string field) { return field.size() < 6 ? field : field.replace(0, 6, "250230"); },
       {kAmount, kTotal, kDate, kTime}},
  };
  for (const ReplyRecord& test : EveryReplyRecord()) {
    RpxRecvBuff good(AsBytes(test.record));
    // A refusal further down means something only if the undamaged record is accepted, so the test
    // stops here when it is not.
    ASSERT_EQ(test.parse(good), kOk) << test.name;
    for (const ReplyField& field : test.fields) {
      for (const Damage& damage : damages) {
        // Each damage starts from a fresh copy, so a refusal can come only from the one field
        // changed.
        std::string record = test.record;
        const std::string damaged = damage.damage(record.substr(field.offset, field.width));
        record.replace(field.offset, field.width, damaged);
        RpxRecvBuff reader(AsBytes(record));
        const bool refused = std::ranges::count(damage.refused_in, field.holds) > 0;
        // Only the code is compared here; the values of accepted fields are checked in the tests
        // above.
        EXPECT_EQ(test.parse(reader), refused ? kBadRecord : kOk)
            << test.name << " at " << field.offset << " with " << damage.name << ": \"" << damaged << '"';
      }
    }
  }
}

// Only the hub's own letters say what became of an instruction; any other byte leaves its reply unread.
TEST_F(RpxReplyFields, StatusLetterIsOneOfTheHubsOrTheRecordIsRefused) {
  // The names are used to look up samples, so each must match an entry of EveryReplyRecord()
  // exactly. The offsets are those of the fields listed there as kOneOf.
  const struct {
    const char* name;
    size_t offset;
    std::string_view letters;
  } statuses[] = {{"TR", 11, "ACDE"}, {"IR", 37, "DPW"}, {"FR", 109, "DEI"}, {"SD", 20, "DC"}};
  const std::vector<ReplyRecord> records = EveryReplyRecord();
  for (const auto& status : statuses) {
    // The string view makes the search compare the text of the names and not their addresses. The
    // result is used without a check, so a name that is not in the list would break the test.
    const auto* test = &*std::ranges::find(records, std::string_view(status.name), &ReplyRecord::name);
    // Counting in an int lets the loop reach 255 and stop; an unsigned char would wrap to zero and
    // go on for ever.
    for (int byte = 1; byte < 256; ++byte) {
      // These two bytes form the line end, so within a record they would test how it is split, not
      // how its status is read.
      if (byte == '\r' || byte == '\n') continue;
      std::string record = test->record;
      record[status.offset] = static_cast<char>(byte);
      RpxRecvBuff reader(AsBytes(record));
      // Case matters as well: 'a' is not 'A', so a small letter must be refused.
      const bool hubs = status.letters.find(static_cast<char>(byte)) != std::string_view::npos;
      EXPECT_EQ(test->parse(reader), hubs ? kOk : kBadRecord) << status.name << " with byte " << byte;
    }
  }
}

}  // namespace
}  // namespace zentor
