// The queues and items that move money: payments, transfers and mail about them, over OFX and RPX.
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gmock/gmock.h>

#include "app/host/interfaces/host_session.h"
#include "app/host/payments/mail.h"
#include "app/host/payments/payees.h"
#include "app/host/payments/payments.h"
#include "app/host/store/database.h"
#include "engine/host/host_text.h"
#include "engine/protocol/rpx/rpx_recv_buff.h"
#include "engine/queue/items/online_q_item_pmt.h"
#include "engine/queue/items/online_q_item_signon.h"
#include "engine/queue/items/payment_summary.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "engine/store/instructions/zeb_xfer.h"
#include "engine/store/messages/zeb_message.h"
#include "platform/os/text.h"
#include "tests/engine/queue/queue_fixture.h"

namespace zentor {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr QueueWork kPayments = QueueWork::kNewPayments | QueueWork::kPaymentInquiries;

// Stores the payee that Pay names, then plays the session's part: Write marks an item as part of a
// request, and Send takes one item from the store through the send queue into the receive queue.
// Answer can then be given a reply under the TRNUID that Send returns.
class InstructionItems : public QueueTest {
 protected:
  explicit InstructionItems(OEVarnRPXFlag protocol = OEVarnRPXFlag::kOfx) : QueueTest(protocol) {
    EXPECT_TRUE(
        CreatePayee(GetHost(), {"Gas Co", "111", "1 Main St", "Albany", "NY", "12207", "5185550100"}));
  }

  RegisterID Pay(std::string amount) {
    return *QueuePayment(GetHost(), {m_checking, "Gas Co", std::move(amount)});
  }

  // What a session does with an item that it has written into its request.
  static void Write(OnlineQItem& item, uint16_t session = kSession) {
    // Both marks are needed. RecordBeforeSend passes over an item that has the session but was
    // never added to the file, and one that was added under another session.
    item.SetSessionHandle(session);
    item.FileAdded(true);
  }

  // Sends the one item of that kind of work, and gives its TRNUID.
  std::string Send(QueueWork work) {
    EXPECT_TRUE(m_send.Populate(work));
    // Just the first item is written, so the work asked for should have one instruction waiting.
    // The id is copied out before the queue is handed on, because the bank's answer has to quote
    // it.
    OnlineQItem& item = **m_send.begin();
    const std::string uid = item.GetTransUID().Str();
    item.AddUniqueID(uid);
    Write(item);
    EXPECT_TRUE(m_send.RecordBeforeSend(std::time(nullptr), SendQ::Recording::kSending));
    m_recv << m_send;
    return uid;
  }

  static LocalState StateOf(RegisterID payment) { return ZEBBillPay().GetTxType(payment); }
};

TEST_F(InstructionItems, OnlyWhatThisSessionWroteIsRecordedAsSent) {
  const RegisterID written = Pay("1.00");
  const RegisterID refused_by_writer = Pay("2.00");
  const RegisterID of_other_session = Pay("3.00");
  ASSERT_TRUE(m_send.Populate(kPayments));
  Write(*m_send.GetItem(0));
  // Has the session but no FileAdded, which is how an item looks when the writer turned it down.
  m_send.GetItem(1)->SetSessionHandle(kSession);
  Write(*m_send.GetItem(2), kSession + 1);

  // Passing over two of the three items is no failure. False is kept for a record that could not
  // be stored.
  ASSERT_TRUE(m_send.RecordBeforeSend(std::time(nullptr), SendQ::Recording::kSending));
  EXPECT_EQ(StateOf(written), local_state::kAwaitingAnswer);
  // Zero means that no state bit is set, so the payment still counts as unsent and the next run
  // can pick it up.
  EXPECT_EQ(StateOf(refused_by_writer), 0);
  EXPECT_EQ(StateOf(of_other_session), 0);
  // The receive queue takes just the recorded item. The other two have no answer to wait for.
  m_recv << m_send;
  EXPECT_EQ(m_recv.NumItems(), 1);
}

TEST_F(InstructionItems, RequestMustNotLeaveWhenTheStoreRefusesTheSentRecord) {
  Pay("1.00");
  ASSERT_TRUE(m_send.Populate(kPayments));
  Write(*m_send.GetItem(0));
  // The store fails only after the queue is filled and the item written, so the sent record is the
  // first thing to meet the failure. A request that left without that record would be unknown to
  // the next run, which could then not repeat it under the same TRNUID.
  GetHost().GetDatabase().Fail("The disk is full.");
  EXPECT_FALSE(m_send.RecordBeforeSend(std::time(nullptr), SendQ::Recording::kSending));
}

TEST_F(InstructionItems, RebuildKeepsMarksAndThePaymentsBehindTheItems) {
  Pay("1.00");
  ASSERT_TRUE(m_send.Populate(kPayments));
  m_send.GetItem(0)->Mark(false);
  Pay("2.00");

  // Without replace the queue stays as it was, even though a second payment is now in the store.
  ASSERT_TRUE(m_send.Rebuild(kPayments, /*replace=*/false));
  EXPECT_EQ(m_send.NumItems(), 1);
  // With replace the queue is read again from the store. The item for 1.00 keeps the mark the user
  // took off, and the new one for 2.00 starts out marked.
  ASSERT_TRUE(m_send.Rebuild(kPayments, /*replace=*/true));
  std::vector<std::pair<std::string, bool>> items;
  for (const auto& item : m_send) {
    // The cast to a reference throws if the queue holds anything but payments, so a wrong kind of
    // item cannot slip through the comparison.
    items.emplace_back(dynamic_cast<OnlineQItemPmt&>(*item).GetPayment()->GetAmount().ToString(),
                       item->IsMarked());
  }
  EXPECT_THAT(items, ElementsAre(std::pair("1.00", false), std::pair("2.00", true)));
}

TEST_F(InstructionItems, UnansweredInstructionsGoOutUnderTheirOldTransUID) {
  Pay("1.00");
  ASSERT_TRUE(QueueTransfer(GetHost(), m_checking, m_savings, "5.00"));
  for (const QueueWork work : {kPayments, QueueWork::kTransfers}) {
    const std::string uid = Send(work);
    // A fresh queue stands for a later run of the program that never saw an answer. Repeating the
    // old TRNUID lets the bank recognise the request, where a new one could make it pay twice.
    SendQ next_run(m_bid);
    ASSERT_TRUE(next_run.Populate(work));
    ASSERT_EQ(next_run.NumItems(), 1);
    EXPECT_EQ(next_run.GetItem(0)->GetTransUID(), uid);
  }
}

TEST_F(InstructionItems, AnUnansweredPaymentWithoutARealTransUIDGoesOutUnderANewOne) {
  const RegisterID id = Pay("1.00");
  Send(kPayments);
  // Blanks and a zero, padded or not, all count as no id. Zero is what OFX uses for messages that
  // answer no request, so it cannot be sent as the id of one.
  for (const char* stored : {"", "  ", "0", " 0 "}) {
    const std::unique_ptr<HostPayment> payment = HostPayment::Load(id);
    payment->SetTransUID(stored);
    ASSERT_TRUE(payment->Store());
    // Storing the changed id must not alter the state. Otherwise the loop would be testing a new
    // payment instead of an unanswered one.
    ASSERT_EQ(StateOf(id), local_state::kAwaitingAnswer);

    SendQ next_run(m_bid);
    ASSERT_TRUE(next_run.Populate(kPayments));
    // Trimmed first, so that a padded zero handed back unchanged fails the check below.
    const std::string uid(Trim(next_run.GetItem(0)->GetTransUID().Str()));
    EXPECT_NE(uid, "") << '"' << stored << '"';
    EXPECT_NE(uid, "0") << '"' << stored << '"';
  }
}

TEST_F(InstructionItems, RefusedPaymentIsStoredAndReportedAsRefused) {
  const RegisterID id = Pay("12.34");
  const std::string uid = Send(kPayments);
  // The answer as a whole is processed well, hence kOk. The refusal, 2000, belongs to the one
  // transaction and ends up on its payment.
  EXPECT_EQ(Answer(Wrapped("BILLPAYMSGSRSV1", Transaction("PMTTRNRS", uid, 2000))), EBStatus::kOk);

  EXPECT_EQ(HostPayment::Load(id)->GetCurrentRsStatus(), EBStatus::kBankGeneralError);
  EXPECT_FALSE(StateOf(id) & local_state::kAddAcknowledged);
  EXPECT_THAT(Reported(SummaryCategory::kErrors),
              AllOf(HasSubstr("Gas Co"), HasSubstr("12.34"), HasSubstr("No way")));
  EXPECT_THAT(Reported(SummaryCategory::kPaymentsSent), IsEmpty());
}

TEST_F(InstructionItems, RefusedTransferIsNotStoredAsAccepted) {
  const RegisterID id = *QueueTransfer(GetHost(), m_checking, m_savings, "5.00");
  const std::string uid = Send(QueueWork::kTransfers);
  EXPECT_EQ(Answer(Wrapped("BANKMSGSRSV1", Transaction("INTRATRNRS", uid, 10504))), EBStatus::kOk);

  // A transfer follows the same rule as a payment: the refusal goes to the error summary and the
  // acknowledged bit stays clear.
  EXPECT_FALSE(ZEBXfer().GetTxType(id) & local_state::kAddAcknowledged);
  EXPECT_THAT(Reported(SummaryCategory::kErrors), AllOf(HasSubstr("5.00"), HasSubstr("(No way)")));
}

TEST_F(InstructionItems, CancellationOfAnUnknownPaymentIsPassedOver) {
  // TRNUID 0 marks news from the bank, and no stored payment has the server id 77. The
  // cancellation must neither create a payment to cancel nor trouble the user with an error.
  EXPECT_EQ(Answer(Wrapped("BILLPAYMSGSRSV1",
                           Transaction("PMTTRNRS", "0", 0, Wrapped("PMTCANCRS", "<SRVRTID>77")))),
            EBStatus::kOk);
  EXPECT_THAT(HostPayment::LoadAll(), IsEmpty());
  EXPECT_THAT(Reported(SummaryCategory::kErrors), IsEmpty());
}

TEST_F(InstructionItems, RefusedPaymentMailIsNotStoredAsSent) {
  const uint32_t id =
      *ZEBMessage().Add(EbPIMessage{.status = MessageStatus::kUnsent, .account_number = "1001"});
  const std::string uid = Send(QueueWork::kPaymentEmail);
  EXPECT_EQ(Answer(Wrapped("BILLPAYMSGSRSV1", Transaction("PMTMAILTRNRS", uid, 2000))), EBStatus::kOk);

  EbPIMessage stored;
  ASSERT_TRUE(ZEBMessage().Get(id, stored));
  // Checks only that the mail is not taken for sent, which is what would hide the refusal from the
  // user.
  EXPECT_NE(stored.status, MessageStatus::kSent);
  EXPECT_THAT(Reported(SummaryCategory::kErrors), HasSubstr("No way"));
  EXPECT_THAT(Reported(SummaryCategory::kPaymentMailSent), IsEmpty());
}

TEST_F(InstructionItems, MailFromTheBankIsStoredUnlessItsAccountIsUnknown) {
  const RegisterID paid = Pay("1.50");
  const std::unique_ptr<HostPayment> stored_payment = HostPayment::Load(paid);
  // The server id 5 is what ties the bank's later mail, with its SRVRTID of 5, to this payment.
  stored_payment->SetServerID("5");
  ASSERT_TRUE(stored_payment->Store());
  const auto mail = [](const std::string& subject) {
    return Wrapped("MAIL", "<USERID>u<DTCREATED>20250303<FROM>Bank<TO>You<SUBJECT>" + subject +
                               "<MSGBODY>Text</MSGBODY>");
  };
  const auto about = [&](std::string_view number) {
    // Each account gets a transaction of its own, so the unknown one can be dropped without losing
    // its neighbour.
    return Transaction("BANKMAILTRNRS", "0", 0,
                       Wrapped("BANKMAILRS", BankAccount(number, "SAVINGS") + mail(std::string(number))));
  };
  const std::string payment =
      Wrapped("PMTINFO", BankAccount("1001", "CHECKING") + "<TRNAMT>1.50<PAYACCT>1<DTDUE>20250310");
  // Four mails go in: two about accounts, one about a payment and one to everybody. The one for
  // 7777 is not stored but reported, so three remain, in the order of the answer.
  ASSERT_EQ(
      Answer(Wrapped("BANKMSGSRSV1", about("2002") + about("7777")) +
             Wrapped("BILLPAYMSGSRSV1",
                     Transaction("PMTMAILTRNRS", "0", 0,
                                 Wrapped("PMTMAILRS", mail("Paid") + "<SRVRTID>5" + payment))) +
             Wrapped("EMAILMSGSRSV1", Transaction("MAILTRNRS", "0", 0, Wrapped("MAILRS", mail("To all"))))),
      EBStatus::kOk);

  const std::vector<Mail> stored = ListMail();
  ASSERT_THAT(stored, ElementsAre(Field(&Mail::subject, "2002"), Field(&Mail::subject, "Paid"),
                                  Field(&Mail::subject, "To all")));
  EbHBMessage first;
  ASSERT_TRUE(ZEBMessage().Get(stored[0].id, first));
  EXPECT_EQ(first.account_type, EBAccountType::kSavings);
  EXPECT_EQ(first.bid, m_bid);
  EbPIMessage about_payment;  // Which names the payment, as the bank's account does not.
  ASSERT_TRUE(ZEBMessage().Get(stored[1].id, about_payment));
  EXPECT_EQ(about_payment.register_id, paid);
  EXPECT_THAT(Reported(SummaryCategory::kErrors), HasSubstr("7777"));
}

TEST_F(InstructionItems, PaymentBlockShowsTheDatesOfTheBanksModel) {
  using enum TextId;
  const auto line = [](TextId id, int day) { return FormatText(id, fmt::format("2025-03-{:02}", day)); };
  // The three dates differ so that each line gives away its source: 10 is the due date, 11 the
  // payment date and 5 the processing date. A processing-date bank shows no delivery lines, and
  // kDaysWith adds the two lines about funds to those of kDueDate.
  const std::pair<PmtDateModel, std::vector<std::string>> cases[] = {
      {PmtDateModel::kDueDate,
       {line(kPaymentDeliveryDateLine, 11), line(kPaymentProcessingDateLine, 5),
        line(kPaymentRequestedDeliveryLine, 10), line(kPaymentActualDeliveryLine, 11)}},
      {PmtDateModel::kProcessingDate,
       {line(kPaymentProcessingDateLine, 5), line(kPaymentRequestedProcessingLine, 10),
        line(kPaymentActualProcessingLine, 5)}},
      {PmtDateModel::kDaysWith,
       {line(kPaymentDeliveryDateLine, 11), line(kPaymentProcessingDateLine, 5),
        DODGS(kPaymentFundsNoticeLine), line(kPaymentFundsDateLine, 5),
        line(kPaymentRequestedDeliveryLine, 10), line(kPaymentActualDeliveryLine, 11)}},
  };
  for (const auto& [model, expected] : cases) {
    SummaryList list;
    WritePaymentBlock(list, {.payee = "Gas Co",
                             .due_date = OEDateTime(2025, 3, 10),
                             .payment_date = OEDateTime(2025, 3, 11),
                             .processing_date = OEDateTime(2025, 3, 5),
                             .account = m_checking,
                             .model = model,
                             .show_date_notes = true});
    // The first line of the block is left out of the comparison, which is about the dates alone.
    EXPECT_EQ(std::vector(list.GetLines().begin() + 1, list.GetLines().end()), expected) << ToNumber(model);
  }
}

// Runs the same items over RPX, where answers are matched by small numbers instead of TRNUIDs. The
// next id is set to 1 so that the fixed records below fit the items.
class RpxInstructionItems : public InstructionItems {
 protected:
  RpxInstructionItems() : InstructionItems(OEVarnRPXFlag::kRpx) {
    // The answers below are of the ids 1, 2 and so on.
    EXPECT_TRUE(ZEB().SetNextRPXId(1));
    // The sign-on is awaited before any instruction, as the answer built by Process opens with the
    // sign-on record.
    Await(
        std::make_unique<OnlineQItemSignon>(m_bid, std::time(nullptr), "", nullptr, SERVICE_TYPE::kBillPay));
    GetHost().GetSession().SetOnlineSummary(&m_summary);
  }

  // Gives the payments the RPX ids 1, 2 and so on.
  void SendPayments() {
    // ASSERT_TRUE needs a function that returns nothing. Send returns the id and so has to make do
    // with EXPECT_TRUE.
    ASSERT_TRUE(m_send.Populate(kPayments));
    int16_t id = 0;
    for (const auto& item : m_send) {
      // Counted up before use, so the first payment gets 1, the id that Block(1) answers.
      item->AddUniqueID(++id);
      Write(*item);
    }
    ASSERT_TRUE(m_send.RecordBeforeSend(std::time(nullptr), SendQ::Recording::kSending));
    m_recv << m_send;
  }

  EBStatus Process(char signon_status, const std::string& records) {
    const std::string answer =
        fmt::format("LR1234567897{}250303120000250303120000{:10}\r\n{}", signon_status, "", records);
    RpxRecvBuff reader(AsBytes(answer));
    return m_recv.ProcessCritical(reader);
  }

  static std::string Block(int id) {
    // For id 1 this gives an HR record with 1001 padded to 14 places, then a TR record starting
    // TR00001. The closing SR record is left to the caller, so that a test can omit it.
    return fmt::format("HR{:<14}\r\nTR{:05}0101A2503100000010000\r\n", "1001", id);
  }
};

TEST_F(RpxInstructionItems, BlockWithoutItsSummaryIsReportedAndDoesNotCostTheNext) {
  const RegisterID first = Pay("1.00");
  const RegisterID second = Pay("1.00");
  SendPayments();
  // The first block has no SR record and the second has one. The missing summary costs one error,
  // but both payments are still acknowledged.
  EXPECT_EQ(Process('A', Block(1) + Block(2) + fmt::format("SR{:<14}001001A\r\n", "1001")), EBStatus::kOk);

  EXPECT_EQ(StateOf(first), local_state::kAddAcknowledged);
  EXPECT_EQ(StateOf(second), local_state::kAddAcknowledged);
  EXPECT_EQ(m_summary.Errors().GetCount(), 1);
}

TEST_F(RpxInstructionItems, ServiceRecordsThatNobodyAskedForReachTheSummary) {
  const auto check_number = [](std::string_view account) {
    return fmt::format("CN01{}{:<22}0500C{:20}\r\n", kRouting, account, "");
  };
  const std::string answer =
      fmt::format("BD{:<10}{:<14}000025030300000495{:11}{:<96}\r\n", "FEE1", "1001", "", "Monthly fee") +
      check_number("1001") + check_number("7777");
  RpxRecvBuff reader(AsBytes(answer));
  EXPECT_EQ(m_recv.ProcessResponse(reader), EBStatus::kOk);

  EXPECT_THAT(Reported(SummaryCategory::kBillingDebits), HasSubstr("4.95"));
  EXPECT_THAT(Reported(SummaryCategory::kNotices), AllOf(HasSubstr("1001"), HasSubstr("500")));
  EXPECT_EQ(m_summary.Errors().GetCount(), 1);
}

TEST_F(RpxInstructionItems, NothingIsTakenAfterARefusedSignon) {
  const RegisterID payment = Pay("1.00");
  ASSERT_TRUE(QueueAccountMail(GetHost(), m_checking, "Hello", "Text"));
  SendPayments();
  // The mail is queued after the payments, so something is still waiting for an answer when the
  // sign-on fails.
  Send(QueueWork::kBankEmail);
  EXPECT_EQ(Process('I', Block(1)), EBStatus::kRpxSignonInvalid);
  // An empty buffer gives the remaining items their turn with nothing to read. That must not be
  // mistaken for their success.
  RpxRecvBuff rest({});
  EXPECT_EQ(m_recv.ProcessResponse(rest), EBStatus::kOk);

  // The block for payment 1 was in the refused answer and is ignored. The payment goes on waiting,
  // so a later run can send it again.
  EXPECT_EQ(StateOf(payment), local_state::kAwaitingAnswer);
  EXPECT_EQ(ListMail().at(0).status, MessageStatus::kUnsent);
}

}  // namespace
}  // namespace zentor
