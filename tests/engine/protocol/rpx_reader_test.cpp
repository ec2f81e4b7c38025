#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/protocol/rpx/rpx_recv_buff.h"
#include "platform/os/bytes.h"
#include "tests/support/rpx_replies.h"

namespace zentor {
namespace {

using namespace rpx_replies;
using enum RPX_RETCD;

const std::string kGood = "HR1001          \r\n";

// What each read gives, up to the end of the response.
std::vector<RPX_RETCD> ReadAll(const std::string& response) {
  RpxRecvBuff reader(AsBytes(response));
  std::vector<RPX_RETCD> codes;
  std::string_view record;
  for (RPX_RETCD code; (code = reader.GetRawRecord(record, RpxKeep::kNo)) != kEndOfBuffer;) {
    codes.push_back(code);
  }
  return codes;
}

std::string Binary(std::string_view length, const std::string& body) {
  return fmt::format("BI{:11}{}{}\r\n", "", length, body);
}

std::string BankMail(const std::string& rest) {
  return fmt::format("EMHB1234567897250307091500{:<32}{:<32}011000015{:<22}N{}", "Ann", "Bank", "1001", rest);
}

TEST(RpxReader, MalformedRecordNeverCostsTheNextOne) {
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
    EXPECT_THAT(ReadAll(record + kGood), testing::ElementsAre(kBadRecord, kOk)) << record.substr(0, 30);
  }
}

TEST(RpxReader, BinaryBodyIsTakenByItsLength) {
  EXPECT_THAT(ReadAll(Binary("0000000005", std::string("\r\n\0\r\n", 5)) + kGood),
              testing::ElementsAre(kOk, kOk));
  EXPECT_THAT(ReadAll(Binary("0000000500", "cut")), testing::IsEmpty());
}

TEST(RpxReader, EndlessLineAfterABadLengthEnds) {
  EXPECT_EQ(ReadAll(Binary("x000000005", std::string(6000, 'x')) + kGood).back(), kOk);
}

TEST(RpxReader, KeptRecordIsParsedAgainButFoundOnlyOnce) {
  RpxRecvBuff reader(AsBytes(Signon() + "HRA             \r\njunk\r\nHRB             \r\n"));
  RPX_PMTHDR_INFO header;
  ASSERT_EQ(reader.FindRecordType(RpxRecordType::kPaymentBlockHeader), kOk);
  RPX_SIGNON_RESP other_type;
  EXPECT_EQ(reader.GetSignonResponse(other_type, RpxKeep::kYes), kBadRecord);
  ASSERT_EQ(reader.GetPaymentBlockHeader(header, RpxKeep::kYes), kOk);
  EXPECT_EQ(header.block_id, "A");

  ASSERT_EQ(reader.SkipToRecordType(RpxRecordType::kPaymentBlockHeader), kOk);
  ASSERT_EQ(reader.GetPaymentBlockHeader(header, RpxKeep::kNo), kOk);
  EXPECT_EQ(header.block_id, "B");
  EXPECT_EQ(reader.SkipToRecordType(RpxRecordType::kPaymentBlockHeader), kEndOfBuffer);
}

TEST(RpxReader, ReadsPaymentAnswers) {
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
  EXPECT_EQ(payment.error_code, 0);

  RPX_PMTINQY_INFO inquiry;
  ASSERT_EQ(reader.GetInquiryResponse(inquiry, RpxKeep::kNo), kOk);
  EXPECT_THAT(inquiry, testing::FieldsAre("1001", 42, 1007, 0, 'P', testing::Gt(0), PackDate(2025, 3, 7),
                                          PackDate(2025, 3, 10), 12550));
  RPX_DEBIT_RESP debit;
  ASSERT_EQ(reader.GetBillingDebit(debit, RpxKeep::kNo), kOk);
  EXPECT_THAT(debit,
              testing::FieldsAre("FEE000001", "1001", 999, PackDate(2025, 3, 1), 495, "Bank", "Fee", ""));
  EXPECT_EQ(reader.GetPaymentRecordCount(), 4);
}

TEST(RpxReader, ReadsStatementDetailsAndCardTrailers) {
  std::string card = TrailerStart("03", "4111", "-000012345");
  card.resize(406, ' ');
  card.replace(52, 6, "250228").replace(66, 10, "+000002500").replace(144, 5, "01999");
  card.replace(386, 10, " 000000777").replace(396, 10, "0000050000");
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

TEST(RpxReader, ReadsMailWithinItsBounds) {
  RpxRecvBuff reader(
      AsBytes(BankMail("Hello\rOne\rTwo\r\n") + BankMail("Long\r" + std::string(2300, 'x') + "\r\n") +
              BankMail(std::string(70, 's') + "\rBody\r\n") + "EMPI" + std::string(200, ' ') + "\r\n"));
  RPX_HBEMAIL_INFO mail;
  ASSERT_EQ(reader.GetHBEmail(mail, RpxKeep::kNo), kOk);
  EXPECT_THAT(mail, testing::FieldsAre("123456789", testing::Gt(0), "Bank", "Ann", "011000015", "1001", 'N',
                                       "Hello", "One\nTwo\n"));
  ASSERT_EQ(reader.GetHBEmail(mail, RpxKeep::kNo), kOk);
  EXPECT_EQ(mail.body, std::string(2160, 'x'));
  EXPECT_EQ(reader.GetHBEmail(mail, RpxKeep::kNo), kFailed);
  RPX_PIEMAIL_INFO too_short;
  EXPECT_EQ(reader.GetPIEmail(too_short, RpxKeep::kNo), kBadRecord);
}

}  // namespace
}  // namespace zentor
