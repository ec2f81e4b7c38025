#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/eb_status.h"
#include "engine/core/eb_types.h"

namespace zentor {

class SendQ;
class TagBuff;

// How many things of one kind happened in a run, and the lines that tell of them.
class SummaryList {
 public:
  int GetCount() const { return m_count; }
  const std::vector<std::string>& GetLines() const { return m_lines; }

  void AddToCount(int count = 1) { m_count += count; }
  // Appends the text as one line.
  void AddBody(std::string_view text) { m_lines.emplace_back(text); }
  // Appends the text split at line feeds. Empty pieces are dropped, except the last.
  void FormatMultiLine(std::string_view text);
  // Appends an empty line and then the text, split at line feeds.
  void AddParagraph(std::string_view text);
  // Counts one more thing and appends its paragraph, which runs to the next entry. `key` names what the entry
  // tells, where that is known, so that two lists can be seen to tell the same; `subject` names what it is
  // about, such as a payment, where a later entry about it replaces it.
  void AddEntry(std::string_view text, std::string key = {}, std::string subject = {});
  // Leaves out, and counts no longer, the entries whose keys `other` has too.
  void DropEntriesIn(const SummaryList& other);
  // Leaves out, and counts no longer, each entry that a later one about the same subject follows.
  void KeepLastOfEachSubject();
  void SetLine(size_t index, std::string_view text) { m_lines.at(index) = text; }

 private:
  struct Entry {
    size_t first_line;
    std::string key;
    std::string subject;
  };

  // Leaves out, and counts no longer, the entries at whose index `drops` is true.
  template <typename Drops>
  void DropEntries(Drops drops);

  int m_count = 0;
  std::vector<std::string> m_lines;
  std::vector<Entry> m_entries;
};

enum class SummaryCategory {
  kErrors,
  kNotices,
  kStatements,
  kTransfers,
  kMailSent,
  kBroadcasts,
  kMailReceived,
  kPaymentsSent,
  kPaymentsReceived,
  kPaymentsFailed,  // Reported unasked, as failed or as short of funds.
  kInquiries,
  kBillingDebits,
  kPaymentMailSent,
  kPaymentMailReceived,
  // The engine never fills the rest; it only lays them out.
  kHostFirst,  // With kHostSecond, a section of the host's own. Only the first's lines are shown.
  kHostSecond,
  kHostStatements,  // Counts like kStatements when deciding what to show.
  kHostUpdates,     // Changes the "nothing new" status. Its lines are shown with the messages sent.
  kHostMailSent,    // Counts with the messages sent.
};

// The counts that only the host fills.
struct HostSummaryCounts {
  std::array<int, 3> own_section{};  // Shown together, on one line.
  int new_transactions = 0;
  int mail_received = 0;
};

// The tags of a built summary. All hold text but the two that say otherwise.
enum class SummaryTag : uint16_t {
  kTitle = 1,
  kCountLine = 2,
  kHeading = 3,
  kLine = 4,
  kSessionTime = 5,  // Four bytes.
  kSessionBID = 6,   // Four bytes.
  kBillPayAccountPresent = 7,
};

enum class DisplaySetting {
  kNothing = 0,
  kSummary = 1,
  kStatusOnly = 2,
};

// Collects what happened in one run, and lays it out for the host to show.
class OnlineSummary {
 public:
  OnlineSummary() = default;
  OnlineSummary(const OnlineSummary&) = default;
  OnlineSummary& operator=(const OnlineSummary&) = default;
  virtual ~OnlineSummary() = default;

  SummaryList& List(SummaryCategory category) { return m_lists[static_cast<size_t>(category)]; }
  const SummaryList& List(SummaryCategory category) const { return m_lists[static_cast<size_t>(category)]; }
  SummaryList& Errors() { return List(SummaryCategory::kErrors); }
  const SummaryList& Errors() const { return List(SummaryCategory::kErrors); }
  HostSummaryCounts& HostCounts() { return m_host_counts; }

  void AddNewTransactions(int count) { m_new_transactions += count; }
  // Tells of an account's new transactions in one line of the statements, however many of its statements the
  // run brings, with those stored before that the bank's corrections replaced or deleted; the caller counts
  // the statement and the transactions.
  void TellNewTransactions(AcctRef account, int count, int replaced = 0, int deleted = 0);
  int GetNewTransactions() const { return m_new_transactions; }
  // Counts a card statement with a balance to pay.
  void AddCardBalance() { ++m_card_balances; }
  // Counts an error of the session itself, as opposed to one of an item.
  void SetSessionErrorText(std::string_view text) { Errors().AddEntry(text); }

  // Notes whether the queue, which may be null, holds an account that both banks and pays bills at `bid`.
  void SetIsBillPayAccountPresent(BID bid, const SendQ* queue);
  std::time_t GetSessionTime() const { return m_session_time; }
  void SetSessionTime(std::time_t time) { m_session_time = time; }
  void SetSessionBID(BID bid) { m_session_bid = bid; }

  // Appends the display items to `output`, cut short with a notice when they do not fit, and says how to
  // show them. A run that found nothing new gets a `status` that says so. `status_text`, if given, receives
  // the message for DisplaySetting::kStatusOnly.
  DisplaySetting BuildSummary(EBStatus& status, TagBuff& output, std::string* status_text = nullptr);
  // Builds the summary and has the host show it. False when there was nothing to show.
  bool ShowSummary(EBStatus status);

  // Keep a built summary in the file that the host names for `bid` and `file_id`.
  [[nodiscard]] static bool SaveSummary(BID bid, uint32_t file_id, const TagBuff& summary);
  [[nodiscard]] static bool RestoreSummary(BID bid, uint32_t file_id, TagBuff& summary);

 private:
  static constexpr size_t kNumCategories = static_cast<size_t>(SummaryCategory::kHostMailSent) + 1;

  int Count(SummaryCategory category) const { return List(category).GetCount(); }
  // Returns the number of sections written.
  int WriteSections(TagBuff& output) const;
  DisplaySetting ChooseDisplay(int sections, EBStatus& status, std::string* status_text) const;

  struct NewTransactionsLine {
    AcctRef account;
    size_t line;  // In the statements.
    int count;
    int replaced;
    int deleted;
  };

  std::array<SummaryList, kNumCategories> m_lists;
  std::vector<NewTransactionsLine> m_new_transaction_lines;
  HostSummaryCounts m_host_counts;
  int m_new_transactions = 0;
  int m_card_balances = 0;
  std::time_t m_session_time = 0;
  BID m_session_bid = kNoBID;
  bool m_bill_pay_account_present = false;
};

}  // namespace zentor
