/*
 * Exercises a bank's change of service provider from its first notice to its end. The fixture
 * stores one bank and offers it profiles and branding, which the engine compares with the bank's
 * SPChangeInfo record. A policy object then reports the change, carries it out or holds it back.
 * The tests judge the result by the stored record, the accounts' moved marks and the payees'
 * listings. A change has to be put in progress before the policy will carry it out, and the
 * profile that caused it is refused until the record names the new provider as the old one.
 */
#include <ctime>
#include <optional>
#include <string>

#include <gmock/gmock.h>

#include "app/host/accounts/host_accounts.h"
#include "app/host/payments/host_instructions.h"
#include "engine/directory/branding/ol_brand_list.h"
#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/directory/provider_change/sp_change_info.h"
#include "engine/host/app_class.h"
#include "engine/host/app_io.h"
#include "engine/protocol/ofx/ofx_maps.h"
#include "engine/queue/payees/payee_file.h"
#include "engine/store/accounts/eb_user_id_array.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/os/sqlite.h"
#include "tests/engine/directory/default_policy.h"
#include "tests/support/branded_bank.h"
#include "tests/support/host_test.h"

namespace zentor {
namespace {

using enum OETagID;

class ProviderChange : public HostTest {
 protected:
  // Hands out a copy, so a change made to it reaches the store only through WriteToZEB(). The bank
  // must already have a record, as nothing here handles its absence.
  SPChangeInfo Record() const { return SPChangeInfo::FindSPChangeInfo(m_bank.bid).value(); }
  // The pointer is not checked: the bank has to be in the list, which the initialiser of m_bid
  // sees to by storing it.
  OlFIInfo& Entry() const { return *OlFIInfoList::TheOlFIInfoList().GetFIInfo(m_bank.bid); }
  OEString BankingProvider() const {
    return Entry().GetProfileRs()->GetServiceProviderName(kBankMsgSet, kBankMsgSetV1);
  }

  // The entry is saved whatever the profile's fate, so a refusal is kept as well. The status
  // returned is that of the offer; a failed save shows up as a test failure of its own.
  EBStatus OfferProfile(std::unique_ptr<OlProfileRs> profile) const {
    const EBStatus status = Entry().NewProfileResponse(std::move(profile));
    EXPECT_TRUE(Entry().Save());
    return status;
  }

  // The brand is looked up by the bank id inside the data, not by m_bank, so the data must name a
  // bank that is already in the brand list.
  void OfferBranding(const OEVarnBrandData& data) const {
    OlBrandList& brands = OlBrandList::TheOlBrandList();
    EXPECT_EQ(brands.GetBrandInfo(BID{data.GetBIDInfo()->GetBid()})->NewBrandResponse(data), EBStatus::kOk);
    EXPECT_TRUE(brands.SaveAllDirty());
  }

  // Adds the announcement to otherwise unchanged branding. The message given here is the one that
  // SPGetCleanMsg() must return later.
  void AnnounceChange() const {
    OEVarnBrandData data = m_bank.Branding();
    data.GetBrandDetails()
        ->AddChild(kVarnSpChange)
        .Set(kVarnSpProfileUrl, "https://new/ofx")
        .Set(kVarnSpCleanMsg, "We move.");
    OfferBranding(data);
  }

  // The lookup passes only the bank and the account number and leaves the other criteria open.
  // Accounts of one test therefore need different numbers, or a second call could return the first
  // account.
  AcctRef AddAccount(EBAccountType type, std::string number, std::string user_id = "alice",
                     bool bill_pay = false) const {
    EXPECT_TRUE(HostAccounts::Add({.bid = m_bank.bid,
                                   .type = type,
                                   .routing_number = "123456780",
                                   .account_number = number,
                                   .user_id = user_id,
                                   .bill_pay = bill_pay}));
    return EBCache::GetFirstAcctRef(m_bank.bid, std::nullopt, number, std::nullopt);
  }

  static bool HasMoved(AcctRef account) { return ZEBBank().HasStatementSPChanged(account); }

  // A payee that the bank lists for the user, and that came from the bank's directory of merchants.
  int32_t StorePayee(std::string_view name, std::string_view user_id = "alice") const {
    // The payee is stored in two steps: it is added with its listing, then updated under the
    // client UID that it carries after AddPayee(), which brings in the merchant number.
    BpPayee payee;
    payee.SetName(name);
    payee.SetAccount("77");
    payee.SetPayeeListID(m_bid, user_id, "L1");
    EXPECT_TRUE(AddPayee(payee));
    payee.SetMerchantNumber("M1");
    EXPECT_TRUE(UpdatePayeeRecById(payee.GetClientUID(), payee));
    return payee.GetClientUID();
  }
  // False also when the payee itself is gone, so it doesn't tell a lost listing from a deleted
  // payee.
  bool IsListed(int32_t payee, std::string_view user_id = "alice") const {
    const std::optional<BpPayee> stored = GetPayeeById(payee);
    return stored && stored->HasOfxPayee(m_bid, user_id);
  }

  using Providers = std::initializer_list<std::pair<OETagID, const char*>>;
  // The bank's profile, in which those services have those providers.
  std::unique_ptr<OlProfileRs> ProfileWith(Providers providers) const {
    // Starts from the bank's own profile, so a service that isn't named keeps its present
    // provider. Each service named must be in that profile, as the result of the search is not
    // checked.
    auto profile = m_bank.Profile();
    for (const auto& [set, provider] : providers) {
      profile->FindMsgSetCore(set, MsgSetIDToMsgSetVerID(set))->SetServiceProviderName(provider);
    }
    return profile;
  }

  // Offers such a profile, and accepts the change that it makes.
  void AcceptProfile(Providers providers) const {
    // A failed ASSERT leaves only this helper, and the calling test runs on. Type and status are
    // both set because they stand for the acceptance without which HandlePendingOFXChange()
    // answers kMissingObject.
    ASSERT_EQ(OfferProfile(ProfileWith(providers)), EBStatus::kSPNameChanged);
    SPChangeInfo record = Record();
    record.SetMigrationType(SPMigrationType::kToOFX);
    record.SetMigrationStatus(SPChangeStatus::kInProgress);
    ASSERT_TRUE(record.WriteToZEB());
  }

  // As the session layer does once the change has been carried out; the bank's profile is then taken.
  void Finish(Providers providers) const {
    // The record has to be written before the profile is offered. While it still holds the former
    // provider as the old one, the same profile would be refused again with kSPNameChanged.
    SPChangeInfo record = Record();
    record.MigrateNewSPToOldSP();
    ASSERT_TRUE(record.WriteToZEB());
    EXPECT_EQ(OfferProfile(ProfileWith(providers)), EBStatus::kOk);
  }

  DefaultPolicy m_policy;
  const BrandedBank m_bank{};
  // Members are initialised in the order of their declaration, so this must stay below m_bank,
  // whose Store() it calls.
  const BID m_bid = m_bank.Store();
  // Never stored itself. It differs from m_bank only in its provider, so its profile and branding
  // pass for those of the same bank after the change.
  const BrandedBank m_moved{.provider = "SECONDPAY"};
};

TEST_F(ProviderChange, AProfileNamingAnotherProviderIsRefusedUntilTheChangeIsMade) {
  const AcctRef checking = AddAccount(EBAccountType::kChecking, "1");
  const AcctRef card = AddAccount(EBAccountType::kCreditCard, "2");
  // Only the banking service gets the new provider. That is why the checking account moves further
  // down and the credit card stays. Each call builds a new profile, since an offer takes ownership
  // of it.
  const auto banking_moved = [this] {
    auto profile = m_bank.Profile();
    profile->FindMsgSetCore(kBankMsgSet, kBankMsgSetV1)->SetServiceProviderName("SECONDPAY");
    return profile;
  };
  EXPECT_EQ(OfferProfile(banking_moved()), EBStatus::kSPNameChanged);
  // The second offer shows that a refusal doesn't make the new provider count as known.
  EXPECT_EQ(OfferProfile(banking_moved()), EBStatus::kSPNameChanged);
  EXPECT_EQ(BankingProvider(), "FIRSTPAY");
  EXPECT_EQ(Entry().GetDateTimeProfileUp(), OEDateTime(1990, 1, 1)) << "so that the bank sends it again";
  EXPECT_EQ(m_policy.HandlePendingOFXChange(m_bid), EBStatus::kMissingObject) << "not yet accepted";

  SPChangeInfo record = Record();
  record.SetMigrationType(SPMigrationType::kToOFX);
  record.SetMigrationStatus(SPChangeStatus::kInProgress);
  ASSERT_TRUE(record.WriteToZEB());
  EXPECT_EQ(m_policy.HandlePendingOFXChange(m_bid), EBStatus::kOk);
  EXPECT_TRUE(HasMoved(checking));
  EXPECT_FALSE(HasMoved(card));

  // Once the record has the new provider as its old one, the very profile that was refused twice
  // is taken.
  record.MigrateNewSPToOldSP();
  ASSERT_TRUE(record.WriteToZEB());
  EXPECT_EQ(OfferProfile(banking_moved()), EBStatus::kOk);
  EXPECT_EQ(BankingProvider(), "SECONDPAY");
}

TEST_F(ProviderChange, AProfileMayDropAServiceOrItsProvidersNameButNotSignOn) {
  // Each offer moves the profile away, so the variable gets a new one before every case.
  auto profile = m_bank.Profile();
  profile->GetMessageSetList()->Remove(kSignOnMsgSet);
  EXPECT_EQ(OfferProfile(std::move(profile)), EBStatus::kProfileLacksMessageSet);

  profile = m_bank.Profile();
  profile->GetMessageSetList()->Remove(kBillPayMsgSet);
  EXPECT_EQ(OfferProfile(std::move(profile)), EBStatus::kOk);
  // A service missing from the profile is accepted but noted in the record as removed.
  EXPECT_EQ(Record().GetPOLServiceStatus(), SPServiceStatus::kRemoved);

  profile = m_bank.Profile();
  profile->FindMsgSetCore(kBankMsgSet, kBankMsgSetV1)->Remove(kSpName);
  EXPECT_EQ(OfferProfile(std::move(profile)), EBStatus::kOk);
  // Here the banking service is still present and lacks only its provider's name, which counts
  // neither as a removal nor as a change.
  EXPECT_EQ(Record().GetBOLServiceStatus(), SPServiceStatus::kNoChange);
}

TEST_F(ProviderChange, AChangeOfProtocolStartsTheMigrationThatItCallsFor) {
  using enum OEVarnRPXFlag;
  using enum SPMigrationType;
  // The bank is stored with the protocol `from`, and its branding then offers `to`. For example,
  // kRpx to kRpxOverOfx calls for kToRPXOFX, but for nothing when the profile already says
  // <VARN.RPX>Y. A step back from kOfx to kRpx, or no step at all, starts no migration.
  const struct {
    OEVarnRPXFlag from, to;
    const char* profile_extras;
    SPMigrationType expected;
  } cases[] = {
      {kRpx, kOfx, "", kToOFX},
      {kCardStatements, kOfx, "", kToOFX},
      {kRpxOverOfx, kOfx, "", kToOFX},
      {kRpx, kRpxOverOfx, "", kToRPXOFX},
      {kRpx, kRpxOverOfx, "<VARN.RPX>Y", kNone},
      {kOfx, kRpx, "", kNone},
      {kOfx, kOfx, "", kNone},
  };
  // Every case gets a bank of its own, 101 to 107, so that the record left by one can't influence
  // the next.
  uint32_t number = 100;
  for (const auto& [from, to, profile_extras, expected] : cases) {
    BrandedBank bank{.bid = BID{++number}, .protocol = from, .profile_extras = profile_extras};
    bank.Store();
    bank.protocol = to;
    OfferBranding(bank.Branding());
    const SPChangeInfo record = SPChangeInfo::FindSPChangeInfo(bank.bid).value();
    EXPECT_EQ(record.GetMigrationType(), expected) << number;
    // Compares two truths, so it fails both when an expected migration isn't marked as first
    // detected and when a case without one is.
    EXPECT_EQ(record.GetMigrationStatus() == SPChangeStatus::kFirstDetected, expected != kNone) << number;
  }
}

TEST_F(ProviderChange, OneAnnouncedByBrandingIsReportedOnceAsNewAndThenCarriedOut) {
  const AcctRef checking = AddAccount(EBAccountType::kChecking, "1");
  EXPECT_EQ(m_policy.CheckPendingSPChange(m_bid), EBStatus::kOk);
  AnnounceChange();
  EXPECT_EQ(OfferProfile(m_moved.Profile()), EBStatus::kSPNameChanged);
  // The change is detected but has not been reported yet, and until then it doesn't hold up a
  // session.
  EXPECT_FALSE(m_policy.SPChangeBlocksSession(m_bid));
  // This call does more than ask: it reports the change and moves it on to in progress. The next
  // call therefore gives another answer, and from then on sessions are blocked.
  EXPECT_EQ(m_policy.CheckPendingSPChange(m_bid), EBStatus::kSPChangeDetected);
  EXPECT_EQ(m_policy.CheckPendingSPChange(m_bid), EBStatus::kSPChangeInProgress);
  EXPECT_TRUE(m_policy.SPChangeBlocksSession(m_bid));
  EXPECT_EQ(m_policy.SPGetCleanMsg(m_bid).View(), "We move.");

  // The cache remakes every brand at its next query, which must not be while one is in use.
  EBCache::FreeCache();
  EXPECT_EQ(m_policy.HandlePendingSPChange(m_bid, SPNag::kEveryTime), EBStatus::kOk);
  EXPECT_TRUE(m_policy.advice);
  EXPECT_TRUE(HasMoved(checking));
  EXPECT_EQ(m_policy.CheckPendingSPChange(m_bid), EBStatus::kOk);
  EXPECT_EQ(OfferProfile(m_moved.Profile()), EBStatus::kOk);

  // This branding has no announcement in it, so the message of the earlier one must disappear.
  OfferBranding(m_moved.Branding());
  EXPECT_TRUE(m_policy.SPGetCleanMsg(m_bid).IsEmpty());
}

// Whichever user objects, the users before it must not have been moved already.
TEST_F(ProviderChange, OneUsersObjectionLeavesEveryUsersAccountsAndPayeesAsTheyWere) {
  struct OneObjects : DefaultPolicy {
    EBStatus StmtSPChangeOK(OETagID /*set*/, BID /*bid*/, std::string_view user_id,
                            std::span<const AcctRef> /*accounts*/, SPChangeDetails& /*details*/) override {
      return user_id == objector ? EBStatus::kPaymentsBlockSPChange : EBStatus::kOk;
    }
    std::string objector;
  } policy;
  std::vector<std::pair<AcctRef, int32_t>> users;
  for (const char* user_id : {"adam", "alice", "bob"}) {
    const AcctRef checking = AddAccount(EBAccountType::kChecking, user_id, user_id, /*bill_pay=*/true);
    users.emplace_back(checking, StorePayee(user_id, user_id));
  }
  // Leaves the last user of the array as the objector, whatever order the array has. All the
  // others come before it, so a policy that moved each user as soon as that user agreed would be
  // caught.
  for (const std::string& user_id : EBUserIDArray(m_bid)) policy.objector = user_id;
  HostPayment payment;
  payment.SetAccountFrom(users[0].first);
  payment.LoadPayeeInfo(users[0].second);
  payment.SetAmount({10, 0});
  // Three days ahead, so the payment is still waiting in the queue when the change is tried.
  payment.SetDueDate(OEDateTime::FromTimeT(std::time(nullptr)).PlusDays(3));
  ASSERT_TRUE(payment.Store());
  AnnounceChange();
  ASSERT_EQ(OfferProfile(m_moved.Profile()), EBStatus::kSPNameChanged);
  // Needed for more than its status: it puts the announced change in progress, so that the call
  // below has something to carry out.
  ASSERT_EQ(policy.CheckPendingSPChange(m_bid), EBStatus::kSPChangeDetected);

  EXPECT_EQ(policy.HandlePendingOFXChange(m_bid), EBStatus::kPaymentsBlockSPChange);
  for (const auto& [checking, payee] : users) {
    EXPECT_FALSE(HasMoved(checking));
    // A payee that has vanished becomes an empty one here, so the comparison fails instead of an
    // empty optional being read.
    EXPECT_EQ(GetPayeeById(payee).value_or(BpPayee()).GetMerchantNumber(), "M1");
  }
  EXPECT_EQ(HostPayment::Load(payment.GetTxRegisterIDFrom())->Standing(), InstructionStanding::kQueued);
  EXPECT_TRUE(IsListed(users[0].second, "adam"));
  EXPECT_TRUE(IsListed(users[1].second, "alice"));
  EXPECT_TRUE(IsListed(users[2].second, "bob"));
}

TEST_F(ProviderChange, AFinishedChangeOfBillPayIsNotMadeAgainByALaterChangeOfBanking) {
  const AcctRef checking = AddAccount(EBAccountType::kChecking, "1", "alice", /*bill_pay=*/true);
  const int32_t old_payee = StorePayee("Gas Co");
  AcceptProfile({{kBillPayMsgSet, "SECONDPAY"}});
  EXPECT_EQ(m_policy.HandlePendingOFXChange(m_bid), EBStatus::kOk);
  EXPECT_FALSE(IsListed(old_payee));
  // Only bill pay has changed, so the payee loses its listing while the account's statements stay
  // where they are.
  EXPECT_FALSE(HasMoved(checking));
  Finish({{kBillPayMsgSet, "SECONDPAY"}});

  const int32_t new_payee = StorePayee("Water Co");
  // Bill pay must be named again. Left out, it would fall back to the bank's first provider and
  // look like another change of bill pay.
  AcceptProfile({{kBillPayMsgSet, "SECONDPAY"}, {kBankMsgSet, "THIRDPAY"}});
  EXPECT_EQ(m_policy.HandlePendingOFXChange(m_bid), EBStatus::kOk);
  EXPECT_TRUE(HasMoved(checking));
  // Had the move of bill pay been made a second time, this payee would have lost its listing as
  // the first one did.
  EXPECT_TRUE(IsListed(new_payee));
}

// Each removal starts the search afresh, so a payee whose entry cannot be removed would be found for ever.
TEST_F(ProviderChange, APayeeThatCannotBeRewrittenStopsTheMoveOfBillPay) {
  AddAccount(EBAccountType::kChecking, "1", "alice", /*bill_pay=*/true);
  const int32_t payee = StorePayee("Gas Co");
  AcceptProfile({{kBillPayMsgSet, "SECONDPAY"}});
  // The data file is closed before another connection alters it. The inner block ends that
  // connection before Reopen(), and the trigger stays, because SQLite keeps triggers in the
  // database file.
  Close();
  {
    SqlConnection data(Folder().PathOf(Host::kDataFile), SqlConnection::Mode::kReadWrite);
    ASSERT_TRUE(
        data.Execute("CREATE TRIGGER keep BEFORE DELETE ON records WHEN OLD.type = 949 "
                     "BEGIN SELECT RAISE(FAIL, 'no'); END"))
        << data.LastError();
  }
  Reopen();
  DefaultPolicy policy;

  // Reaching this line at all shows that the search ended. The payee keeps its listing, as the
  // trigger makes its deletion fail.
  EXPECT_EQ(policy.HandlePendingOFXChange(m_bid), EBStatus::kOutOfResources);
  EXPECT_TRUE(IsListed(payee));
}

TEST_F(ProviderChange, ADataFileIsSynchronisedOnlyWhenBrandingIsNewerThanIt) {
  const AcctRef checking = AddAccount(EBAccountType::kChecking, "1");
  // The dates are set by hand because the outcome depends on whether the branding is newer than
  // the data file.
  SetToday(2080, 1, 1);
  AnnounceChange();
  ASSERT_EQ(OfferProfile(m_moved.Profile()), EBStatus::kSPNameChanged);
  EXPECT_EQ(m_policy.SyncAppDataFile(), EBStatus::kOk);
  EXPECT_FALSE(HasMoved(checking)) << "the user has not been told";

  // Puts the change in progress, so from here on only the dates can keep the next call from moving
  // the account.
  ASSERT_EQ(m_policy.CheckPendingSPChange(m_bid), EBStatus::kSPChangeDetected);
  EXPECT_EQ(m_policy.SyncAppDataFile(), EBStatus::kOk);
  EXPECT_FALSE(HasMoved(checking)) << "nothing is newer";

  // One day later the same announcement is newer than the file again, and this time the change is
  // carried out to its end.
  SetToday(2080, 1, 2);
  AnnounceChange();
  EXPECT_EQ(m_policy.SyncAppDataFile(), EBStatus::kOk);
  EXPECT_TRUE(HasMoved(checking));
  EXPECT_EQ(Record().GetMigrationStatus(), SPChangeStatus::kFinished);
}

TEST_F(ProviderChange, WithASeparateFIListAChangeMadeElsewhereIsForcedOnTheUser) {
  const AcctRef checking = AddAccount(EBAccountType::kChecking, "1");
  // Puts the new profile into the entry directly, without an offer, so nothing compares the
  // providers or refuses it. Only SyncSPChanges() can then notice the difference.
  Entry().SetProfileRs(m_moved.Profile());
  EXPECT_EQ(m_policy.SyncSPChanges(m_bid, "alice"), EBStatus::kOk);
  EXPECT_FALSE(HasMoved(checking));

  // Nothing but this flag differs between the two calls, so it alone decides whether the
  // difference is acted upon.
  m_policy.separate_fi_list = true;
  EXPECT_EQ(m_policy.SyncSPChanges(m_bid, "alice"), EBStatus::kOk);
  EXPECT_TRUE(HasMoved(checking));
  EXPECT_TRUE(m_policy.advice);
  EXPECT_EQ(Record().GetBOLSP(), "SECONDPAY");
}

TEST_F(ProviderChange, AnOldRecordIsReadAndDumpedInTodaysTerms) {
  // Only three fields are written, yet the dump has to show a migration type, a status and a
  // service status as well. Fields that are absent must therefore be read as sensible defaults.
  TagBuff old_form;
  old_form.Write(1, m_bid);
  old_form.Write(6, "BROKER");
  old_form.Write(8, int16_t{0});
  ASSERT_TRUE(AppProfBrand::DumpRec(RecordType::kSPChange, old_form.Bytes(),
                                    *TheAppClass().NewAppIO("dump.txt", "wb", false)));
  EXPECT_THAT(Folder().Read("dump.txt"),
              testing::StartsWith("\n    SP Change Info: Harbor Bank, \n    IOL SP: BROKER, \n    "
                                  "Migration type: RPX=>OFX or OFX=>OFX, Migration status: finished, \n    "
                                  "BOL serviceStatus: ok, \n"));
}

}  // namespace
}  // namespace zentor
