// The items that fetch: sign-on, synchronisation, statements and closings, over OFX and RPX.
#include <array>
#include <numeric>
#include <string>

#include <fmt/core.h>
#include <gmock/gmock.h>

#include "app/host/queue/host_statement_items.h"
#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/protocol/rpx/rpx_recv_buff.h"
#include "engine/queue/items/online_q_item_acct_stmt.h"
#include "engine/queue/items/online_q_item_closing.h"
#include "engine/queue/items/online_q_item_data_sync.h"
#include "engine/queue/items/online_q_item_full_stmt.h"
#include "engine/queue/items/online_q_item_signon.h"
#include "engine/session/ol_access_info.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/transactions/bank_statement_closing.h"
#include "engine/store/transactions/cc_statement_closing.h"
#include "engine/store/zeb.h"
#include "tests/engine/queue/queue_fixture.h"
#include "tests/support/statement_file.h"

namespace zentor {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// The helpers that begin with Answer queue an item and feed it an answer they build. Signon and
// TransferSync just build an item. The tests also use such fresh items to read stored state back,
// since a new item can know a cookie or token only from what an earlier answer left behind.
class Downloads : public QueueTest {
 protected:
  // The item gets a pointer to a local, so that pointer is good only while the constructor runs.
  // What the item needs of the credentials has to be taken there.
  std::unique_ptr<OnlineQItemSignon> Signon(std::string_view url, std::string_view user = kUser) const {
    OlAccessInfo credentials;
    credentials.SetUserID(user);
    return std::make_unique<OnlineQItemSignon>(m_bid, 1'700'000'000, url, &credentials,
                                               SERVICE_TYPE::kBanking);
  }

  // The extras go straight after the server date, inside SONRS: "<SESSCOOKIE>first" gives
  // "<DTSERVER>20240105<SESSCOOKIE>first". Code 0 is sent with severity INFO and any other with
  // ERROR. The result is the status of the whole answer, not of the item.
  EBStatus AnswerSignon(int code, const std::string& extras, std::string_view url = "https://a.example",
                        std::string_view user = kUser) {
    Await(Signon(url, user));
    return Answer(Wrapped("SIGNONMSGSRSV1",
                          Wrapped("SONRS", fmt::format("<STATUS><CODE>{}<SEVERITY>{}<MESSAGE>Call us</STATUS>"
                                                       "<DTSERVER>20240105{}",
                                                       code, code == 0 ? "INFO" : "ERROR", extras))));
  }

  // The empty string stands where a mail synchronisation passes its user. A transfer token is thus
  // told apart by its account, a mail token by its user.
  std::unique_ptr<OnlineQItemDataSync> TransferSync(AcctRef account) const {
    return std::make_unique<OnlineQItemDataSync>(OETagID::kIntraSyncRq, m_bid, account, "",
                                                 /*lite_sync=*/false);
  }

  // The item's status. The answer goes on whatever it is.
  EBStatus AnswerSync(const std::string& elements) {
    // The reference is read again after the answer has been processed, so this relies on the
    // receive queue still owning the item then.
    const OnlineQItem& item = Await(TransferSync(m_checking));
    // The answer names account 1001 whatever elements it carries. This is EXPECT and not ASSERT
    // because gtest's ASSERT macros return without a value, which does not compile in a function
    // that returns a status.
    EXPECT_EQ(
        Answer(Wrapped("BANKMSGSRSV1", Wrapped("INTRASYNCRS", elements + BankAccount("1001", "CHECKING")))),
        EBStatus::kOk);
    return item.GetDownloadStatus();
  }

  // The one stored token as an older build reads it: its token and the address that gave it.
  static std::string OlderBuildsToken() {
    ZEB store;
    std::string read;
    // Records are joined without a separator, and even one without token or address adds its
    // space. A comparison with a single pair therefore also proves that the walk met a single
    // record.
    for (const StoredRecord& record : store.Walk(RecordType::kSyncToken)) {
      std::string token;
      std::string address;
      for (const TagItem& item : record.Items()) {
        if (item.Is(1)) item.Read(token);
        if (item.Is(3)) item.Read(address);
      }
      read += fmt::format("{} {}", token, address);
    }
    return read;
  }

  // Reads through a new item, so the result comes from the store and not from an item that saw the
  // answer. RestoreToken has to run before the getters, which the conditional ensures. A token 0
  // with its refresh flag set reads "0 refresh".
  std::string StoredToken(AcctRef account) const {
    const auto item = TransferSync(account);
    return item->RestoreToken() ? item->GetToken().Str() + (item->GetRefreshFlag() ? " refresh" : "")
                                : "none";
  }
};

TEST_F(Downloads, ClientUIdFoldsTheDigestOfUserBankAndInstallation) {
  std::array<uint8_t, 16> random;
  // Fills the bytes with 0 to 15, all different, so that taking them in another order would change
  // the digest.
  std::iota(random.begin(), random.end(), 0);
  EXPECT_EQ(ComputeClientUId("alice", BID{9500}, random), "da83eaeef243b5f9d488348d44ed75f9");
  EXPECT_EQ(ComputeClientUId("abc", BID{1}, std::array<uint8_t, 16>{}), "256323f0df3385014425cc1c7f5786f4");
  EXPECT_EQ(ComputeClientUId("", BID{9500}, random), "");
}

// A bank that gives its cookie once wants it in the rest of the command; in a later one it may drop it.
TEST_F(Downloads, SessionCookieIsKeptForItsURLUntilTheBankDropsItInALaterCommand) {
  // Two answers within one command: the later cookie replaces the earlier one, and it is given out
  // for the URL it came with and not for another host.
  ASSERT_EQ(AnswerSignon(0, "<SESSCOOKIE>first"), EBStatus::kOk);
  ASSERT_EQ(AnswerSignon(0, "<SESSCOOKIE>second"), EBStatus::kOk);
  EXPECT_THAT(Signon("https://a.example")->GetSessCookie(), testing::Pointee(OEString("second")));
  EXPECT_EQ(Signon("https://b.example")->GetSessCookie(), nullptr);

  // An answer without a cookie in the same command changes nothing, so "second" must still be
  // there.
  ASSERT_EQ(AnswerSignon(0, ""), EBStatus::kOk);
  EXPECT_THAT(Signon("https://a.example")->GetSessCookie(), testing::Pointee(OEString("second")));

  // Stands for the start of a later command. The call by itself leaves the stored cookie usable;
  // it is the next answer without a cookie that removes it. Both steps are needed to get the
  // nullptr below.
  OnlineQItemSignon::ForgetGivenSessionCookies();
  ASSERT_EQ(AnswerSignon(0, ""), EBStatus::kOk);
  EXPECT_EQ(Signon("https://a.example")->GetSessCookie(), nullptr);
}

// The two URLs have one CRC-32, and so one record id. Within the command and in later ones alike.
TEST_F(Downloads, SessionCookieGoesOnlyToTheURLAndUserThatItCameFrom) {
  constexpr std::string_view kBank = "https://a.example/plumless";
  constexpr std::string_view kLookAlike = "https://a.example/buckeroo";
  // Three of the four pairings of URL and user get a cookie. The fourth, bob at the look-alike,
  // gets none and must read nullptr, although bob and that URL each have a cookie in another
  // pairing.
  ASSERT_EQ(AnswerSignon(0, "<SESSCOOKIE>alices", kBank, "alice"), EBStatus::kOk);
  ASSERT_EQ(AnswerSignon(0, "<SESSCOOKIE>bobs", kBank, "bob"), EBStatus::kOk);
  ASSERT_EQ(AnswerSignon(0, "<SESSCOOKIE>forged", kLookAlike, "alice"), EBStatus::kOk);
  // The pass for the same command has to come first, because forgetting is not undone. No sign-on
  // is answered in between, so both passes must find the same cookies.
  for (const bool later_command : {false, true}) {
    SCOPED_TRACE(later_command ? "later command" : "same command");
    if (later_command) OnlineQItemSignon::ForgetGivenSessionCookies();
    EXPECT_THAT(Signon(kBank, "alice")->GetSessCookie(), testing::Pointee(OEString("alices")));
    EXPECT_THAT(Signon(kBank, "bob")->GetSessCookie(), testing::Pointee(OEString("bobs")));
    EXPECT_THAT(Signon(kLookAlike, "alice")->GetSessCookie(), testing::Pointee(OEString("forged")));
    EXPECT_EQ(Signon(kLookAlike, "bob")->GetSessCookie(), nullptr);
    EXPECT_EQ(Signon(kBank, "carol")->GetSessCookie(), nullptr);
  }
}

// A refused sign-on fails the whole answer, so Answer itself returns the error. A failure of one
// download leaves Answer at kOk and shows in the item's own status instead.
TEST_F(Downloads, RefusedSignonIsReportedInTheBanksWords) {
  EXPECT_EQ(AnswerSignon(15500, ""), EBStatus::kSignonInvalid);
  EXPECT_THAT(Reported(SummaryCategory::kErrors),
              testing::AllOf(HasSubstr("Harbor Bank"), HasSubstr("Call us")));
}

// The second token replaces the first, while -1 is taken as the bank's rejection and not as a
// token to store: 18 stays. Savings was never answered and has none.
TEST_F(Downloads, TokenIsKeptForEachAccountAndSurvivesARejection) {
  EXPECT_EQ(AnswerSync("<TOKEN>17"), EBStatus::kOk);
  EXPECT_EQ(AnswerSync("<TOKEN>18"), EBStatus::kOk);
  EXPECT_EQ(AnswerSync("<TOKEN>-1"), EBStatus::kSyncTokenRejected);
  EXPECT_EQ(StoredToken(m_checking), "18");
  EXPECT_EQ(StoredToken(m_savings), "none");
}

// A token names a place in the history of the server that gave it, which another server numbers on its own:
// it goes to the address that answered with it alone, and each address keeps its own for when the bank comes
// back there. One of an older build names none, and goes anywhere.
TEST_F(Downloads, TokenGoesOnlyToTheAddressThatGaveIt) {
  constexpr std::string_view kFirst = "https://a.example/ofx";
  constexpr std::string_view kSecond = "https://a.example/ofx2";
  constexpr std::string_view kThird = "https://b.example/ofx";
  const auto answered_by = [this](std::string_view url, std::string_view token) {
    // The address is shared state that outlives the call, and it is what the token gets filed
    // under. It is cleared again after the answer; otherwise later answers would be credited to
    // this server.
    EBCache::SetAddressContextForProcessingOFX(url);
    EXPECT_EQ(AnswerSync(fmt::format("<TOKEN>{}", token)), EBStatus::kOk);
    EBCache::SetAddressContextForProcessingOFX({});
  };
  // Names the server before restoring, since RestoreToken picks the token by the address that the
  // item is going to.
  const auto token_for = [this](std::string_view url) {
    const auto item = TransferSync(m_checking);
    item->SetServerAddress(url);
    return item->RestoreToken() ? item->GetToken().Str() : "none";
  };
  answered_by(kFirst, "17");
  EXPECT_EQ(token_for(kFirst), "17");
  EXPECT_EQ(token_for(kSecond), "none");
  answered_by(kSecond, "3");
  EXPECT_EQ(token_for(kFirst), "17");
  EXPECT_EQ(token_for(kSecond), "3");
  EXPECT_EQ(token_for(kThird), "none");
  answered_by(kFirst, "19");
  answered_by(kThird, "5");
  EXPECT_EQ(token_for(kFirst), "19");
  EXPECT_EQ(token_for(kSecond), "3");
  EXPECT_EQ(token_for(kThird), "5");
  // An older build reads the token of the address that answered last, and passes over the others.
  EXPECT_EQ(OlderBuildsToken(), "5 " + std::string(kThird));

  // An answer processed without an address leaves a token like an older build's. It takes the
  // place of those kept by address: the first server had 19 and the second 3, and both now get 18.
  answered_by({}, "18");
  EXPECT_EQ(token_for(kFirst), "18");
  EXPECT_EQ(token_for(kSecond), "18");
}

// A store may hold one token of the bank's mail, under the key of no user, which only the bank's first user
// went on from. Each user now keeps their own, and the first user starts from that one.
TEST_F(Downloads, MailTokenIsKeptForEachUserAndAStoresTokenOfTheBankIsTheFirstUsers) {
  const auto mail_sync = [this](std::string_view user) {
    return std::make_unique<OnlineQItemDataSync>(OETagID::kMailSyncRq, m_bid, kNoAccount, user,
                                                 /*lite_sync=*/false);
  };
  const auto token_of = [&](std::string_view user) {
    const auto item = mail_sync(user);
    return item->RestoreToken() ? item->GetToken().Str() : "none";
  };
  const auto answer = [&](std::string_view user, std::string_view token) {
    Await(mail_sync(user));
    EXPECT_EQ(Answer(Wrapped("EMAILMSGSRSV1", Wrapped("MAILSYNCRS", fmt::format("<TOKEN>{}", token)))),
              EBStatus::kOk);
  };
  constexpr std::string_view kOtherUser = "987654321";
  // Answering for no user plants the bank's one shared token. The first user starts from 42, and
  // the other user must find nothing rather than go on from a place that was not theirs.
  answer("", "42");
  EXPECT_EQ(token_of(kUser), "42");
  EXPECT_EQ(token_of(kOtherUser), "none");

  // The other user answers first, so the shared 42 is still the first user's when 7 is stored.
  // Once the first user has 43 of their own, it wins over the shared token.
  answer(kOtherUser, "7");
  answer(kUser, "43");
  EXPECT_EQ(token_of(kUser), "43");
  EXPECT_EQ(token_of(kOtherUser), "7");
}

TEST_F(Downloads, LostSyncAsksForARefreshAndIsReportedOnce) {
  // Whether the error was shown is remembered outside the single item, so an earlier test could
  // have used up the one report. Without the reset the count below could be 0.
  OnlineQItemDataSync::ResetSyncErrorShown();
  EXPECT_EQ(AnswerSync("<TOKEN>17<LOSTSYNC>Y"), EBStatus::kLostSyncOnRefresh);
  EXPECT_EQ(AnswerSync("<TOKEN>17<LOSTSYNC>Y"), EBStatus::kLostSyncOnRefresh);
  // The 17 that came with the lost synchronisation is not kept. The stored token goes back to 0
  // with the refresh flag, so the next request starts over.
  EXPECT_EQ(StoredToken(m_checking), "0 refresh");
  m_recv.BuildSummary(kSession, m_summary);
  EXPECT_EQ(m_summary.Errors().GetCount(), 1);
}

// The sessions of a run share the receive queue, and what the first one's answer left unanswered waits there.
TEST_F(Downloads, AnAnswerGoesToTheItemsOfItsOwnSession) {
  constexpr uint16_t kSecond = 2;
  const auto payee_sync = [this] {
    return std::make_unique<OnlineQItemDataSync>(OETagID::kPayeeSyncRq, m_bid, kNoAccount, "",
                                                 /*lite_sync=*/false);
  };
  OnlineQItem& first_signon = Await(Signon("https://a.example"));
  OnlineQItem& first_sync = Await(payee_sync());
  // This queue is handed over empty and brings just its session. The second session's items are
  // added to the receive queue directly, so their handles must be set by hand.
  SendQ second(m_bid);
  second.SetSessionHandle(kSecond);
  m_recv << second;
  OnlineQItem* second_signon = m_recv.Add(Signon("https://a.example"));
  OnlineQItem* second_sync = m_recv.Add(payee_sync());
  second_signon->SetSessionHandle(kSecond);
  second_sync->SetSessionHandle(kSecond);

  const auto signon = [](int code) {
    return Wrapped("SIGNONMSGSRSV1",
                   Wrapped("SONRS", fmt::format("<STATUS><CODE>{}<SEVERITY>{}</STATUS><DTSERVER>20240105",
                                                code, code == 0 ? "INFO" : "ERROR")));
  };
  // The first session's sign-on and payee synchronisation are of the same kinds and were queued
  // earlier. Matching by kind and position alone would give them this answer.
  EXPECT_EQ(Answer(signon(0) + Wrapped("BILLPAYMSGSRSV1", Wrapped("PAYEESYNCRS", "<TOKEN>42"))),
            EBStatus::kOk);
  EXPECT_TRUE(second_signon->IsProcessed());
  EXPECT_TRUE(second_sync->IsProcessed());
  EXPECT_FALSE(first_signon.IsProcessed());
  EXPECT_FALSE(first_sync.IsProcessed());

  // The second session's first sign-on is already processed, so a new one is queued to take the
  // refusal. The error must then turn up in the summary built for that session.
  m_recv.Add(Signon("https://a.example"))->SetSessionHandle(kSecond);
  EXPECT_EQ(Answer(signon(15500)), EBStatus::kSignonInvalid);
  EXPECT_FALSE(first_signon.IsProcessed());
  OnlineSummary second_summary;
  m_recv.BuildSummary(kSecond, second_summary);
  EXPECT_EQ(second_summary.Errors().GetCount(), 1);
}

TEST_F(Downloads, StatementThatIsNotStoredIsReportedAsAnError) {
  const auto statement = [](std::string_view currency, std::string_view number, std::string_view list = {}) {
    return Wrapped("STMTRS", fmt::format("<CURDEF>{}{}{}", currency, BankAccount(number, "CHECKING"), list));
  };
  // One transaction more than the 32767 that the error message names, so this is the smallest list
  // that is refused.
  const std::string too_long =
      Wrapped("BANKTRANLIST", "<DTSTART>20240101<DTEND>20241231" + Purchases(32'768));
  // The cases are an answer with no statement in it, a currency other than USD, an account number
  // that was not asked for, too many transactions, and a transaction without its amount.
  const std::pair<std::string, EBStatus> cases[] = {
      {"", EBStatus::kUnexpectedResponse},
      {statement("EUR", "1001"), EBStatus::kUnsupportedCurrency},
      {statement("USD", "9999"), EBStatus::kAnswerForAnotherAccount},
      {statement("USD", "1001", too_long), EBStatus::kStatementTooLong},
      {statement(
           "USD", "1001",
           Wrapped("BANKTRANLIST", "<DTSTART>20240101<DTEND>20241231" +
                                       Wrapped("STMTTRN", "<TRNTYPE>DEBIT<DTPOSTED>20240105<FITID>N1"))),
       EBStatus::kMissingElements},
  };
  // Only the item's own answer is wrong each time, so the rest of the answer is still read.
  for (const auto& [inner, status] : cases) {
    // Each round queues a new item and answers with its transaction id, which ties the answer to
    // that item. The status is then read from the item, because Answer still reports kOk.
    OnlineQItem& item = Await(TheAppClass().NewOnlineQItemAcctStmt(m_checking));
    EXPECT_EQ(Answer(Wrapped("BANKMSGSRSV1", Transaction("STMTTRNRS", item.GetTransUID(), 0, inner))),
              EBStatus::kOk);
    EXPECT_EQ(item.GetDownloadStatus(), status);
  }
  EXPECT_THAT(Reported(SummaryCategory::kStatements), IsEmpty());
  EXPECT_EQ(m_summary.Errors().GetCount(), 5);
  EXPECT_THAT(Reported(SummaryCategory::kErrors), HasSubstr("more transactions than the 32767"));
  EXPECT_THAT(Reported(SummaryCategory::kErrors), HasSubstr("lacks its <TRNAMT>"));
  // No case may leave a trace: even the statement that fails on a single transaction must not
  // create the account's stored information.
  EXPECT_FALSE(ZEBBank().GetAcctInfo(m_checking));
}

// The balance stored before stays, and the user hears why.
TEST_F(Downloads, ABalanceWithoutAReadableAmountIsToldAndTheStoredOneKept) {
  // The readable amount has to come first. It stores 12.50 as 1250 cents, and the three cases
  // after it must leave exactly that value in place.
  const std::pair<std::string, std::string> cases[] = {
      {"<BALAMT>12.50", ""},
      {"<BALAMT>x", "the balance \"x\" cannot be read"},
      {"<BALAMT>", "a balance without its amount"},
      {"", "a balance without its amount"},
  };
  for (const auto& [amount, told] : cases) {
    OnlineQItem& item = Await(TheAppClass().NewOnlineQItemAcctStmt(m_checking));
    const std::string statement = Wrapped("STMTRS", "<CURDEF>USD" + BankAccount("1001", "CHECKING") +
                                                        Wrapped("LEDGERBAL", amount + "<DTASOF>20240105"));
    ASSERT_EQ(Answer(Wrapped("BANKMSGSRSV1", Transaction("STMTTRNRS", item.GetTransUID(), 0, statement))),
              EBStatus::kOk);
    EXPECT_EQ(ZEBBank().GetAcctInfo(m_checking).value().ledger_balance, 1250) << amount;
    const std::string notices = Reported(SummaryCategory::kNotices);
    if (told.empty()) {
      EXPECT_THAT(notices, Not(HasSubstr("balance"))) << amount;
    } else {
      EXPECT_THAT(notices, HasSubstr(told)) << amount;
    }
    // The last two rounds expect the same words, so a notice left over from one could pass for the
    // other's.
    m_summary = {};
  }
}

TEST_F(Downloads, EachAccountKeepsItsOwnLatestClosing) {
  const auto closings = [](std::string_view number, std::string_view type, std::string_view list) {
    return Transaction("STMTENDTRNRS", "0", 0,
                       Wrapped("STMTENDRS", BankAccount(number, type) + std::string(list)));
  };
  const auto closing = [](std::string_view id, std::string_view date) {
    return Wrapped("CLOSING", fmt::format("<FITID>{}<DTCLOSE>{}<BALCLOSE>1", id, date));
  };
  // No item waits for these closings, and they are stored all the same. For checking, "a" of March
  // loses to May; "b" and "c" share 20240501, and the first of them is kept. Savings keeps "s",
  // although it is older than all of checking's.
  ASSERT_EQ(Answer(Wrapped("BANKMSGSRSV1", closings("1001", "CHECKING",
                                                    closing("a", "20240301") + closing("b", "20240501") +
                                                        closing("c", "20240501")) +
                                               closings("2002", "SAVINGS", closing("s", "20240101")))),
            EBStatus::kOk);

  ZEBBank store;
  for (const auto& [account, id] : {std::pair(m_checking, "b"), std::pair(m_savings, "s")}) {
    BankStatementClosing stored(account);
    ASSERT_TRUE(stored.Restore(store));
    EXPECT_EQ(stored.GetFITId(), id);
  }
}

// Savings is set up, so its closing could be stored if it came unasked. Here it carries the
// transaction id of the request for checking, and that mismatch makes it an error naming both
// numbers.
TEST_F(Downloads, ClosingForAnotherAccountIsStoredInNeither) {
  OnlineQItem& item = Await(TheAppClass().NewOnlineQItemClosing(m_checking));
  const std::string savings =
      Wrapped("STMTENDRS",
              BankAccount("2002", "SAVINGS") + Wrapped("CLOSING", "<FITID>s<DTCLOSE>20240101<BALCLOSE>1"));
  EXPECT_EQ(Answer(Wrapped("BANKMSGSRSV1", Transaction("STMTENDTRNRS", item.GetTransUID(), 0, savings))),
            EBStatus::kOk);

  EXPECT_EQ(item.GetDownloadStatus(), EBStatus::kAnswerForAnotherAccount);
  ZEBBank store;
  EXPECT_FALSE(BankStatementClosing(m_checking).Restore(store));
  EXPECT_FALSE(BankStatementClosing(m_savings).Restore(store));
  EXPECT_THAT(Reported(SummaryCategory::kErrors), AllOf(HasSubstr("1001"), HasSubstr("2002")));
}

TEST_F(Downloads, CardClosingForAnotherAccountIsStoredInNeither) {
  // The second card is set up so that 4004 belongs to a known account. The closing is then refused
  // for answering the wrong request, and the test can check that this card got nothing either.
  const AcctRef other_card = AddAccount(EBAccountType::kCreditCard, "4004");
  OnlineQItem& item = Await(TheAppClass().NewOnlineQItemClosing(m_card));
  const std::string other =
      Wrapped("CCSTMTENDRS", Wrapped("CCACCTFROM", "<ACCTID>4004") +
                                 Wrapped("CCCLOSING", "<FITID>c<DTCLOSE>20240101<BALCLOSE>-1"));
  EXPECT_EQ(
      Answer(Wrapped("CREDITCARDMSGSRSV1", Transaction("CCSTMTENDTRNRS", item.GetTransUID(), 0, other))),
      EBStatus::kOk);

  EXPECT_EQ(item.GetDownloadStatus(), EBStatus::kAnswerForAnotherAccount);
  ZEBBank store;
  EXPECT_FALSE(CCStatementClosing(m_card).Restore(store));
  EXPECT_FALSE(CCStatementClosing(other_card).Restore(store));
  EXPECT_THAT(Reported(SummaryCategory::kErrors), AllOf(HasSubstr("3003"), HasSubstr("4004")));
}

TEST_F(Downloads, FullStatementHandsItsDownloadsToTheReceiveQueue) {
  OnlineQItem& all = *m_send.Add(std::make_unique<Unlisted<OnlineQItemFullStmt>>("Harbor Bank"));
  EXPECT_EQ(all.NumMsgIDs(), 4);  // Statement and closing, of bank accounts and of the card.
  // The session is set on the one item before the hand-over, and the downloads made from it must
  // carry it on.
  all.SetSessionHandle(kSession);
  all.FileAdded(true);
  m_recv << m_send;

  EXPECT_TRUE(m_send.IsEmpty());
  // Six fits a statement and a closing for each of checking, savings and the card. It is an ASSERT
  // because the loop below would pass on an empty queue without checking anything.
  ASSERT_EQ(m_recv.NumItems(), 6);
  for (const auto& item : m_recv) EXPECT_TRUE(item->MatchesSession(kSession));
}

// Builds RPX answers from fixed-width records: a header, its details and a trailer make up one
// statement, and several statements may follow one another in one response. A value wider than its
// field is not cut but shifts everything after it, so the arguments must fit.
class RpxDownloads : public QueueTest {
 protected:
  RpxDownloads() : QueueTest(OEVarnRPXFlag::kRpx) {}

  static std::string Header(std::string_view type, std::string_view number, char status) {
    return fmt::format("SH{}{}{:<22}{}\r\n", type, kRouting, number, status);
  }
  // The sequence number takes five digits and the amount eight, in cents: Detail(2, 'D', 1234) has
  // 00002 and 00001234. Amounts are passed without a sign, since the direction carries it: 'D' is
  // read back as -12.34, while 'C' with 50 gives 0.50.
  static std::string Detail(int sequence, char direction, int cents) {
    return fmt::format("SD{:05}1240105240106{}00000000{:08}{:<32}{:<65}{:<6}\r\n", sequence, direction, cents,
                       "Shop", "", "");
  }
  // Here the number comes before the type, the reverse of the header. The two signed amounts are
  // the ledger balance, 5000 cents, and the available balance, 700 cents.
  static std::string Trailer(std::string_view type, std::string_view number) {
    return fmt::format("ST{:<22}+000005000+000000700240106{}\r\n", number, type);
  }

  void Process(const std::string& records) {
    RpxRecvBuff reader(AsBytes(records));
    EXPECT_EQ(m_recv.ProcessResponse(reader), EBStatus::kOk);
  }

  static std::vector<std::string> Amounts(AcctRef account) {
    std::vector<std::string> amounts;
    for (const ListedTransaction& each : HostAccounts::Transactions(account)) {
      amounts.push_back(each.amount.ToString());
    }
    return amounts;
  }
};

// The next download starts in the gap, so that what was passed over is not lost.
TEST_F(RpxDownloads, StatementsKeepBalancesAndTheLastSequenceNumberBeforeAGap) {
  Await(TheAppClass().NewOnlineQItemAcctStmt(m_checking));
  Await(TheAppClass().NewOnlineQItemAcctStmt(m_card));
  // Checking gets sequence numbers 2, 1 and 4. All three transactions are stored, but the number
  // kept is 2: the order does not matter, the missing 3 does.
  Process(Header("01", "1001", 'N') + Detail(2, 'D', 1234) + Detail(1, 'C', 50) + Detail(4, 'D', 7) +
          Trailer("01", "1001") + Header("03", "3003", 'A') + Detail(1, 'D', 1234) + Trailer("03", "3003"));

  EXPECT_THAT(Amounts(m_checking), testing::UnorderedElementsAre("-12.34", "0.50", "-0.07"));
  EXPECT_THAT(Amounts(m_card), testing::SizeIs(1));
  ZEBBank store;
  EXPECT_EQ(store.GetAcctInfo(m_checking).value().sequence_number, 2);
  EXPECT_EQ(store.GetAcctInfo(m_checking).value().ledger_balance, 5000);
  // The trailers carry the same balances for both accounts, yet a card's ledger balance is stored
  // with its sign turned, as money owed. Its available balance keeps its sign.
  EXPECT_EQ(store.GetAcctInfo(m_card).value().ledger_balance, -5000);
  EXPECT_EQ(store.GetAcctInfo(m_card).value().available_balance, 700);
  EXPECT_THAT(Reported(SummaryCategory::kErrors), IsEmpty());
}

TEST_F(RpxDownloads, UnrequestedStatementIsStoredOnlyForAnAccountThatIsSetUp) {
  // Nothing was requested, so the accounts are found by the numbers in the headers alone. The
  // unknown 7777 comes first to show that its error does not stop the savings statement behind it
  // from being stored.
  Process(Header("01", "7777", 'A') + Detail(1, 'D', 1) + Trailer("01", "7777") + Header("02", "2002", 'A') +
          Detail(1, 'C', 200) + Trailer("02", "2002"));

  EXPECT_THAT(Amounts(m_savings), testing::ElementsAre("2.00"));
  EXPECT_THAT(Amounts(m_checking), IsEmpty());
  EXPECT_THAT(Reported(SummaryCategory::kErrors), HasSubstr("7777"));
}

}  // namespace
}  // namespace zentor
