#include "app/host/import/import_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/core.h>

#include "app/host/all_or_nothing.h"
#include "app/host/interfaces/host_session.h"
#include "app/host/queue/summary_report.h"
#include "app/host/store/database.h"
#include "engine/host/host_library.h"
#include "engine/protocol/ofx/ofx_files.h"
#include "engine/queue/online_summary.h"
#include "engine/queue/send_q.h"
#include "engine/session/error_text.h"
#include "engine/session/session_mgr.h"
#include "platform/ofx/net/oe_net_access.h"
#include "platform/ofx/text/oe_parse_logger.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// Puts the engine and the host in import mode for its scope.
class ImportMode {
 public:
  ImportMode(HostSession& session, FileImport& import, OnlineSummary& summary) : m_session(session) {
    Set(&import, &summary);
  }
  ImportMode(const ImportMode&) = delete;
  ImportMode& operator=(const ImportMode&) = delete;
  ~ImportMode() { Set(nullptr, nullptr); }

 private:
  void Set(FileImport* import, OnlineSummary* summary) {
    m_session.SetImport(import);
    m_session.SetOnlineSummary(summary);
    OlWriteAppParameter(kVelmoraProcessingParameter, import != nullptr ? 1 : 0);
  }

  HostSession& m_session;
};

constexpr int kMiBShift = 20;

// The engine passes over a file that it cannot read, and does not say why.
Outcome CheckReadable(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || access(path.c_str(), R_OK) != 0) {
    return Failure{fmt::format("It cannot be read: {}.", std::strerror(errno))};
  }
  if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode)) return Failure{"It is not a file."};
  if (S_ISREG(status.st_mode) && status.st_size == 0) return Failure{"It is empty. Download it again."};
  if (S_ISREG(status.st_mode) && static_cast<uintmax_t>(status.st_size) > kMaxOfxFileBytes) {
    return Failure{fmt::format("It is larger than {} MiB, the most that an OFX file may be.",
                               kMaxOfxFileBytes >> kMiBShift)};
  }
  return kDone;
}

Result<ImportReport> RunThroughEngine(Host& host, const std::string& path) {
  if (const Outcome readable = CheckReadable(path); !readable) return readable.Error();
  OFXDeleteLogFile(/*check_size=*/true);

  FileImport import;
  OnlineSummary summary;
  const ImportMode mode(host.GetSession(), import, summary);
  OEParseLogger& parser_log = OEParseLogger::TheOEParseLogger();
  parser_log.Clear();

  SendQ queue(kNoBID);
  SessionMgr manager;
  const bool started = manager.StartLocalMsgSetSessions(kNoBID, path, &queue, /*add_to_summary=*/true, 0);

  if (import.GetFailure()) return *import.GetFailure();
  if (const std::optional<std::string> reason = parser_log.FailureText()) {
    return Failure{fmt::format("{}. Download it again.", *reason)};
  }
  if (const EBStatus status = manager.GetLastOnlineError(); status != EBStatus::kOk) {
    return Failure{BuildOnlineErrorText(status), status};
  }
  if (const Outcome clean = CheckSummary(summary); !clean) return clean.Error();
  if (import.HasUnstoredStatements()) return Failure{"One of its statements could not be stored."};
  if (!started && import.GetReport().skipped.empty() && import.GetReport().declined.empty()) {
    return Failure{"It holds no bank or card statement."};
  }
  ImportReport report = import.GetReport();
  // What the engine says of the statements, as it does after a download.
  for (const std::string& line : summary.List(SummaryCategory::kNotices).GetLines()) {
    if (!Trim(line).empty()) report.notes.push_back(line);
  }
  return report;
}

}  // namespace

Result<ImportReport> ImportFile(Host& host, std::string_view path) {
  Result<ImportReport> report =
      AllOrNothing(host, [&] { return RunThroughEngine(host, AbsolutePath(path)); });
  if (report) return report;
  // Whatever the engine made of it, a failing disk is the real reason.
  if (const Outcome health = host.GetDatabase().Health(); !health) report = health.Error();
  return Failure{fmt::format("{} was not imported. {}", path, report.Error().message), report.Error().status};
}

}  // namespace zentor
