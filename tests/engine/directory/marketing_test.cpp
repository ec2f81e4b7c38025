/*
 * Follows marketing content from the response that brings it to the store and back. A stored page
 * queues items for the images it names, and the answers to those items store the images in turn.
 * What a bank may show depends on its tier, so the fixture stores a bank and a tier and joins the
 * two by the tier's code. Cookies and settings are written through one temporary object and read
 * through another, so they pass only if the value outlives the object.
 */
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/host/marketing/host_marketing.h"
#include "engine/directory/branding/ol_brand_details.h"
#include "engine/directory/branding/ol_brand_list.h"
#include "engine/directory/branding/ol_tier_def_list.h"
#include "engine/directory/marketing/image_links.h"
#include "engine/directory/marketing/mkt_msg_settings.h"
#include "engine/directory/marketing/one_to_one_mkt.h"
#include "engine/queue/online_q.h"
#include "engine/store/zeb.h"
#include "platform/ofx/values/oe_buffer.h"
#include "tests/support/branded_bank.h"
#include "tests/support/host_test.h"

namespace zentor {
namespace {

using enum MarketingFeatureID;
using ContentType = MarketingFeature::ContentType;

class Marketing : public HostTest {
 protected:
  // The members are initialised before this body runs, so the bank is already stored and its brand
  // details exist when the tier code is set at the end.
  Marketing() {
    OEVarnMktTierRs tiers;
    tiers.AddChild(OETagID::kVarnTierDef)
        .Set(OETagID::kVarnTierCode, "GOLD")
        .Add(OETagID::kVarnFeature, "ID_FINFOTAB")
        .Add(OETagID::kVarnFeature, "SPLASH");
    EXPECT_EQ(OlTierDefList::TheOlTierDefList().ProcessTierResponse(tiers, OEDateTime(2024, 1, 1)),
              EBStatus::kOk);
    OlBrandList::TheOlBrandList().GetBrandDetails(m_bid)->SetTierCode("GOLD");
  }

  // Items made here share one bank and one feature, so they stand for the same stored page and
  // differ only in the date of publication.
  HostMarketingItem Page(const OEDateTime& published) const {
    HostMarketingItem item(m_bid, kFIInfoTab);
    item.SetTimeStamp(published);
    return item;
  }

  const BID m_bid = BrandedBank{}.Store();
  OnlineQ m_queue;
};

TEST(ImageLinks, AreTheSourcesOfImageTags) {
  // Tag and attribute names match in any case, and values may be quoted or not. A script's source,
  // the attribute lowsrc, text outside a tag and a quote that is never closed give no link.
  const std::pair<std::string_view, std::vector<std::string>> cases[] = {
      {R"(<p><IMG alt="a b" SRC="https://x/a.gif?b=c"><img src=b.png width=3></p>)",
       {"https://x/a.gif?b=c", "b.png"}},
      {"<img src=images/a.gif>", {"imagesa.gif"}},
      {R"(<script src="a.js"></script><img lowsrc="a.gif"> img src=c.gif <img src="cut off)", {}},
  };
  for (const auto& [html, links] : cases) EXPECT_EQ(FindImageLinks(html), links);
}

TEST_F(Marketing, APageWithTwentyImagesQueuesSixteen) {
  std::string page;
  for (int i = 1; i <= 20; ++i) page += fmt::format(R"(<img src="https://x/{}.png">)", i);
  Page({}).ProcessResponse(EBStatus::kOk, OEBuffer(page), m_queue);
  // Sixteen is the limit for one page; images 17 to 20 are left out without an error.
  ASSERT_EQ(m_queue.NumItems(), 16);

  // The first three items belong to images 1 to 3. The cast to a reference throws if the queue
  // holds another kind of item, so a wrong type cannot go unnoticed.
  for (int i = 0; i < 3; ++i) {
    dynamic_cast<OnlineQItemMktMsgs&>(*m_queue.GetItem(i))
        .ProcessResponse(EBStatus::kOk, OEBuffer("image"), m_queue);
  }
  // Images are numbered from one, in the order of the page: the third is stored as INFIMG03 and
  // has index 3. The fourth was queued but not answered, so it is not found below.
  EXPECT_TRUE(ZEB().FindRecord({RecordType::kMarketingContent, ToRecordId(m_bid), "INFIMG03"}));
  EXPECT_EQ(
      MarketingFeature::FindContentForURL("https://x/3.png", m_bid, kInfoImage)->GetImbeddedContentIndex(),
      3U);
  EXPECT_EQ(MarketingFeature::FindContentForURL("https://x/4.png", m_bid, kInfoImage), nullptr);
}

TEST_F(Marketing, ContentIsFetchedWhenTheTierAllowsItAndOursIsNotCurrent) {
  const OEDateTime january(2024, 1, 1);
  EXPECT_FALSE(HostMarketingItem(m_bid, kSplash).IsValidItem());  // The tier's names begin with "ID_".
  EXPECT_FALSE(HostMarketingItem(BID{7}, kFIInfoTab).IsValidItem());

  // A response that failed must not be stored, even though part of the page came with it. The item
  // therefore stays valid, which means it is still worth fetching.
  Page(january).ProcessResponse(EBStatus::kTimedOut, OEBuffer("half"), m_queue);
  EXPECT_TRUE(Page(january).IsValidItem());
  Page(january).ProcessResponse(EBStatus::kOk, OEBuffer("page"), m_queue);
  // The page we hold has the same date, so there is nothing to fetch until one dated a day later
  // is offered.
  EXPECT_FALSE(Page(january).IsValidItem());
  EXPECT_TRUE(Page(january.PlusDays(1)).IsValidItem());

  // A stored page that has expired does not count as current, so the same date is fetched again.
  HostMarketingItem expired = Page(january);
  expired.SetExpirationDate(january);
  expired.ProcessResponse(EBStatus::kOk, OEBuffer("page"), m_queue);
  EXPECT_TRUE(Page(january).IsValidItem());
}

TEST_F(Marketing, TheContentTypeIsStoredWithoutItsParameters) {
  const std::pair<std::string_view, ContentType> cases[] = {{"text/html; charset=utf-8", ContentType::kHtml},
                                                            {" IMAGE / Png", ContentType::kPng},
                                                            {"image/gif", ContentType::kOther},
                                                            {"", ContentType::kOther}};
  // The four responses overwrite one stored page, and a new object reads it back after each. Case
  // and surrounding spaces do not matter, and an image type without a value of its own, such as
  // GIF, becomes kOther.
  for (const auto& [mime, type] : cases) {
    HostMarketingItem item = Page({});
    item.SetContentType(mime);
    item.ProcessResponse(EBStatus::kOk, OEBuffer("x"), m_queue);
    MarketingFeature stored(m_bid, kFIInfoTab);
    ASSERT_TRUE(stored.ReadFeatureData());
    EXPECT_EQ(stored.GetContentType(), type) << mime;
  }
}

TEST_F(Marketing, OnlyTheLastCookieIsKeptHoweverLong) {
  const std::string long_cookie(1000, 'c');
  // Going from long to short and back to long shows whether parts of an earlier cookie are left
  // behind; one record may remain. The empty cookie at the end does not erase the last one.
  for (const std::string& cookie :
       {long_cookie + "1", std::string("short"), long_cookie + "2", std::string()}) {
    OneToOneMkt(m_bid).SetCookie(cookie);
  }
  EXPECT_EQ(OneToOneMkt(m_bid).GetCookie(), long_cookie + "2");
  EXPECT_EQ(ZEB().LoadAll({RecordType::kMarketingCookie}).size(), 1U);
}

TEST_F(Marketing, SettingsOutliveTheirObject) {
  EXPECT_TRUE(MktMsgSettings().SetPrimaryFI(m_bid, PrimaryFIStatus{2}));
  EXPECT_TRUE(MktMsgSettings().SetSourceFI(BID{5}, ProductSource{3}));
  // Starts as no bank, so the check below proves that the call filled it in.
  BID primary = kNoBID;
  EXPECT_EQ(MktMsgSettings().GetPrimaryFI(&primary), PrimaryFIStatus{2});
  EXPECT_EQ(primary, m_bid);
  EXPECT_EQ(MktMsgSettings().GetSourceFI(), ProductSource{3});
}

}  // namespace
}  // namespace zentor
