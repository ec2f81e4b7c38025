#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/printf.h>

#include "engine/convert/rzconv/czel_converter_if.h"
#include "engine/convert/rzstore/rz_store.h"
#include "engine/core/eb_types.h"

namespace zentor {

class BankTransList;
class ZEBBank;

enum class ZelVersionStatus { kKnown = 0, kUnknownKeepGoing = 1, kUnknownCancel = 2 };

// One branded bank of the file, and the last of its accounts. The newest layout keys an account's records by
// the position of this entry, counted from 1, so they belong to an account only while its bank has one.
struct BankMapEntry {
  BID bid = kNoBID;
  bool is_ofx = false;  // By the brand's protocol flag.
  FID fid = 0;
  EBAccountType account_type = EBAccountType::kChecking;
  std::string account_number;
  std::string routing_number;

  // Each account of the bank once, by its account key, with its name and the end of its number for telling
  // the user; and the bank's name.
  std::map<std::string, std::string> accounts;
  std::string bank_name;
};

// The state of one conversion, which all of its converters share.
struct ZelContext {
  static constexpr int kNewestVersionIndex = 9;

  explicit ZelContext(CZELConverterIF& converter_host);
  ~ZelContext();

  // False when a file or one of the host's stores could not be opened.
  bool IsUsable() const;

  bool HasNewestLayout() const { return version_index >= kNewestVersionIndex; }

  // Takes the version index and the scrambled flag from a version record's key. False for an unknown version.
  bool SetVersion(std::string_view version);

  void AddBankMapEntry(BankMapEntry entry);

  // Stores the transactions that wait in the list, and starts a new one for the same account. A failure is
  // reported.
  [[nodiscard]] bool StorePendingTransactions();

  template <typename... Args>
  void ZelLog(const char* format, const Args&... args) const {
    Write(LogEntryType::kInfo, fmt::sprintf(format, args...));
  }
  template <typename... Args>
  void ZelLogError(const char* format, const Args&... args) const {
    Write(LogEntryType::kError, fmt::sprintf(format, args...));
  }

  // Logs the error and signals the run's first to the host. Always false, for its caller to return.
  bool ZelError(std::string_view text);

  // Logs the bytes, for a host that keeps diagnostics.
  void ZelHexDump(ByteSpan data) const;

  CZELConverterIF& host;
  std::unique_ptr<RZStore> main_store;
  std::unique_ptr<RZStore> fi_list_store;  // Null when there is no such file.
  std::unique_ptr<AppStore> host_store;
  std::unique_ptr<ZEBBank> bank_store;

  // The transactions of one account are collected, and stored a batch at a time: the file is the user's own
  // register, so none of them is compared with another.
  static constexpr int kTransactionsPerBatch = 1'000;
  std::unique_ptr<BankTransList> transactions;
  std::string current_account_key;
  AcctRef current_account = kAccountNotFound;

  ZelVersionStatus version_status = ZelVersionStatus::kKnown;
  int version_index = 0;
  bool scrambled = false;
  std::vector<BankMapEntry> bank_map;
  bool needs_degrade = false;

  bool started = false;
  bool fatal = false;
  bool error_signalled = false;
  bool investment_skipped = false;
  int accounts_written = 0;

 private:
  void Write(LogEntryType type, std::string_view text) const;
};

// A record's key for the log, with only the last four characters of each account number or user id.
std::string MaskedKey(std::string_view key);

}  // namespace zentor
