#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/eb_types.h"

namespace zentor {

class AppFileClass;
class AppStore;

enum class LogEntryType { kInfo = 0, kError = 1 };

// A payee as the host is to keep it under one of its names.
struct ZelNameInfo {
  std::string name;
  std::string address1;
  std::string address2;
  std::string city;
  std::string state;
  std::string postal_code;
  std::string account;
  std::string phone;
};

// What a conversion asks and tells the host. By default a question is answered with "no" or "none", so a host
// overrides at least the file name, Percent and the operations for the records that it wants.
class CZELConverterIF {
 public:
  virtual ~CZELConverterIF() = default;

  // The ZEL file, and its list of institutions if there is one. The conversion WRITES into both: hand it
  // copies.
  virtual std::string GetFileName() { return {}; }
  virtual std::string GetZFIFileName() { return {}; }

  [[nodiscard]] virtual bool SetNextXferID(AppStore& /*store*/, uint32_t /*id*/) { return false; }

  // The host's account for one of the file's; kAccountNotFound leaves the account out.
  virtual AcctRef KvlAccntRefToZTAccntNum(uint32_t /*file_account*/) { return kAccountNotFound; }

  // Called once the account's set-up record is stored. The host resets the engine's caches here.
  [[nodiscard]] virtual bool EnableAccountOLInfo(AcctRef /*account*/, std::string_view /*number*/,
                                                 BID /*bank*/) {
    return false;
  }

  // The host's account for an account-reference string of the file; kAccountNotFound leaves the record out.
  // The first is asked about closings and intervals, the second about transactions.
  virtual AcctRef LookupAccountMapID(std::string_view /*key*/) { return kAccountNotFound; }
  virtual AcctRef LookupAccountRef(std::string_view /*key*/) { return kAccountNotFound; }

  // A piece of the conversion log, with its own line ends. It holds text from the file: it is no format.
  virtual void Log(LogEntryType /*type*/, std::string_view /*text*/) {}
  // Whether Log keeps what serves only a diagnosis, such as a dump of each record's bytes, which is made
  // only for a host that keeps it.
  virtual bool KeepsDiagnostics() { return true; }

  // The id that the payee of that name is to have; 0 leaves the payee out.
  virtual int32_t LookupOrCreateName(std::string_view /*name*/) { return 0; }
  [[nodiscard]] virtual bool SaveNameInfo(int32_t /*id*/, const ZelNameInfo& /*payee*/) { return false; }

  // For the standard-merchant file, which lies beside the ZEL file with the extension ".RPX".
  virtual std::string GetMerchFilePathname(AppFileClass& /*files*/) { return {}; }
  [[nodiscard]] virtual bool CopyFileA(std::string_view /*destination*/, std::string_view /*source*/) {
    return false;
  }

  // Progress. Percent reports that many more records, and cancels the run by answering false. EndWorking can
  // come more than once.
  virtual void DoWorking(uint32_t /*records*/) {}
  virtual bool Percent(uint32_t /*records*/) { return false; }
  virtual void EndWorking() {}

  // Only a run that converted the file gets here.
  virtual void AllDone(bool /*any_account_written*/) {}

  // Either answer leaves the file unconverted; false also makes the run a failure.
  virtual bool UnknownZELVersionError() { return false; }

  // Once, at the first error.
  virtual void SignalError() {}

  // The file has repeating payments, an interrupted transmission, or a change of provider under way. None of
  // these is converted. False stops the run before it begins.
  virtual bool SetActiveModels() { return true; }
  virtual bool SetErrorRecovery() { return true; }
  virtual bool SetMigration() { return true; }

  // An investment account was left out.
  virtual void ShowInvestAcctError() {}

  // For the host's own use; the engine calls none of them.
  virtual bool NeedToConvert() { return false; }
  virtual void DeleteInvalidBankAccntRefNum(uint32_t /*file_account*/) {}
  virtual void ActiveModelsMessage() {}
};

}  // namespace zentor
