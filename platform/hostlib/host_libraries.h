#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zentor {

class AccountData;

enum class ImportOutcome : int32_t { kAccepted = 51, kCancelled = 52, kNewAccount = 54 };

// Where the user wants the statement of an imported account to go.
struct ImportAccountChoice {
  ImportOutcome outcome = ImportOutcome::kCancelled;
  int32_t account = 0;  // For kAccepted: one that the application has.
};

// Services of the application that lie outside the engine's nine host interfaces. The engine reaches them
// only through the wrappers of engine/host/host_library.h.
class HostLibraries {
 public:
  virtual ~HostLibraries() = default;

  // Usage metrics, and the paths of the two INI files that hold their counters.
  virtual void OLDirectPostMetricData(std::string_view text) = 0;
  virtual std::string ZTGetMetricIniFileName() = 0;
  virtual std::string GetZTDataIniFileName() = 0;

  // A user ID that the application has for the bank.
  virtual std::optional<std::string> ZTBGetSSNForBank(uint32_t bid, std::string_view bank_name) = 0;

  // True when the number is acceptable.
  virtual bool ZTOLValidateAccountNum(std::string_view account, std::string_view routing) = 0;
  virtual bool ZTOLValidateRoutingNum(std::string_view routing) = 0;

  // The bank has deleted the payee. True lets the engine delete its record too.
  virtual bool ZTPayeeDeleteNotify(int32_t payee_id) = 0;
  // True when a payment to the payee is waiting to be sent to that bank for that user.
  virtual bool IsPayeeInOLVXOutbox(int32_t payee_id, uint32_t bid, std::string_view user) = 0;

  // A new id for a record of that type; 0 when there is none left.
  virtual int32_t GetNextAutoID(int16_t record_type) = 0;

  // Asks the application to fetch the branding of a bank that an imported file names.
  virtual void StartVelmoraBrandingSession(uint32_t bid) = 0;

  // Ask about an imported account that is not set up, and about the card of an express download.
  virtual ImportAccountChoice ShowNewAccountDialog(const AccountData& /*account*/) { return {}; }
  virtual ImportAccountChoice AddZTSelectedAccntToCCTrans(const AccountData& /*account*/,
                                                          int32_t /*host_value*/) {
    return {};
  }

  // Asks the user whether to convert a ZEL file that has something to convert.
  virtual bool ZELConvMsgDoConvert() { return true; }

  // The application's named parameters.
  virtual std::optional<int32_t> ReadValueData(std::string_view name) = 0;
  virtual bool WriteValueData(std::string_view name, int32_t value) = 0;
};

// The application keeps the object alive for as long as it uses the engine.
void InstallHostLibraries(HostLibraries& libraries);
HostLibraries& TheHostLibraries();

}  // namespace zentor
