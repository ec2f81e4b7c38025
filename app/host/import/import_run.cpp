#include "app/host/import/import_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/core.h>

#include "app/host/all_or_nothing.h"
#include "app/host/data_folder.h"
#include "app/host/host.h"
#include "app/host/interfaces/host_session.h"
#include "app/host/payments/mail.h"
#include "app/host/queue/summary_report.h"
#include "app/host/store/database.h"
#include "engine/host/host_library.h"
#include "engine/protocol/ofx/ofx_files.h"
#include "engine/queue/online_summary.h"
#include "engine/queue/send_q.h"
#include "engine/session/error_text.h"
#include "engine/session/session_mgr.h"
#include "platform/ofx/net/oe_net_access.h"
#include "platform/ofx/text/oe_charset.h"
#include "platform/ofx/text/oe_parse_logger.h"
#include "platform/os/files.h"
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

enum class FileKind { kRegular, kStream };

Outcome CheckSize(uintmax_t bytes) {
  if (bytes == 0) return Failure{"It is empty. Download it again."};
  if (bytes > kMaxOfxFileBytes) {
    return Failure{fmt::format("It is larger than {} MiB, the most that an OFX file may be.",
                               kMaxOfxFileBytes >> kMiBShift)};
  }
  return kDone;
}

// The engine passes over a file that it cannot read, and does not say why.
Result<FileKind> CheckReadable(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || access(path.c_str(), R_OK) != 0) {
    return Failure{fmt::format("It cannot be read: {}.", std::strerror(errno))};
  }
  if (S_ISFIFO(status.st_mode)) return FileKind::kStream;
  if (!S_ISREG(status.st_mode)) return Failure{"It is not a file."};
  if (const Outcome size = CheckSize(static_cast<uintmax_t>(status.st_size)); !size) return size.Error();
  return FileKind::kRegular;
}

// A stream, such as a pipe, can be read only once and need never end. So it is read, no further than the
// most that an OFX file may be, into a file of the data folder, which the engine reads in its place.
class StreamCopy {
 public:
  explicit StreamCopy(const DataFolder& folder) : m_path(folder.Resolve("import.ofx")) {}
  StreamCopy(const StreamCopy&) = delete;
  StreamCopy& operator=(const StreamCopy&) = delete;
  ~StreamCopy() {
    if (m_made) unlink(m_path.c_str());
  }

  // Gives the copy's path.
  Result<std::string> Make(const std::string& stream) {
    const std::optional<std::string> content =
        ReadWholeFile(stream, kMaxOfxFileBytes + 1, WholeFile::kOrStream);
    if (!content) return Failure{fmt::format("It cannot be read: {}.", std::strerror(errno))};
    if (const Outcome size = CheckSize(content->size()); !size) return size.Error();
    if (!ReplaceFile(m_path, *content)) {
      return Failure{fmt::format("It could not be copied into the data folder: {}.", std::strerror(errno))};
    }
    m_made = true;
    return m_path;
  }

 private:
  std::string m_path;
  bool m_made = false;
};

// Whether the file says that it is UTF-8 and has bytes that are not, which were read as Windows-1252.
bool WasReadAsWindows1252(const OEParseLogger& log) {
  return std::ranges::any_of(log.Entries(), [](const OEParseException& entry) {
    return entry.problem == OEParseProblem::kWrongCharset && entry.value == kOEWindows1252Name;
  });
}

Result<ImportReport> RunThroughEngine(Host& host, std::string path) {
  const Result<FileKind> kind = CheckReadable(path);
  if (!kind) return kind.Error();
  ForgetStoredMail();
  StreamCopy copy(host.Folder());
  if (*kind == FileKind::kStream) {
    Result<std::string> copied = copy.Make(path);
    if (!copied) return copied.Error();
    path = std::move(*copied);
  }
  OFXDeleteLogFile(/*check_size=*/true);

  FileImport import;
  OnlineSummary summary;
  const ImportMode mode(host.GetSession(), import, summary);
  OEParseLogger& parser_log = OEParseLogger::TheOEParseLogger();
  parser_log.Clear();

  SendQ queue(kNoBID);
  SessionMgr manager;
  const bool started = manager.StartLocalMsgSetSessions(kNoBID, path, &queue, /*add_to_summary=*/true, 0);
  // The engine reads no further than the most that a file may be, and refuses a file that has grown beyond it
  // since it was checked.
  if (const Result<FileKind> now = CheckReadable(path); !now) return now.Error();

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
  if (WasReadAsWindows1252(parser_log)) {
    report.notes.emplace_back(
        "The file says that it is in UTF-8, but some of its bytes are not, so they were read as "
        "Windows-1252. "
        "Check the names and memos of its transactions.");
  }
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
