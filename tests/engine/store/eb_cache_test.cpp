/*
 * Checks the lookups that lead between banks, accounts, handles, names and reference strings, and
 * the values they return when nothing fits. Banks come from two places, a directory file written
 * by the test and brands stored with their profiles, and several tests make sure that the two are
 * numbered and merged in a fixed way. EBCache is called through static functions and keeps lists
 * between calls, so a test that replaces the directory file has to reset the list, and one test
 * repeats its lookups after different cache calls.
 */
#include "engine/store/cache/eb_cache.h"

#include <cstdlib>
#include <ctime>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "app/host/interfaces/host_date.h"
#include "engine/directory/bank_pin_params.h"
#include "engine/directory/branding/ol_brand_list.h"
#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/session/recovery/error_recovery.h"
#include "engine/store/accounts/eb_user_id_array.h"
#include "engine/store/accounts/et_setup.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/account_list.h"
#include "engine/store/cache/bank_file_source.h"
#include "engine/store/cache/flat_queries.h"
#include "tests/support/accounts_test.h"

namespace zentor {
namespace {

using testing::HasSubstr;
using testing::UnorderedElementsAre;
using Service = ONLINE_SERVICE_TYPE;

// Must stay equal to the BID of the first institution in the directory text below.
constexpr BID kListedBID{7001};
// The first line is a comment that the reader has to skip. The second institution has a BID of its
// own but a different name and FID from the bank of the fixture, which lets a test see whose data
// is used.
constexpr std::string_view kDirectory =
    "; Two institutions\n"
    "[Bank]\nName = Listed Bank\nBID = 7001\nFID = 123\n"
    "[Service]\nType = BillPay\nAccess = INet\nPINRealm = 1\nInetURL = https://listed.example\n"
    "[Bank]\nName = Harbor Savings\nBID = 20001\nFID = 999\n";

class Cache : public AccountsTest {
 protected:
  // Overwrites the BID with the next free one, so one test can add several banks. A bank left with
  // the default name is renamed after its BID, for example "Bank 20002", because lookups by name
  // need distinct names.
  BID AddBank(BrandedBank bank) {
    bank.bid = BID{m_next_bid++};
    if (bank.name == BrandedBank{}.name) bank.name = fmt::format("Bank {}", ToNumber(bank.bid));
    return bank.Store();
  }

  // Writing the file is not enough: the list read from it is cached, and the reset makes the new
  // text count.
  void InstallDirectory() {
    Folder().Write("banks2.dat", kDirectory);
    EBCache::ResetBankFileList();
  }

  uint32_t m_next_bid = 20002;
};

TEST_F(Cache, EveryFIDTextGivesANumber) {
  // Leading zeros are dropped, and reading stops at the first character that is no digit, so 12A4
  // gives 12. A text without digits still gets a number. The single digit 7 does not give 7 but
  // 55, the character code of that digit.
  const std::pair<std::string, FID> cases[] = {
      {"0123", 123}, {"12A4", 12}, {"abc", 1188}, {"7", 55}, {"0000", 0}};
  for (const auto& [text, fid] : cases) EXPECT_EQ(EBCache::MapBIDToFID(AddBank({.fid = text})), fid) << text;
}

TEST_F(Cache, AReferenceStringMapsBackToItsAccountWhateverWasAskedBefore) {
  InstallDirectory();
  // The FID is padded to 4 characters and the account number to 26, here 5 digits and 21 spaces.
  // The type stands between them, 01 for savings. The account is entered as "12-34 5", so dashes
  // and spaces must drop out of the text.
  const std::string text = "123 -123456789-01-12345" + std::string(21, ' ');
  const AcctRef account = Add({kListedBID, EBAccountType::kSavings, "123456789", "12-34 5", kUser});

  // Brings the cache into different states: untouched, filled, or with one of its lists dropped.
  // Each call is made before both directions, since the first lookup may fill again what the call
  // has emptied.
  void (*const earlier_calls[])() = {[] {}, [] { EBCache::GetBankInfoList(); }, EBCache::ResetBankInfoList,
                                     EBCache::FreeCache, EBCache::FreeOlFIInfoCache};
  for (const auto call : earlier_calls) {
    call();
    EXPECT_EQ(EBCache::AcctRefToString(account), text);
    call();
    EXPECT_EQ(EBCache::StringToAcctRef(text), account);
  }
  // The first 18 characters end with the dash after the type, so the account number is missing and
  // nothing may match.
  EXPECT_EQ(EBCache::StringToAcctRef(text.substr(0, 18)), kAccountNotFound);

  const AcctRef fund = Add({kListedBID, EBAccountType::kInvestment, "ABC", "999", kUser});
  // For an investment account the second field is 22 characters wide instead of 9, "ABC" and 19
  // spaces, which moves the type and the number. StringToInvAcctRef reads this wider form.
  const std::string long_form = "123 -ABC" + std::string(19, ' ') + "-05-999" + std::string(23, ' ');
  EXPECT_EQ(EBCache::AcctRefToString(fund), long_form);
  EXPECT_EQ(EBCache::StringToInvAcctRef(long_form), fund);
}

TEST_F(Cache, HandlesNumberTheDirectoryFirstAndABrandWins) {
  InstallDirectory();
  EXPECT_EQ(EBCache::BankNameFromHandle(BankHandle{0}), "Listed Bank");
  // The two institutions of the directory take handles 0 and 1, and the stored brand follows as 2,
  // which makes three banks.
  EXPECT_EQ(OlGetNumBanks(), 3);
  EXPECT_EQ(EBCache::MapBIDToHandle(m_bid), BankHandle{2});
  // The FID 4321 is that of the brand and not the 999 in the directory.
  EXPECT_EQ(EBCache::MapBIDToFID(m_bid), 4321);
  // The filter does not renumber: index 2 still means the third bank, and index 0 gives nothing
  // instead of moving on to the next bank that qualifies.
  EXPECT_EQ(EBCache::GetNthBankName(2, /*only_with_bank_online=*/true), "Harbor Bank");
  EXPECT_EQ(EBCache::GetNthBankName(0, /*only_with_bank_online=*/true), std::nullopt);
  // 3 is one past the last handle. It must be treated like kNoBankHandle and not read beyond the
  // list.
  for (const BankHandle none : {BankHandle{3}, kNoBankHandle}) {
    EXPECT_EQ(EBCache::MapHandleToBID(none), kNoBID);
    EXPECT_EQ(EBCache::BankNameFromHandle(none), std::nullopt);
  }
  EXPECT_EQ(EBCache::MapBankNameToBID("Zentor Bill Pay"), kOwnBillPayBID);

  EXPECT_FALSE(EBCache::IsBidOFX(kListedBID));
  EXPECT_EQ(EBCache::GetMaxEmailLength(kListedBID), 1080);
  EXPECT_EQ(EBCache::GetAccessMethodForBank(kListedBID), ONLINE_ACCESS_METHOD::kInternet);
  EXPECT_EQ(EBCache::INetProcessingURLForService(kListedBID, Service::kBillPay), "https://listed.example");
  EXPECT_TRUE(EBCache::BankRequiresPinForService("Listed Bank", 'P'));
  EXPECT_FALSE(EBCache::BankRequiresMultiPin("Harbor Bank"));

  EXPECT_EQ(BankFileSourceUpdate().GetNextLine(), "[Bank]");
}

TEST_F(Cache, EachBankGetsItsOwnURLAndPinRulesWhateverTheOrderOfProfiles) {
  const BrandedBank other{
      .bid = BID{20002}, .name = "Other Bank", .url = "https://other.example", .max_pin_length = 7};
  other.Store();
  // Storing the first bank's profile anew puts it behind the second's.
  ASSERT_TRUE(OlFIInfoList::TheOlFIInfoList().DeleteFI(m_bid));
  OlFIInfoList::TheOlFIInfoList().Refresh();
  BrandedBank{}.Store();
  ASSERT_EQ(OlFIInfoList::TheOlFIInfoList().GetIndexForBID(m_bid), 1);
  ASSERT_EQ(OlBrandList::TheOlBrandList().GetIndexForBID(m_bid), 0);

  for (const BrandedBank& bank : {BrandedBank{}, other}) {
    EXPECT_EQ(EBCache::INetProcessingURLForService(bank.bid, Service::kBanking), bank.url);
    EXPECT_EQ(EBCache::GetPinParamsByHandle(EBCache::MapBIDToHandle(bank.bid), 'P').max_length,
              bank.max_pin_length);
  }
}

TEST_F(Cache, TheProtocolFollowsTheBrandAndTheProfile) {
  struct Case {
    OEVarnRPXFlag flag;
    std::string profile_extras;
    bool ofx, rpx_over_ofx, cards;
  };
  // Each row gives the brand's flag, an addition to the profile and the three expected answers.
  // The third and fourth rows share a flag: with <VARN.RPX>Y in the profile, the bank no longer
  // counts as OFX at all.
  for (const Case& each :
       {Case{OEVarnRPXFlag::kOfx, "", true, false, false}, Case{OEVarnRPXFlag::kRpx, "", false, false, false},
        Case{OEVarnRPXFlag::kRpxOverOfx, "", true, true, false},
        Case{OEVarnRPXFlag::kRpxOverOfx, "<VARN.RPX>Y", false, false, false},
        Case{OEVarnRPXFlag::kCardStatements, "", false, false, true}}) {
    const BID bid = AddBank({.protocol = each.flag, .profile_extras = each.profile_extras});
    const BankHandle bank = EBCache::MapBIDToHandle(bid);
    EXPECT_EQ(std::tuple(EBCache::IsBankOFX(bank), EBCache::IsBankRPXOFX(bank), EBCache::IsBankZAC(bank)),
              std::tuple(each.ofx, each.rpx_over_ofx, each.cards))
        << ToNumber(each.flag) << each.profile_extras;
  }

  // The reference leads to the brand in the shared list, so the changes are seen by the next
  // lookup. A brand that is marked dirty and had kRpx before does not count as OFX.
  OlBrandDetails& leaving_rpx = *OlBrandList::TheOlBrandList().GetBrandDetails(m_bid);
  leaving_rpx.SetOldVarnRPXFlag(OEVarnRPXFlag::kRpx);
  leaving_rpx.SetDirtyState(true);
  EXPECT_FALSE(EBCache::IsBidOFX(m_bid));
}

TEST_F(Cache, ServicesComeFromTheProfile) {
  const BankHandle bank = EBCache::MapBIDToHandle(m_bid);
  EXPECT_TRUE(EBCache::IsAcctTypeSupportedForService(bank, EBAccountType::kCreditCard, Service::kBanking));
  EXPECT_FALSE(EBCache::IsAcctTypeSupportedForService(bank, EBAccountType::kCreditCard, Service::kBillPay));
  EXPECT_FALSE(EBCache::IsServiceSupported("Harbor Bank", Service::kInvestment));
  EXPECT_TRUE(EBCache::IsBankProfOK(m_bid, kUser, /*accept_overdue=*/false));
  EXPECT_FALSE(EBCache::IsBankLimitedToVelmora(m_bid));
  EXPECT_EQ(EBCache::GetVelmoraInfoForFeature(m_bid, "CCSTMTENDRS"), "");
  const EBCache::Services used = EBCache::IdentifyServices(m_bid);
  EXPECT_TRUE(used.banking && used.bill_pay && used.credit_card && !used.investment);

  EXPECT_FALSE(EBCache::AnyAcctsUsingGoodFunds());
  // The value 2 in the profile comes back as date model 4, so the two numberings are not the same.
  const BID good_funds = AddBank({.fid = "6000", .bill_pay_extras = "<VARN.DATEMODEL>2"});
  EXPECT_EQ(EBCache::GetPmtDateModel(good_funds), PmtDateModel{4});
  // The bank alone is not what is asked about: the answer concerns accounts, so one is added at
  // that bank before the second check.
  Add({good_funds, EBAccountType::kChecking, "999999992", "5", kUser, true, true});
  EXPECT_TRUE(EBCache::AnyAcctsUsingGoodFunds());
}

TEST_F(Cache, TheBanksCutOffIsTakenInTheHostsZone) {
  // The profile's is 17:00 in UTC.
  setenv("TZ", "EST5", /*replace=*/1);
  // The C library takes up a changed TZ through tzset. Both steps are repeated at the end, so that
  // later tests in this process do not run in this zone.
  tzset();
  const TimeValue cut_off = OEDateTime(2024, 1, 10, 17).GetTimeT();
  // One second before the cut-off is still in time, and the cut-off itself is already past. The
  // savings account does not count as past it even then.
  GetHost().Clock().SetNow(cut_off - 1);
  EXPECT_FALSE(OlIsPastProcEndTime(m_checking));
  GetHost().Clock().SetNow(cut_off);
  EXPECT_TRUE(OlIsPastProcEndTime(m_checking));
  EXPECT_FALSE(OlIsPastProcEndTime(m_savings));
  unsetenv("TZ");
  tzset();
}

TEST_F(Cache, SearchesDifferInWhatTheyCompareAndInTheirNone) {
  // "100-00 01" finds 1000001, so separators are ignored. With the wrong routing number 999, one
  // overload returns kNoAccount and the other kAccountNotFound, and callers must compare with the
  // right one. Passing true leaves the routing number out of the comparison.
  EXPECT_EQ(EBCache::GetFirstAcctRef(m_bid, kRouting, "100-00 01", std::nullopt), m_checking);
  EXPECT_EQ(EBCache::GetFirstAcctRef(m_bid, "999", "1000001", std::nullopt), kNoAccount);
  EXPECT_EQ(EBCache::GetFirstAcctRef(m_bid, "999", "1000001", false, std::nullopt), kAccountNotFound);
  EXPECT_EQ(EBCache::GetFirstAcctRef(m_bid, "999", "1000001", true, std::nullopt), m_checking);
  // The number belongs to the checking account, so a search for a savings account with it finds
  // nothing.
  EXPECT_EQ(EBCache::GetFirstAcctRef(kRouting, EBAccountType::kSavings, "1000001", false, std::nullopt),
            kAccountNotFound);
  // Leading zeros are ignored here: 001000002 finds 1000002.
  EXPECT_EQ(EBCache::GetAcctRef(4321, kRouting, EBAccountType::kSavings, "001000002", std::nullopt),
            m_savings);
  EXPECT_EQ(EBCache::GetFirstPOLAcctWithAcctNum("1000002"), kAccountNotFound);

  const AcctRef bobs = Add({m_bid, EBAccountType::kChecking, kRouting, "2", "bob", true, true});
  EXPECT_EQ(EBUserIDArray(m_bid).GetNumUsers(), 2);
  const BPAccountList payers(m_bid);
  // The list of payers spans users, so it holds the checking accounts of both, while the list for
  // bob holds his alone.
  EXPECT_THAT(std::vector(payers.begin(), payers.end()), UnorderedElementsAre(m_checking, bobs));
  EXPECT_EQ(OLAccountList(m_bid, "bob").GetAcctRef(0), bobs);
  EXPECT_EQ(EBCache::GetNumAcctsEB("Harbor Bank", /*from_account_list=*/false), 4);
}

TEST_F(Cache, NoBankNoAccountAndANegativeIndexMatchNothing) {
  // Each function has its own way to say that nothing was found: zero, false, kAccountNotFound,
  // kNoAccount or an empty optional. An index of -1 must end in that value and never reach a list.
  EXPECT_EQ(EBCache::GetNumAcctsPOL("No Such Bank"), 0);
  EXPECT_FALSE(EBCache::AcctsExistForSSN(kUser, "No Such Bank"));
  EXPECT_EQ(EBCache::GetLinkedInvestAcctRef(0), kAccountNotFound);
  EXPECT_EQ(OlGetLinkedAcctRef(0), kAccountNotFound);
  EXPECT_FALSE(EBCache::GetBankInfoItem(-1));
  EXPECT_EQ(EBCache::GetBidFromAcctIndex(-1), std::nullopt);
  EXPECT_EQ(OLAccountList(m_bid).GetAcctRef(-1), kNoAccount);
  EXPECT_EQ(EBCache::GetNthBankRoutingNumFromProfile("Harbor Bank", -1), std::nullopt);
}

TEST_F(Cache, ABankNameOfFullWidthMapsBackToItsBank) {
  // 64 characters is the longest name that is handed out uncut, as the next test shows with longer
  // ones.
  const BID bid = AddBank({.name = std::string(64, 'N'), .fid = "6000"});
  Add({bid, EBAccountType::kChecking, "999999992", "5", kUser});
  EXPECT_EQ(EBCache::MapBankNameToBID(EBCache::BankNameFromInfo("999999992", "5").value()), bid);
}

TEST_F(Cache, ALongerNameStillMapsBackFromWhatWasHandedOut) {
  for (const size_t length : {size_t{65}, size_t{80}}) {
    // The name starts with its own length, so the two names still differ after both are cut to 64
    // characters. The two digits are taken off the filling to reach the exact length.
    const std::string name = std::to_string(length) + std::string(length - 2, 'N');
    const BID bid = AddBank({.name = name, .fid = std::to_string(6000 + length)});
    const std::string handed = EBCache::MapBIDToBankName(bid).value();
    EXPECT_EQ(handed.size(), 64U);
    // A caller may hold either the cut name or the full one, and both must lead to the same bank.
    // Accounts are counted by the cut name too.
    EXPECT_EQ(EBCache::MapBankNameToBID(handed), bid);
    EXPECT_EQ(EBCache::MapBankNameToBID(name), bid);
    EXPECT_TRUE(EBCache::MatchBankName(EBCache::MapBIDToHandle(bid), handed));

    const AcctRef account = Add({bid, EBAccountType::kChecking, "999999992", std::to_string(length), kUser});
    EXPECT_EQ(EBCache::AcctRefToBID(account), bid);
    EXPECT_EQ(EBCache::GetNumAcctsEB(handed, /*from_account_list=*/true), 1);

    ErrorRecovery interrupted(bid);
    interrupted.SetUserID(kUser);
    ASSERT_TRUE(interrupted.BeginRecoverySession(1'700'000'000, nullptr, /*upgrade=*/false));
    RecoveryInfo info;
    EXPECT_EQ(GetRecoveryInfoForBID(bid, info), RECOVERY_STATUS::kUnrecoverable) << length;
  }

  Folder().Write("banks2.dat",
                 fmt::format("[Bank]\nName = {}\nBID = 7001\nFID = 123\n", std::string(70, 'L')));
  EBCache::ResetBankFileList();
  const std::string listed = EBCache::BankNameFromHandle(BankHandle{0}).value();
  // A name from the directory file is cut to 63 characters, one fewer than a brand's, and must map
  // back all the same.
  EXPECT_EQ(listed.size(), 63U);
  EXPECT_EQ(EBCache::MapBankNameToBID(listed), kListedBID);
}

TEST_F(Cache, AccountsBeyondTheLimitAreLogged) {
  EtSetup setup;
  AcctSetupInfo entry = *setup.GetAcctEntry(0);
  entry.changed = true;
  // Three accounts exist already and 48 are added, numbered 4 to 51, which makes 51. The cache
  // takes 50 of them and reports the limit in the log.
  for (entry.acct_ref = 4; entry.acct_ref <= 51; ++entry.acct_ref) {
    entry.account_number = std::to_string(entry.acct_ref);
    setup.AddAcctEntry(entry);
  }
  ASSERT_TRUE(setup.SaveAndRefresh());
  EXPECT_EQ(EBCache::GetNumAcctsEB(), 50);
  EXPECT_THAT(Folder().Read("CONNLOG.TXT"), HasSubstr("limit of 50 accounts"));
}

}  // namespace
}  // namespace zentor
