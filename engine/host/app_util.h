#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/eb_types.h"
#include "platform/ofx/net/oe_callbacks.h"

namespace zentor {

class AccountData;
class IoBuffBig;
class OEPrecisionInteger;
class StretchyString;
struct AcctNameListItem;
enum class TextId : uint16_t;

// The host's utilities, and the engine's connection log.
class AppUtil {
 public:
  virtual ~AppUtil() = default;

  // The last resort for a name that the cache does not know.
  virtual BID MapBankNameToBID(std::string_view /*name*/) { return kNoBID; }

  // Amounts as the user sees them.
  virtual std::string FormatAmount(const OEPrecisionInteger& amount) = 0;
  virtual std::string FormatCurrency(int32_t cents, int16_t flag) = 0;

  // What mail requests tell the bank.
  virtual bool MailUseHTML() = 0;
  virtual bool MailIncludeImages() = 0;

  // Puts the text into `buffer`, and returns it from there.
  virtual const char* LoadResString(StretchyString& buffer, TextId id) = 0;

  // A data-file name for a new account.
  virtual std::string GetNewDataFileName(std::string_view extension) = 0;
  virtual bool DeleteFile(std::string_view path) = 0;
  virtual bool RenameFile(std::string_view from, std::string_view to) = 0;
  virtual std::optional<int64_t> GetFileSize(std::string_view path) = 0;

  // Handed to the network-access object before it is opened.
  virtual std::string GetNetAccessString() = 0;
  // Orders names by the host's rules of case; 0 when they match.
  virtual int CompareText(std::string_view a, std::string_view b) = 0;
  // Asks the host to give the account another user ID.
  virtual bool UpdateAcctSSN(AcctRef /*account*/, std::string_view /*user*/) { return false; }
  virtual void RefreshPayeeList() = 0;
  virtual std::string GetPayeeForDisplay(std::string_view payee, BID bid);

  // Shows the failure and, as the user chooses, ends the process, stops in a debugger or returns.
  virtual void AssertAtFailedLine(std::string_view file, int line, std::string_view text);

  virtual bool WriteOldStyleRecords() { return false; }
  // Whether accounts of that type at one bank may belong to different users.
  virtual bool SupportsMultiSSN(EBAccountType /*type*/) { return false; }
  virtual bool ShowSummaryOnUpdate() { return true; }

  // Forgets the branding, profiles and provider change of a bank that has no online accounts. With `ask`,
  // the user is asked first or told why not, and the result says whether it was removed. Without, the result
  // is true even when accounts keep the bank in place.
  virtual bool RemoveFI(BID bid, bool ask);

  // The connection log; see conn_log.h. A line that cannot be written is lost.
  virtual OELogCallback GetConnLogCallback() { return &ConnLogCallback; }
  virtual void AddConnLogMsg(std::string_view text, LogLevel level, std::string_view source);
  [[gnu::format(printf, 4, 5)]] virtual void ConnLogPrintf(LogLevel level, std::string_view source,
                                                           const char* format, ...);
  virtual void NewConnLogIfBig();
  virtual bool DoConnLog(LogLevel level, std::string_view source);
  static void ConnLogCallback(std::string_view text, LogLevel level, std::string_view source);

  // Makes an account in the host and sets it up for online use.
  [[nodiscard]] virtual std::optional<AcctRef> CreateAccount(AccountData& account) = 0;
  // Sets up an account that the host already has.
  [[nodiscard]] virtual bool EnableAccount(AccountData& data, AcctRef account) = 0;
  virtual std::vector<AcctNameListItem> GetAcctNameList();
  // A new account is offered numbered names until one is accepted, so a host must override this.
  virtual bool IsUniqueAcctName(std::string_view /*name*/) { return false; }
  virtual bool IsValidAccount(AcctRef /*account*/) { return false; }
  // Writes the 4-byte register ids of the account's payments, which are then deleted with the account.
  [[nodiscard]] virtual bool BuildTxList(AcctRef /*account*/, IoBuffBig& /*ids*/) { return false; }

  // True when the host works from imported files alone; statements in any currency are then accepted.
  virtual bool IsVelmoraOnly() = 0;

  // Bracket writes that belong together. They nest.
  virtual void BeginCachingTransactions() {}
  virtual void EndCachingTransactions() {}
};

// Brackets a scope with AppUtil::BeginCachingTransactions and EndCachingTransactions.
class CachedTransactions {
 public:
  CachedTransactions();
  CachedTransactions(const CachedTransactions&) = delete;
  CachedTransactions& operator=(const CachedTransactions&) = delete;
  ~CachedTransactions();
};

}  // namespace zentor
