/*
 * Reads card statement files into an account and checks what is stored or why a file is refused.
 * Each test writes the text of a CardStatement to one path and lets a ZacStatementFileReader for
 * the account read it. Reading only judges the file; the transactions and the balance reach the
 * store through StoreStatement().
 */
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "app/host/accounts/host_accounts.h"
#include "engine/protocol/zac/zac_statement_file_reader.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/transactions/bank_trans_list.h"
#include "tests/support/branded_bank.h"
#include "tests/support/card_statement.h"
#include "tests/support/host_test.h"

namespace zentor {
namespace {

class CardFile : public HostTest {
 protected:
  EBStatus Read(ZacStatementFileReader& reader, const CardStatement& statement) {
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before the reader opens it.
    std::ofstream(m_path, std::ios::binary) << statement.Text();
    return reader.ReadZacStatementFile(m_path);
  }

  const std::string m_path = Folder().PathOf("statement");
  // The bank is stored as part of this initialiser, because the account needs its id. The result
  // of Add() is used without a check.
  const AcctRef m_account =
      HostAccounts::Add({.bid = BrandedBank{.protocol = OEVarnRPXFlag::kCardStatements}.Store(),
                         .type = EBAccountType::kCreditCard,
                         .account_number = "371449635398431",
                         .user_id = "123456789"})
          ->account;
};

TEST_F(CardFile, StoresEveryTransactionAndTheBalanceAsADebt) {
  // The number has hyphens here and none in the stored account, so they must not matter in the
  // comparison.
  ZacStatementFileReader reader(m_account, "3714-496353-98431");
  ASSERT_EQ(Read(reader, {}), EBStatus::kOk);
  ASSERT_EQ(reader.StoreStatement(), EBStatus::kOk);

  ZEBBank store;
  BankTransList list(m_account);
  ASSERT_TRUE(list.ReadTransactionsFromStorage(store, /*new_only=*/false));
  std::vector<std::string> stored;
  for (int i = 0; i < list.GetNumTrans(); ++i) {
    const BankTrans& entry = *list.GetTrans(i);
    stored.push_back(fmt::format(
        "{} {} {} {}", entry.GetName().View(), entry.GetTransactionAmount().ToString(),
        entry.GetTransactionType() == OEBankTxType::kDebit ? "debit" : "credit", entry.GetSIC().View()));
  }
  EXPECT_THAT(stored, testing::UnorderedElementsAre("O'brien's  Cafe #2 12.50 debit 05812",
                                                    "Refund 12.50 credit ", "Yacht 99999999.99 debit 05551"));
  // What the holder owes the card is a negative balance, hence the minus sign.
  EXPECT_EQ(store.GetAcctInfo(m_account).value().ledger_balance, -10000);
  EXPECT_EQ(store.GetLastStatementDate(m_account), PackDate(2025, 2, 28));
}

TEST_F(CardFile, RefusesAFileThatIsIncompleteOrAnothers) {
  // Each case changes only the fields it names. A count of 4 doesn't match the three transactions
  // of the default statement, and 65536 is one more than 16 bits hold. 2025 has no 29 February. A
  // wrong last digit makes it another's account, while the last case passes with just the first
  // ten digits.
  const std::pair<CardStatement, EBStatus> cases[] = {
      {{.magic = "RV "}, EBStatus::kCardFileMalformed},
      {{.count = "4"}, EBStatus::kCardFileMalformed},
      {{.count = "65536"}, EBStatus::kCardFileMalformed},
      {{.count = "1", .transactions = "020325NO AMOUNT~\r\n"}, EBStatus::kCardFileMalformed},
      // A credit may have as many digits as a charge, and neither more than ten.
      {{.count = "1", .transactions = "020325CREDIT~-9999999999~\r\n"}, EBStatus::kOk},
      {{.count = "1", .transactions = "020325TOO MUCH~12345678901~\r\n"}, EBStatus::kCardFileMalformed},
      {{.count = "1", .transactions = "022925NO LEAP YEAR~100~\r\n"}, EBStatus::kCardFileMalformed},
      {{.account = "371449635398439"}, EBStatus::kCardFileWrongAccount},
      {{.account = "#2:"}, EBStatus::kCardFileWrongAccount},
      {{.magic = "#2:RV", .account = "3714496353"}, EBStatus::kOk},
  };
  for (const auto& [statement, status] : cases) {
    ZacStatementFileReader reader(m_account, "371449635398431");
    EXPECT_EQ(Read(reader, statement), status) << statement.Text();
  }
}

}  // namespace
}  // namespace zentor
