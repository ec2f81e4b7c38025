// The payee file, what servers' answers do to it, and the standard merchants.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/host/host.h"
#include "engine/protocol/ofx/oe_send_buff.h"
#include "engine/protocol/ofx/ofx_files.h"
#include "engine/protocol/ofx/ofx_parsing.h"
#include "engine/protocol/rpx/rpx_records.h"
#include "engine/queue/items/online_q_item_payee.h"
#include "engine/queue/payees/merchant_file.h"
#include "engine/queue/payees/payee_file.h"
#include "platform/ofx/objects/oe_file.h"
#include "platform/os/sqlite.h"
#include "tests/support/accounts_test.h"

namespace zentor {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

std::string Listed(std::string_view list_id, std::string_view name, std::string_view street,
                   std::string_view account) {
  return fmt::format("<PAYEELSTID>{}<PAYEE><NAME>{}<ADDR1>{}<CITY>Bath<STATE>ME</PAYEE><PAYACCT>{}", list_id,
                     name, street, account);
}

class Payees : public AccountsTest {
 protected:
  static BpPayee Store(std::string_view name, std::string_view account, int32_t id = 0) {
    BpPayee payee;
    payee.SetClientUID(id);
    payee.SetName(name);
    payee.SetAccount(account);
    payee.SetAddress({.address1 = "1 Main St", .city = "Bath", .state = "ME"});
    EXPECT_TRUE(AddPayee(payee));
    return payee;
  }

  // "Gas Co" with account 111, which the bank lists as L1.
  BpPayee StoreListed() {
    OnlineQItemPayee item(Store("Gas Co", "111"), m_bid, kUser);
    EXPECT_THAT(
        RequestOf(item),
        HasSubstr("<PAYEERQ><PAYEE><NAME>Gas Co<ADDR1>1 Main St<CITY>Bath<STATE>ME</PAYEE><PAYACCT>111<"));
    EXPECT_EQ(Answer(item, "<PAYEERS>" + Listed("L1", "Gas Co", "1 MAIN STREET", "111")), EBStatus::kOk);
    return GetPayeeInfo("Gas Co").value();
  }

  static std::string RequestOf(OnlineQItemPayee& item) {
    OESendBuff writer;
    writer.SetOutputMode(kOFXOneLineOutput);
    const bool written =
        item.PrepareSendData(writer) == EBStatus::kOk && writer.BuildRequest() == EBStatus::kOk;
    return written ? std::string(AsText(writer.Bytes())) : "";
  }

  // `content` is the inside of a <PAYEETRNRS>.
  static EBStatus Answer(OnlineQItemPayee& item, const std::string& content) {
    OEFileRs file;
    EXPECT_EQ(ParseOFXFile("<OFX><BILLPAYMSGSRSV1><PAYEETRNRS>" + content + "</OFX>", file), EBStatus::kOk);
    EXPECT_EQ(item.ProcessResponse(*OFXFindDataObj(&file, OETagID::kPayeeTrnRs)), EBStatus::kOk);
    return item.GetDownloadStatus();
  }

  EBStatus Unasked(const std::string& content) {
    OnlineQItemPayee item(m_bid, kUser);
    return Answer(item, content);
  }

  // As a new reading of the store gives them, which is also what the cache must have held.
  static std::vector<std::string> Names() {
    const auto walk = [] {
      const ScopedPayeeFile file;
      std::vector<std::string> names;
      while (const std::optional<std::string> name = GetNextPayeeName()) names.push_back(*name);
      return names;
    };
    const std::vector<std::string> cached = walk();
    ZEBEPay::SetCacheDirty();
    EXPECT_EQ(walk(), cached);
    return cached;
  }

  void Merchant(char action, std::string number, std::string street) const {
    epProcessMerchantRec({.action = action,
                          .trans_uid = "99999",
                          .merchant_number = std::move(number),
                          .days_to_pay = "2",
                          .name = "GAS CO  ",
                          .address1 = std::move(street),
                          .city = "Bath",
                          .state = "ME"},
                         m_bid);
  }
};

TEST_F(Payees, TheFileIsWalkedInOrderOfIdAndFollowsEveryChange) {
  Store("Last", "1", 2'000'000'000);
  Store("First", "2", -2'000'000'000);
  BpPayee middle = Store("Middle", "3", 5);
  EXPECT_THAT(Names(), ElementsAre("First", "Middle", "Last"));

  ASSERT_TRUE(FindPayee("mIDDLE"));
  EXPECT_FALSE(ZEBEPay::GetCacheByIndex(-1));
  EXPECT_EQ(GetNextPayeeName(), "Last");

  EXPECT_FALSE(UpdatePayeeRecById(6, middle));
  middle.SetClientUID(2'100'000'000);
  ASSERT_TRUE(UpdatePayeeRecById(5, middle));
  ASSERT_TRUE(epDeletePayee("first"));
  EXPECT_THAT(Names(), ElementsAre("Last", "Middle"));
}

TEST_F(Payees, ASecondRecordOfOneIdIsHiddenAndCanBeDeleted) {
  Store("Original", "1", 5);
  Store("Double", "2", 5);
  EXPECT_THAT(Names(), ElementsAre("Original"));
  EXPECT_FALSE(ZEBEPay::DeleteDupePayeeRec(2));
  EXPECT_TRUE(ZEBEPay::DeleteDupePayeeRec(0));
  EXPECT_THAT(Names(), ElementsAre("Double"));
}

TEST_F(Payees, ARecordKeepsEachServersEntryAndHidesItsUser) {
  BpPayee payee = StoreListed();
  payee.SetPayeeID(BID{7}, "bob", "STD9");
  TagBuff body;
  payee >> body;
  EXPECT_EQ(AsText(body.Bytes()).find(kUser), std::string_view::npos);

  BpPayee read;
  read << body.Items();
  EXPECT_EQ(read.GetPayeeListID(m_bid, kUser), "L1");
  EXPECT_EQ(read.GetAddress1(m_bid, kUser), "1 MAIN STREET");
  EXPECT_EQ(read.GetPayeeID(BID{7}, "bob"), "STD9");
  EXPECT_EQ(read.GetAddress1(BID{7}, "bob"), "1 Main St");
  EXPECT_FALSE(read.HasOfxPayee(BID{7}, kUser));
}

TEST_F(Payees, TheOlderRecordFormIsStillRead) {
  TagBuff body;
  body.Write(0, int32_t{12});
  for (const auto& [tag, text] : {std::pair<uint16_t, const char*>{1, "?"},
                                  {2, "Water"},
                                  {6, "Bath"},
                                  {9, "77"},
                                  {11, "4"},
                                  {12, "M1"}}) {
    body.Write(tag, text);
  }
  BpPayee payee;
  payee << body.Items();
  EXPECT_EQ(payee.GetClientUID(), 12);
  EXPECT_THAT((std::vector{payee.GetName(), payee.GetCity(), payee.GetAccount(), payee.GetMerchantNumber()}),
              ElementsAre("Water", "Bath", "77", "M1"));
  EXPECT_EQ(payee.GetDaysToPay(), 4);
}

TEST_F(Payees, AnAcceptedAddOwesNothingMore) {
  OnlineQItemPayee again(StoreListed(), m_bid, kUser);
  EXPECT_EQ(RequestOf(again), "");
  EXPECT_THAT(Names(), ElementsAre("Gas Co"));
}

TEST_F(Payees, AServersPayeeIsMatchedByItsListIdAlone) {
  StoreListed();
  Store("Unlisted", "5");
  EXPECT_EQ(Unasked("<PAYEERS>" + Listed("L1", "GAS COMPANY", "2 New Rd", "111")), EBStatus::kOk);
  EXPECT_EQ(Unasked("<PAYEERS>" + Listed("L2", "Unlisted", "1 Main St", "5")), EBStatus::kOk);
  EXPECT_EQ(Unasked("<PAYEERS>" + Listed("", "No id", "3 Elm St", "6")), EBStatus::kOk);
  EXPECT_THAT(Names(), ElementsAre("Gas Co", "Unlisted", "Unlisted{5}", "No id"));
  EXPECT_EQ(GetPayeeInfo("Gas Co")->GetAddress1(m_bid, kUser), "2 New Rd");
  EXPECT_EQ(GetPayeeInfo("Gas Co")->GetAddress1(), "1 Main St");
}

TEST_F(Payees, AnAnswerRenumbersAPayeeOfTheUpperRangeAndNeverLosesIt) {
  const auto listed = [this](std::string_view name, std::string_view account, int32_t id,
                             std::string_view list_id) {
    OnlineQItemPayee item(Store(name, account, id), m_bid, kUser);
    RequestOf(item);
    EXPECT_EQ(Answer(item, "<PAYEERS>" + Listed(list_id, name, "1 Main St", account)), EBStatus::kOk);
  };
  listed("Gas Co", "111", 15000, "L1");
  listed("Oil Co", "222", 14999, "L2");
  EXPECT_EQ(Unasked("<PAYEERS>" + Listed("L1", "Gas Co", "1 Main St", "111")), EBStatus::kOk);
  EXPECT_EQ(Unasked("<PAYEERS>" + Listed("L2", "Oil Co", "1 Main St", "222")), EBStatus::kOk);
  EXPECT_THAT(Names(), testing::UnorderedElementsAre("Gas Co", "Oil Co"));
  EXPECT_NE(GetPayeeInfo("Gas Co")->GetClientUID(), 15000);
  EXPECT_GT(GetPayeeInfo("Gas Co")->GetClientUID(), 0);
  EXPECT_EQ(GetPayeeInfo("Oil Co")->GetClientUID(), 14999);

  // The payee under its new id is written before the old one goes.
  listed("Water Co", "333", 20000, "L3");
  epClosePayeeFile();
  WhileClosed([&] {
    SqlConnection data(Folder().PathOf(Host::kDataFile), SqlConnection::Mode::kReadWrite);
    EXPECT_TRUE(
        data.Execute("CREATE TRIGGER refuse BEFORE INSERT ON records WHEN NEW.type = 949 "
                     "BEGIN SELECT RAISE(FAIL, 'no room'); END"));
  });
  Unasked("<PAYEERS>" + Listed("L3", "Water Co", "1 Main St", "333"));
  Reopen();
  ZEBEPay::SetCacheDirty();
  ASSERT_TRUE(GetPayeeInfo("Water Co"));
  EXPECT_EQ(GetPayeeInfo("Water Co")->GetClientUID(), 20000);
}

TEST_F(Payees, AnotherClientsChangeMovesThePayeeOrMakesANewOne) {
  const int32_t id = StoreListed().GetClientUID();
  EXPECT_EQ(Unasked("<TRNUID>other<PAYEEMODRS>" + Listed("L1", "Gas Co", "2 New Rd", "111")), EBStatus::kOk);
  BpPayee moved = GetPayeeById(id).value();
  EXPECT_EQ(moved.GetAddress1(), "2 New Rd");
  EXPECT_FALSE(moved.NeedToModifyAtBank(m_bid, kUser));

  EXPECT_EQ(Unasked("<TRNUID>other<PAYEEMODRS>" + Listed("L1", "Oil Co", "2 New Rd", "111")), EBStatus::kOk);
  EXPECT_THAT(Names(), ElementsAre("Oil Co"));
  EXPECT_NE(GetPayeeInfo("Oil Co")->GetClientUID(), id);
}

// The two users' items are made from the same stored payee, and each answer must keep what the other did.
TEST_F(Payees, EachUsersAnswerKeepsTheOtherUsersEntry) {
  constexpr char kBob[] = "bob";
  Add({m_bid, EBAccountType::kChecking, kRouting, "2000001", kBob, true, true});
  const int32_t id = Store("Gas Co", "111").GetClientUID();
  const auto answer_both = [&](const std::string& alices, const std::string& bobs) {
    const BpPayee stored = GetPayeeById(id).value();
    OnlineQItemPayee alice(stored, m_bid, kUser);
    OnlineQItemPayee bob(stored, m_bid, kBob);
    EXPECT_NE(RequestOf(alice), "");
    EXPECT_NE(RequestOf(bob), "");
    EXPECT_EQ(Answer(alice, alices), EBStatus::kOk);
    EXPECT_EQ(Answer(bob, bobs), EBStatus::kOk);
  };

  answer_both("<PAYEERS>" + Listed("L1", "Gas Co", "1 Main St", "111"),
              "<PAYEERS>" + Listed("B7", "Gas Co", "1 Main St", "111"));
  BpPayee listed = GetPayeeById(id).value();
  EXPECT_EQ(listed.GetPayeeListID(m_bid, kUser), "L1");
  EXPECT_EQ(listed.GetPayeeListID(m_bid, kBob), "B7");
  EXPECT_FALSE(listed.NeedToAddAtBank(m_bid, kUser));

  ASSERT_TRUE(listed.PrepareToDelete() && UpdatePayeeRecById(id, listed));
  answer_both("<PAYEEDELRS><PAYEELSTID>L1", "<PAYEEDELRS><PAYEELSTID>B7");
  EXPECT_FALSE(GetPayeeById(id));
  EXPECT_THAT(Names(), IsEmpty());
}

TEST_F(Payees, ARefusedChangeBringsBackWhatTheServerHolds) {
  BpPayee payee = StoreListed();
  payee.SetAddress({.address1 = "9 Far Rd"});
  payee.PrepareToModifyAll();
  payee.PrepareToModifyAll();
  ASSERT_TRUE(UpdatePayeeRecById(payee.GetClientUID(), payee));
  OnlineQItemPayee item(payee, m_bid, kUser);
  EXPECT_THAT(RequestOf(item), HasSubstr("<PAYEEMODRQ><PAYEELSTID>L1<PAYEE><NAME>Gas Co<ADDR1>9 Far Rd<"));

  EXPECT_EQ(Answer(item, "<STATUS><CODE>10502<SEVERITY>ERROR</STATUS>"), EBStatus::kInvalidPayeeAddress);
  EXPECT_THAT(item.GetFIText().value_or(""), HasSubstr("Modification failed for payee Gas Co at this FI."));
  BpPayee stored = GetPayeeInfo("Gas Co").value();
  EXPECT_EQ(stored.GetOfxPayees().size(), 1U);
  EXPECT_EQ(stored.GetAddress1(m_bid, kUser), "1 MAIN STREET");
  EXPECT_FALSE(stored.NeedToModifyAtBank(m_bid, kUser));
}

TEST_F(Payees, ADeletedPayeeStaysUntilItsServerAgrees) {
  BpPayee payee = StoreListed();
  ASSERT_TRUE(payee.PrepareToDelete() && UpdatePayeeRecById(payee.GetClientUID(), payee));
  EXPECT_FALSE(epGetPayeeInfo("Gas Co", m_checking, kUser));

  OnlineQItemPayee refused(payee, m_bid, kUser);
  EXPECT_THAT(RequestOf(refused), HasSubstr("<PAYEEDELRQ><PAYEELSTID>L1<"));
  EXPECT_EQ(Answer(refused, "<STATUS><CODE>2000<SEVERITY>ERROR</STATUS>"), EBStatus::kBankGeneralError);
  EXPECT_TRUE(epGetPayeeInfo("Gas Co", m_checking, kUser));

  OnlineQItemPayee accepted(payee, m_bid, kUser);
  EXPECT_EQ(Answer(accepted, "<STATUS><CODE>0</STATUS>"), EBStatus::kUnexpectedResponse);
  EXPECT_EQ(Answer(accepted, "<PAYEEDELRS><PAYEELSTID>L1"), EBStatus::kOk);
  EXPECT_THAT(Names(), IsEmpty());
}

TEST_F(Payees, DatesCountBusinessDaysAndNeverAnUnsetNumber) {
  SetToday(2024, 3, 4);  // A Monday.
  Store("Gas Co", "111");
  const OEDateTime due(2024, 3, 19);
  for (const AcctRef account : {m_checking, m_savings}) {  // With the bank's four days, and with no bill pay.
    EXPECT_EQ(epGetPayeeCommitDate("Gas Co", due, account, kUser).date.Day(), 13);
  }
  EXPECT_TRUE(epGetPayeeCommitDate("Nobody", due, m_checking, kUser).payee_missing);

  const PayeeDateRange range = epGetPayeeDateRange("Gas Co", m_savings, kUser);
  EXPECT_EQ(range.earliest.GetDateString().substr(0, 8), "20240308");
  EXPECT_EQ(range.latest.GetDateString().substr(0, 8), "20250303");
}

TEST_F(Payees, AMerchantsPayeesFollowItUntilItIsDeleted) {
  Merchant('A', "M1", "1 MAIN ST");
  const int32_t id = Store("Gas Co", "111").GetClientUID();
  EXPECT_EQ(Store("Gas Co{222}", "222").GetMerchantNumber(), "M1");
  EP_PAYEE_ADDR own;
  own.address1 = "5 Own Way";
  ASSERT_TRUE(SetExtendedPayeeAddr(id, own));

  Merchant('C', "M1", "PO Box 7");
  EXPECT_EQ(Folder().Read("MERCHANT.DAT").size(), 176U);
  EXPECT_EQ(epGetMerchantInfo("gas co")->GetAddress1(), "PO Box 7");
  EXPECT_EQ(GetPayeeById(id)->GetAddress1(), "PO Box 7");
  EXPECT_EQ(GetPayeeById(id)->GetDaysToPay(), 2);

  Merchant('D', "M1", "");
  EXPECT_FALSE(epGetNextMerchant());
  epCloseMerchantFile();
  EXPECT_EQ(GetPayeeById(id)->GetMerchantNumber(), "");
  EXPECT_EQ(GetPayeeById(id)->GetAddress1(), "5 Own Way");
}

TEST_F(Payees, AMerchantWithoutANumberTouchesNobody) {
  const int32_t id = Store("Dentist", "1").GetClientUID();
  for (const char action : {'A', 'C', 'D'}) Merchant(action, "", "PO Box 7");
  EXPECT_EQ(GetPayeeById(id)->GetAddress1(), "1 Main St");
}

}  // namespace
}  // namespace zentor
