#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "app/host/accounts/host_accounts.h"
#include "engine/protocol/ofx/oe_recv_buff.h"
#include "engine/queue/online_summary.h"
#include "engine/queue/recv_q.h"
#include "engine/queue/send_q.h"
#include "platform/ofx/values/oe_buffer.h"
#include "tests/support/branded_bank.h"
#include "tests/support/host_test.h"

namespace zentor {

// A bank with a checking, a savings and a card account, and the two queues of one session with it.
class QueueTest : public HostTest {
 protected:
  static constexpr uint16_t kSession = 1;
  static constexpr std::string_view kUser = "123456789";
  static constexpr std::string_view kRouting = "111000025";

  explicit QueueTest(OEVarnRPXFlag protocol = OEVarnRPXFlag::kOfx)
      : m_bid(BrandedBank{.protocol = protocol}.Store()),
        m_checking(AddAccount(EBAccountType::kChecking, "1001")),
        m_savings(AddAccount(EBAccountType::kSavings, "2002")),
        m_card(AddAccount(EBAccountType::kCreditCard, "3003")) {
    m_send.SetSessionHandle(kSession);
    m_recv << m_send;
  }

  AcctRef AddAccount(EBAccountType type, std::string number) const {
    const auto added = HostAccounts::Add({.bid = m_bid,
                                          .type = type,
                                          .routing_number = std::string(kRouting),
                                          .account_number = std::move(number),
                                          .user_id = std::string(kUser),
                                          .bill_pay = type == EBAccountType::kChecking});
    EXPECT_TRUE(added) << added.Error().message;
    return added->account;
  }

  // Has the item wait for its response, as if the session had sent it.
  template <typename Item>
  Item& Await(std::unique_ptr<Item> item) {
    item->SetSessionHandle(kSession);
    return static_cast<Item&>(*m_recv.Add(std::move(item)));
  }

  // Processes an OFX answer that holds these message sets.
  EBStatus Answer(const std::string& sets) {
    const OEBuffer text("OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX>" + sets + "</OFX>");
    OERecvBuff reader(text);
    const EBStatus parsed = reader.Parse();
    return parsed == EBStatus::kOk ? reader.ProcessResponses(m_recv) : parsed;
  }

  // The lines of one category of the session's summary, each ended by a line feed.
  std::string Reported(SummaryCategory category) {
    m_recv.BuildSummary(kSession, m_summary);
    std::string text;
    for (const std::string& line : m_summary.List(category).GetLines()) text += line + '\n';
    return text;
  }

  static std::string Wrapped(std::string_view tag, std::string_view content) {
    return "<" + std::string(tag) + ">" + std::string(content) + "</" + std::string(tag) + ">";
  }

  // A transaction response. A code other than 0 is an error with the message "No way".
  static std::string Transaction(std::string_view tag, std::string_view uid, int code,
                                 std::string_view inner = "") {
    const std::string verdict = code == 0 ? "<SEVERITY>INFO" : "<SEVERITY>ERROR<MESSAGE>No way";
    return Wrapped(tag, "<TRNUID>" + std::string(uid) +
                            Wrapped("STATUS", "<CODE>" + std::to_string(code) + verdict) +
                            std::string(inner));
  }

  static std::string BankAccount(std::string_view number, std::string_view type,
                                 std::string_view tag = "BANKACCTFROM") {
    return Wrapped(tag, "<BANKID>" + std::string(kRouting) + "<ACCTID>" + std::string(number) + "<ACCTTYPE>" +
                            std::string(type));
  }

  BID m_bid;
  AcctRef m_checking;
  AcctRef m_savings;
  AcctRef m_card;
  SendQ m_send{m_bid};
  RecvQ m_recv;
  OnlineSummary m_summary;
};

}  // namespace zentor
