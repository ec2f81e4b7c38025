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

// After a recovery, the answer to the resent request and the run's own synchronisation bring the same news,
// and the same clash.
void DropRepeats(OnlineSummary& summary) {
  SummaryList& received = summary.List(SummaryCategory::kPaymentsReceived);
  received.DropEntriesIn(summary.List(SummaryCategory::kPaymentsSent));
  received.KeepLastOfEachSubject();
  summary.Errors().KeepLastOfEachSubject();
}

}  // namespace

void PrintSummary(Terminal& terminal, const TagBuff& items) {
  // A heading right under another heads a list whose entries have no first line of their own: it stands where
  // such a line would, and a blank line parts the entries.
  // A heading is shown with the first line under it: one with none, as a run that brought nothing new has,
  // would head nothing.
  std::vector<std::string> headings;
  bool after_heading = false;
  bool under_subheading = false;
  bool entry_ended = false;
  bool entry_shown = false;
  for (const TagItem& item : items.Items()) {
    if (item.Is(SummaryTag::kHeading)) {
      under_subheading = after_heading;
      if (!under_subheading) headings.clear();
      headings.push_back(under_subheading ? "  " + std::string(item.Text()) : std::string(item.Text()));
      after_heading = true;
      entry_ended = entry_shown = false;
      continue;
    }
    // Count lines are for a window's overview, and the empty lines between entries for its spacing.
    if (!item.Is(SummaryTag::kLine)) continue;
    after_heading = false;
    if (Trim(item.Text()).empty()) {
      entry_ended = entry_shown;
      continue;
    }
    for (const std::string& heading : headings) terminal.Print(heading);
    headings.clear();
    if (under_subheading && entry_ended) terminal.Print("");
    entry_ended = false;
    entry_shown = true;
    terminal.Print("  " + std::string(item.Text()));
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
  OnlineSummary told = summary;
  DropRepeats(told);
  OnlineSummary successes = told;
  successes.Errors() = {};
  TagBuff items;
  EBStatus status = EBStatus::kOk;
  successes.BuildSummary(status, items);
  PrintSummary(terminal, items);
  return CheckSummary(told);
}

}  // namespace zentor
