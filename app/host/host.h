#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/host/data_folder.h"
#include "app/host/result.h"
#include "app/host/settings.h"
#include "app/host/store/text_cipher.h"

namespace zentor {

class Database;
class HostDate;
class HostProfBrand;
class HostSession;
class Terminal;

// The reference host: one data folder, and the objects that the engine needs to work on it. While it lives it
// is the engine's host, so a process has one at a time.
class Host {
 public:
  static constexpr std::string_view kDataFile = "zentor.db";
  // The same file under a name of the kind that the engine's store tools make.
  static constexpr std::string_view kMasterStore = "zentor.ZEL";
  // The key of what the data file keeps encrypted.
  static constexpr std::string_view kKeyFile = "zentor.key";

  struct Options {
    std::string data_folder;
    std::string ca_file;  // The certificates to trust, in place of the system's.
  };

  // From then on the process writes no core file: it holds the key, and soon what the key decrypts.
  static Result<std::unique_ptr<Host>> Open(const Options& options, Terminal& terminal);

  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  ~Host();

  const DataFolder& Folder() const { return m_folder; }
  const std::string& CaFile() const { return m_ca_file; }
  // Whether the certificates that --ca-file names can be read. Asked only before going online.
  Outcome CheckCaFile() const;
  Settings& GetSettings() { return m_settings; }
  Terminal& GetTerminal() { return m_terminal; }
  // The user has said yes to removing, so that the question is not asked.
  void ConfirmRemoval() { m_removal_confirmed = true; }
  bool IsRemovalConfirmed() const { return m_removal_confirmed; }
  const TextCipher& Cipher() const { return m_cipher; }
  Database& GetDatabase() { return *m_database; }
  HostDate& Clock();
  HostSession& GetSession();
  HostProfBrand& GetProfBrand();

  // The data file for an empty name, or else another, which stays open for as long as it is held. Null when
  // it cannot be opened.
  std::shared_ptr<Database> OpenDatabase(std::string_view file);

  // Puts a closed database in the data file's place, in one step. No store object may be open.
  Outcome ReplaceDataFile(const std::string& path);

  // Has the engine forget all that it has read, as it must after a transaction was rolled back.
  static void ResetCaches();

 private:
  struct Interfaces;

  Host(DataFolder folder, std::string ca_file, Settings settings, const TextCipher& cipher,
       std::unique_ptr<Database> database, Terminal& terminal);

  DataFolder m_folder;
  std::string m_ca_file;
  Settings m_settings;
  TextCipher m_cipher;
  std::shared_ptr<Database> m_database;
  std::map<std::string, std::weak_ptr<Database>> m_other_databases;
  Terminal& m_terminal;
  bool m_removal_confirmed = false;
  std::unique_ptr<Interfaces> m_interfaces;
};

}  // namespace zentor
