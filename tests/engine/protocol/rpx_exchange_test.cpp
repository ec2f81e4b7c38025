// RPX records between the queue's items and the wire.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "app/host/accounts/host_accounts.h"
#include "app/host/payments/mail.h"
#include "app/host/payments/payments.h"
#include "engine/core/ol_file.h"
#include "engine/host/app_class.h"
#include "engine/host/app_file_class.h"
#include "engine/host/globals.h"
#include "engine/protocol/rpx/rpx_log.h"
#include "engine/protocol/rpx/rpx_recv_buff.h"
#include "engine/protocol/rpx/rpx_send_buff.h"
#include "engine/queue/instructions/bp_payment.h"
#include "engine/queue/items/online_q_item_acct_stmt.h"
#include "engine/queue/items/online_q_item_hb_email.h"
#include "engine/queue/items/online_q_item_pmt.h"
#include "engine/queue/items/online_q_item_signon.h"
#include "engine/queue/payees/merchant_file.h"
#include "engine/queue/payees/payee_file.h"
#include "engine/queue/recv_q.h"
#include "engine/queue/send_q.h"
#include "engine/session/hub/rpx_error_recovery.h"
#include "engine/session/ol_access_info.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "platform/ofx/values/oe_buffer.h"
#include "tests/support/branded_bank.h"
#include "tests/support/host_test.h"
#include "tests/support/rpx_replies.h"

namespace zentor {
namespace {

using namespace rpx_replies;
using testing::ElementsAre;
using testing::StartsWith;

// The user id is entered with hyphens, while the signon record carries it as bare digits and the
// recovery file is looked up under that form too, so the tests need both spellings.
constexpr char kUser[] = "123-45-6789";
constexpr char kStoredUser[] = "123456789";
// This is 09:15:00 UTC on 7 March 2025. A fixed time lets a rebuilt signon be compared byte for
// byte with a freshly written one.
constexpr TimeValue kSessionTime = 1'741'338'900;

// Stubs the item's calls that play no part in writing a record, so that a payment item can be made
// here around a plain BpPayment.
class PaymentItem final : public OnlineQItemPmt {
 public:
  using OnlineQItemPmt::OnlineQItemPmt;
  std::string GetWindowItemText() const override { return {}; }
  bool Zoom() override { return true; }
  void Delete() override {}
};

// Gives a test one bank that speaks RPX, one checking account and one writer. Records collect in
// m_writer for the whole test, so a refused record is recognised by Written() staying the same.
class RpxExchange : public HostTest {
 protected:
  AcctRef AddAccount(EBAccountType type, const std::string& number) {
    return HostAccounts::Add({m_bank, type, "011000015", number, kUser})->account;
  }

  static OlAccessInfo Access(std::string_view pin) {
    OlAccessInfo access;
    access.SetUserID(kUser);
    access.SetPin(pin);
    return access;
  }

  // The access info and the item exist only during this call, so the finished record has to be in
  // the writer's buffer when AddSignon() returns.
  RPX_RETCD SignOn(RpxSendBuff& writer, std::string_view pin) {
    const OlAccessInfo access = Access(pin);
    OnlineQItemSignon item(m_bank, kSessionTime, "", &access, SERVICE_TYPE::kBanking);
    return writer.AddSignon(item);
  }

  // A failed ASSERT leaves only this helper; the calling test goes on with whatever has been
  // written by then.
  void WriteStatementRequest() {
    ASSERT_EQ(SignOn(m_writer, "4711"), RPX_RETCD::kOk);
    ASSERT_EQ(m_writer.AddStatementRequest(*TheAppClass().NewOnlineQItemAcctStmt(m_checking)),
              RPX_RETCD::kOk);
  }

  // The payee has to be stored first, because the payment loads it back by name. The fixed values
  // show up in the records as 00042, 250307 and, with the amount in cents, 00012550.
  std::unique_ptr<BpPayment> NewPayment(BpPayee payee) {
    EXPECT_TRUE(AddPayee(payee));
    std::unique_ptr<BpPayment> payment = TheAppClass().NewBpPayment();
    EXPECT_TRUE(payment->LoadPayeeInfo(payee.GetName()));
    payment->SetAccountFrom(m_checking);
    payment->SetRPXTransUID(42);
    payment->SetDueDate(OEDateTime(2025, 3, 7));
    payment->SetAmount(12550);
    return payment;
  }

  RPX_RETCD Write(BpPayment& payment) {
    PaymentItem item(&payment);
    return m_writer.AddPayment(item);
  }

  // Returns a copy, so a test can hold on to the text and compare it after further writes.
  std::string Written() const { return std::string(AsText(m_writer.Bytes())); }

  // The bank context is static state that outlives the reader, so it is set before processing and
  // put back to kNoBID afterwards. The status is dropped because some callers pass damaged replies
  // and judge by what was stored.
  void Receive(const std::string& reply) {
    RpxRecvBuff reader(AsBytes(reply));
    EBCache::SetBIDcontextForProcessingOFX(m_bank);
    RecvQ queue;
    std::ignore = reader.ProcessResponses(queue);
    EBCache::SetBIDcontextForProcessingOFX(kNoBID);
  }

  static std::vector<std::string> Amounts(AcctRef account) {
    std::vector<std::string> amounts;
    for (const ListedTransaction& entry : HostAccounts::Transactions(account)) {
      amounts.push_back(entry.amount.ToString());
    }
    return amounts;
  }

  // Members are initialised in the order of declaration, and AddAccount() reads m_bank, so the
  // bank must stay above the account.
  const BID m_bank = BrandedBank{.protocol = OEVarnRPXFlag::kRpx}.Store();
  const AcctRef m_checking = AddAccount(EBAccountType::kChecking, "1001");
  RpxSendBuff m_writer;
};

TEST_F(RpxExchange, WritesSignonAndStatementRequest) {
  // Nine characters are one more than the PIN block's eight. The total size checked below also
  // shows that the refused signon left no bytes behind.
  EXPECT_EQ(SignOn(m_writer, "123456789"), RPX_RETCD::kCannotForm);
  WriteStatementRequest();
  const std::string request = Written();
  // The signon takes 73 characters and a line end, 75 in all; the DR record takes 40 and a line
  // end, 42 in all.
  ASSERT_EQ(request.size(), 117);
  EXPECT_THAT(request, StartsWith("SO1234567897"));
  // The match stops after 25030, so the seven characters before the line end at 73, the rest of
  // the date and the time, are not compared.
  EXPECT_THAT(request.substr(20), StartsWith("        4321                ZNTR 0100096B25030"));
  EXPECT_EQ(request.substr(73), "\r\nDR010110000151001                  00000\r\n");
}

// The stored merchant has the payee's name, so the payment goes out as a PR record with the
// merchant number MER42. Without a merchant it would be an EC record with name and address, as in
// the next test.
TEST_F(RpxExchange, RefusesAPaymentThatDoesNotFitAndWritesNothingOfIt) {
  epProcessMerchantRec(
      {.action = 'A', .trans_uid = "99999", .merchant_number = "MER42", .name = "City Power"}, m_bank);
  BpPayee merchant;
  merchant.SetName("City Power");
  merchant.SetAccount("555-01");
  const std::unique_ptr<BpPayment> payment = NewPayment(merchant);
  ASSERT_EQ(Write(*payment), RPX_RETCD::kOk);
  const std::string written = Written();
  EXPECT_EQ(written, "PR00042    A25030700012550MER42      555-01                \r\n");

  // The amount field has eight digits, so 99,999,999 cents is the largest value that fits;
  // 100,000,000 needs a ninth digit, and a minus sign has no place at all.
  for (const int32_t cents : {100'000'000, -1}) {
    payment->SetAmount(cents);
    EXPECT_EQ(Write(*payment), RPX_RETCD::kCannotForm);
  }
  // A block id has fourteen characters in its record, and this one has fifteen.
  EXPECT_EQ(m_writer.RpxWritePaymentBlockHeader("123456789012345"), RPX_RETCD::kCannotForm);
  EXPECT_EQ(Written(), written);
}

TEST_F(RpxExchange, NoTextCanStartARecordOfItsOwn) {
  // The carriage return and the line feed in the name each become one blank, so PR00043 stays
  // inside the name's 32 characters instead of opening a new line.
  BpPayee payee;
  payee.SetName("Eve\r\nPR00043");
  // Windows-1252 lacks the last letter, so the address goes as UTF-8, cut before that letter.
  payee.SetAddress({.address1 = std::string(31, 'x') + "\u0101", .city = "Bath"});
  const std::unique_ptr<BpPayment> payment = NewPayment(payee);
  // In the written record a bare carriage return ends the line's text and eight characters of
  // amount follow: 00000500 here, eight blanks for the line without an amount. A line feed within
  // the text is turned into a blank first.
  ASSERT_TRUE(payment->AddRPXLine({"Rent\nPR", 500}));
  ASSERT_TRUE(payment->AddRPXLine({"Thanks"}));
  ASSERT_EQ(Write(*payment), RPX_RETCD::kOk);
  EXPECT_EQ(Written(),
            fmt::format("EC00042    A25030700012550{:<32}{:<64}{:<65}Rent PR\r00000500Thanks\r        \r\n",
                        "Eve  PR00043", std::string(31, 'x'), "Bath"));
}

// A saved request is kept with its signon, but a retry needs a signon with the PIN entered now.
// Rebuilding therefore writes a new signon and appends the saved records after it.
TEST_F(RpxExchange, SavedRequestIsRebuiltWithThePinOfNowUnlessItWasChanged) {
  WriteStatementRequest();
  RpxErrorRecovery recovery(m_bank);
  recovery.SetUserID(kStoredUser);
  ASSERT_TRUE(recovery.SaveTransmission(m_writer));
  ASSERT_TRUE(recovery.BeginRecoverySession(kSessionTime, &m_writer, /*upgrade=*/false));
  EXPECT_EQ(recovery.CheckTransmission(), TransmissionCheck::kUsable);

  RpxSendBuff expected;
  ASSERT_EQ(SignOn(expected, "new pin"), RPX_RETCD::kOk);
  RpxSendBuff rebuilt;
  TimeValue time = 0;
  // The nine-character PIN makes the signon fail. The same buffer is used for the next attempt,
  // whose exact comparison shows that nothing of the failed one remains.
  EXPECT_EQ(recovery.RebuildRequest(rebuilt, Access("too long!"), time), EBStatus::kCannotWriteRequest);
  ASSERT_EQ(recovery.RebuildRequest(rebuilt, Access("new pin"), time), EBStatus::kOk);
  // The old signon fills the first 75 bytes, so the rest from there on must come back unchanged.
  EXPECT_EQ(AsText(rebuilt.Bytes()), std::string(AsText(expected.Bytes())) + Written().substr(75));
  EXPECT_EQ(time, kSessionTime);

  const std::string path =
      GetHost().Folder().Resolve(TheAppFileClass().GetRPXErrorRecoveryFileName(m_bank, kStoredUser));
  // Opening for both input and output keeps the file's content, so exactly one byte changes, at
  // offset 100.
  std::fstream(path, std::ios::in | std::ios::out).seekp(100).put('!');
  EXPECT_EQ(recovery.CheckTransmission(), TransmissionCheck::kDamaged);
  // A plain output stream empties the file first, which leaves two bytes and no whole signon to
  // rebuild from.
  std::ofstream(path) << "SO";
  EXPECT_EQ(recovery.RebuildRequest(rebuilt, Access("4711"), time), EBStatus::kCannotWriteRequest);
}

TEST_F(RpxExchange, LogHoldsNeitherPinBlockNorBinaryBody) {
  WriteStatementRequest();
  // The request is logged by both routes, since either one could let the PIN block through.
  ASSERT_TRUE(RPXLogSendData(m_writer.Bytes(), "https://hub"));
  ASSERT_TRUE(RpxLogBlock(m_writer.Bytes(), LogDirection::kSent, ONLINE_FILE_TYPE::kHub));
  ASSERT_TRUE(RpxLogBlock(AsBytes("BI           0000000006SECRET\r\n"), LogDirection::kReceived,
                          ONLINE_FILE_TYPE::kHubWithBinary));

  OlFile file("RPXLOG.TXT", OlFile::Kind::kBinary, OlFile::Access::kRead);
  OEBuffer log;
  ASSERT_TRUE(file.Open(/*in_exe_dir=*/true) && file.ReadAll(log, OlFile::Decoding::kScrambled) > 0);
  // The PIN block is the eight bytes at offset 12. In the log they are blanks, which with the
  // eight blanks that follow them in the request make the sixteen before 4321. For the BI record,
  // the length stays and the six bytes of SECRET are replaced by the note.
  EXPECT_THAT(std::string(log.View()),
              testing::AllOf(testing::HasSubstr("SO1234567897                4321"),
                             testing::HasSubstr("0000000006<Binary data omitted>\r\n"),
                             testing::Not(testing::HasSubstr(Written().substr(12, 8)))));
}

TEST_F(RpxExchange, DebitIsNegativeOnCheckingAndPositiveOnACardWhateverComesBefore) {
  const AcctRef card = AddAccount(EBAccountType::kCreditCard, "4111");
  AddAccount(EBAccountType::kSavings, "2002");
  // Ahead of the checking statement stand an HR record that is too short and a savings statement
  // with only a header. The card statement ends without a trailer, and its transaction must be
  // stored all the same.
  Receive("HRshort\r\n" + StatementHeader("02", "2002", 'N') +  //
          StatementHeader("01", "1001") + Detail(1, 'D', 1234, "Grocer") +
          TrailerStart("01", "1001", "+000000100") + "\r\n" + StatementHeader("03", "4111") +
          Detail(1, 'D', 1234, "Grocer"));
  EXPECT_THAT(Amounts(m_checking), ElementsAre("-12.34"));
  EXPECT_THAT(Amounts(card), ElementsAre("12.34"));
}

TEST_F(RpxExchange, StoresABroadcastAndTheServicesOwnDebit) {
  const AcctRef paying =
      HostAccounts::Add({m_bank, EBAccountType::kChecking, "011000015", "3003", kUser, true, true})->account;
  // The BD record names its account by number, 3003, so the debit must be booked there and not on
  // the fixture's checking account. Its 00000495 is in cents and gives 4.95.
  Receive("BM00007250307091500Closed\ron Monday\r\n" +
          fmt::format("BDFEE000001 3003          099925030100000495{:11}{:<32}{:64}\r\n", "", "Bill Pay Fee",
                      ""));
  // Carriage returns separate the lines of a broadcast within its record; in stored mail each line
  // ends in a line feed, the last one included.
  EXPECT_THAT(ListMail(), ElementsAre(testing::Field(&Mail::body, "Closed\non Monday\n")));

  const auto debit = PaymentNamed("1");
  ASSERT_TRUE(debit);
  EXPECT_EQ((*debit)->GetAccountFrom(), paying);
  EXPECT_EQ((*debit)->GetAmount().ToString(), "4.95");
}

TEST_F(RpxExchange, FirstCheckNumberIsKeptUntilTheServiceAnswersForItsAccount) {
  const BankHandle bank = EBCache::MapBIDToHandle(m_bank);
  ZEBBillPay store;
  ASSERT_TRUE(store.SetInitialCheckNumInfo(bank, "1001", EBAccountType::kChecking, 501));
  const auto waiting = [&] { return store.GetInitialCheckNumInfo(bank, "1001", EBAccountType::kChecking); };

  RecvQ queue;
  // The number field has four digits, so 10,000 is not added to the request. The exact text
  // checked below shows that it wrote nothing.
  EXPECT_FALSE(RecvQ().AddCheckNumItem(m_checking, 10'000, &m_writer)->IsFileAdded());
  const OnlineQItem* item = queue.AddCheckNumItem(m_checking, 501, &m_writer);
  EXPECT_EQ(Written(), fmt::format("CS01011000015{:<22}0501{:20}\r\n", "1001", ""));

  // The answer carries 0777 although 501 was asked for, so it is the account, not the number, that
  // settles the request. An answer for another account is still processed without error.
  const auto answer = [&](std::string_view account) {
    RpxRecvBuff reader(AsBytes(fmt::format("CN01011000015{:<22}0777C{:20}\r\n", account, "")));
    EXPECT_EQ(reader.ProcessResponses(queue), EBStatus::kOk);
  };
  answer("9999");
  EXPECT_EQ(waiting(), 501);
  EXPECT_FALSE(item->IsProcessed());
  answer("1001");
  EXPECT_EQ(waiting(), std::nullopt);
  EXPECT_TRUE(item->IsProcessed());
}

TEST_F(RpxExchange, MailCountsAsSentByTheSignonOfItsOwnSession) {
  const OlAccessInfo access = Access("4711");
  SendQ sent(m_bank);
  RecvQ received;
  // Runs one session up to its signon answer: the mail and its signon share a session handle, and
  // ProcessCritical() reads only the urgent part of the reply.
  const auto exchange = [&](uint16_t session, char signon_status) {
    const uint32_t mail = *QueueAccountMail(GetHost(), m_checking, "Fees", "Why?");
    for (OnlineQItem* item : {sent.Add(std::make_unique<OnlineQItemSignon>(m_bank, kSessionTime, "", &access,
                                                                           SERVICE_TYPE::kBanking)),
                              sent.Add(TheAppClass().NewOnlineQItemHBEmail(mail))}) {
      // No request is written in this test, so the items are marked by hand as sent in this
      // session.
      item->SetSessionHandle(session);
      item->FileAdded(true);
    }
    sent.SetSessionHandle(session);
    std::ignore = RpxRecvBuff(AsBytes(Signon(signon_status))).ProcessCritical(received << sent);
  };
  exchange(1, 'A');
  exchange(2, 'I');

  // A run reads the rest of each answer only after its last exchange.
  for (const uint16_t session : {1, 2}) {
    sent.SetSessionHandle(session);
    // The buffer is empty, so only the signon result kept from before can decide. Session 1 was
    // answered with 'A' and its mail counts as sent; the later 'I' of session 2 must affect its
    // own mail alone.
    EXPECT_EQ(RpxRecvBuff(ByteSpan()).ProcessResponses(received << sent), EBStatus::kOk);
  }
  EXPECT_THAT(ListMail(), ElementsAre(testing::Field(&Mail::status, MessageStatus::kSent),
                                      testing::Field(&Mail::status, MessageStatus::kUnsent)));
}

TEST_F(RpxExchange, StatementWithADamagedLineIsNotStoredInPart) {
  // The detail numbered 9 is complete and the one after it is cut. Storing details as they are
  // read would leave the first one in the account.
  Receive(StatementHeader("01", "1001") + Detail(9, 'D', 100, "Last") + "SD00008 cut\r\n");
  EXPECT_THAT(Amounts(m_checking), testing::IsEmpty());
}

}  // namespace
}  // namespace zentor
