/*
 * Answers the engine's library calls from the host's own folder, database, terminal and memory.
 * Metrics are appended to a log file, record IDs come from stored counters, and parameters sit in
 * a map that starts out empty with each object. Account and routing numbers need only be
 * non-blank. A question about a new account also informs the import under way, if there is one,
 * when the user does not agree.
 */
#include "app/host/interfaces/host_services.h"

#include <limits>

#include <fmt/format.h>

#include "app/host/accounts/host_accounts.h"
#include "app/host/host.h"
#include "app/host/import/file_import.h"
#include "app/host/interfaces/host_session.h"
#include "app/host/store/database.h"
#include "app/host/terminal.h"
#include "engine/core/log_file.h"
#include "engine/host/app_file_class.h"
#include "engine/store/actrack/account_data.h"
#include "engine/store/zeb.h"
#include "platform/os/text.h"

namespace zentor {

void HostServices::OLDirectPostMetricData(std::string_view text) {
  const LogFile log{"METRICS.TXT", "METRICSOLD.TXT", AppFileClass::kDefaultLogSize};
  log.Append(Printable(text) + '\n');
  log.RotateIfBig();
}

std::string HostServices::ZTGetMetricIniFileName() {
  return m_host.Folder().Resolve("metrics.ini");
}

bool HostServices::ZTOLValidateAccountNum(std::string_view account, std::string_view /*routing*/) {
  return !Trim(account).empty();
}

bool HostServices::ZTOLValidateRoutingNum(std::string_view routing) {
  return !Trim(routing).empty();
}

int32_t HostServices::GetNextAutoID(int16_t record_type) {
  // Payee IDs come from ZEB's own sequence. Other types each have a database counter, so type 7
  // draws on "record 7".
  if (record_type == ToNumber(RecordType::kPayee)) return ZEB().GetNextRPXPayeeId();
  const std::string counter = fmt::format("record {}", record_type);
  // The limit passed to TakeNext keeps the cast from overflowing, and 0 stands for no ID obtained.
  return static_cast<int32_t>(
      m_host.GetDatabase().TakeNext(counter, std::numeric_limits<int32_t>::max()).value_or(0));
}

std::optional<int32_t> HostServices::ReadValueData(std::string_view name) {
  const auto found = m_parameters.find(name);
  // An empty result tells a parameter never written from one written as 0.
  return found != m_parameters.end() ? std::optional(found->second) : std::nullopt;
}

bool HostServices::WriteValueData(std::string_view name, int32_t value) {
  m_parameters.insert_or_assign(std::string(name), value);
  return true;
}

ImportAccountChoice HostServices::ShowNewAccountDialog(const AccountData& account) {
  const std::string question = fmt::format("The {} account {} is new. Set it up?",
                                           AccountTypeName(account.AccountType()), account.AccountNum());
  Terminal& terminal = m_host.GetTerminal();
  const bool wanted = terminal.AskYesNo(question, /*safe_answer=*/true);
  // The import is told whether the user said no or the input ended first, since the returned
  // outcome is kCancelled in both cases.
  if (FileImport* const import = m_host.GetSession().GetImport(); !wanted && import != nullptr) {
    import->NoteDeclined(terminal.InputEnded() ? FileImport::Answer::kNone : FileImport::Answer::kNo);
  }
  return {wanted ? ImportOutcome::kNewAccount : ImportOutcome::kCancelled};
}

}  // namespace zentor
