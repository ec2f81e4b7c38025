#include "app/host/queue/summary_report.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/host/terminal.h"
#include "engine/core/tag_buff.h"
#include "engine/queue/online_summary.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr std::string_view kNewTransactions = " new transaction(s)";

// The paragraphs of a list: its runs of lines between empty ones.
std::vector<std::vector<std::string>> Paragraphs(const SummaryList& list) {
  std::vector<std::vector<std::string>> paragraphs(1);
  for (const std::string& line : list.GetLines()) {
    if (line.empty()) {
      paragraphs.emplace_back();
    } else {
      paragraphs.back().push_back(line);
    }
  }
  return paragraphs;
}

// One line for each account, with the new transactions of every statement of it that came.
void MergeStatements(SummaryList& statements) {
  std::vector<std::string> lines;
  std::vector<std::pair<std::string, int64_t>> counts;  // Of the lines that name a count, by their account.
  for (const std::string& line : statements.GetLines()) {
    const size_t colon = line.rfind(": ");
    if (colon == std::string::npos || !line.ends_with(kNewTransactions)) {
      lines.push_back(line);
      continue;
    }
    const std::string account = line.substr(0, colon);
    const int64_t added = LeadingNumber(std::string_view(line).substr(colon + 2));
    const auto known = std::ranges::find(counts, account, &std::pair<std::string, int64_t>::first);
    if (known == counts.end()) {
      counts.emplace_back(account, added);
      lines.push_back(account);
    } else {
      known->second += added;
    }
  }
  SummaryList merged;
  merged.AddToCount(statements.GetCount());
  for (const std::string& line : lines) {
    const auto known = std::ranges::find(counts, line, &std::pair<std::string, int64_t>::first);
    merged.AddBody(known == counts.end() ? line
                                         : fmt::format("{}: {}{}", line, known->second, kNewTransactions));
  }
  statements = merged;
}

// A payment that is reported as sent is not reported again as an update.
void DropReportedAgain(const SummaryList& sent, SummaryList& updates) {
  const std::vector<std::vector<std::string>> sent_paragraphs = Paragraphs(sent);
  const std::vector<std::vector<std::string>> paragraphs = Paragraphs(updates);
  SummaryList kept;
  int dropped = 0;
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    const bool repeats =
        !paragraphs[i].empty() && std::ranges::any_of(sent_paragraphs, [&](const auto& other) {
          return other.size() >= paragraphs[i].size() &&
                 std::equal(paragraphs[i].rbegin(), paragraphs[i].rend(), other.rbegin());
        });
    if (repeats) {
      ++dropped;
      continue;
    }
    if (i != 0) kept.AddBody("");
    for (const std::string& line : paragraphs[i]) kept.AddBody(line);
  }
  if (dropped == 0) return;
  kept.AddToCount(std::max(0, updates.GetCount() - dropped));
  updates = kept.GetCount() != 0 ? kept : SummaryList();
}

// After a recovery, the resent request and the run's own bring the same news.
void DropRepeats(OnlineSummary& summary) {
  MergeStatements(summary.List(SummaryCategory::kStatements));
  DropReportedAgain(summary.List(SummaryCategory::kPaymentsSent),
                    summary.List(SummaryCategory::kPaymentsReceived));
}

}  // namespace

void PrintSummary(Terminal& terminal, const TagBuff& items) {
  for (const TagItem& item : items.Items()) {
    // Count lines are for a window's overview, and the empty lines between entries for its spacing.
    if (item.Is(SummaryTag::kHeading)) terminal.Print(item.Text());
    if (item.Is(SummaryTag::kLine) && !Trim(item.Text()).empty()) {
      terminal.Print("  " + std::string(item.Text()));
    }
  }
}

Outcome CheckSummary(const OnlineSummary& summary) {
  if (summary.Errors().GetCount() == 0) return kDone;
  std::string message;
  for (const std::string& line : summary.Errors().GetLines()) {
    if (Trim(line).empty()) continue;
    if (!message.empty()) message += '\n';
    message += line;
  }
  return Failure{message.empty() ? "The bank did not confirm a request, and gave no reason." : message};
}

Outcome ReportSummary(Terminal& terminal, const OnlineSummary& summary) {
  OnlineSummary successes = summary;
  successes.Errors() = {};
  DropRepeats(successes);
  TagBuff items;
  EBStatus status = EBStatus::kOk;
  successes.BuildSummary(status, items);
  PrintSummary(terminal, items);
  return CheckSummary(summary);
}

}  // namespace zentor
