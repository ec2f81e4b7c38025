// Payments and transfers: their stored histories, and what they take from a bank's answers.
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "app/host/payments/host_instructions.h"
#include "engine/protocol/rpx/rpx_records.h"
#include "engine/queue/instructions/stored_payments.h"
#include "engine/queue/payees/payee_file.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "platform/ofx/objects/oe_payments.h"
#include "platform/ofx/objects/oe_transfers.h"
#include "tests/engine/queue/queue_fixture.h"

namespace zentor {
namespace {

using Event = INSTRUCTION_EVENT_TYPE;
using State = INSTRUCTION_STATE;
using testing::ElementsAre;

constexpr TimeValue kSomeTime = 1'741'003'200;  // Monday 3 March 2025, noon in UTC.

OEPrecisionInteger Dollars(int amount) {
  return {amount, 0};
}

// Fixes today at 3 March 2025, because lateness and transfer states are judged against it. The
// helpers build histories step by step: Unsent stores a payment, Accept adds the sending and the
// bank's consent, and Modify puts a user's change on top.
class Instructions : public QueueTest {
 protected:
  Instructions() { SetToday(2025, 3, 3); }

  BpPayee StorePayee(std::string_view name, std::string_view list_id = "", std::string_view payee_id = "") {
    BpPayee payee;
    payee.SetName(name);
    // The name serves as the account too, so payees with different names also differ in their
    // account with the payee.
    payee.SetAccount(name);
    payee.SetPayeeListID(m_bid, kUser, list_id);
    payee.SetPayeeID(m_bid, kUser, payee_id);
    EXPECT_TRUE(AddPayee(payee));
    return payee;
  }

  HostPayment Unsent(int amount = 10) {
    HostPayment payment;
    payment.SetAccountFrom(m_checking);
    payment.LoadPayeeInfo(m_payee.GetClientUID());
    payment.SetAmount(Dollars(amount));
    payment.SetDueDate({2025, 3, 14});
    // Storing gives the payment its register id, by which the tests load it again.
    EXPECT_TRUE(payment.Store());
    return payment;
  }

  static void Accept(HostPayment& payment) {
    EXPECT_TRUE(payment.Record(State::kSent, kSomeTime));
    // Set between the two records, so that the received event is the one that carries the bank's
    // consent.
    payment.SetCurrentRsStatus(EBStatus::kOk);
    EXPECT_TRUE(payment.Record(State::kReceived, kSomeTime));
  }

  RegisterID Accepted(std::string_view server_id, const OEDateTime& due = {2025, 3, 14}) {
    HostPayment payment = Unsent();
    // Set before Accept, since an event takes in the values the payment has when it is recorded.
    // The result is a history of three events: stored, sent and received.
    payment.SetServerID(server_id);
    payment.SetDueDate(due);
    Accept(payment);
    return payment.GetTxRegisterIDFrom();
  }

  void Modify(RegisterID id, Event event, int amount = 0) {
    OEPrecisionInteger value = Dollars(amount);
    EXPECT_TRUE(m_store.Modify(id, event, value));
  }

  std::vector<uint8_t> History(RegisterID id) {
    // The key is the register id as ten upper-case hex digits, so 0x80000001 is looked up as
    // 0080000001.
    return m_store.Load({RecordType::kPayment, kAnyId, fmt::format("{:010X}", id)}).value().body;
  }

  // Initialised after the QueueTest base, whose bank id StorePayee needs, and before any test body
  // calls Unsent.
  const BpPayee m_payee = StorePayee("Gas Co", "L1");
  ZEBBillPay m_store;
};

TEST_F(Instructions, AnEventHoldsOnlyWhatChanged) {
  HostPayment payment = Unsent();
  ASSERT_TRUE(payment.Record(State::kSent, kSomeTime));

  const std::vector<uint8_t> history = History(payment.GetTxRegisterIDFrom());
  std::vector<uint16_t> tags;
  for (const TagItem& event : TagItems(history)) {
    EXPECT_EQ(event.Tag(), 50);
    // Cleared for each event, so after the loop only the tags of the last one, the sending, are
    // left to compare.
    tags.clear();
    for (const TagItem& item : event.Nested()) tags.push_back(item.Tag());
  }
  EXPECT_THAT(tags, ElementsAre(100, 102, 115, 110));
  // The short event is enough, because loading lays each event over the ones before it.
  EXPECT_EQ(HostPayment::Load(payment.GetTxRegisterIDFrom())->GetSendDate().GetTimeT(), kSomeTime);
}

TEST_F(Instructions, CompressionKeepsTheLatestAndTheLastAcknowledgedState) {
  const RegisterID id = Accepted("P1");
  // Accepted leaves 3 events, and the five amounts from 20 to 60 add 3 each: the change, the
  // sending and the receipt. The change to 70 and its sending make 20 in all.
  for (int amount = 20; amount <= 60; amount += 10) {
    Modify(id, Event::kUserChange, amount);
    const std::unique_ptr<HostPayment> payment = HostPayment::Load(id);
    // The memo is given once, in the middle of the history. When its event is dropped, the value
    // has to move into one that stays, or the snapshots below would differ.
    if (amount == 30) payment->SetMemo("Set once, in an event that goes");
    Accept(*payment);
  }
  Modify(id, Event::kUserChange, 70);
  ASSERT_TRUE(HostPayment::Load(id)->Record(State::kSent, kSomeTime));

  const std::vector<uint8_t> whole = History(id);
  const std::unique_ptr<HostPayment> latest = HostPayment::Load(id);
  TagBuff compressed;
  ASSERT_TRUE(latest->CompressEvents(TagItems(whole), compressed, whole.size()));
  EXPECT_EQ(latest->GetEventCount(compressed.Items()), 6U);  // Of 20: three adds, and three of the changes.

  const auto snapshot = [](TagItems history, bool acknowledged) {
    HostPayment payment;
    // The last acknowledged state is found by its own index in each history, as compression shifts
    // the positions.
    const size_t index = acknowledged ? payment.GetLastAckEvent(history).value() : HostPayment::kAllEvents;
    // Starts from a cleared payment, so that nothing but the events themselves can supply a value.
    EXPECT_TRUE(payment.GetEvent(history, index, HostPayment::Start::kCleared));
    TagBuff event;
    payment.WriteToTagBuff(event, nullptr);
    return std::vector(event.Bytes().begin(), event.Bytes().end());
  };
  for (const bool acknowledged : {false, true}) {
    EXPECT_EQ(snapshot(compressed.Items(), acknowledged), snapshot(TagItems(whole), acknowledged));
  }
}

TEST_F(Instructions, AHistoryStaysWithinTheStoresLimit) {
  HostPayment payment = Unsent();
  // 200 memos of more than 240 characters would come to over 48,000 bytes if each event were kept.
  // Store has to compress along the way without losing the newest memo.
  for (int i = 0; i < 200; ++i) {
    payment.SetMemo(std::string(240, 'x') + std::to_string(i));
    ASSERT_TRUE(payment.Store());
  }
  EXPECT_LE(History(payment.GetTxRegisterIDFrom()).size(), m_store.GetMaxStorageRecordSize());
  EXPECT_EQ(HostPayment::Load(payment.GetTxRegisterIDFrom())->GetMemo(), payment.GetMemo());
}

TEST_F(Instructions, ModifyWithNothingAcknowledgedLosesNothing) {
  const RegisterID id = Unsent().GetTxRegisterIDFrom();
  // kNone takes a payment back to what the bank last acknowledged. Here there is no such state, so
  // the payment has to stay as it is instead of being emptied.
  Modify(id, Event::kNone);
  Modify(id, Event::kUserChange, 25);

  const std::unique_ptr<HostPayment> payment = HostPayment::Load(id);
  // A change to a payment that was never sent goes into its first event, since the bank has seen
  // nothing that would need changing.
  EXPECT_EQ(m_store.GetEventCount(id), 1U);
  EXPECT_EQ(payment->GetTxRegisterIDFrom(), id);
  EXPECT_EQ(payment->GetAccountFrom(), m_checking);
  EXPECT_EQ(payment->GetPayeeName(), "Gas Co");
  EXPECT_EQ(payment->GetAmount(), Dollars(25));
}

TEST_F(Instructions, LookupsFindNothingByAnIdThatIsNone) {
  // A payment with no ids at all, which a lookup by an empty id or by zero could wrongly hit.
  Unsent();
  HostPayment ofx = Unsent();
  // Starts with digits on purpose. Read as a number it would give 42, which must neither be found
  // as an RPX id nor raise the highest id above 7.
  ofx.SetTransUID("42abcdef");
  HostPayment rpx = Unsent();
  rpx.SetRPXTransUID(7);
  ASSERT_TRUE(ofx.Store() && rpx.Store());

  HostPayment found;
  EXPECT_EQ(found.LoadAnswered(m_store, "", "", /*is_news=*/false).match,
            ZEBOnlineInstruction::Match::kForeign);
  EXPECT_FALSE(found.LoadPaymentByTransUID(""));
  EXPECT_FALSE(m_store.GetByTxId(0, found));
  EXPECT_FALSE(m_store.GetByTxId(42, found));
  EXPECT_EQ(m_store.FindHighestIds(), 7);
  EXPECT_EQ(GetPayeeIdByRpxTxId(7), m_payee.GetClientUID());
  EXPECT_EQ(GetPayeeIdByRpxTxId(0), 0);
}

// One payment waits under its TRNUID, one the user made of other terms is accepted as P1 (one of the same
// terms would be its twin), and a news copy holds P9.
TEST_F(Instructions, AnAnswerFindsItsRecordByItsTrnuidThenByItsServerIdAndOnlyNewsMakesOne) {
  using Match = ZEBOnlineInstruction::Match;
  HostPayment waiting = Unsent();
  waiting.SetTransUID("T-WAIT");
  ASSERT_TRUE(waiting.Record(State::kSent, kSomeTime));
  HostPayment made = Unsent(20);
  // The creation date marks this one as made by the user. The copy below gets none, and the table
  // shows the difference: P1 clashes with the waiting payment, while P9 leads to the copy.
  made.SetCreationDate({2025, 3, 1});
  made.SetServerID("P1");
  Accept(made);
  HostPayment copy = Unsent();
  copy.SetServerID("P9");
  Accept(copy);

  // The TRNUID is tried first, in any case of letters, and wins unless the server id belongs to
  // another record. A TRNUID that is not known here is foreign, even with a known server id,
  // unless the answer is news. With a TRNUID of zero, padded or not, the server id decides, and
  // only news may then make a new record.
  const struct {
    std::string_view trans_uid;
    std::string_view server_id;
    bool is_news;
    Match match;
    RegisterID id;
  } cases[] = {
      {"T-WAIT", "P5", false, Match::kOwn, waiting.GetTxRegisterIDFrom()},
      {"t-wait", "", false, Match::kOwn, waiting.GetTxRegisterIDFrom()},
      {"T-WAIT", "P1", false, Match::kClash, waiting.GetTxRegisterIDFrom()},
      {"T-WAIT", "P9", false, Match::kByServerID, copy.GetTxRegisterIDFrom()},
      {"T-OTHER", "P1", false, Match::kForeign, kNoRegisterID},
      {"T-OTHER", "P1", true, Match::kByServerID, made.GetTxRegisterIDFrom()},
      {"0", "P1", false, Match::kByServerID, made.GetTxRegisterIDFrom()},
      {"0", "P7", true, Match::kNew, kNoRegisterID},
      {"0", "P7", false, Match::kForeign, kNoRegisterID},
      {"    0", "", true, Match::kNew, kNoRegisterID},
  };
  for (const auto& answer : cases) {
    SCOPED_TRACE(fmt::format("{} {} {}", answer.trans_uid, answer.server_id, answer.is_news));
    const ZEBOnlineInstruction::Found found =
        HostPayment().FindAnswered(m_store, answer.trans_uid, answer.server_id, answer.is_news);
    EXPECT_EQ(found.match, answer.match);
    // Rows without an id check the match alone.
    if (answer.id != kNoRegisterID) {
      EXPECT_EQ(found.id, answer.id);
    }
  }
  // Once it has its server id, an answer that gives it another is a clash.
  waiting.SetServerID("P5");
  Accept(waiting);
  // Sent a second time under the same TRNUID, so the payment waits again but now has P5 as its
  // server id. P6 then contradicts it, where the first row of the table could still supply a
  // missing id.
  waiting.SetTransUID("T-WAIT");
  ASSERT_TRUE(waiting.Record(State::kSent, kSomeTime));
  EXPECT_EQ(HostPayment().FindAnswered(m_store, "T-WAIT", "P6", false).match, Match::kClash);
}

// A payment of an account that is not set up here keeps whose session reported it, not as plain text, and
// only that user's answers at that bank find it by its server id.
TEST_F(Instructions, APaymentOfAnAccountNotSetUpHereIsOnlyItsReportersAtItsBank) {
  using Match = ZEBOnlineInstruction::Match;
  // The context is static and outlives the test, which is why the last line sets it back to no
  // bank and no user.
  const auto answer_as = [](BID bank, std::string_view user) {
    EBCache::SetBIDcontextForProcessingOFX(bank);
    EBCache::SetUserContextForProcessingOFX(user);
  };
  answer_as(m_bid, "alice");
  HostPayment reported;
  reported.SetServerID("P1");
  // Takes the bank and user from the context, so it has to come after answer_as and before Accept
  // writes the events.
  reported.TakeReporter();
  Accept(reported);
  const RegisterID id = reported.GetTxRegisterIDFrom();
  const std::vector<uint8_t> history = History(id);
  // Searches the raw bytes, as a name left readable there would not show up in the loaded payment.
  EXPECT_EQ(std::string(history.begin(), history.end()).find("alice"), std::string::npos);
  EXPECT_EQ(HostPayment::Load(id)->GetReportedBy(), (BankUser{m_bid, "alice"}));

  const BID other_bank = static_cast<BID>(ToNumber(m_bid) + 1);
  const struct {
    BID bank;
    std::string_view user;
    Match match;
  } cases[] = {
      {m_bid, "alice", Match::kByServerID}, {m_bid, "bob", Match::kNew}, {other_bank, "alice", Match::kNew}};
  // The lookups keep a cache between calls. It is dropped so that they go by the payment stored
  // just now.
  ZEBOnlineInstruction::SetCacheDirty();
  for (const auto& answer : cases) {
    SCOPED_TRACE(fmt::format("{} {}", ToNumber(answer.bank), answer.user));
    answer_as(answer.bank, answer.user);
    // Only the same user at the same bank finds P1. To anyone else it is news of an unknown
    // payment, which gets a record of its own.
    EXPECT_EQ(HostPayment().FindAnswered(m_store, "0", "P1", /*is_news=*/true).match, answer.match);
  }
  answer_as(kNoBID, "");
}

TEST_F(Instructions, ARecordThatWasMovedIsDeletedByItsNewId) {
  const RegisterID id = Unsent().GetTxRegisterIDFrom();
  ASSERT_TRUE(m_store.ChangeTxUID(id, 0x80000001));
  // After the move nothing may be left under the old id, or the deletion below would leave a
  // second copy behind.
  EXPECT_EQ(HostPayment::Load(id), nullptr);
  EXPECT_TRUE(bpDeleteTxExtension(0x80000001));
  EXPECT_TRUE(m_store.GetHeaders().empty());
}

TEST_F(Instructions, InvoicesAreStoredOnceAndGoIntoEveryRequest) {
  HostPayment payment = Unsent();
  // The first invoice has a discount and the second only a number, to cover both the full and the
  // sparse form.
  payment.SetExtendedPayment(
      {.invoices = {{"A1", Dollars(7), Dollars(6), {2025, 2, 1}, "Gas", Dollars(1)}, {.number = "A2"}}});
  ASSERT_TRUE(payment.Store());
  const std::unique_ptr<HostPayment> loaded = HostPayment::Load(payment.GetTxRegisterIDFrom());
  // Storing a loaded payment again must not append its invoices to those already there, which
  // would make four of the two.
  ASSERT_TRUE(loaded->Store());
  EXPECT_EQ(HostPayment::Load(payment.GetTxRegisterIDFrom())->GetExtendedPayment()->invoices.size(), 2U);

  // The request is built twice from one object, because a payment may have to be sent again.
  // Writing it must not use up the invoices.
  for (int attempt = 0; attempt < 2; ++attempt) {
    OEPaymentRq request;
    *loaded >> request;
    const auto invoices =
        request.GetPaymentInfo()->GetExtendedPayment()->GetExtendedPaymentInvoice()->Invoices();
    ASSERT_EQ(invoices.size(), 2U);
    EXPECT_EQ(invoices[0]->GetDiscount()->GetDiscountAmount(), Dollars(1));
    // A discount that was never given is left out of the request, not sent as zero.
    EXPECT_EQ(invoices[1]->GetDiscount(), nullptr);
  }
}

TEST_F(Instructions, TwoAccountsAtOneStandardPayeeAreToldApartByTheListId) {
  // Both payees share STD9, so the payee id alone cannot tell them apart. Only L3 points to the
  // second.
  StorePayee("Power", "L2", "STD9");
  StorePayee("Power{2}", "L3", "STD9");
  OEPaymentRs response;
  response.Set(OETagID::kSrvrTid, "P1").Set(OETagID::kPayeeLstId, "L3").Set(OETagID::kCheckNum, "0042");
  response.AddChild(OETagID::kPmtInfo).Set(OETagID::kPayeeId, "STD9");

  HostPayment payment = Unsent();
  payment << response;
  // The payment began with Gas Co, so this also shows that the bank's answer replaces the payee.
  // The check number loses its leading zeros, 0042 becoming 42.
  EXPECT_EQ(payment.GetPayeeName(), "Power{2}");
  EXPECT_EQ(payment.GetCheckNumString(), "42");
}

TEST_F(Instructions, AnRpxRejectionIsNeverASuccess) {
  // Status E is a rejection even with error code 0, which gets the same 301 as the unknown code
  // 99. Code 2 has a status of its own, 313.
  for (const auto& [code, status] : {std::pair{0, 301}, {99, 301}, {2, 313}}) {
    HostPayment payment;
    payment << RPX_PMTRQST_RESP{.status = 'E', .error_code = static_cast<int16_t>(code)};
    EXPECT_EQ(ToNumber(payment.GetCurrentRsStatus()), status) << code;
  }
}

TEST_F(Instructions, ATransferTakesItsStatusFromTheBanksDates) {
  const auto status_of = [](const OETransferRs& response) {
    // A new transfer for each reading, so that no status is carried over from the step before.
    HostTransfer transfer;
    transfer << response;
    return ToNumber(transfer.GetCurrentRsStatus());
  };
  OETransferRs response;
  EXPECT_EQ(status_of(response), 152);
  response.SetDateTimeXferProjected({2025, 3, 5});
  EXPECT_EQ(status_of(response), 153);
  // The reference points into the response, so each Set below changes what the next call reads.
  OEDataObj& processing = response.AddChild(OETagID::kXferPrcSts).Set(OETagID::kXferPrcCode, "POSTEDON");
  // Today is 3 March. A posting on that day gives 152, the same as a response without dates, while
  // one dated 4 March is still to come and gives 363.
  processing.Set(OETagID::kDtXferPrc, "20250303153000");
  EXPECT_EQ(status_of(response), 152);
  processing.Set(OETagID::kDtXferPrc, "20250304");
  EXPECT_EQ(status_of(response), 363);
  processing.Set(OETagID::kXferPrcCode, "NOFUNDSON");
  EXPECT_EQ(status_of(response), 74);
}

TEST_F(Instructions, AProviderChangeMarksOnlyLaterPaymentsAndCanBeUndone) {
  // The payments are due 10 and 11 days from today, either side of the limit: the first keeps its
  // state and the second is marked.
  const RegisterID soon = Accepted("P1", {2025, 3, 13});
  const RegisterID later = Accepted("P2", {2025, 3, 14});
  const std::vector<uint8_t> before = History(later);

  MarkPmtsForSPDelete(m_bid, SPDeleteMark::kSet);
  // Marking again must add nothing, or the single removal below could not bring the history back
  // byte for byte.
  MarkPmtsForSPDelete(m_bid, SPDeleteMark::kSet);
  EXPECT_EQ(m_store.GetTxType(soon), 0x001);
  EXPECT_EQ(m_store.GetTxType(later), 0x105);
  MarkPmtsForSPDelete(m_bid, SPDeleteMark::kRemove);
  EXPECT_EQ(History(later), before);
}

TEST_F(Instructions, ObsoletePaymentsAreOneBanksAndAreNeverSent) {
  const RegisterID id = Unsent().GetTxRegisterIDFrom();
  // No account here is at bank 4242, so the payment must keep its state. Only the second call, for
  // its own bank, makes it obsolete.
  ASSERT_TRUE(m_store.MarkExistingPmtsObsolete(BID{4242}));
  EXPECT_EQ(m_store.GetTxType(id), 0);
  ASSERT_TRUE(m_store.MarkExistingPmtsObsolete(m_bid));

  HostPaymentList list;
  ASSERT_TRUE(list.LoadInstructions(m_checking, HostPaymentList::INSTRUCTION_ELEMENT_ALL, std::nullopt));
  // An obsolete payment drops out of the user's list but can still be loaded by its id, and then
  // stands as failed.
  EXPECT_FALSE(list.AnyVisibleItems());
  EXPECT_EQ(HostPayment::Load(id)->Standing(), InstructionStanding::kFailed);
}

TEST_F(Instructions, TheBanksNewsDoesNotWipeOutAQueuedRequest) {
  const RegisterID changed = Accepted("P1");
  const RegisterID cancelled = Accepted("P2");
  const RegisterID settled = Accepted("P3");
  Modify(changed, Event::kUserChange, 20);
  Modify(cancelled, Event::kUserDelete);
  Modify(settled, Event::kUserChange, 15);
  // The third change has already gone out, at a time long before the test's date, while the other
  // two are still queued.
  ASSERT_TRUE(HostPayment::Load(settled)->Record(INSTRUCTION_STATE::kSent, /*time=*/1'700'000'000));

  std::string news;
  for (const std::string id : {"P1", "P2", "P3"}) {
    const std::string info =
        BankAccount("1001", "CHECKING") + "<TRNAMT>15<PAYEELSTID>L1<PAYACCT>1<DTDUE>20250317";
    // TRNUID 0 makes these news and not answers. Each gives the amount as 15, which agrees with
    // the settled change but not with the queued change to 20.
    news += Transaction("PMTTRNRS", "0", 0, Wrapped("PMTMODRS", "<SRVRTID>" + id + Wrapped("PMTINFO", info)));
  }
  ASSERT_EQ(Answer(Wrapped("BILLPAYMSGSRSV1", news)), EBStatus::kOk);
  // The queued change and cancellation keep their request bits. The sent change to 15 is closed by
  // the news and is back to the plain accepted state.
  EXPECT_EQ(m_store.GetTxType(changed), 0x011);
  EXPECT_EQ(m_store.GetTxType(cancelled), 0x005);
  EXPECT_EQ(m_store.GetTxType(settled), 0x001);
  EXPECT_EQ(HostPayment::Load(changed)->GetAmount(), Dollars(20));

  // Dropping the user's change uncovers what lies beneath it: the 15 from the news, not the 10
  // first accepted. The news was therefore stored even while the change hid it.
  Modify(changed, Event::kNone);
  EXPECT_EQ(HostPayment::Load(changed)->GetAmount(), Dollars(15));
}

TEST_F(Instructions, APaymentWithoutADueDateWaitsWithoutBecomingLate) {
  HostPayment dated = Unsent();
  HostPayment undated;
  undated = dated;
  // The assignment copies the register id too. Without this reset, Store would write over the
  // dated payment instead of adding a second one.
  undated.SetTxRegisterIDFrom(kNoRegisterID);
  undated.SetDueAsSoonAsPossible();
  ASSERT_TRUE(undated.Store());

  // Moves today past the due date of 14 March. The dated payment is now too late, while the one
  // due as soon as possible has no date to miss.
  SetToday(2025, 3, 20);
  HostPaymentList list;
  ASSERT_TRUE(list.LoadInstructions(m_checking, HostPaymentList::INSTRUCTION_ELEMENT_ALL, std::nullopt));
  EXPECT_TRUE(list.GetVisibleItem(0)->IsTooLate());
  EXPECT_FALSE(list.GetVisibleItem(1)->IsTooLate());
}

}  // namespace
}  // namespace zentor
