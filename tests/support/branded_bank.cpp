/*
 * Builds the answers that describe a bank from the fields of BrandedBank and enters them in the
 * engine's lists. Branding() assembles its answer as a tree of objects, whereas Profile() writes
 * OFX text and has ParseProfile() read it, so the profile passes through the engine's parser.
 * Store() gives each answer to an entry under the same bid, writes a provider record taken from
 * the profile, and saves both lists.
 */
#include "tests/support/branded_bank.h"

#include <string_view>
#include <utility>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "engine/directory/branding/ol_brand_list.h"
#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/directory/provider_change/sp_change_info.h"
#include "engine/protocol/ofx/ofx_parsing.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/objects/oe_file.h"

namespace zentor {

std::unique_ptr<OlProfileRs> ParseProfile(const std::string& text) {
  OEFileRs file;
  // The aggregate is wrapped in a whole response, with header, sign-on and transaction status,
  // because ParseOFXFile reads a file and not a fragment.
  const std::string response =
      "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n"
      "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>"
      "<DTSERVER>20240101<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1>"
      "<PROFMSGSRSV1><PROFTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>" +
      text + "</PROFTRNRS></PROFMSGSRSV1></OFX>";
  if (ParseOFXFile(response, file) != EBStatus::kOk) return nullptr;

  OEDataObj* parent = &file;
  for (const OETagID tag : {OETagID::kOfxRs, OETagID::kProfMsgsRsV1, OETagID::kProfTrnRs}) {
    parent = parent->ChildOf(tag);
    if (parent == nullptr) return nullptr;
  }
  // The profile is detached from the tree because the tree belongs to the local file, which is
  // destroyed on return.
  return parent->DisconnectChild(parent->ChildOfClass<OlProfileRs>());
}

OEVarnBrandData BrandedBank::Branding() const {
  using enum OETagID;
  OEVarnBrandData data;
  data.AddChild(kVarnBidInfo).Set(kVarnBid, ToNumber(bid)).Set(kVarnDtUpdate, "20240101");
  // This refers into data, so what is added through it below becomes part of the tree returned.
  OEDataObj& details = data.AddChild(kVarnBrandDetails);
  details.Set(kVarnBrandName, name).Set(kVarnProfileUrl, url).Set(kVarnRpxFlag, protocol);
  details.AddChild(kFi).Set(kOrg, org).Set(kFid, fid);
  details.AddChild(kVarnServiceList)
      .Add(kVarnService, OEVarnService::kBanking)
      .Add(kVarnService, OEVarnService::kCreditCard)
      .Add(kVarnService, OEVarnService::kBillPay);
  for (const char* feature : {"STMTRS", "CCSTMTRS"}) {
    details.AddChild(kVarnBrowserCentric)
        .Set(kVarnFeature, feature)
        .Set(kVarnWebAccess, OEVarnWebAccess::kBrowserOrDirect);
  }
  return data;
}

std::unique_ptr<OlProfileRs> BrandedBank::Profile() const {
  // Gives one message set: the tag names both wrappers, so "BANK" opens BANKMSGSET and
  // BANKMSGSETV1, and the elements of that set alone follow the common core. Each set shares the
  // url, the provider and the realm MAIN.
  const auto set = [this](std::string_view tag, std::string_view elements) {
    return fmt::format(
        "<{0}MSGSET><{0}MSGSETV1>"
        "<MSGSETCORE><VER>1<URL>{1}<OFXSEC>NONE<TRANSPSEC>Y<SIGNONREALM>MAIN<LANGUAGE>ENG"
        "<SYNCMODE>FULL<RESPFILEER>Y<SPNAME>{2}</MSGSETCORE>"
        "{3}</{0}MSGSETV1></{0}MSGSET>",
        tag, url, provider, elements);
  };
  const std::string sets =
      set("SIGNON", "") + set("PROF", "") +
      set("SIGNUP",
          "<WEBENROLL><URL>https://harbor.example/join</WEBENROLL>"
          "<CHGUSERINFO>N<AVAILACCTS>Y<CLIENTACTREQ>N") +
      set("BANK",
          "<CLOSINGAVAIL>Y"
          "<XFERPROF><PROCENDTM>170000<CANSCHED>Y<CANRECUR>N<CANMODXFERS>N<CANMODMDLS>N"
          "<MODELWND>0<DAYSWITH>0<DFLTDAYSTOPAY>0</XFERPROF>"
          "<EMAILPROF><CANEMAIL>Y<CANNOTIFY>N</EMAILPROF>") +
      set("CREDITCARD", "<CLOSINGAVAIL>Y") +
      set("BILLPAY",
          "<DAYSWITH>0<DFLTDAYSTOPAY>4<XFERDAYSWITH>0<XFERDFLTDAYSTOPAY>1"
          "<PROCDAYSOFF>SATURDAY<PROCDAYSOFF>SUNDAY"
          "<PROCENDTM>170000<MODELWND>30<POSTPROCWND>30<STSVIAMODS>N<PMTBYADDR>Y<PMTBYXFER>N<PMTBYPAYEEID>Y"
          "<CANADDPAYEE>Y<HASEXTDPMT>N<CANMODPMTS>Y<CANMODMDLS>N<DIFFFIRSTPMT>N<DIFFLASTPMT>N" +
              bill_pay_extras) +
      set("EMAIL", "<MAILSUP>Y<GETMIMESUP>N");
  // The realm here has to be the MAIN that the message sets name, since that is how OFX ties a set
  // to its PIN rules; by default a PIN has 4 to 12 characters. The fields go in as they are, so a
  // name with an ampersand or angle bracket must come already escaped.
  return ParseProfile(
      fmt::format("<PROFRS><MSGSETLIST>{}</MSGSETLIST>"
                  "<SIGNONINFOLIST><SIGNONINFO><SIGNONREALM>MAIN<MIN>4<MAX>{}<CHARTYPE>ALPHAORNUMERIC"
                  "<CASESEN>Y<SPECIAL>N<SPACES>N<PINCH>Y<CHGPINFIRST>N</SIGNONINFO></SIGNONINFOLIST>"
                  "<DTPROFUP>20240101<FINAME>{}"
                  "<ADDR1>1 Quay Street<CITY>Portland<STATE>ME<POSTALCODE>04101<COUNTRY>USA{}</PROFRS>",
                  sets, max_pin_length, name, profile_extras));
}

BID BrandedBank::Store() const {
  EBCache::InitBankFileList();
  auto brand = std::make_unique<OlBrandInfo>();
  brand->SetBID(bid);
  EXPECT_EQ(brand->NewBrandResponse(Branding()), EBStatus::kOk);
  OlBrandList::TheOlBrandList().AddBrandInfo(std::move(brand));
  EXPECT_TRUE(OlBrandList::TheOlBrandList().SaveAllDirty());

  auto entry = std::make_unique<OlFIInfo>();
  entry->SetBID(bid);
  EXPECT_EQ(entry->NewProfileResponse(Profile()), EBStatus::kOk);
  SPChangeInfo providers;
  // Reads the profile held by the entry, so it has to come after NewProfileResponse and before the
  // entry is moved into the list.
  providers.InitFromNewProf(entry->GetProfileRs(), bid);
  providers.MigrateNewSPToOldSP();
  EXPECT_TRUE(providers.WriteToZEB());
  OlFIInfoList::TheOlFIInfoList().AddFI(std::move(entry));
  EXPECT_TRUE(OlFIInfoList::TheOlFIInfoList().SaveAllDirty());
  return bid;
}

}  // namespace zentor
