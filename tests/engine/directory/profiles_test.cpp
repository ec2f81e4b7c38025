/*
 * Checks that profiles survive the store unchanged, when they fall due, and which ones are refused
 * or ignored. FullProfile supplies the widest sample, and Values turns an object tree into sorted
 * lines so that two trees can be compared whole. Answer sends a profile through its queue item as
 * a server's response would, while other tests hand one straight to the entry. The entries live in
 * a shared list, and Entry looks them up again at each use, so a check made after Reopen sees what
 * the store gave back.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <fmt/core.h>
#include <gmock/gmock.h>

#include "engine/directory/branding/ol_brand_list.h"
#include "engine/directory/profiles/ol_account_info.h"
#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/directory/provider_change/sp_change_info.h"
#include "engine/queue/items/online_q_item_profile.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/zeb.h"
#include "platform/ofx/objects/oe_envelopes.h"
#include "tests/support/branded_bank.h"
#include "tests/support/host_test.h"

namespace zentor {
namespace {

using enum OETagID;

// Every element that a stored profile keeps, each with a value that is not its default.
std::string FullProfile() {
  // Wraps the elements that all message sets have in common around those of one set. The URL and
  // the provider's name contain the tag, so a set that comes back with the core of another shows
  // up as a difference. An element added to the stored profile needs a value here too, and not its
  // default, or its loss would go unnoticed.
  const auto set = [](std::string_view tag, std::string_view elements) {
    return fmt::format(
        "<{0}MSGSET><{0}MSGSETV1><MSGSETCORE><VER>1<URL>https://h/{0}"
        "<OFXSEC>TYPE1<TRANSPSEC>Y<SIGNONREALM>TWO"
        "<SYNCMODE>LITE<RESPFILEER>Y<SPNAME>SP-{0}<VARN.TIMEOUT>45<VARN.MSSCERTID>c1<VARN.MSSCERTID>c2"
        "<VARN.TYPE1CERTID>t1</MSGSETCORE>{1}</{0}MSGSETV1></{0}MSGSET>",
        tag, elements);
  };
  // Used by both the bank and the transfer set, which hold the same kind of transfer profile.
  const std::string transfers =
      "<XFERPROF><PROCDAYSOFF>SUNDAY<CANSCHED>Y<CANRECUR>N<CANMODXFERS>Y<CANMODMDLS>N<MODELWND>7<DAYSWITH>-1"
      "<DFLTDAYSTOPAY>2</XFERPROF>";
  return "<PROFRS><MSGSETLIST>" +
         set("BANK",
             "<INVALIDACCTTYPE>SAVINGS<INVALIDACCTTYPE>CREDITLINE<CLOSINGAVAIL>Y" + transfers +
                 "<STPCHKPROF><PROCDAYSOFF>MONDAY<CANUSERANGE>Y<CANUSEDESC>N<STPCHKFEE>12.50</STPCHKPROF>"
                 "<EMAILPROF><CANEMAIL>Y<CANNOTIFY>N</EMAILPROF>") +
         set("CREDITCARD", "<CLOSINGAVAIL>Y") +
         set("INVSTMT", "<TRANDNLD>Y<OODNLD>N<POSDNLD>Y<BALDNLD>N<CANEMAIL>Y") +
         set("INTERXFER", transfers + "<CANBILLPAY>Y<CANCELWND>3<DOMXFERFEE>1.25<INTLXFERFEE>9.75") +
         set("BILLPAY",
             "<DAYSWITH>-1<DFLTDAYSTOPAY>5<XFERDAYSWITH>1<XFERDFLTDAYSTOPAY>2"
             "<PROCDAYSOFF>SATURDAY<PROCDAYSOFF>SUNDAY<PROCENDTM>153000[-5:EST]<MODELWND>30<POSTPROCWND>90"
             "<STSVIAMODS>Y<PMTBYADDR>N<PMTBYXFER>Y<PMTBYPAYEEID>N<CANADDPAYEE>Y<HASEXTDPMT>N"
             "<CANMODPMTS>Y<CANMODMDLS>N<DIFFFIRSTPMT>Y<DIFFLASTPMT>N"
             "<VARN.CANRECUR>N<VARN.ONEPMTACCT>Y<VARN.DFLTDAYSWITH>3<VARN.DATEMODEL>4") +
         set("SIGNUP", "<WEBENROLL><URL>https://h/join</WEBENROLL><CHGUSERINFO>N<AVAILACCTS>Y") +
         set("EMAIL", "<MAILSUP>Y<GETMIMESUP>N") +
         "</MSGSETLIST><SIGNONINFOLIST>"
         "<SIGNONINFO><SIGNONREALM>ONE<MIN>4<MAX>6<CHARTYPE>NUMERICONLY<CASESEN>Y<SPECIAL>N<SPACES>Y<PINCH>N"
         "<CHGPINFIRST>Y<CLIENTUIDREQ>N</SIGNONINFO>"
         "<SIGNONINFO><SIGNONREALM>TWO<MIN>8<MAX>32<CHARTYPE>ALPHAANDNUMERIC<CASESEN>N<SPECIAL>Y<SPACES>N"
         "<PINCH>Y<CHGPINFIRST>Y<CLIENTUIDREQ>Y</SIGNONINFO></SIGNONINFOLIST>"
         "<DTPROFUP>20240102030405<FINAME>Banque d'Été"
         "<ADDR1>a1<ADDR2>a2<ADDR3>a3<CITY>c<STATE>ME<POSTALCODE>04101<COUNTRY>USA"
         "<CSPHONE>1<TSPHONE>2<FAXPHONE>3<URL>https://h<EMAIL>e@h<VARN.ROUTINGNUM>111<VARN.ROUTINGNUM>222"
         "<VARN.BROKERID>h.example<VARN.RPX>Y<VARN.ZAC>N</PROFRS>";
}

// One line for each value in the tree, in no particular order.
void Flatten(const OEDataObj& object, std::string path, std::vector<std::string>& lines) {
  // The realm is part of the path because the two sign-on entries have the same tag. Without it,
  // values swapped between realms ONE and TWO would give the same lines. The path is a copy, so
  // siblings do not see what is appended here.
  path += fmt::format("/{}{}", object.GetTagName(), object.TextOf(kSignOnRealm).View());
  for (const OEField& field : object.Fields()) {
    // The last branch takes whatever is not one of the three types before it, and so compiles only
    // for a value with GetDateString. A new type of field value needs its own branch.
    const auto text = [](const auto& value) -> std::string {
      using Value = std::decay_t<decltype(value)>;
      if constexpr (std::is_same_v<Value, int64_t>) {
        return std::to_string(value);
      } else if constexpr (std::is_same_v<Value, OEString>) {
        return value.Str();
      } else if constexpr (std::is_same_v<Value, OEPrecisionInteger>) {
        return value.ToString();
      } else {
        return value.GetDateString();
      }
    };
    lines.push_back(fmt::format("{} {}={}", path, ToNumber(field.tag), std::visit(text, field.value)));
  }
  for (const auto& child : object.Children()) Flatten(*child, path, lines);
}

std::vector<std::string> Values(const OEDataObj& object) {
  std::vector<std::string> lines;
  Flatten(object, "", lines);
  // Sorting makes the comparison independent of the order in which elements are kept. It also
  // hides a swap of two repeated values, so a test that cares about their order has to check it
  // separately.
  std::ranges::sort(lines);
  return lines;
}

// Returns null when the list has no entry for the bank, which some tests rely on to show that
// nothing was stored.
OlFIInfo* Entry(BID bid) {
  return OlFIInfoList::TheOlFIInfoList().GetFIInfo(bid);
}

// Code 0 reports success. The profile may be null, which stands for an answer that brings only a
// status.
EBStatus Answer(OnlineQItemProfile item, std::unique_ptr<OlProfileRs> profile, int32_t code = 0) {
  OETransRs response(kProfTrnRs);
  response.AddChild(kStatus).Set(kCode, code);
  response.AppendChild(std::move(profile));
  return item.ProcessResponse(response);
}

using Profiles = HostTest;

TEST_F(Profiles, ReadBackEqualAfterReopeningTheStore) {
  constexpr BID kBank{20001};
  const std::vector<std::string> received = Values(*ParseProfile(FullProfile()));
  // Both sides of the comparison come from the same parser, so elements that it dropped would be
  // missing from both and the test would still pass. The count guards against that.
  ASSERT_GT(received.size(), 180);
  ASSERT_EQ(Answer({kBank, ""}, ParseProfile(FullProfile())), EBStatus::kOk);
  Reopen();

  ASSERT_NE(Entry(kBank), nullptr);
  EXPECT_THAT(Values(*Entry(kBank)->GetProfileRs()), testing::ContainerEq(received));
  const auto target = Entry(kBank)->GetProcessingURL(kBillPayMsgSet, kBillPayMsgSetV1);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->url, "https://h/BILLPAY");
  EXPECT_EQ(target->timeout, 45);
  // The sorted lines cannot tell which certificate comes first, so the order is checked here.
  EXPECT_EQ(target->first_cert_id, OEString("c1"));
  EXPECT_EQ(target->second_cert_id, OEString("c2"));
  // SAVINGS is one of the account types that the sample lists as invalid for the bank set.
  EXPECT_FALSE(
      Entry(kBank)->GetProfileRs()->GetBankMessageSetV1()->IsAcctTypeSupported(OEBankAccountType::kSavings));

  BANK_PIN_PARAMS pin;
  ASSERT_TRUE(OlFIInfoList::TheOlFIInfoList().GetPinParams(0, pin));
  // The lengths 8 to 32 are those of realm TWO, which the message sets name, and not the 4 to 6 of
  // realm ONE. The third value is the position of that realm, counted from zero.
  EXPECT_EQ(pin, (BANK_PIN_PARAMS{32, 8, 1, PinContent::kDigitsAndLetters, PinType::kPassword,
                                  PinCase::kInsensitive, PinChangeRule::kAtFirstConnection}));
}

TEST_F(Profiles, BillPayGetsTheDefaultsOfItsDateModelWhenStored) {
  // The second bank differs in its date model, and needs its own BID and name so as not to replace
  // the first. Model 2 changes the default from -1 to 0.
  const BID plain = BrandedBank{}.Store();
  const BID days_with =
      BrandedBank{.bid = BID{2}, .name = "B", .bill_pay_extras = "<VARN.DATEMODEL>2"}.Store();
  Reopen();
  EXPECT_EQ(EBCache::GetBillPayProfileForBID(plain)->GetVarnDfltDaysWith(), -1);
  EXPECT_TRUE(EBCache::GetBillPayProfileForBID(plain)->GetVarnPaymentFlag());
  EXPECT_EQ(EBCache::GetBillPayProfileForBID(days_with)->GetVarnDfltDaysWith(), 0);
}

TEST_F(Profiles, FallDueAfterTwoWeeksAndOverdueAfterNinetyDays) {
  SetToday(2024, 1, 1);
  const BID bid = BrandedBank{}.Store();
  using enum RefreshStatus;
  // Both limits are inclusive. Day 14 is 15 January and still current, and day 15 is due; day 90
  // is 31 March and merely due, and day 91 is overdue.
  for (const auto& [days, status] :
       {std::pair{14, kUpToDate}, {15, kNeedsUpdate}, {90, kNeedsUpdate}, {91, kOverdue}}) {
    const OEDateTime day = OEDateTime(2024, 1, 1).PlusDays(days);
    SetToday(day.Year(), day.Month(), day.Day());
    EXPECT_EQ(Entry(bid)->GetProfileStatus(), status) << "after days: " << days;
  }

  // Status code 1 is how OFX says that the client's profile is up to date, so the answer is a
  // success without a profile and starts the two weeks again on 1 April.
  ASSERT_EQ(Answer({bid, ""}, nullptr, /*code=*/1), EBStatus::kOk);
  // A date equal to that of the stored profile is no news. A later one is, and it makes the
  // profile due at once.
  EXPECT_FALSE(Entry(bid)->CheckProfUpdate(OEDateTime(2024, 1, 1)));
  EXPECT_EQ(Entry(bid)->GetProfileStatus(), kUpToDate);
  EXPECT_TRUE(Entry(bid)->CheckProfUpdate(OEDateTime(2024, 1, 2)));
  EXPECT_EQ(Entry(bid)->GetProfileStatus(), kNeedsUpdate);

  // Marked on 1 April, the profile is only due on the 2nd but overdue on the 3rd, so the mark
  // replaces the ninety days with a single one.
  Entry(bid)->MarkNeedsUpdate(UpdateUrgency::kSoon);
  SetToday(2024, 4, 2);
  EXPECT_EQ(Entry(bid)->GetProfileStatus(), kNeedsUpdate);
  SetToday(2024, 4, 3);
  EXPECT_EQ(Entry(bid)->GetProfileStatus(), kOverdue);
}

TEST_F(Profiles, OnlyAnHttpsURLWithoutAPasswordIsSecure) {
  // The scheme matches in any case and must be at the start, so "https" in a path does not count.
  // An @ in the query is allowed; before the host it marks a user and password, which is refused.
  for (const auto& [url, status] : {std::pair{"HTTPS://h/ofx", EBStatus::kOk},
                                    {"https://h/ofx?to=a@b", EBStatus::kOk},
                                    {"http://h/https", EBStatus::kInsecureUrl},
                                    {"https://u:p@h/ofx", EBStatus::kInsecureUrl},
                                    {"", EBStatus::kMissingUrl}}) {
    OlFIInfo entry;
    entry.SetProfileRs(BrandedBank{}.Profile());
    // Only the e-mail set is changed, so one bad address among the message sets is enough for the
    // whole profile to be refused.
    entry.GetProfileRs()->FindMsgSetCore(kEmailMsgSet, kEmailMsgSetV1)->SetURL(url);
    EXPECT_EQ(entry.CheckSecureURL(), status) << url;
  }
}

// A bank in use keeps the addresses that it is reached at. A profile that names one that is not https was
// damaged on its way or at the bank: it is refused, and asked for again whole at the next run rather than
// taken as known, whatever the date that the bank's sign-on gives.
TEST_F(Profiles, OneNamingAnAddressThatIsNotHttpsIsRefusedAndAskedForAgain) {
  SetToday(2024, 1, 1);
  BrandedBank bank;
  const BID bid = bank.Store();
  // Reads the address from the entry at each call and returns a copy, so the value saved below
  // stays as it was whatever happens to the profile.
  const auto url = [bid] {
    return Entry(bid)->GetProfileRs()->FindMsgSetCore(kBankMsgSet, kBankMsgSetV1)->GetURL().Str();
  };
  const std::string sound = url();
  // Taken before the refusal. For a profile in good order this same date would not count as an
  // update, which makes the later check on it meaningful.
  const OEDateTime dated = Entry(bid)->GetDateTimeProfileUp();
  std::unique_ptr<OlProfileRs> insecure = bank.Profile();
  insecure->FindMsgSetCore(kBankMsgSet, kBankMsgSetV1)->SetURL("http://h/ofx");
  EXPECT_EQ(Entry(bid)->NewProfileResponse(std::move(insecure)), EBStatus::kInsecureUrl);
  EXPECT_EQ(url(), sound);
  EXPECT_EQ(Entry(bid)->GetProfileStatus(), RefreshStatus::kNeedsUpdate);
  EXPECT_TRUE(Entry(bid)->CheckProfUpdate(dated)) << "so that the bank sends it whole";

  // A sound profile is accepted with the same date and clears the request that the refusal left
  // behind.
  ASSERT_EQ(Entry(bid)->NewProfileResponse(bank.Profile()), EBStatus::kOk);
  EXPECT_EQ(Entry(bid)->GetProfileStatus(), RefreshStatus::kUpToDate);
}

TEST_F(Profiles, OneTooLargeForARecordLeavesTheStoredOneAndStaysUnsaved) {
  BrandedBank bank;
  const BID bid = bank.Store();
  // 6000 numbers of nine digits make 54,000 characters, more than a record takes. The response is
  // still accepted in memory, so the limit shows only when the entry is saved.
  for (int i = 0; i < 6000; ++i) bank.profile_extras += "<VARN.ROUTINGNUM>123456789";
  ASSERT_EQ(Entry(bid)->NewProfileResponse(bank.Profile()), EBStatus::kOk);
  EXPECT_FALSE(Entry(bid)->Save());
  // The second call shows that the failure did not mark the entry as saved; if it had, there would
  // be nothing left to write and the call would succeed.
  EXPECT_FALSE(Entry(bid)->Save());

  Reopen();
  EXPECT_EQ(Entry(bid)->GetName(), "Harbor Bank");
  EXPECT_EQ(Entry(bid)->GetProfileRs()->GetNumVarnRoutingNumber(), 0);
}

TEST_F(Profiles, AnOldRecordsUserIDIsProtectedByItsNextSave) {
  TagBuff old_form;
  old_form.Write(3, uint32_t{5});
  // A field that the reader does not know must be skipped without losing the one after it, the
  // user ID.
  old_form.Write(40, "unknown");
  old_form.Write(6, "alice");
  OlFIInfo entry;
  ASSERT_TRUE(entry.RestoreFromOldTagBuff(old_form));
  ASSERT_TRUE(entry.Save());

  const auto record = ZEB().Load({RecordType::kProfile, 5});
  ASSERT_TRUE(record);
  // The key is searched along with the body, since the user ID must not be readable in either.
  EXPECT_THAT(record->name.key + std::string(AsText(record->body)),
              testing::Not(testing::HasSubstr("alice")));
  Reopen();
  // This 0 is a position in the list and not a BID. The entry has to be fetched this way because
  // the lookup by bank does not return it.
  EXPECT_EQ(OlFIInfoList::TheOlFIInfoList().GetFIInfo(0)->GetUserID(), "alice");
  EXPECT_EQ(Entry(BID{5}), nullptr) << "a user's entry does not stand for the bank";
}

TEST_F(Profiles, AStandInOffersWhatTheBankIsUsedForAndYieldsToAnyRealProfile) {
  constexpr BID kBank{20001};
  auto brand = std::make_unique<OlBrandInfo>();
  brand->SetBID(kBank);
  OEVarnBrandData cards_only = BrandedBank{}.Branding();
  cards_only.GetBrandDetails()->GetVarnBrowserCentric(1)->SetWebAccess(OEVarnWebAccess::kBrowserOnly);
  ASSERT_EQ(brand->NewBrandResponse(cards_only), EBStatus::kOk);
  OlBrandList::TheOlBrandList().AddBrandInfo(std::move(brand));
  ASSERT_TRUE(OlBrandList::TheOlBrandList().SaveAllDirty());
  OlFIInfoList::TheOlFIInfoList().CreateTempProfInfo(kBank);
  Reopen();

  EXPECT_EQ(Entry(kBank)->GetProfileStatus(), OlProfStatus::kTemporary);
  EXPECT_EQ(Entry(kBank)->GetRealmForMsgSet(kCreditCardMsgSet, kCreditCardMsgSetV1), OEString("TEMPREALM"));
  EXPECT_EQ(Entry(kBank)->GetProfileRs()->GetBankMessageSetV1(), nullptr);
  EXPECT_EQ(SPChangeInfo::FindSPChangeInfo(kBank)->GetCOLSP(), "CHECKFREE");

  EXPECT_EQ(Entry(kBank)->NewProfileResponse(BrandedBank{}.Profile()), EBStatus::kOk);
  EXPECT_EQ(Entry(kBank)->GetProfileStatus(), OlProfStatus::kUpToDate);
}

TEST_F(Profiles, OneThatNobodyAskedForCannotRedirectAnotherBank) {
  const BID victim = BrandedBank{}.Store();
  // Offers the same changed profile as if it came from the given sender, and returns the address
  // in use afterwards. The result is kOk whether or not the profile was taken, so only the address
  // tells. The context is global and is cleared again so that it does not affect what follows.
  const auto offer_from = [&](BID sender) {
    auto forged = BrandedBank{}.Profile();
    forged->FindMsgSetCore(kBankMsgSet, kBankMsgSetV1)->SetURL("https://elsewhere.example");
    OnlineQItemProfile item(kNoBID, "");
    item.MarkReceivedOnly(true);
    EBCache::SetBIDcontextForProcessingOFX(sender);
    EXPECT_EQ(Answer(item, std::move(forged)), EBStatus::kOk);
    EBCache::SetBIDcontextForProcessingOFX(kNoBID);
    return Entry(victim)->GetProcessingURL(kBankMsgSet, kBankMsgSetV1)->url;
  };
  EXPECT_EQ(offer_from(BID{777}), "https://ofx.harbor.example/ofx");
  // The bank itself may change its own address, even in a profile that was not requested.
  EXPECT_EQ(offer_from(victim), "https://elsewhere.example");
}

TEST_F(Profiles, AnAnswerWithoutAProfileIsNoSuccess) {
  // Success without a profile is an error, unlike code 1 in the test of due dates. With an error
  // code the profile is ignored even though one is attached, so no entry is made in either case.
  EXPECT_EQ(Answer({BID{5}, ""}, nullptr), EBStatus::kUnexpectedResponse);
  EXPECT_NE(Answer({BID{5}, ""}, BrandedBank{}.Profile(), /*code=*/2000), EBStatus::kOk);
  EXPECT_EQ(Entry(BID{5}), nullptr);
}

TEST_F(Profiles, AnAccountListJoinsALoneBillPayEntryToItsAccount) {
  OEAccountInfoRs response;
  const auto add = [&response](OETagID service, const char* number) {
    response.AddChild(kAcctInfo).AddChild(service).AddChild(kBankAcctFrom).Set(kAcctId, number);
  };
  // An account without any service is kept and counts zero services.
  response.AddChild(kAcctInfo);
  add(kBpAcctInfo, "");
  add(kBankAcctInfo, "1");
  add(kBpAcctInfo, "1");
  add(kBpAcctInfo, "1");
  add(kBpAcctInfo, "2");

  const OlAccountInfo copy(BID{5}, "alice", response);
  std::vector<uint32_t> services;
  for (uint32_t i = 0; i < copy.GetNumberOfAccounts(); ++i) {
    services.push_back(copy.GetAccountInfo(i)->GetNumServiceInfo());
  }
  // Six entries become five accounts. The bill pay entry without a number stays alone, one of the
  // two for number 1 joins the bank account and makes its count 2, and the other stays separate,
  // as does number 2, which has no bank account to join.
  EXPECT_THAT(services, testing::ElementsAre(0, 1, 2, 1, 1));
}

}  // namespace
}  // namespace zentor
