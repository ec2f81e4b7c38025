/*
 * Converts a ZEL file into the records of a data folder that has no accounts or payees yet. The
 * source and its companion files are copied to a work folder, and the engine reads those copies
 * through a converter object whose callbacks answer its questions, count what arrives and refuse
 * what this host cannot hold. What the callbacks learn goes into a progress record that outlives
 * the converter and from which the final outcome is worded. The records are written as one unit,
 * and only after that has succeeded is the converted merchant file moved from the work folder to
 * its place.
 */
#include "app/host/convert/zel_conversion.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/host/accounts/host_accounts.h"
#include "app/host/all_or_nothing.h"
#include "app/host/host.h"
#include "app/host/interfaces/host_file_class.h"
#include "app/host/online/interrupt_guard.h"
#include "app/host/store/database.h"
#include "app/host/terminal.h"
#include "engine/convert/convert_zel.h"
#include "engine/host/app_util.h"
#include "engine/host/conn_log.h"
#include "engine/host/globals.h"
#include "engine/queue/payees/payee_file.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/zeb.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFIListName = "FILIST.ZFI";
constexpr std::string_view kMerchantExtension = ".RPX";
constexpr uint32_t kRecordsPerProgressUpdate = 250;

// Private copies of the files, because a conversion writes into them. They are gone with this object.
class WorkFolder {
 public:
  explicit WorkFolder(const DataFolder& data) : m_path(data.Resolve("converting")) {}
  // A second object for the same path would delete the folder while the first still needs it.
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  ~WorkFolder() { Remove(); }

  // The first failure is kept in `error` and turns each later copy into a no-op, so the caller
  // gets the cause and not its consequences.
  std::error_code CopyFrom(const fs::path& file) const {
    // Leftovers have to go before copying, since copy_file without options fails when the target
    // exists.
    Remove();  // What a killed run has left.
    std::error_code error;
    const auto copy = [&](const fs::path& from, const fs::path& to) {
      if (!error && fs::copy_file(from, to, error)) {
        // copy_file takes over the source's permissions, so the copy of a read-only file could not
        // be written to without this.
        fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, error);
      }
    };
    // A companion file that is missing is no error: exists() then returns false and leaves `error`
    // clear.
    const auto copy_if_there = [&](const fs::path& from, const fs::path& to) {
      if (!error && fs::exists(from, error)) copy(from, to);
    };
    fs::create_directory(m_path, error);
    copy(file, File());
    // Companions are looked for beside the source. The merchant file follows the renaming of the
    // main one: for HOME.ZEL, HOME.RPX is copied as DATA.RPX, so the two still share a base name.
    copy_if_there(fs::path(file).replace_filename(kFIListName), FIList());
    copy_if_there(fs::path(file).replace_extension(kMerchantExtension),
                  File().replace_extension(kMerchantExtension));
    return error;
  }

  fs::path File() const { return m_path / "DATA.ZEL"; }
  fs::path FIList() const { return m_path / kFIListName; }

  // Where the converted merchant file waits until the records have been committed.
  fs::path NewMerchantFile() const { return m_path / "merchants"; }

 private:
  // Failures are dropped because the destructor has nobody to tell. If old files survive the call
  // in CopyFrom, the copy that meets them reports it.
  void Remove() const {
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
  }

  fs::path m_path;
};

// What outlasts the converter, which the engine owns.
struct Progress {
  ConversionReport report;
  std::string refusal;              // This host's own reason for failing the run, if it has one.
  std::vector<std::string> errors;  // The engine's error lines. It goes on after some.
};

// Without the mark that the engine puts before some of them.
std::string ErrorText(std::string_view line) {
  constexpr std::string_view kMark = "ERROR:";
  return std::string(Trim(line.starts_with(kMark) ? line.substr(kMark.size()) : line));
}

class HostConverter final : public CZELConverterIF {
 public:
  HostConverter(Host& host, const WorkFolder& work, Progress& progress)
      : m_host(host), m_work(work), m_progress(progress) {}

  std::string GetFileName() override { return m_work.File(); }
  std::string GetZFIFileName() override {
    std::error_code ignored;
    return fs::exists(m_work.FIList(), ignored) ? m_work.FIList().string() : "";
  }

  // Stores the number below the one given, so 101 gives 100. Zero stays zero, because subtracting
  // from it would wrap round to the largest unsigned value.
  bool SetNextXferID(AppStore& /*store*/, uint32_t id) override {
    return m_host.GetDatabase().SetCounter(HostFileClass::kTransferCounter, id > 0 ? id - 1 : 0);
  }

  AcctRef KvlAccntRefToZTAccntNum(uint32_t /*file_account*/) override { return HostAccounts::NewReference(); }

  // Counts the accounts as they come. The count stands for the whole folder only because
  // ConvertZelFile turns away a folder that already has some. The limit is tested before counting,
  // so the account that reaches kMaxAccounts is accepted and the next one is refused.
  bool EnableAccountOLInfo(AcctRef /*account*/, std::string_view /*number*/, BID bank) override {
    Host::ResetCaches();
    if (EBCache::MapBIDToHandle(bank) == kNoBankHandle) {
      return Fail(fmt::format(
          "It has an account at a bank that is not known here. Run `zentor bank add --bid {}` first.",
          ToNumber(bank)));
    }
    // The store would keep a further account, but lists and downloads would pass over it.
    if (m_progress.report.accounts >= static_cast<int>(EBCache::kMaxAccounts)) {
      return Fail(
          fmt::format("It has more than {0} accounts, and there can be {0} at most.", EBCache::kMaxAccounts));
    }
    ++m_progress.report.accounts;
    return true;
  }

  // Not by the key's FID: the bank may have another one here.
  AcctRef LookupAccountRef(std::string_view key) override {
    const auto fields = EBCache::DecodeAcctRefString(key);
    if (!fields) return kAccountNotFound;
    return EBCache::GetFirstAcctRef(fields->routing_or_broker, fields->type, fields->account_number,
                                    /*any_routing=*/false, std::nullopt);
  }
  AcctRef LookupAccountMapID(std::string_view key) override { return LookupAccountRef(key); }

  // This host keeps no names of its own: a payee is its record.
  int32_t LookupOrCreateName(std::string_view /*name*/) override { return ZEB().GetNextRPXPayeeId(); }
  // Only counts the payee for the report; the details passed in are not stored here.
  bool SaveNameInfo(int32_t /*id*/, const ZelNameInfo& /*payee*/) override {
    ++m_progress.report.payees;
    return true;
  }

  std::string GetMerchFilePathname(AppFileClass& /*files*/) override { return m_work.NewMerchantFile(); }
  bool CopyFileA(std::string_view destination, std::string_view source) override {
    std::error_code ignored;
    return fs::copy_file(source, destination, ignored);
  }

  // Error lines are kept in the order in which they come: a failed run may report the last of
  // them, and a successful one hands them all over as warnings.
  void Log(LogEntryType type, std::string_view text) override {
    const std::string_view line = Trim(text);
    ConnLog(LogLevel::kDiagnostic, "{}", line);
    if (type == LogEntryType::kError) m_progress.errors.push_back(ErrorText(line));
    if (line.starts_with("Warning:")) Tell(line);
  }
  bool KeepsDiagnostics() override { return TheAppUtil().DoConnLog(LogLevel::kDiagnostic, {}); }

  void DoWorking(uint32_t records) override { m_total = records; }
  // The argument is the number of records since the last call, not a percentage. Progress shows
  // when the sum lands on a multiple of 250: in steps of 1 at 250 and 500, in steps of 100 first
  // at 500. False tells the engine that the user has interrupted.
  bool Percent(uint32_t records) override {
    m_done += records;
    if (m_done % kRecordsPerProgressUpdate == 0) {
      m_host.GetTerminal().ShowProgress(fmt::format("Converting ({} of about {})", m_done, m_total));
    }
    return !InterruptGuard::WasInterrupted();
  }
  void EndWorking() override { m_host.GetTerminal().ClearProgress(); }
  void AllDone(bool /*any_account_written*/) override { m_progress.report.converted = true; }

  bool UnknownZELVersionError() override { return Fail("Its version is not known."); }
  bool SetActiveModels() override {
    return Tell("The file has repeating payments. The bank goes on making them, but they are not converted.");
  }
  bool SetErrorRecovery() override {
    return Tell(
        "The file's last request was interrupted. Check with the bank which payments it has received.");
  }
  bool SetMigration() override { return Tell("A bank in the file was changing its service provider."); }
  // May be called repeatedly, but the user is told once per conversion.
  void ShowInvestAcctError() override {
    if (!std::exchange(m_told_of_investments, true)) Tell("Investment accounts are not converted.");
  }

 private:
  // Returns true, as Fail returns false, so that a callback can report and answer the engine in
  // one statement.
  bool Tell(std::string_view text) {
    m_host.GetTerminal().Tell(text);
    return true;
  }

  // Keeps the first reason; later ones do not replace it.
  bool Fail(const std::string& reason) {
    if (m_progress.refusal.empty()) m_progress.refusal = reason;
    return false;
  }

  Host& m_host;
  const WorkFolder& m_work;
  Progress& m_progress;
  uint32_t m_total = 0;
  uint32_t m_done = 0;
  bool m_told_of_investments = false;
};

// Runs inside AllOrNothing, so a failure returned here decides the fate of everything written. The
// guard must exist before the engine starts, since Percent polls it.
Outcome RunConverter(Host& host, const WorkFolder& work, Progress& progress) {
  const InterruptGuard interrupts;
  bool started = false;
  const bool opened = ConvertZELBegin(std::make_unique<HostConverter>(host, work, progress));
  const bool done = opened && ConvertZEL(started);
  // Reached on every path, even when opening failed, and before the results are judged.
  ConvertZELEnd();
  Host::ResetCaches();

  // Tested first, so an interrupt counts as a cancellation even if the engine got to its end.
  if (InterruptGuard::WasInterrupted()) return Failure{"It was cancelled.", EBStatus::kCancelled};
  if (!opened && !progress.errors.empty()) return Failure{progress.errors.back()};
  if (!opened) return Failure{"It is no ZEL file, or it is cut short."};
  if (done) {
    // What the engine could pass over without losing anything that the user keeps.
    progress.report.warnings = std::move(progress.errors);
    return kDone;
  }
  // The engine stops right after the error that ends the run.
  if (!progress.refusal.empty()) return Failure{progress.refusal};
  if (!progress.errors.empty()) return Failure{progress.errors.back()};
  return Failure{"It is damaged."};
}

}  // namespace

Result<ConversionReport> ConvertZelFile(Host& host, const std::string& path) {
  if (!HostAccounts::List().empty() || epGetPayeeCount() > 0) {
    return Failure{
        "This data folder has accounts or payees already. Convert into a new one, named with --data."};
  }
  // A path that does not exist passes this test, and CopyFrom then reports it with the system's
  // own message.
  if (std::error_code ignored; std::filesystem::is_directory(path, ignored)) {
    return Failure{fmt::format("{} could not be read. It is not a file.", path)};
  }
  // Must live until the function returns, because the merchant file is still taken from it after
  // the records are committed.
  const WorkFolder work(host.Folder());
  if (const std::error_code error = work.CopyFrom(path)) {
    return Failure{fmt::format("{} could not be read: {}.", path, error.message())};
  }

  Progress progress;
  const Outcome outcome = AllOrNothing(host, [&] { return RunConverter(host, work, progress); });
  if (!outcome) {
    return Failure{fmt::format("{} was not converted. {}", path, outcome.Error().message),
                   outcome.Error().status};
  }

  // Without a converted merchant file, exists() leaves `error` clear and the conversion counts as
  // complete. A failure from here on does not undo the records, which is why its message says that
  // they were converted.
  std::error_code error;
  if (fs::exists(work.NewMerchantFile(), error)) {
    fs::rename(work.NewMerchantFile(), host.Folder().Resolve(TheAppFileClass().GetMerchFileName()), error);
  }
  if (error) {
    return Failure{
        fmt::format("The records were converted, but the merchant file was not: {}.", error.message())};
  }
  return progress.report;
}

}  // namespace zentor
