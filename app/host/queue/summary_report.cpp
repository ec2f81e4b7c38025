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
