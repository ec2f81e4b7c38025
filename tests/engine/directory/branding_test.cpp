/*
 * Sends branding and tier answers through the queue items that process them and checks what the
 * shared lists hold afterwards. Answer wraps brand data in the transaction envelope, so the tests
 * enter by the same path as a server's response. Tests about lasting data call Reopen before they
 * assert, so that the values have to come from the store. Lists, cache and host objects are
 * global, which is why a test that installs its own host object has to put the former one back.
 */
#include <initializer_list>
#include <optional>
#include <string>
#include <tuple>

#include <gmock/gmock.h>

#include "engine/directory/branding/ol_brand_list.h"
#include "engine/directory/branding/ol_tier_def_list.h"
#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/host/app_prof_brand.h"
#include "engine/host/app_test.h"
#include "engine/host/globals.h"
#include "engine/queue/items/online_q_item_brand.h"
#include "engine/queue/items/online_q_item_tier_def.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/objects/oe_envelopes.h"
#include "tests/engine/directory/default_policy.h"
#include "tests/support/branded_bank.h"
#include "tests/support/host_test.h"

namespace zentor {
namespace {

using enum OETagID;

// Looks the brand up again at each call instead of keeping a pointer across an answer or a Reopen.
// The tests dereference the result at once, so the brand must exist by then.
OlBrandInfo* Brand(BID bid) {
  return OlBrandList::TheOlBrandList().GetBrandInfo(bid);
}

// Takes the item by value, so a test can set it up once and have it answered several times. The
// banks are cloned because the elements of an initializer list are const and cannot be moved from.
EBStatus Answer(OnlineQItemBrand item, std::initializer_list<OEVarnBrandData> banks) {
  OETransRs response(kVarnBrandTrnRs);
  OEDataObj& branding = response.AddChild(kVarnBrandRs);
  for (const OEVarnBrandData& bank : banks) branding.AppendChild(bank.Clone());
  return item.ProcessResponse(response);
}

// An answer with a BID but no details tells that nothing changed: it renews the date of a known
// brand and leaves its data alone.
OEVarnBrandData Unchanged(BID bid) {
  OEVarnBrandData data;
  data.AddChild(kVarnBidInfo).Set(kVarnBid, ToNumber(bid));
  return data;
}

using Branding = HostTest;

TEST_F(Branding, ReadsBackAfterReopeningTheStore) {
  const BrandedBank bank{.protocol = OEVarnRPXFlag::kRpxOverOfx};
  OEVarnBrandData data = bank.Branding();
  data.GetBIDInfo()->SetMasterID(70000);
  data.GetBrandDetails()
      ->Set(kVarnEnrollUrl, "https://h/join")
      .Add(kVarnProfileCertId, "c1")
      .Add(kVarnProfileCertId, "c2");
  data.GetBrandDetails()
      ->AddChild(kVarnSpChange)
      .Set(kVarnSpProfileUrl, "https://new/ofx")
      .Set(kVarnHaltSession, true);
  // The two entries in front have no details, and one has no BID either. Neither may create a
  // brand or keep the third from being read, hence the count of one below.
  ASSERT_EQ(Answer(OnlineQItemBrand(bank.bid), {Unchanged(kNoBID), Unchanged(BID{9}), data}), EBStatus::kOk);
  Reopen();

  ASSERT_EQ(OlBrandList::TheOlBrandList().GetNumBrands(), 1);
  EXPECT_EQ(OlBrandList::TheOlBrandList().MapBrandNameToBID("Harbor Bank"), bank.bid);
  EXPECT_EQ(Brand(bank.bid)->GetDateTimeBrandUp(), OEDateTime(2024, 1, 1));
  // The address comes from the provider change added above, which takes precedence over the one
  // the bank's branding starts with.
  EXPECT_EQ(Brand(bank.bid)->GetCurrentProfileURL(), "https://new/ofx");
  const OlBrandDetails& details = *Brand(bank.bid)->GetBrandDetails();
  EXPECT_EQ(details.GetMasterID(), 70000);
  EXPECT_EQ(details.GetFI()->GetOrg(), "HARBOR");
  EXPECT_EQ(details.GetFID(), 4321);
  EXPECT_EQ(details.GetOldVarnRPXFlag(), OEVarnRPXFlag::kRpxOverOfx);
  EXPECT_EQ(details.GetEnrollURL(), "https://h/join");
  // Repeated elements count from zero, so index 1 is the second certificate added.
  EXPECT_EQ(details.GetVarnProfileCertID(1), "c2");
  EXPECT_TRUE(details.GetSpChange()->GetHaltSession());
  EXPECT_TRUE(details.GetVarnServiceList()->HasService(OEVarnService::kBillPay));
  EXPECT_EQ(details.GetVarnBrowserCentric(1)->GetWebFeatureName(), "CCSTMTRS");
  EXPECT_EQ(details.GetVarnBrowserCentric(1)->GetWebAccess(), OEVarnWebAccess::kBrowserOrDirect);
}

TEST_F(Branding, FallsDueAfterADayAndOverdueWhenTheUpdateDoesNotCome) {
  DefaultPolicy policy;
  int day = 1;
  SetToday(2024, 1, day);
  const BID bid = BrandedBank{}.Store();
  using enum RefreshStatus;
  // The brand is stored on 1 January. It is current on the 1st and 2nd, due on the 3rd and 4th,
  // and overdue on the 5th. The increment after the last check leaves the date at the 6th, when
  // the answer below arrives.
  for (const RefreshStatus status : {kUpToDate, kUpToDate, kNeedsUpdate, kNeedsUpdate, kOverdue}) {
    EXPECT_EQ(Brand(bid)->GetBrandStatus(), status);
    SetToday(2024, 1, ++day);
  }
  ASSERT_EQ(Answer(OnlineQItemBrand(bid), {Unchanged(bid)}), EBStatus::kOk);
  EXPECT_EQ(Brand(bid)->GetBrandStatus(), kUpToDate);
  EXPECT_EQ(Brand(bid)->GetName(), "Harbor Bank");
  // News of the brand is not news of the profile, which has a status of its own and is due here.
  EXPECT_EQ(OlFIInfoList::TheOlFIInfoList().GetFIInfo(bid)->GetProfileStatus(), kNeedsUpdate);
}

TEST_F(Branding, ThatNobodyAskedForCannotRedirectAnotherBank) {
  const BID victim = BrandedBank{}.Store();
  // The item names no bank and is marked as received only, so the context set in the cache is what
  // decides whose data it may change.
  OnlineQItemBrand item(kNoBID);
  item.MarkReceivedOnly(true);
  const OEVarnBrandData forged = BrandedBank{.url = "https://elsewhere.example"}.Branding();

  // With bank 777 as the context, data about another bank is dropped quietly: the result is still
  // kOk, and only the unchanged address shows that nothing was taken.
  EBCache::SetBIDcontextForProcessingOFX(BID{777});
  EXPECT_EQ(Answer(item, {forged}), EBStatus::kOk);
  EXPECT_EQ(Brand(victim)->GetCurrentProfileURL(), "https://ofx.harbor.example/ofx");

  EBCache::SetBIDcontextForProcessingOFX(kNoBID);
  EXPECT_EQ(Answer(item, {forged}), EBStatus::kOk);
  EXPECT_EQ(Brand(victim)->GetCurrentProfileURL(), "https://elsewhere.example") << "as from a start-up file";
}

TEST_F(Branding, AnEmptyListIsFilledFromTheStartUpFile) {
  struct Switches : AppTest {
    bool UseStartupBrandingFile() override { return true; }
  } switches;
  // The base constructor installs the object and its destructor puts the former policy back, so
  // this one needs no InitGlobals call of its own.
  struct Policy : DefaultPolicy {
    std::optional<OEString> GetStartupBrandingPathName() override { return "start.ofx"; }
  } policy;
  Folder().Write(
      "start.ofx",
      "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><VARN.BRANDMSGSRSV1><VARN.BRANDTRNRS><TRNUID>3213"
      "<STATUS><CODE>0<SEVERITY>INFO</STATUS><VARN.BRANDRS><VARN.BRANDDATA><VARN.BIDINFO><VARN.BID>77"
      "</VARN.BIDINFO><VARN.BRANDDETAILS><VARN.BRANDNAME>Start Bank</VARN.BRANDDETAILS></VARN.BRANDDATA>"
      "</VARN.BRANDRS></VARN.BRANDTRNRS></VARN.BRANDMSGSRSV1></OFX>");
  // Fetched before the switches are installed, since afterwards the accessor would return those
  // instead.
  AppTest& usual = TheAppTest();
  // Null arguments leave the other host objects as they are. The policy above depends on that,
  // because it still has to supply the path of the file.
  InitGlobals(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &switches, nullptr, nullptr);
  Host::ResetCaches();
  EXPECT_EQ(EBCache::MapBIDToBankName(BID{77}), "Start Bank");
  // The switches are a local object and must not stay installed after the test returns. The check
  // above is an EXPECT for that reason: a failing ASSERT would return before this line.
  InitGlobals(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &usual, nullptr, nullptr);
}

TEST_F(Branding, OfANewBankTakesOnlyAProfileThatNoOtherBankHas) {
  const BID neighbour = BrandedBank{}.Store();
  const BrandedBank newcomer{.bid = BID{20002}, .name = "On the Same Server"};
  OlFIInfoList& profiles = OlFIInfoList::TheOlFIInfoList();
  // No brand has BID 6666, so this profile is free to be claimed. The neighbour's profile belongs
  // to a brand and has to stay where it is.
  auto unclaimed = std::make_unique<OlFIInfo>();
  unclaimed->SetBID(BID{6666});
  unclaimed->SetProfileRs(newcomer.Profile());
  const OlFIInfo* waiting = profiles.AddFI(std::move(unclaimed));

  ASSERT_EQ(Answer(OnlineQItemBrand(newcomer.bid), {newcomer.Branding()}), EBStatus::kOk);
  // Comparing pointers shows that the waiting entry itself was given the new BID, rather than a
  // second entry being made.
  EXPECT_EQ(profiles.GetFIInfo(newcomer.bid), waiting);
  EXPECT_NE(profiles.GetFIInfo(neighbour), nullptr);
}

TEST_F(Branding, AStandInTakesItsNameAndProtocolFromWhatIsBuiltIn) {
  OlBrandList::TheOlBrandList().CreateTempBrandInfo(BID{3601});
  // Nothing is built in for BID 31, so it gets the general name and an address made from "tempurl"
  // and its number.
  OlBrandList::TheOlBrandList().CreateTempBrandInfo(BID{31});
  Reopen();
  EXPECT_EQ(Brand(BID{3601})->GetBrandStatus(), OlBrandStatus::kTemporary);
  EXPECT_TRUE(EBCache::IsBankZAC("Korvel Credit Card"));
  EXPECT_EQ(Brand(BID{31})->GetName(), "FI needs update");
  EXPECT_EQ(Brand(BID{31})->GetCurrentProfileURL(), "tempurl31");
}

TEST_F(Branding, TiersThatDifferOnlyInTheirMethodAreBothKept) {
  const auto answer = [](std::initializer_list<std::tuple<std::string, int, const char*>> tiers) {
    OETransRs response(kVarnMktTierTrnRs);
    OEDataObj& list = response.AddChild(kVarnMktTierRs).Set(kVarnDtTierUp, "20240301");
    for (const auto& [code, method, feature] : tiers) {
      list.AddChild(kVarnTierDef)
          .Set(kVarnTierCode, code)
          .Set(kVarnDistMethod, method)
          .Add(kVarnFeature, feature);
    }
    return OnlineQItemTierDef().ProcessResponse(response);
  };
  // A code of 300 characters has to come back whole, since the lookup at the end compares all of
  // it.
  const std::string long_code(300, 'x');
  ASSERT_EQ(answer({{"GOLD", 0, "SPLASH"}, {"GOLD", 1, "OCBANNER"}, {long_code, 0, "BIGLOGO"}}),
            EBStatus::kOk);
  // This answer lists one tier. It replaces the features of GOLD with method 0 and leaves the
  // other two tiers in place, so an answer adds to the list and does not stand for all of it.
  ASSERT_EQ(answer({{"GOLD", 0, "FINFOTAB"}}), EBStatus::kOk);
  Reopen();

  // A tier that is not found gives an empty name, so the comparison fails and the test goes on
  // without dereferencing null.
  const auto feature = [](std::string_view code, uint16_t method) {
    const OlTierDef* tier = OlTierDefList::TheOlTierDefList().FindTierDef(code, {}, OEVarnDistMethod{method});
    return tier != nullptr ? tier->GetFeatureName(0) : "";
  };
  EXPECT_EQ(feature("GOLD", 0), "FINFOTAB");
  EXPECT_EQ(feature("GOLD", 1), "OCBANNER");
  EXPECT_EQ(feature(long_code, 0), "BIGLOGO");
  EXPECT_EQ(OlTierDefList::TheOlTierDefList().GetTierDTUpdate(), OEDateTime(2024, 3, 1));
}

TEST_F(Branding, NoServerHasAURLUntilItIsNamed) {
  DefaultPolicy policy;
  EXPECT_EQ(TheAppProfBrand().GetBrandingServerURL(), std::nullopt);
  // The URL is built when it is asked for, so a change to the field takes effect at once. The
  // scheme and path are added around the host, and its port is kept.
  policy.server = "brands.example:8443";
  EXPECT_EQ(TheAppProfBrand().GetBrandingServerURL(), OEString("https://brands.example:8443/ZT1500/fib.dll"));
}

}  // namespace
}  // namespace zentor
