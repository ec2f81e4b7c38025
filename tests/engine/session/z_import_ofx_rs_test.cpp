/*
 * Runs ZImportOFXRs on small hand-built statements and checks what PrepareForSession accepts,
 * refuses and changes. Each test reads the outcome from the account cache, the message boxes, the
 * error stream or the brand list.
 */
#include "engine/session/z_import_ofx_rs.h"

#include <gmock/gmock.h>

#include "engine/directory/branding/ol_brand_list.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/objects/oe_envelopes.h"
#include "tests/support/accounts_test.h"

namespace zentor {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using enum OETagID;

OEMessageSetRs BankStatement(std::string_view number, OEBankAccountType type) {
  OEMessageSetRs set(kBankMsgsRsV1);
  // Each AddChild returns the new child, so the chain ends at the innermost object and the three
  // values land in the account's identification.
  OEDataObj& account = set.AddChild(kStmtTrnRs).AddChild(kStmtRs).AddChild(kBankAcctFrom);
  account.Set(kBankId, "123456780").Set(kAcctId, number).Set(kAcctType, type);
  return set;
}

using ImportPreparation = AccountsTest;

TEST_F(ImportPreparation, KnownAccountChangesItsUserOnlyWhenOneIsGiven) {
  OEMessageSetRs set = BankStatement("1000002", OEBankAccountType::kSavings);
  EXPECT_TRUE(ZImportOFXRs(m_bid, set).PrepareForSession(""));
  EXPECT_EQ(EBCache::AcctRefToAcctItem(m_savings).value().ssn, kUser);
  EXPECT_TRUE(ZImportOFXRs(m_bid, set).PrepareForSession("bob"));
  EXPECT_EQ(EBCache::AcctRefToAcctItem(m_savings).value().ssn, "bob");
  EXPECT_EQ(HostAccounts::List().size(), 3);
}

TEST_F(ImportPreparation, RefusesAConflictingOrUnknownTypeAndAFileWithoutABank) {
  // The number is taken from an existing account, so only the differing type makes the statement
  // conflict.
  const AcctRef first = EBCache::GetNthAcctNumForEB(0, "Harbor Bank");
  OEMessageSetRs conflicting =
      BankStatement(EBCache::BankAcctNumFromAcctRef(first).value(), OEBankAccountType::kMoneyMarket);
  OEMessageSetRs unknown = BankStatement("5", OEBankAccountType::kNone);
  OEMessageSetRs sound = BankStatement("5", OEBankAccountType::kSavings);
  EXPECT_FALSE(ZImportOFXRs(m_bid, conflicting).PrepareForSession(""));
  EXPECT_FALSE(ZImportOFXRs(m_bid, unknown).PrepareForSession(""));
  // The statement itself is acceptable here; the absent bank alone causes the refusal, which goes
  // to the error stream and adds no message box.
  EXPECT_FALSE(ZImportOFXRs(kNoBID, sound).PrepareForSession(""));

  EXPECT_THAT(m_message_boxes,
              ElementsAre(HasSubstr("difference in account types"), HasSubstr("type of account")));
  EXPECT_THAT(errors.str(), HasSubstr("cannot identify the bank"));
  EXPECT_EQ(HostAccounts::List().size(), 3);
}

TEST_F(ImportPreparation, BankThatOffersNoSuchFileIsForgottenUnlessItHasAccounts) {
  const BID unused = BrandedBank{.bid = BID{20002}, .name = "Other Bank", .fid = "8765"}.Store();
  OEMessageSetRs set = BankStatement("5", OEBankAccountType::kSavings);
  for (const BID bid : {m_bid, unused}) {
    OlBrandInfo& brand = *OlBrandList::TheOlBrandList().GetBrandInfo(bid);
    brand.GetBrandDetails()->Remove(kVarnBrowserCentric);
    // The edited details are marked dirty because SaveAllDirty is what has to write them.
    brand.SetDirtyState();
    ASSERT_TRUE(OlBrandList::TheOlBrandList().SaveAllDirty());
    EXPECT_FALSE(ZImportOFXRs(bid, set).PrepareForSession(""));
  }
  // Both imports were refused alike; the difference shows after reopening. The fixture's bank has
  // accounts and stays, while the unused one has none and is gone.
  Reopen();
  EXPECT_NE(OlBrandList::TheOlBrandList().GetBrandInfo(m_bid), nullptr);
  EXPECT_EQ(OlBrandList::TheOlBrandList().GetBrandInfo(unused), nullptr);
}

}  // namespace
}  // namespace zentor
