#include <gmock/gmock.h>

#include "app/host/store/database.h"
#include "engine/store/accounts/account_setup.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "engine/store/messages/zeb_message.h"
#include "tests/support/accounts_test.h"

namespace zentor {
namespace {

using testing::HasSubstr;
using testing::Not;

class Messages : public AccountsTest {
 protected:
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
  EXPECT_EQ(stored.Items().Find(13)->Data().size(), 256);
  EbPIMessage payment;
  EXPECT_EQ(m_store.GetSequential(Position::kFirst, payment), id);
  EXPECT_EQ(std::tuple(payment.user_id, payment.account_number, payment.amount),
            std::tuple(kUser, "1000001", -1234));

  EbINMessage investment;
  investment.SetIDFromAcctInfo("broker.example");
  ASSERT_TRUE(m_store.Add(investment));
  const StoredRecord record = m_store.Load({RecordType::kInvestmentMessage}).value();
  EXPECT_EQ(AsText(record.Items().Find(5)->Data()), "broker.example" + std::string(9, '\0'));
}

TEST_F(Messages, RemovingAnAccountDeletesOnlyItsMail) {
  const uint32_t its_own = AddMail(m_bid, "checking");
  const uint32_t anothers = AddMail(m_bid, "savings", "1000002");
  ASSERT_TRUE(OlEbDeleteAccount(m_checking));
  EbHBMessage mail;
  EXPECT_FALSE(m_store.Get(its_own, mail));
  EXPECT_TRUE(m_store.Get(anothers, mail));
}

using BillPayRecords = AccountsTest;

TEST_F(BillPayRecords, TheFirstCheckNumberBelongsToOneAccountAndType) {
  ZEBBillPay store;
  const BankHandle bank = EBCache::MapBIDToHandle(m_bid);
  ASSERT_TRUE(store.SetInitialCheckNumInfo(bank, "100-0001", EBAccountType::kChecking, 1234));
  EXPECT_EQ(store.GetInitialCheckNumInfo(bank, "1000001", EBAccountType::kChecking), 1234);
  EXPECT_EQ(store.GetInitialCheckNumInfo(bank, "1000001", EBAccountType::kSavings), std::nullopt);
  ASSERT_TRUE(store.DeleteInitialCheckNumInfo(bank, "1000001", EBAccountType::kChecking));
  EXPECT_EQ(store.GetInitialCheckNumInfo(bank, "1000001", EBAccountType::kChecking), std::nullopt);

  GetHost().GetDatabase().Fail("The disk is full.");
  EXPECT_FALSE(store.SetInitialCheckNumInfo(bank, "1000001", EBAccountType::kChecking, 1));
}

}  // namespace
}  // namespace zentor
