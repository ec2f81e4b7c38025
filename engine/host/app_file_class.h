#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/eb_types.h"

namespace zentor {

enum class ONLINE_DATE_TYPE : uint16_t;

// The names and limits of the engine's files, and the host's id counters. The default names are bare: the
// host's file objects decide the folder, and are told each "InExe" answer to go by.
class AppFileClass {
 public:
  static constexpr int32_t kDefaultLogSize = 45'000;

  struct SummaryFile {
    std::string name;  // Empty when summaries are not to be saved.
    bool in_exe_dir = false;
  };

  virtual ~AppFileClass() = default;

  virtual uint32_t GetNextMessageID() = 0;
  virtual int32_t GetNextXferID() = 0;
  virtual bool IsValidAcctRef(AcctRef account) = 0;
  virtual void CloseDataFiles() = 0;

  // The standard-merchant file.
  virtual bool IsMerchFileInExe() { return false; }
  virtual std::string GetMerchFileName() = 0;

  virtual bool IsAcctCheckFree(AcctRef /*account*/) { return false; }
  virtual bool IsCurrentPmtSystemCF() { return false; }
  // Asked when the store has no closing for the account.
  virtual std::optional<ONLINE_DATE_TYPE> GetLastStatementDate(AcctRef account) = 0;

  // A host with several banks or users gives each pair a recovery file of its own.
  virtual std::string GetRPXErrorRecoveryFileName(BID /*bid*/, std::string_view /*user*/) {
    return "RPXXMIT.TMP";
  }
  virtual std::string GetRPXRecvFileName() { return "RECV.DAT"; }
  virtual std::string GetRPXSendFileName() { return "SEND.DAT"; }
  virtual std::string GetRPXLogFileName() { return "RPXLOG.TXT"; }
  virtual std::string GetRPXOldLogFileName() { return "RPXOLD.TXT"; }
  virtual int32_t GetRPXLogFileSize() { return kDefaultLogSize; }
  virtual bool OpenRPXFileInExeDir() { return true; }
  virtual bool IsRPXErrorRecoveryInExe() { return true; }

  virtual std::string GetOFXErrorRecoveryFileName(BID /*bid*/, std::string_view /*user*/) {
    return "OFXXMIT.TMP";
  }
  virtual std::string GetOFXRecvFileName() { return "OFXRECV.DAT"; }
  virtual std::string GetOFXSendFileName() { return "OFXSEND.DAT"; }
  virtual std::string GetOFXLogFileName() { return "OFXLOG.TXT"; }
  virtual std::string GetOFXOldLogFileName() { return "OFXOLD.TXT"; }
  virtual int32_t GetOFXLogFileSize() { return kDefaultLogSize; }
  virtual bool OpenOFXFileInExeDir() { return true; }
  virtual bool IsOFXErrorRecoveryInExe() { return true; }

  virtual std::string GetConnLogFileName() { return "CONNLOG.TXT"; }
  virtual std::string GetOldConnLogFileName() { return "CONNOLD.TXT"; }
  virtual int32_t GetConnLogFileSize() { return kDefaultLogSize; }
  virtual bool OpenConnLogFileInExeDir() { return true; }

  virtual std::string GetZACLogFileName() { return "FDRLOG.TXT"; }
  virtual std::string GetZACOldLogFileName() { return "FDROLD.TXT"; }
  virtual int32_t GetZACLogFileSize() { return kDefaultLogSize; }
  virtual bool OpenZACFileInExeDir() { return true; }

  virtual bool SaveNextDownloadDate(AcctRef /*account*/, ONLINE_DATE_TYPE /*date*/) { return true; }
  virtual std::string GetMarketingMsgIndexFileName(BID /*bid*/) { return "MKTMSG.INI"; }
  // `host_value` is what the host gave when it asked for the summary to be saved or loaded.
  virtual SummaryFile GetSummaryFileName(BID /*bid*/, uint32_t /*host_value*/) { return {"SUMMARY.DAT"}; }
};

}  // namespace zentor
