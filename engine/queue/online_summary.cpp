#include "engine/queue/online_summary.h"

#include <algorithm>
#include <initializer_list>

#include "engine/core/conversions.h"
#include "engine/core/ol_file.h"
#include "engine/core/tag_buff.h"
#include "engine/host/app_file_class.h"
#include "engine/host/app_ui.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/queue/send_q.h"
#include "engine/session/error_text.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/values/oe_buffer.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

using enum SummaryCategory;

constexpr size_t kMaxLineLength = 500;
constexpr size_t kMaxTruncationNoticeLength = 70;

// A section that shows one list.
struct Section {
  SummaryCategory category;
  TextId one;
  TextId several;
  TextId heading;
  TextId subheading = TextId::kNone;
};

constexpr Section kErrorSection{kErrors, TextId::kSummaryOneError, TextId::kSummaryErrors,
                                TextId::kSummaryErrorsHeading};
constexpr Section kNoticeSection{kNotices, TextId::kNone, TextId::kNone, TextId::kSummaryNoticesHeading};
constexpr Section kInquirySection{kInquiries, TextId::kSummaryOneInquiry, TextId::kSummaryInquiries,
                                  TextId::kSummaryInquiriesHeading};
constexpr Section kPaymentSections[] = {
    {kBillingDebits, TextId::kSummaryOneBillingDebit, TextId::kSummaryBillingDebits,
     TextId::kSummaryBillingDebitsHeading},
    {kPaymentsSent, TextId::kSummaryOnePaymentSent, TextId::kSummaryPaymentsSent,
     TextId::kSummaryPaymentsSentHeading},
    {kPaymentsReceived, TextId::kSummaryOnePaymentReceived, TextId::kSummaryPaymentsReceived,
     TextId::kSummaryPaymentsReceivedHeading, TextId::kSummaryPaymentsReceivedSubheading},
    {kPaymentsFailed, TextId::kSummaryOnePaymentFailed, TextId::kSummaryPaymentsFailed,
     TextId::kSummaryPaymentsFailedHeading},
};
constexpr Section kTransferSection{kTransfers, TextId::kSummaryOneTransfer, TextId::kSummaryTransfers,
                                   TextId::kSummaryTransfersHeading};

// Lays a summary's sections out as display items. Each Write passes over a section with nothing in it.
class SectionWriter {
 public:
  SectionWriter(const OnlineSummary& summary, TagBuff& output) : m_summary(summary), m_output(output) {}

  int NumWritten() const { return m_sections; }

  void Write(const Section& section) {
    if (Count(section.category) <= 0) return;
    if (section.one != TextId::kNone) WriteCount(Count(section.category), section.one, section.several);
    WriteHeading(section.heading);
    if (section.subheading != TextId::kNone) m_output.Write(SummaryTag::kHeading, DODGS(section.subheading));
    CopyAllBodies(section.category);
  }

  void WriteHostItems() {
    if (Count(kHostFirst) <= 0 && Count(kHostSecond) == 0) return;
    WriteCount(Count(kHostFirst), TextId::kSummaryOneHostItemSent, TextId::kSummaryHostItemsSent);
    WriteCount(Count(kHostSecond), TextId::kSummaryOneHostItemReceived, TextId::kSummaryHostItemsReceived);
    WriteHeading(TextId::kSummaryHostItemsHeading);
    CopyAllBodies(kHostFirst);
  }

  void WriteHostCounts(const std::array<int, 3>& counts) {
    if (std::ranges::none_of(counts, [](int count) { return count > 0; })) return;
    WriteHeading(TextId::kSummaryHostCountsHeading);
    m_output.Write(SummaryTag::kLine,
                   FormatText(TextId::kSummaryHostCounts, counts[0], counts[1], counts[2]));
  }

  void WriteMessagesSent() {
    const int count = Count(kMailSent) + Count(kPaymentMailSent) + Count(kHostMailSent);
    if (count == 0) return;
    WriteCount(count, TextId::kSummaryOneMessageSent, TextId::kSummaryMessagesSent);
    WriteHeading(TextId::kSummaryMessagesSentHeading);
    CopyCounted({kPaymentMailSent, kMailSent});
    if (Count(kHostMailSent) > 0) CopyAllBodies(kHostUpdates);
  }

  void WriteStatements() {
    const int count = Count(kStatements);
    if (count <= 0) return;
    const TextId count_line = count == 1 ? TextId::kSummaryOneStatement : TextId::kSummaryStatements;
    m_output.Write(SummaryTag::kCountLine, FillText(count_line, std::to_string(count)));
    WriteHeading(TextId::kSummaryStatementsHeading);
    CopyAllBodies(kStatements);
  }

  void WriteMessagesReceived(int host_count) {
    const int count = host_count + Count(kMailReceived) + Count(kBroadcasts) + Count(kPaymentMailReceived);
    if (count <= 0) return;
    WriteCount(count, TextId::kSummaryOneMessageReceived, TextId::kSummaryMessagesReceived);
    WriteHeading(TextId::kSummaryMessagesReceivedHeading);
    CopyCounted({kBroadcasts, kPaymentMailReceived, kMailReceived});
  }

 private:
  int Count(SummaryCategory category) const { return m_summary.List(category).GetCount(); }

  void WriteCount(int count, TextId one, TextId several) {
    if (count > 0) m_output.Write(SummaryTag::kCountLine, FormatText(count == 1 ? one : several, count));
  }

  void WriteHeading(TextId heading) {
    if (m_sections++ > 0) m_output.Write(SummaryTag::kLine, "");
    m_output.Write(SummaryTag::kHeading, DODGS(heading));
  }

  void CopyCounted(std::initializer_list<SummaryCategory> categories) {
    for (const SummaryCategory category : categories) {
      if (Count(category) > 0) CopyAllBodies(category);
    }
  }

  void CopyAllBodies(SummaryCategory category) {
    for (const std::string& whole_line : m_summary.List(category).GetLines()) {
      if (!m_room_left) return;
      const std::string_view line = Cut(whole_line, kMaxLineLength);
      m_room_left = m_output.CanGrowBuffer(line.size() + kMaxTruncationNoticeLength + 1);
      if (m_room_left) {
        m_output.Write(SummaryTag::kLine, line);
      } else {
        m_output.Write(SummaryTag::kLine, "");
        m_output.Write(SummaryTag::kLine,
                       CopyHostString(TextId::kSummaryTruncated, kMaxTruncationNoticeLength));
      }
    }
  }

  const OnlineSummary& m_summary;
  TagBuff& m_output;
  int m_sections = 0;
  bool m_room_left = true;
};

}  // namespace

void SummaryList::FormatMultiLine(std::string_view text) {
  const std::vector<std::string_view> pieces = Split(text, '\n');
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (!pieces[i].empty() || i + 1 == pieces.size()) AddBody(pieces[i]);
  }
}

void SummaryList::AddParagraph(std::string_view text) {
  AddBody("");
  FormatMultiLine(text);
}

void SummaryList::AddEntry(std::string_view text, std::string key, std::string subject) {
  AddToCount();
  m_entries.push_back({m_lines.size(), std::move(key), std::move(subject)});
  AddParagraph(text);
}

template <typename Drops>
void SummaryList::DropEntries(Drops drops) {
  const auto lines_from = [this](size_t first, size_t end) {
    return std::vector<std::string>(m_lines.begin() + static_cast<ptrdiff_t>(first),
                                    m_lines.begin() + static_cast<ptrdiff_t>(end));
  };
  SummaryList kept;
  kept.m_count = m_count;
  // Whatever comes before the first entry belongs to none.
  kept.m_lines = lines_from(0, m_entries.empty() ? m_lines.size() : m_entries.front().first_line);
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const Entry& entry = m_entries[i];
    const size_t end = i + 1 < m_entries.size() ? m_entries[i + 1].first_line : m_lines.size();
    if (drops(i)) {
      --kept.m_count;
      continue;
    }
    kept.m_entries.push_back({kept.m_lines.size(), entry.key, entry.subject});
    const std::vector<std::string> lines = lines_from(entry.first_line, end);
    kept.m_lines.insert(kept.m_lines.end(), lines.begin(), lines.end());
  }
  *this = std::move(kept);
}

void SummaryList::DropEntriesIn(const SummaryList& other) {
  DropEntries([&](size_t index) {
    const std::string& key = m_entries[index].key;
    return !key.empty() && std::ranges::find(other.m_entries, key, &Entry::key) != other.m_entries.end();
  });
}

void SummaryList::KeepLastOfEachSubject() {
  DropEntries([this](size_t index) {
    const std::string& subject = m_entries[index].subject;
    return !subject.empty() &&
           std::ranges::find(m_entries.begin() + static_cast<ptrdiff_t>(index) + 1, m_entries.end(), subject,
                             &Entry::subject) != m_entries.end();
  });
}

void OnlineSummary::TellNewTransactions(AcctRef account, int count, int replaced, int deleted) {
  SummaryList& statements = List(SummaryCategory::kStatements);
  const auto line_of = std::ranges::find(m_new_transaction_lines, account, &NewTransactionsLine::account);
  NewTransactionsLine sum{account, 0, count, replaced, deleted};
  if (line_of != m_new_transaction_lines.end()) {
    sum.line = line_of->line;
    sum.count += line_of->count;
    sum.replaced += line_of->replaced;
    sum.deleted += line_of->deleted;
  }
  std::string text = sum.count == 1
                         ? FillText(TextId::kStatementOneNewTransaction, GetBankAccountName(account))
                         : FillText(TextId::kStatementNewTransactions, GetBankAccountName(account),
                                    std::to_string(sum.count));
  if (sum.replaced > 0)
    text += ", " + FillText(TextId::kStatementTransactionsReplaced, std::to_string(sum.replaced));
  if (sum.deleted > 0)
    text += ", " + FillText(TextId::kStatementTransactionsDeleted, std::to_string(sum.deleted));
  if (line_of != m_new_transaction_lines.end()) {
    *line_of = sum;
    statements.SetLine(sum.line, text);
    return;
  }
  statements.AddParagraph(text);
  sum.line = statements.GetLines().size() - 1;
  m_new_transaction_lines.push_back(sum);
}

void OnlineSummary::SetIsBillPayAccountPresent(BID bid, const SendQ* queue) {
  m_bill_pay_account_present =
      queue != nullptr && bid != kNoBID && std::any_of(queue->begin(), queue->end(), [bid](const auto& item) {
        const AcctRef account = item->GetAcctRef();
        return EBCache::AcctRefToBID(account) == bid && EBCache::AcctRefToBPBID(account) == bid &&
               EBCache::IsAcctBankOnline(account);
      });
}

DisplaySetting OnlineSummary::BuildSummary(EBStatus& status, TagBuff& output, std::string* status_text) {
  if (status == EBStatus::kSkipSummary) return DisplaySetting::kNothing;
  if (status == EBStatus::kCancelled || status == EBStatus::kStoppedByHost) status = EBStatus::kOk;
  if (m_session_time == 0) m_session_time = std::time(nullptr);

  output.Write(SummaryTag::kTitle, DODGS(TextId::kSummaryTitle));
  output.WriteTime(SummaryTag::kSessionTime, m_session_time);
  output.Write(SummaryTag::kSessionBID, m_session_bid);
  const int sections = WriteSections(output);
  if (m_bill_pay_account_present) output.Write(SummaryTag::kBillPayAccountPresent, "");
  return ChooseDisplay(sections, status, status_text);
}

int OnlineSummary::WriteSections(TagBuff& output) const {
  SectionWriter writer(*this, output);
  writer.Write(kErrorSection);
  writer.Write(kNoticeSection);
  writer.Write(kInquirySection);
  writer.WriteHostItems();
  for (const Section& section : kPaymentSections) writer.Write(section);
  writer.WriteHostCounts(m_host_counts.own_section);
  writer.Write(kTransferSection);
  writer.WriteMessagesSent();
  writer.WriteStatements();
  writer.WriteMessagesReceived(m_host_counts.mail_received);
  return writer.NumWritten();
}

DisplaySetting OnlineSummary::ChooseDisplay(int sections, EBStatus& status, std::string* status_text) const {
  if (sections == 0) {
    if (status == EBStatus::kOk) return DisplaySetting::kNothing;
    if (status_text != nullptr) *status_text = GetFullStatusText(status);
    return DisplaySetting::kStatusOnly;
  }

  const bool only_statements =
      sections == 1 && (Count(kStatements) > 0 || Count(kHostStatements) > 0) && Count(kErrors) == 0;
  if (!only_statements) return DisplaySetting::kSummary;

  if (m_new_transactions == 0 && m_host_counts.new_transactions == 0) {
    if (status == EBStatus::kOk) {
      status = Count(kHostUpdates) > 0 ? EBStatus::kOnlyHostItemsNew : EBStatus::kNoNewTransactions;
      if (status_text != nullptr) *status_text = GetFullStatusText(status);
    }
    return DisplaySetting::kStatusOnly;
  }
  const bool wanted = m_card_balances > 0 || TheAppUtil().ShowSummaryOnUpdate();
  return wanted ? DisplaySetting::kSummary : DisplaySetting::kNothing;
}

bool OnlineSummary::ShowSummary(EBStatus status) {
  TagBuff items;
  std::string status_text;
  const DisplaySetting display = BuildSummary(status, items, &status_text);
  if (display == DisplaySetting::kStatusOnly) ShowSummaryErrorDialog(status, status_text);
  if (display == DisplaySetting::kSummary) TheAppUI().ShowOnlineSummary(items);
  return display != DisplaySetting::kNothing;
}

bool OnlineSummary::SaveSummary(BID bid, uint32_t file_id, const TagBuff& summary) {
  const AppFileClass::SummaryFile place = TheAppFileClass().GetSummaryFileName(bid, file_id);
  if (place.name.empty()) return false;
  OlFile file(place.name, OlFile::Kind::kBinary, OlFile::Access::kWrite);
  return file.Open(place.in_exe_dir) && file.Write(summary.Bytes());
}

bool OnlineSummary::RestoreSummary(BID bid, uint32_t file_id, TagBuff& summary) {
  const AppFileClass::SummaryFile place = TheAppFileClass().GetSummaryFileName(bid, file_id);
  if (place.name.empty()) return false;
  OlFile file(place.name, OlFile::Kind::kBinary, OlFile::Access::kRead);
  if (!file.Open(place.in_exe_dir)) return false;

  OEBuffer bytes;
  if (file.ReadAll(bytes, OlFile::Decoding::kPlain) > 0) {
    summary.CopyFromTagBuff(TagBuff(bytes.Bytes(), BytesUse::kBorrow));
  }
  return true;
}

}  // namespace zentor
