/*
 * Follows OFX from the queue to the wire and back. Queue items are added to an OESendBuff, which
 * BuildRequest() turns into one request; an OERecvBuff first parses an answer and then hands its
 * responses to a receive queue. Other tests cover the codes and ids that link both sides, imported
 * files and the log. The recovery tests depend on order: Interrupt() has to build, save and
 * register a transmission before OfxErrorRecovery can check it or build it again.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/ol_file.h"
#include "engine/protocol/ofx/import_ofx_rs.h"
#include "engine/protocol/ofx/oe_recv_buff.h"
#include "engine/protocol/ofx/oe_send_buff.h"
#include "engine/protocol/ofx/ofx_files.h"
#include "engine/protocol/ofx/ofx_maps.h"
#include "engine/protocol/ofx/ofx_parsing.h"
#include "engine/protocol/ofx/ofx_server_id.h"
#include "engine/queue/items/online_q_item_acct_stmt.h"
#include "engine/queue/items/online_q_item_change_pin.h"
#include "engine/queue/items/online_q_item_data_sync.h"
#include "engine/queue/items/online_q_item_signon.h"
#include "engine/queue/items/online_q_item_xfer.h"
#include "engine/queue/recv_q.h"
#include "engine/queue/send_q.h"
#include "engine/session/ofx/oe_helper.h"
#include "engine/session/ofx/ofx_error_recovery.h"
#include "engine/session/ol_access_info.h"
#include "platform/ofx/objects/oe_file.h"
#include "platform/os/system_state.h"
#include "tests/support/accounts_test.h"

namespace zentor {
namespace {

using enum OETagID;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

// The elements that identify the checking account, shared by the expected requests and the answers
// fed to the reader so that both mean the same account.
constexpr std::string_view kCheckingElements = "<BANKID>123456780<ACCTID>1000001<ACCTTYPE>CHECKING";

// A transfer whose two accounts are simply given to it. SetItemType is made public so that a test
// can turn it into a kind that the writer refuses.
class Transfer : public OnlineQItemIntraXfer {
 public:
  Transfer(AcctRef from, AcctRef to, std::string_view uid)
      : OnlineQItemIntraXfer(nullptr), m_from(from), m_to(to) {
    SetTransUID(uid);
  }
  AcctRef AcctRefFrom() const override { return m_from; }
  AcctRef AcctRefTo() const override { return m_to; }
  using OnlineQItem::SetItemType;

 private:
  AcctRef m_from;
  AcctRef m_to;
};

// Fills in the overrides that an item needs before it can be created. None of them plays a part in
// writing a request.
class Statement : public OnlineQItemAcctStmt {
 public:
  using OnlineQItemAcctStmt::OnlineQItemAcctStmt;
  std::string GetWindowItemText() const override { return {}; }
  bool Zoom() override { return true; }
  void Delete() override {}
};

// Any request of one user.
class Work : public OnlineQItem {
 public:
  // The request decides which service the item belongs to, and the name decides whose session it
  // joins through MatchesSSN().
  Work(OETagID request, std::string_view user) : m_user(user) { SetMsgID(request); }
  bool MatchesSSN(std::string_view user) const override { return user == m_user; }

 private:
  std::string m_user;
};

class OfxProtocol : public AccountsTest {
 protected:
  // An empty new PIN means that none is to be set, and Interrupt() then leaves out the request for
  // a change.
  OlAccessInfo Credentials(std::string_view pin, std::string_view new_pin = {}) const {
    OlAccessInfo access;
    access.SetBank(m_bid);
    access.SetUserID("alice");
    access.SetPin(pin);
    access.SetNewPin(new_pin);
    return access;
  }

  // The time is fixed and falls in November 2023, which is why a test can look for a date that
  // begins with 202311. Without credentials the sign-on is anonymous.
  void SignOn(OESendBuff& writer, const OlAccessInfo* access) const {
    OnlineQItemSignon item(m_bid, 1700000000, "https://bank.example", access, SERVICE_TYPE::kBanking);
    ASSERT_EQ(writer.AddSignon(item), RPX_RETCD::kOk);
  }

  // Takes out the line breaks, so that the expected texts depend only on the elements and their
  // order.
  static std::string OnOneLine(const SendBuff& writer) {
    std::string text(AsText(writer.Bytes()));
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
  }

  static std::string Finish(OESendBuff& writer) {
    EXPECT_EQ(writer.BuildRequest(), EBStatus::kOk);
    return OnOneLine(writer);
  }

  // Begins a transmission of one transfer, as a session would, and leaves it unfinished.
  std::string Interrupt(const OlAccessInfo& access) const {
    // The saved copy is made from the finished request, so Finish() must come before
    // SaveTransmission(), and the recovery session begins only after that. The text returned still
    // has the real PIN in it.
    OESendBuff writer;
    writer.SetFileUIDs("FILE-2", "FILE-1");
    SignOn(writer, &access);
    OnlineQItemChangePin change(access, m_bid);
    if (!access.GetNewPin().IsEmpty()) {
      EXPECT_EQ(writer.AddPinChange(change), RPX_RETCD::kOk);
    }
    Transfer transfer(m_checking, m_card, "T-1");
    EXPECT_EQ(writer.AddTransfer(transfer), RPX_RETCD::kOk);
    std::string sent = Finish(writer);

    OfxErrorRecovery recovery(m_bid);
    recovery.SetUserID("alice");
    // The two numbers are the key under which FindRequestItem() must later give back the
    // transfer's id.
    recovery.AddRequestItem(15, 7, "T-1");
    EXPECT_TRUE(recovery.SaveTransmission(writer));
    EXPECT_TRUE(recovery.BeginRecoverySession(1700000000, &writer, /*upgrade=*/false));
    return sent;
  }
};

TEST(OfxMaps, KnowTheEdgesOfEachBlockOfCodes) {
  // The codes lie in blocks with gaps between them. 2012 gives 313 and 2014 gives 314, while 2013,
  // which lies between them, gets the general status 89, as do codes outside every block such as
  // 65536 and -1.
  const std::pair<int32_t, int32_t> cases[] = {{1, 0},       {2000, 301},  {2012, 313},  {2013, 89},
                                               {2014, 314},  {10519, 360}, {12500, 375}, {13503, 404},
                                               {15511, 338}, {16503, 383}, {65536, 89},  {-1, 89}};
  for (const auto& [code, status] : cases) EXPECT_EQ(ToNumber(MapOFXStatus(code)), status) << code;
}

TEST(OfxServerID, JoinsAndSplitsTheRpxNumbers) {
  // The check number fills the last five digits and the other number stands before it, padded with
  // spaces to ten places: 7 and 42 become 700042 after four spaces.
  EXPECT_EQ(ServerIDFromRpxTransUID(7, 42), "    700042");
  // Split the other way, the last five digits are the check number. A text of only five digits has
  // no room for one, so "12345" is all id and the check number is 0.
  for (const auto& [text, uid, check] :
       {std::tuple("1234500042", 12345, 42), {"700042", 7, 42}, {"12345", 12345, 0}}) {
    EXPECT_EQ(ParseOfxServerID(text).trans_uid, uid);
    EXPECT_EQ(ParseOfxServerID(text).check_number, check);
  }
}

// The card is asked for first; the standard's grammar puts banking before cards all the same.
TEST_F(OfxProtocol, WritesTheSignOnAndThenEachServiceInTheStandardsOrder) {
  OESendBuff writer;
  writer.SetFileUIDs("NEW", "");
  const OlAccessInfo access = Credentials("1234");
  SignOn(writer, &access);
  for (const AcctRef account : {m_card, m_checking}) {
    Statement statement(account);
    statement.SetTransUID(account == m_card ? "C" : "B");
    ASSERT_EQ(writer.AddStatementRequest(statement), RPX_RETCD::kOk);
  }
  // No account has this reference, so the item is refused. The exact end of the request below
  // shows that it left nothing behind in the text.
  Statement unknown(999);
  EXPECT_EQ(writer.AddStatementRequest(unknown), RPX_RETCD::kCannotForm);

  const std::string text = Finish(writer);
  // The empty old id is written as NONE, not left blank.
  EXPECT_THAT(text, HasSubstr("OLDFILEUID:NONENEWFILEUID:NEW<OFX><SIGNONMSGSRQV1><SONRQ><DTCLIENT>202311"));
  EXPECT_THAT(
      text,
      HasSubstr("<USERID>alice<USERPASS>1234<GENUSERKEY>N<LANGUAGE>ENG<FI><ORG>HARBOR<FID>4321</FI><APPID>"));
  EXPECT_THAT(text,
              EndsWith("</SIGNONMSGSRQV1><BANKMSGSRQV1><STMTTRNRQ><TRNUID>B<STMTRQ><BANKACCTFROM>" +
                       std::string(kCheckingElements) +
                       "</BANKACCTFROM><INCTRAN><INCLUDE>Y</INCTRAN></STMTRQ></STMTTRNRQ></BANKMSGSRQV1>"
                       "<CREDITCARDMSGSRQV1><CCSTMTTRNRQ><TRNUID>C<CCSTMTRQ>"
                       "<CCACCTFROM><ACCTID>4000000001000003</CCACCTFROM>"
                       "<INCTRAN><INCLUDE>Y</INCTRAN></CCSTMTRQ></CCSTMTTRNRQ></CREDITCARDMSGSRQV1></OFX>"));
}

TEST_F(OfxProtocol, SignsOnAnonymouslyWithoutCredentials) {
  OESendBuff writer;
  SignOn(writer, nullptr);
  EXPECT_THAT(
      Finish(writer),
      HasSubstr("<USERID>anonymous00000000000000000000000<USERPASS>anonymous00000000000000000000000<"));
}

TEST_F(OfxProtocol, SendsEveryTransferOnceWhetherOrNotItsSyncWasFiled) {
  OESendBuff writer;
  // The empty token appears as <TOKEN>0 in the request, which asks for everything from the start.
  OnlineQItemDataSync filed(kIntraSyncRq, m_bid, m_checking, "", /*lite_sync=*/true);
  OnlineQItemDataSync duplicate = filed;
  Transfer wrapped(m_checking, m_card, "WRAPPED");
  Transfer orphan(m_checking, m_card, "ORPHAN");
  // The writer accepts both syncs but files only the first, as the second asks for the same. The
  // transfer tied to the first goes inside it; the other must still be sent, once, as a request on
  // its own after it.
  for (auto [sync, transfer] : {std::pair(&filed, &wrapped), {&duplicate, &orphan}}) {
    sync->SetSyncPartner(sync);
    transfer->SetSyncPartner(sync);
    ASSERT_EQ(writer.AddSyncRequest(*sync), RPX_RETCD::kOk);
    ASSERT_EQ(writer.AddTransfer(*transfer), RPX_RETCD::kOk);
  }
  Transfer other_kind(m_checking, m_card, "OTHER");
  other_kind.SetItemType(OLQUEUE_ITEM_TYPE::kTransfer);
  EXPECT_EQ(writer.AddTransfer(other_kind), RPX_RETCD::kFailed);

  const std::string from = "<BANKACCTFROM>" + std::string(kCheckingElements) + "</BANKACCTFROM>";
  // The amount is 0 because the test's transfers are never given one.
  const std::string request =
      "<INTRARQ><XFERINFO>" + from +
      "<CCACCTTO><ACCTID>4000000001000003</CCACCTTO><TRNAMT>0</XFERINFO></INTRARQ></INTRATRNRQ>";
  EXPECT_THAT(Finish(writer),
              EndsWith("<BANKMSGSRQV1><INTRASYNCRQ><TOKEN>0<REJECTIFMISSING>N" + from +
                       "<INTRATRNRQ><TRNUID>WRAPPED" + request + "</INTRASYNCRQ><INTRATRNRQ><TRNUID>ORPHAN" +
                       request + "</BANKMSGSRQV1></OFX>"));
}

TEST_F(OfxProtocol, ARequestThatCannotBeWrittenWholeIsAFailure) {
  OESendBuff writer;
  // A line break inside the id would split the header line it stands in, so the request can't be
  // written.
  writer.SetFileUIDs("two\nlines", "");
  Statement statement(m_checking);
  ASSERT_EQ(writer.AddStatementRequest(statement), RPX_RETCD::kOk);
  EXPECT_EQ(writer.BuildRequest(), EBStatus::kCannotWriteRequest);
  // Nothing at all may remain after the failure, so that no caller can send part of a request.
  EXPECT_TRUE(writer.Bytes().empty());
}

TEST_F(OfxProtocol, EachUserGetsOneSessionWithAllOfTheirServices) {
  Add({m_bid, EBAccountType::kSavings, kRouting, "2002", "bob"});
  SendQ queue(m_bid);
  for (const char* user : {"alice", "bob"}) {
    // The long run of payments puts each user's only statement request far back in the queue.
    // Building the list must look through all of it to find the second service, and still name
    // each service once.
    for (int i = 0; i < 200; ++i) queue.Add(std::make_unique<Work>(kPmtRq, user));
    queue.Add(std::make_unique<Work>(kStmtRq, user));
  }

  RecvQ received;
  SessionList list;
  ASSERT_TRUE(OEHelper(m_bid).BuildSessionList(queue, received, list));
  ASSERT_EQ(list.GetCount(), 2U);
  // Which user comes first is left open; only that the two sessions belong to different users
  // matters.
  EXPECT_NE(list.GetAt(0)->GetUserID(), list.GetAt(1)->GetUserID());
  for (const SessionItem& item : list) EXPECT_THAT(item.msg_sets, ElementsAre(kBillPayMsgSet, kBankMsgSet));
}

TEST_F(OfxProtocol, TheReaderSaysWhyItCannotUseAnAnswer) {
  // A closing tag also ends the elements left open inside it, so "<STMTENDRS></OFX>" is sound
  // syntax and fails only for what it lacks. An unknown set such as XBANKMSGSRSV1 is passed over,
  // but a known one in version 2 is an error. A response that has an id but no matching request
  // counts as unsolicited.
  const std::pair<std::string_view, EBStatus> cases[] = {
      {"<html>", EBStatus::kParseBadHeader},
      {"<OFX><BANKMSGSRSV1>", EBStatus::kParseSyntaxError},
      {"<OFX><BANKMSGSRSV1><STMTENDTRNRS><STMTENDRS></OFX>", EBStatus::kMissingElements},
      // A statement that lacks something is refused by its own item, and the rest of the answer is read.
      {"<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS></OFX>", EBStatus::kOk},
      {"<OFX><SIGNONMSGSRSV1></SIGNONMSGSRSV1><BANKMSGSRSV2><A>1</BANKMSGSRSV2></OFX>",
       EBStatus::kUnsupportedVersion},
      {"<OFX><SIGNONMSGSRSV1></SIGNONMSGSRSV1></OFX>", EBStatus::kUnexpectedResponse},
      {"<OFX><BANKMSGSRSV1><STPCHKTRNRS><TRNUID>9</STPCHKTRNRS></BANKMSGSRSV1></OFX>",
       EBStatus::kUnsolicitedResponse},
      {"<OFX><BANKMSGSRSV1><INTRATRNRS><INTRACANRS></INTRATRNRS></BANKMSGSRSV1></OFX>", EBStatus::kOk},
      {"<OFX><XBANKMSGSRSV1><A>1</XBANKMSGSRSV1><BANKMSGSRSV1><INTRATRNRS><INTRACANRS></INTRATRNRS>"
       "</BANKMSGSRSV1></OFX>",
       EBStatus::kOk},
  };
  for (const auto& [text, expected] : cases) {
    const OEBuffer answer(text);
    OERecvBuff reader(answer);
    RecvQ queue;
    const EBStatus parsed = reader.Parse();
    // The responses are processed only if the parsing succeeded; otherwise its status is the
    // result.
    EXPECT_EQ(parsed != EBStatus::kOk ? parsed : reader.ProcessResponses(queue), expected) << text;
  }
}

TEST_F(OfxProtocol, ASyncThatRunsOutOfMemoryKeepsItsOldToken) {
  const OEBuffer answer(
      "<OFX><BANKMSGSRSV1><INTRASYNCRS><TOKEN>77<BANKACCTFROM>" + std::string(kCheckingElements) +
      "</BANKACCTFROM><INTRATRNRS><INTRACANRS></INTRACANRS></INTRATRNRS></INTRASYNCRS></BANKMSGSRSV1></OFX>");
  // 95 is the first load that counts as too high, and 94 still passes. The failing case has to
  // come first, because the other one stores the token 77, which would then be found in both.
  for (const auto& [load, status, token] :
       {std::tuple(95, EBStatus::kOutOfResources, "0"), {94, EBStatus::kOk, "77"}}) {
    SetMemoryLoad(load);
    OnlineQItemDataSync stored(kIntraSyncRq, m_bid, m_checking, "", /*lite_sync=*/false);
    RecvQ queue;
    // The queue gets a copy, so `stored` learns of a new token only when RestoreToken() reads it
    // from the store.
    queue.Add(std::make_unique<OnlineQItemDataSync>(stored));
    OERecvBuff reader(answer);
    EXPECT_EQ(reader.Parse(), EBStatus::kOk);
    EXPECT_EQ(reader.ProcessResponses(queue), status);
    stored.RestoreToken();
    EXPECT_EQ(stored.GetToken(), token);
  }
  // One box for both passes: the load of 94 must not raise the warning.
  EXPECT_THAT(m_message_boxes, ElementsAre(HasSubstr("memory is low")));
  SetMemoryLoad(std::nullopt);
}

TEST_F(OfxProtocol, AnImportedSetNamesItsAccountsAndSaysWhetherItIsOnlyStatements) {
  OEFileRs file;
  // Many elements are left open here, and the closing tags further out end them.
  ASSERT_EQ(
      ParseOFXFile("<OFX><CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><CURDEF>EUR"
                   "<CCACCTFROM><ACCTID>4111</CREDITCARDMSGSRSV1>"
                   "<BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>7<ACCTTYPE>CREDITCARD</STMTTRNRS>"
                   "<STMTTRNRS><TRNUID>2</BANKMSGSRSV1></OFX>",
                   file),
      EBStatus::kOk);
  const ImportOFXRs card(m_bid, *file.GetResponse()->GetMessageSet(0));
  const ImportOFXRs bank(m_bid, *file.GetResponse()->GetMessageSet(1));
  EXPECT_TRUE(card.IsStatementData());
  // The first response of this set is a statement but the second holds nothing except an id, and
  // one such response is enough for a no.
  EXPECT_FALSE(bank.IsStatementData());
  EXPECT_EQ(card.GetRSFeatureName(0), "CCSTMTRS");

  ImportedAccount account;
  ASSERT_TRUE(card.ExtractAcctInfo(0, account));
  // A card has no routing number, so nine zeros take its place.
  EXPECT_THAT(account, testing::FieldsAre("000000000", "4111", EBAccountType::kCreditCard, "EUR"));
  EXPECT_FALSE(bank.ExtractAcctInfo(1, account));
  // A bank account that claims to be a credit card is refused as well, and its type is left as
  // kAny.
  EXPECT_FALSE(bank.ExtractAcctInfo(0, account));
  EXPECT_EQ(account.type, EBAccountType::kAny);
}

TEST(OfxMasking, OverwritesEveryPinWithoutShowingItsLength) {
  // Every PIN becomes four X, whether it had 3 or 12 characters, so the length can't be read off.
  // Blanks after it are swallowed since they would give it away too, but the line end stays. Text
  // that is already masked comes out the same.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"<USERPASS>abc<A>", "<USERPASS>XXXX<A>"},
      {"<USERPASS>0123456789\r\n<A>", "<USERPASS>XXXX\r\n<A>"},
      {"<USERPASS>abc \t  \r\n<A>", "<USERPASS>XXXX\r\n<A>"},
      {"<USERPASS>abc   <A>", "<USERPASS>XXXX<A>"},
      {"<USERPASS>12345678\n<NEWUSERPASS>123456789012\n<A>", "<USERPASS>XXXX\n<NEWUSERPASS>XXXX\n<A>"},
      {"<NEWUSERPASS>a<NEWUSERPASS>to the end", "<NEWUSERPASS>XXXX<NEWUSERPASS>XXXX"},
      {"<USERPASS>XXXX\r\n<A>", "<USERPASS>XXXX\r\n<A>"},
  };
  for (const auto& [text, masked] : cases) EXPECT_EQ(OFXHideUserPass(text), masked);
}

TEST_F(OfxProtocol, TheLogTakesOnlyOfxAndNeverAPin) {
  EXPECT_TRUE(OFXLogSendData("VERSION:102\r\n<OFX><USERPASS>secret</OFX>", "https://a.example"));
  // The answer isn't OFX, so the call reports false. The log still gets a heading for it, and the
  // end of the pattern below allows no "<", so the page itself can't be in there.
  EXPECT_FALSE(OFXLogRecvData("<html>down</html>", "https://b.example"));

  OEBuffer log;
  OlFile file("OFXLOG.TXT", OlFile::Kind::kBinary, OlFile::Access::kRead);
  // The log is stored scrambled and has to be read with the matching decoding before it can be
  // compared.
  ASSERT_TRUE(file.Open(/*in_exe_dir=*/true) && file.ReadAll(log, OlFile::Decoding::kScrambled) != 0);
  EXPECT_THAT(
      std::string(log.View()),
      testing::MatchesRegex("\r\n<!-- \\*+ SEND to https://a.example at [0-9:]{8} on [0-9]{8} \\*+ -->\r\n"
                            "\r\n<!--\r\nVERSION:102\r\n-->\r\n<OFX><USERPASS>XXXX</OFX>\r\n"
                            "\r\n<!-- \\*+ RECV from https://b.example [^<]*"));
}

TEST_F(OfxProtocol, RecoveryResendsTheSameRequestWithThePinTypedNow) {
  const std::string sent = Interrupt(Credentials("old-pin"));

  OfxErrorRecovery recovery(m_bid);
  OESendBuff resent;
  TimeValue session_time = 0;
  ASSERT_EQ(recovery.RebuildRequest(resent, Credentials("typed"), session_time), EBStatus::kOk);

  constexpr std::string_view kOldPart = "old-pin<GENUSERKEY>N";
  // The expected text is the first request with just this part replaced, so the transfer's id, the
  // file ids and the date must all be the same as before. The bank can then recognise a transfer
  // that it has already carried out.
  EXPECT_EQ(OnOneLine(resent), std::string(sent).replace(sent.find(kOldPart), kOldPart.size(), "typed"));
  EXPECT_EQ(session_time, 1700000000);
  EXPECT_EQ(recovery.GetNewRecoveryID(), "FILE-2");
  EXPECT_EQ(recovery.FindRequestItem(15, 7), "T-1");
}

TEST_F(OfxProtocol, RecoveryNeverSendsTheMaskAsANewPin) {
  // The saved copy has a mask in place of both PINs, so a repeated change needs the new PIN to be
  // typed again.
  Interrupt(Credentials("old-pin", "new-pin"));

  OfxErrorRecovery recovery(m_bid);
  OESendBuff resent;
  TimeValue session_time = 0;
  EXPECT_EQ(recovery.RebuildRequest(resent, Credentials("old-pin"), session_time),
            EBStatus::kCannotWriteRequest);
  EXPECT_TRUE(resent.Bytes().empty());
  // The refused attempt has used nothing up: the same recovery object and buffer succeed once the
  // new PIN is there.
  ASSERT_EQ(recovery.RebuildRequest(resent, Credentials("old-pin", "again"), session_time), EBStatus::kOk);
  EXPECT_THAT(OnOneLine(resent), HasSubstr("<NEWUSERPASS>again<"));
}

TEST_F(OfxProtocol, AChangedOrMissingSavedRequestIsNoticed) {
  Interrupt(Credentials("old-pin"));
  OfxErrorRecovery recovery(m_bid);
  // Loads the bank's recovery record, against which the saved request is then checked.
  ASSERT_TRUE(recovery.Get(RECOVERY_READ_DESC::kByBank));
  EXPECT_EQ(recovery.CheckTransmission(), TransmissionCheck::kUsable);

  OEBuffer saved;
  ASSERT_TRUE(OFXReadErrRecoveryFile(m_bid, "alice", saved));
  std::string text(saved.View());
  EXPECT_THAT(text, Not(HasSubstr("old-pin")));
  // One digit of the card number changes and the length stays the same, so the damage can be
  // noticed only from the content.
  text[text.find("4000000001000003")] = '5';
  ASSERT_TRUE(OFXWriteErrRecoveryData(m_bid, "alice", text));
  EXPECT_EQ(recovery.CheckTransmission(), TransmissionCheck::kDamaged);

  recovery.DeleteTransmission();
  // A request that is gone is told apart from one that was altered.
  EXPECT_EQ(recovery.CheckTransmission(), TransmissionCheck::kUnreadable);
}

}  // namespace
}  // namespace zentor
