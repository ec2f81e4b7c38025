/*
 * Covers stored mail, first check numbers and the conversion of old payments and transfers. Mail
 * is added through ZEBMessage and read back by ID, by position or as a raw record, where the raw
 * form shows encryption and fixed field widths. The conversion tests first save records in the old
 * layout by hand, run the conversion and then look for both the old records and what replaced
 * them.
 */
#include <gmock/gmock.h>

#include "app/host/store/database.h"
#include "engine/queue/instructions/online_instruction.h"
#include "engine/store/accounts/account_setup.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "engine/store/instructions/zeb_xfer.h"
#include "engine/store/messages/zeb_message.h"
#include "tests/support/accounts_test.h"

namespace zentor {
namespace {

using testing::HasSubstr;
using testing::Not;

class Messages : public AccountsTest {
 protected:
  // The user ID of 40 characters is longer than the stored field and comes back with 32. An Add
  // that fails makes value() throw, which ends the test.
  uint32_t AddMail(BID bid, std::string subject, std::string account_number = "1000001") {
    EbHBMessage mail;
    mail.bid = bid;
    mail.subject = std::move(subject);
    mail.account_number = std::move(account_number);
    mail.user_id = std::string(40, 'u');
    mail.SetIDFromAcctInfo(kRouting);
    return m_store.Add(mail).value();
  }

  ZEBMessage m_store;
};

TEST_F(Messages, BankMailIsEncryptedKnowsItsIdAndIsFoundByBank) {
  AddMail(m_bid, "first");
  // The mail of another bank lies between the two for Harbor Bank. Position 1 must therefore mean
  // the second mail of that bank and not the second in the store, and position 2 must find
  // nothing.
  AddMail(BrandedBank{.bid = BID{20002}, .name = "Other Bank"}.Store(), "elsewhere");
  const uint32_t id = AddMail(m_bid, "second");

  EbHBMessage mail;
  ASSERT_TRUE(m_store.Get(size_t{1}, "Harbor Bank", mail));
  EXPECT_EQ(mail.subject, "second");
  EXPECT_EQ(mail.message_id, id);
  EXPECT_EQ(mail.user_id, std::string(32, 'u'));
  EXPECT_EQ(mail.routing_number, kRouting);
  EXPECT_FALSE(m_store.Get(size_t{2}, "Harbor Bank", mail));

  const StoredRecord record = m_store.Load({RecordType::kBankMessage}).value();
  EXPECT_THAT(std::string(AsText(record.body)), Not(HasSubstr("1000001")));
  EXPECT_TRUE(m_store.MessagesExistForReading(EBServiceType::kBanking));
  EXPECT_FALSE(m_store.MessagesExistForReading(EBServiceType::kBillPay));
}

TEST_F(Messages, PaymentAndInvestmentMailKeepTheirFixedFields) {
  const uint32_t id =
      m_store.Add(EbPIMessage{.user_id = kUser, .account_number = "1000001", .amount = -1234}).value();
  const StoredRecord stored = m_store.Load({RecordType::kPaymentMessage}).value();
  // The field takes 256 bytes although no text was given for it.
  EXPECT_EQ(stored.Items().Find(13)->Data().size(), 256);
  EbPIMessage payment;
  EXPECT_EQ(m_store.GetSequential(Position::kFirst, payment), id);
  EXPECT_EQ(std::tuple(payment.user_id, payment.account_number, payment.amount),
            std::tuple(kUser, "1000001", -1234));

  EbINMessage investment;
  investment.SetIDFromAcctInfo("broker.example");
  ASSERT_TRUE(m_store.Add(investment));
  const StoredRecord record = m_store.Load({RecordType::kInvestmentMessage}).value();
  // The ID is filled with zero bytes to a fixed width: 14 characters and 9 zeros make 23 bytes.
  EXPECT_EQ(AsText(record.Items().Find(5)->Data()), "broker.example" + std::string(9, '\0'));
}

TEST_F(Messages, RemovingAnAccountDeletesOnlyItsMail) {
  const uint32_t its_own = AddMail(m_bid, "checking");
  const uint32_t anothers = AddMail(m_bid, "savings", "1000002");
  // Both mails belong to the same bank and user and differ in the account number, so that number
  // has to decide which one goes.
  ASSERT_TRUE(OlEbDeleteAccount(m_checking));
  EbHBMessage mail;
  EXPECT_FALSE(m_store.Get(its_own, mail));
  EXPECT_TRUE(m_store.Get(anothers, mail));
}

using BillPayRecords = AccountsTest;

TEST_F(BillPayRecords, TheFirstCheckNumberBelongsToOneAccountAndType) {
  ZEBBillPay store;
  const BankHandle bank = EBCache::MapBIDToHandle(m_bid);
  // Stored as "100-0001" and found as "1000001", so the dash plays no part in the match. The type
  // does: the same number as a savings account has no entry.
  ASSERT_TRUE(store.SetInitialCheckNumInfo(bank, "100-0001", EBAccountType::kChecking, 1234));
  EXPECT_EQ(store.GetInitialCheckNumInfo(bank, "1000001", EBAccountType::kChecking), 1234);
  EXPECT_EQ(store.GetInitialCheckNumInfo(bank, "1000001", EBAccountType::kSavings), std::nullopt);
  ASSERT_TRUE(store.DeleteInitialCheckNumInfo(bank, "1000001", EBAccountType::kChecking));
  EXPECT_EQ(store.GetInitialCheckNumInfo(bank, "1000001", EBAccountType::kChecking), std::nullopt);

  // From here on the database reports a failure, which the store must pass on as false.
  GetHost().GetDatabase().Fail("The disk is full.");
  EXPECT_FALSE(store.SetInitialCheckNumInfo(bank, "1000001", EBAccountType::kChecking, 1));
}

TEST_F(BillPayRecords, AnOldPaymentIsRewrittenWithItsHistoryAndItsRPXId) {
  // The old record nests one buffer for each event. The first holds the state, the account and the
  // amount, the second just a later state and a time, so the payment can be rebuilt only from
  // both.
  TagBuff added;
  added.Write(1, int16_t{1});
  added.Write(11, static_cast<uint16_t>(m_checking));
  added.Write(14, int32_t{1234});
  TagBuff answered;
  answered.Write(1, int16_t{2});
  answered.Write(7, int32_t{1058227200});
  TagBuff history;
  history.WriteNested(0, added);
  history.WriteNested(50, answered);
  ZEBBillPay store;
  // The key is a hexadecimal number, 000000001A, which is 0x1A in the lookups below. The record ID
  // 42 becomes the transaction ID.
  ASSERT_TRUE(store.Save({RecordType::kOldPayment, 42, "000000001A"}, history, ZEB_SEARCH_METHOD::kAdd));

  ASSERT_TRUE(store.ConvertPmtsV5ToV6());
  EXPECT_FALSE(store.FindRecord({RecordType::kOldPayment}));
  // Both events survive, and the type comes from the later one. The amount 1234 reads as 12.34.
  EXPECT_EQ(store.GetEventCount(0x1A), 2);
  EXPECT_EQ(store.GetTxType(0x1A), local_state::kAddAcknowledged);
  EXPECT_EQ(store.FindHighestIds(), 42);
  const auto payment = store.NewOnlineInstruction();
  ASSERT_TRUE(store.GetByTxId(42, *payment));
  EXPECT_EQ(payment->GetAmount(), OEPrecisionInteger(1234, 2));
  EXPECT_EQ(payment->GetAccountFrom(), m_checking);
}

TEST_F(BillPayRecords, OnlyOldTransfersThatWereNeverSentAreDropped) {
  constexpr int16_t kPrepared = 1;
  constexpr int16_t kSent = 3;
  ZEBXfer store;
  // The state serves as the record ID too, so the checks below can look up each transfer by the
  // same constant.
  for (const int16_t state : {kPrepared, kSent}) {
    TagBuff body;
    body.Write(6, state);
    ASSERT_TRUE(store.Save({RecordType::kOldTransfer, ToRecordId(state)}, body, ZEB_SEARCH_METHOD::kAdd));
  }
  ASSERT_TRUE(store.ConvertTransferV5toV6());
  // The prepared transfer is gone, while the sent one is still there under the old record type.
  EXPECT_FALSE(store.FindRecord({RecordType::kOldTransfer, kPrepared}));
  EXPECT_TRUE(store.FindRecord({RecordType::kOldTransfer, kSent}));
}

}  // namespace
}  // namespace zentor
