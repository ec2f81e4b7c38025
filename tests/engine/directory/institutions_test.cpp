/*
 * Parses a list of banks from text, stores it, and checks that the parsed list and the one loaded
 * from the store give the same answers. Read writes the text to the host's folder and lets the
 * list manager load it, which also fills the store; Stored then reads from the store alone and so
 * needs an earlier Read. The last test uses neither, because the table it asks is built into the
 * engine.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>

#include "engine/directory/institutions/ol_bank_info_list.h"
#include "engine/directory/institutions/ol_bid_converter.h"
#include "engine/directory/institutions/ol_logo_data.h"
#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/cache/ol_bank_info_list_mgr.h"
#include "tests/support/host_test.h"

namespace zentor {
namespace {

using enum ONLINE_SERVICE_TYPE;
using testing::ElementsAre;

// The order of the sections carries meaning. A PIN or Function section belongs to the Service
// before it, or to the bank if there is none yet: MaxLen = 6 is the rule of Mill Bank, MaxLen = 10
// that of its bill pay. Moving a section changes what the tests below see.
constexpr std::string_view kBankList = R"(; One bank with everything, its former name, and others.
[Bank]
Name = Old Mill Savings
Status = Obsolete
BID = 41234
[Bank]
Name = Mill Bank
BID = 41234
FID = 123456
CustSvc = 555-0100
[PIN]
MaxLen = 6
[Service]
Type = BillPay
FID = 777
Access = INet
InetURL = https://pay.mill.example
PINRealm = 2
AcctTypes = 9
[PIN]
Type = Password
MaxLen = 10
Content = NumbersAndLetters
[Function]
Type = Enrollment
RouteNum = Required
SvcsReqd = Banking
JointAcct = Restricted
[Service]
Type = Investment
Status = Inactive
[Function]
Type = All
[Service]
Type = EMail
Disclaimer = Yes
[Service]
Type = Trading
TradingURL = https://trade.mill.example
[Logo]
Size = 67x200
Colors = 256
Stamp = 2024-01
[Logo]
LogoRc = 321
Stamp = 2023-07
[Routing]
Num = 1234567890
[Bank]
Name = Closed Bank
Status = Inactive
BID = 77
[Bank]
Name = Card Bank
BID = 88
[Service]
Type = Banking
Access = FDR
[Function]
Type = ZAC
[Bank]
Name = Trial Bank
BID = 9600
)";

// A handle is a position among the active banks of one list. These two fit a list read from the
// text; the stored list is in another order, with Card Bank first, so handles must not be carried
// over.
constexpr BankHandle kMill{0};
constexpr BankHandle kCards{1};
constexpr LogoKind kFileLogo{ONLINE_LOGO_SIZE::k67x200, ONLINE_COLOR_BITS::k256Colors};

std::vector<std::string> Names(const OlBankInfoList& list) {
  std::vector<std::string> names;
  for (const auto& entry : list.GetEntries()) names.push_back(entry->name.Str());
  return names;
}

class Directory : public HostTest {
 protected:
  // As read from the text, which also stores it.
  std::unique_ptr<OlBankInfoList> Read(std::string_view text = kBankList) {
    Folder().Write("banks2.dat", text);
    return TheAppClass().NewOlBankInfoListMgr()->LoadList();
  }

  OlBankInfoList Stored() {
    OlBankInfoList list;
    // An EXPECT, because the ASSERT macros of GoogleTest can be used only in functions that return
    // void.
    EXPECT_TRUE(list.LoadFromZEB());
    return list;
  }
};

TEST_F(Directory, ActiveBanksComeFirstAndOnlyRealLivingOnesAreLoadedAgain) {
  const auto read = Read();
  // Active banks keep the order of the text and come before the obsolete and inactive ones, which
  // GetNumBanks does not count.
  EXPECT_THAT(Names(*read),
              ElementsAre("Mill Bank", "Card Bank", "Trial Bank", "Old Mill Savings", "Closed Bank"));
  EXPECT_EQ(read->GetNumBanks(), 3);
  // The inactive bank and Trial Bank are not loaded again. The obsolete entry is, because a former
  // name still has to lead to its bank.
  EXPECT_THAT(Names(Stored()), ElementsAre("Card Bank", "Mill Bank", "Old Mill Savings"));
}

TEST_F(Directory, AnswersTheSameFromTheTextAndFromTheStore) {
  const auto read = Read();
  const OlBankInfoList stored = Stored();
  // The cast gives both elements the same type; a list of one const and one non-const pointer
  // would not compile here.
  for (const OlBankInfoList* list : {static_cast<const OlBankInfoList*>(read.get()), &stored}) {
    const BankHandle mill = list->MapBIDToHandle(BID{41234});
    EXPECT_EQ(list->BankNameFromHandle(mill), "Mill Bank");
    EXPECT_EQ(list->GetProperty("custsvc", mill), "555-0100");
    EXPECT_EQ(list->MapHandleToFID(mill, kNone), 777) << "bill pay is its main service";
    // The investment service has no FID of its own, so the bank's 123456 is used, cut to its first
    // five digits.
    EXPECT_EQ(list->MapHandleToFID(mill, kInvestment), 12345);
    EXPECT_EQ(list->GetAccessMethod(mill, kBillPay), ONLINE_ACCESS_METHOD::kInternet);
    EXPECT_EQ(list->INetProcessingURLForService(mill, kBillPay), "https://pay.mill.example");
    EXPECT_EQ(list->GetTradingURL(mill), "https://trade.mill.example");
    EXPECT_TRUE(list->IsAcctTypeSupportedForService(mill, EBAccountType::kMoneyMarket, kBillPay));
    EXPECT_FALSE(list->IsAcctTypeSupportedForService(mill, EBAccountType::kSavings, kBillPay));
    // The service is in the text, but its status is inactive.
    EXPECT_FALSE(list->IsServiceSupported("Mill Bank", kInvestment));
    EXPECT_TRUE(list->ShowEMailDisclaimer("Mill Bank"));
    // The text has ten digits, 1234567890, of which nine are kept. A negative index gives no
    // number instead of the first one.
    EXPECT_EQ(list->GetNthRoutingNumForBank("Mill Bank", 0), "123456789");
    EXPECT_EQ(list->GetNthRoutingNumForBank("Mill Bank", -1), std::nullopt);

    BANK_PIN_PARAMS pin;
    list->GetPinParams(mill, pin, kBillPay);
    // Length 10, realm 2 and the content come from bill pay's own sections. The minimum of 4 is
    // not in the text and is the default.
    EXPECT_EQ(pin, (BANK_PIN_PARAMS{10, 4, 2, PinContent::kDigitsAndLetters, PinType::kPassword}));
    // The investment service has no PIN section, so the bank's MaxLen = 6 applies. The variable
    // still holds the values of bill pay, so the call has to reset the other fields as well.
    list->GetPinParams(mill, pin, kInvestment);
    EXPECT_EQ(pin, BANK_PIN_PARAMS{6}) << "the institution's own rules";

    EXPECT_EQ(list->EnrollJointAcctHandling("Mill Bank", kNone), ONLINE_ENROLL_JOINT::kRestricted);
    EXPECT_TRUE(list->EnrollPromptForRoutingNum("Mill Bank", kBillPay));
    EXPECT_TRUE(list->EnrollRequireBOLForPOL("Mill Bank", kBillPay));
    EXPECT_EQ(list->EnrollJointAcctHandling("Mill Bank", kInvestment), ONLINE_ENROLL_JOINT::kUnrestricted);
    // The service lists only the function All, which covers any function in a loose lookup but is
    // no match when the exact one is asked for.
    EXPECT_TRUE(
        list->IsFunctionSupported("Mill Bank", kInvestment, ONLINE_FUNCTION_ID::kGetData, /*exact=*/false));
    EXPECT_FALSE(
        list->IsFunctionSupported("Mill Bank", kInvestment, ONLINE_FUNCTION_ID::kGetData, /*exact=*/true));
    EXPECT_EQ(list->GetBankNameZAC(), "Card Bank");
  }
}

TEST_F(Directory, AFormerNameLeadsToItsOwnBankOnly) {
  const auto list = Read();
  // The former name shares BID 41234 with Mill Bank, which makes it lead there, whatever its case.
  // Closed Bank has BID 77, which no active bank has, so its name leads nowhere.
  EXPECT_EQ(list->MapBankNameToHandle("old mill savings"), kMill);
  EXPECT_EQ(list->MapBankNameToHandle("Closed Bank"), kNoBankHandle);
  EXPECT_TRUE(list->MatchBankName(kMill, "Old Mill Savings"));
  EXPECT_FALSE(list->MatchBankName(kCards, "Old Mill Savings"));
  EXPECT_FALSE(list->MatchBankName(kCards, "Closed Bank"));
  EXPECT_TRUE(list->IsBankKnown("Old Mill Savings", /*search=*/true));
  EXPECT_FALSE(list->IsBankKnown("Card Bank", /*search=*/true));
  // Old Mill Savings is fourth in the list, at position 3, while the handles end at 2 with the
  // last active bank.
  EXPECT_EQ(list->MapHandleToBID(BankHandle{3}), kNoBID) << "an obsolete entry has no handle";
}

TEST_F(Directory, ARenamedBankLeavesNoActiveRecordUnderItsOldName) {
  Read();
  Read("[Bank]\nName = Mill & Forge Bank\nBID = 41234\nFID = 1234\n");
  // The second text names one bank. Its record replaces that of Mill Bank by BID, and Card Bank
  // stays although the text leaves it out.
  EXPECT_THAT(Names(Stored()), ElementsAre("Card Bank", "Mill & Forge Bank", "Old Mill Savings"));
  // Without this the lookup could be answered from banks cached before the rename.
  EBCache::FreeCache();
  EXPECT_EQ(EBCache::MapBankNameToFID("Mill & Forge Bank"), 1234);
}

TEST_F(Directory, AFileLogoHasATimeStampOnlyOnceItsFileExists) {
  const auto list = Read();
  EXPECT_EQ(list->GetLogoFileName("Mill Bank", kFileLogo), "41234321");
  EXPECT_EQ(list->GetLogoResID("Mill Bank", {}), 321);
  // This logo is a resource, so its stamp is known without a file. The stamp of a file logo is
  // withheld until the image has been saved, and the same list gives it from then on.
  EXPECT_EQ(list->GetLogoTimeStamp(BID{41234}, {}), "2023-07");
  EXPECT_EQ(list->GetLogoTimeStamp(BID{41234}, kFileLogo), std::nullopt);

  OlBankLogoInfo logo;
  logo.kind = kFileLogo;
  OlLogoData file;
  EXPECT_FALSE(file.Save()) << "no image was set";
  file.SetImage(BID{41234}, logo, {1, 2, 3});
  ASSERT_TRUE(file.Save());
  EXPECT_EQ(list->GetLogoTimeStamp(BID{41234}, kFileLogo), "2024-01");
  // The name begins with the BID, and one of six digits does not fit, so there is no name.
  EXPECT_EQ(logo.FormatLogoFileName(BID{100000}), "");
}

TEST_F(Directory, TheBuiltInTableAnswersFromItsFirstMatchingRow) {
  EXPECT_EQ(OlBIDConverter::MatchBankNameInString("First Union National Bank, Charlotte"), "First Union");
  EXPECT_EQ(OlBIDConverter::NewBIDFromOldFID(5601), BID{25601});
  EXPECT_EQ(OlBIDConverter::FIDFromOldBID(kNoBID), 5601);
  EXPECT_EQ(OlBIDConverter::ZTBIDFromKvlBID(BID{1001}), BID{11001});
  EXPECT_EQ(OlBIDConverter::GetBankNameFromOldBID(2, BID{1601}), "Chemical");
  EXPECT_EQ(OlBIDConverter::GetBankNameFromOldBID(3, BID{1601}), std::nullopt);
  EXPECT_EQ(OlBIDConverter::GetBankNameFromOldBID(0, BID{11601}), std::nullopt);
  EXPECT_EQ(OlBIDConverter::GetBankNameFromOldBID(1, BID{5}), std::nullopt) << "past the last row";
  // A list without banks falls back on the built-in name; with the sample text the answer was Card
  // Bank.
  EXPECT_EQ(OlBankInfoList().GetBankNameZAC(), "Korvel Credit Card");
}

}  // namespace
}  // namespace zentor
