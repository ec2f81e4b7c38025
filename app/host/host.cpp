/*
 * Brings up the engine's host on one data folder and takes it down again. Open locks the folder,
 * then loads the settings, the key and the database, and only then builds the Host, whose
 * Interfaces hand the engine the objects it calls. The Host shares its database with the callers
 * of OpenDatabase, and ReplaceDataFile counts those shares before it swaps the file. The engine's
 * caches belong to the process, not to a Host, so the destructor and ReplaceDataFile clear them
 * explicitly.
 */
#include "app/host/host.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

#include <fmt/format.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "app/host/banks/host_prof_brand.h"
#include "app/host/interfaces/host_class.h"
#include "app/host/interfaces/host_date.h"
#include "app/host/interfaces/host_file_class.h"
#include "app/host/interfaces/host_memory.h"
#include "app/host/interfaces/host_services.h"
#include "app/host/interfaces/host_session.h"
#include "app/host/interfaces/host_switches.h"
#include "app/host/interfaces/host_ui.h"
#include "app/host/interfaces/host_util.h"
#include "app/host/payments/mail.h"
#include "app/host/store/database.h"
#include "app/host/store/sqlite_store.h"
#include "app/host/terminal.h"
#include "engine/core/log_file.h"
#include "engine/core/log_mask.h"
#include "engine/directory/branding/ol_tier_def_list.h"
#include "engine/host/globals.h"
#include "engine/queue/items/online_q_item_signon.h"
#include "engine/queue/payees/merchant_file.h"
#include "engine/session/session_error.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "engine/store/instructions/zeb_xfer.h"
#include "engine/store/payees/zeb_epay.h"
#include "platform/os/system_state.h"

namespace zentor {

// The engine is given the addresses of these members, so they are kept together in one heap object
// that stays in place while the Host lives. They are all constructed before the body below
// registers them.
struct Host::Interfaces {
  explicit Interfaces(Host& host)
      : factory(host),
        files(host),
        ui(host),
        util(host),
        switches(host.GetSettings()),
        session(host),
        branding(host),
        services(host) {
    InitGlobals(&factory, &files, &HostMemory::Instance(), &ui, &util, &dates, &switches, &session,
                &branding);
    InstallHostLibraries(services);
  }

  HostClass factory;
  HostFileClass files;
  HostUI ui;
  HostUtil util;
  HostDate dates;
  HostSwitches switches;
  HostSession session;
  HostProfBrand branding;
  HostServices services;
};

// Each step returns its own failure, and what was opened before it is released on the way out, the
// folder's lock included. The engine is not touched until the Host is constructed at the end.
Result<std::unique_ptr<Host>> Host::Open(const Options& options, Terminal& terminal) {
  // Whatever the command, the host holds the key, and decrypted account numbers soon after.
  KeepCoreFilesOut();
  // The database's side files are checked along with it, since a link under one of their names
  // would lead out of the folder just as well.
  const std::array<std::string, 3> side_files = SideFilesOf(kDataFile);
  Result<DataFolder> folder =
      DataFolder::Open(options.data_folder,
                       {kDataFile, side_files[0], side_files[1], side_files[2], Settings::kFile, kKeyFile});
  if (!folder) return folder.Error();
  if (!folder->Warning().empty()) terminal.Tell("zentor: " + folder->Warning());
  Result<Settings> settings = Settings::Load(*folder);
  if (!settings) return settings.Error();

  // A new key over old data would make every account look unknown.
  const std::string data_file = folder->Resolve(kDataFile);
  const std::string key_file = folder->Resolve(kKeyFile);
  // This must be asked before Database::Open, after which the file exists and a first run could no
  // longer be told from a later one.
  const bool is_new = access(data_file.c_str(), F_OK) != 0;
  const Result<TextCipher> cipher = TextCipher::Load(key_file, /*may_create=*/is_new);
  if (!cipher) return cipher.Error();
  Result<std::unique_ptr<Database>> database = Database::Open(data_file);
  if (!database) return database.Error();
  if (const Outcome paired = cipher->PairWith(**database, key_file); !paired) return paired.Error();
  // Another folder of the same customer at a hub, started on its own, then seldom hands out the same ids.
  if (is_new && !(SqliteStore::StartRPXIds(**database) && HostFileClass::StartTransferIds(**database))) {
    return Failure{fmt::format("The data file {} cannot be written.", data_file)};
  }

  // The constructor is private, so std::make_unique could not reach it.
  return std::unique_ptr<Host>(new Host(std::move(*folder), options.ca_file, std::move(*settings), *cipher,
                                        std::move(*database), terminal));
}

// m_interfaces is declared last and so is built last: its members take the Host, and the switches
// ask for its settings, when all else is in place.
Host::Host(DataFolder folder, std::string ca_file, Settings settings, const TextCipher& cipher,
           std::unique_ptr<Database> database, Terminal& terminal)
    : m_folder(std::move(folder)),
      m_ca_file(std::move(ca_file)),
      m_settings(std::move(settings)),
      m_cipher(cipher),
      m_database(std::move(database)),
      m_terminal(terminal),
      m_interfaces(std::make_unique<Interfaces>(*this)) {}

// The body runs while the database and the interfaces still exist. What it clears is static and
// would otherwise pass to the next Host in the same process: cached data, the last session error,
// cookies and the secrets to mask in logs.
Host::~Host() {
  ResetCaches();
  SessionError::TheSessionError().Reset();
  OnlineQItemSignon::ForgetGivenSessionCookies();
  LogMask::ForgetSecrets();
  LogFile::ForgetFailures();
}

Outcome Host::CheckCaFile() const {
  // Otherwise every bank would seem to have a bad certificate.
  if (m_ca_file.empty()) return kDone;
  if (access(m_ca_file.c_str(), R_OK) != 0) {
    return Failure{fmt::format("The certificates in {} cannot be read: {}. Name another file with --ca-file.",
                               m_ca_file, std::strerror(errno))};
  }
  std::error_code ignored;
  // A folder can pass the access check above, so it is turned away here with a message of its own.
  if (!std::filesystem::is_regular_file(m_ca_file, ignored)) {
    return Failure{fmt::format("{} is not a file of certificates. Name one with --ca-file.", m_ca_file)};
  }
  // One certificate that parses is enough. Any that follow it in the file are not looked at.
  const std::unique_ptr<BIO, decltype(&BIO_free)> file(BIO_new_file(m_ca_file.c_str(), "r"), BIO_free);
  const std::unique_ptr<X509, decltype(&X509_free)> first(
      file ? PEM_read_bio_X509(file.get(), nullptr, nullptr, nullptr) : nullptr, X509_free);
  // A failed read leaves its error in OpenSSL's queue for this thread, where a later TLS call
  // could take it for its own.
  ERR_clear_error();
  if (!first) {
    return Failure{
        fmt::format("{} holds no certificate in PEM. Name the file of the bank's authority with "
                    "--ca-file.",
                    m_ca_file)};
  }
  return kDone;
}

HostDate& Host::Clock() {
  return m_interfaces->dates;
}

HostSession& Host::GetSession() {
  return m_interfaces->session;
}

HostProfBrand& Host::GetProfBrand() {
  return m_interfaces->branding;
}

// An empty name, kMasterStore and every name that resolves to the data file give the one shared
// object. In the folder /data, "zentor.db" and "/data/zentor.db" are the same.
std::shared_ptr<Database> Host::OpenDatabase(std::string_view file) {
  if (file.empty() || file == kMasterStore) return m_database;
  const std::string path = m_folder.Resolve(file);
  if (path == m_folder.Resolve(kDataFile)) return m_database;

  // The map holds weak pointers, so a database closes when its last user lets go, and a second
  // request before then gets the same object. A new name starts as an empty entry, which locks to
  // null.
  std::shared_ptr<Database> database = m_other_databases[path].lock();
  if (!database) {
    if (Result<std::unique_ptr<Database>> opened = Database::Open(path)) database = std::move(*opened);
    // After a failed opening this stores null, so the next request tries again.
    m_other_databases[path] = database;
  }
  return database;
}

Outcome Host::ReplaceDataFile(const std::string& path) {
  ResetCaches();
  // The Host's own share counts as one. Anyone else with a share would go on writing to the old
  // file after the rename. The caches are reset first, so that nothing they hold is counted.
  if (m_database.use_count() > 1) return Failure{"The data file is in use and cannot be replaced."};
  // What is left in the old file's journal would be applied to the new file.
  if (Outcome settled = m_database->Checkpoint(); !settled) return settled;
  // As the last share, this closes the old file before another takes its name.
  m_database.reset();

  const std::string data_file = m_folder.Resolve(kDataFile);
  const bool replaced = std::rename(path.c_str(), data_file.c_str()) == 0 && SyncFolderOf(data_file);
  Result<std::unique_ptr<Database>> reopened = Database::Open(data_file);
  // GetDatabase dereferences m_database, so it must not stay null. When the file cannot be
  // reopened, an empty database in memory stands in, marked as failed with the reason.
  m_database = std::move(reopened ? *reopened : *Database::Open(std::string(Database::kInMemory)));
  if (!reopened) m_database->Fail(reopened.Error().message);
  // After a failed rename the old file is open again, but the caller must still learn that the
  // swap did not happen.
  if (!replaced) {
    m_database->Fail("The data file could not be replaced. Check that its folder can be written.");
  }
  return m_database->Health();
}

// Static, because these caches are the engine's own. The two temporary objects serve only to reach
// their cleanup methods.
void Host::ResetCaches() {
  EBCache::FreeCache();
  EBCache::FreeOlFIInfoCache();
  OlTierDefList::Delete();
  ZEBBillPay().CleanupOnFileClose();
  ZEBXfer().CleanupOnFileClose();
  ZEBEPay::CleanupOnFileClose();
  epCloseMerchantFile();
  ForgetStoredMail();
}

}  // namespace zentor
