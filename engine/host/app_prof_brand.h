#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/eb_status.h"
#include "engine/core/eb_types.h"
#include "engine/host/record_type.h"
#include "engine/host/sp_change_types.h"
#include "platform/ofx/values/oe_buffer.h"
#include "platform/ofx/values/oe_date_time.h"
#include "platform/ofx/values/oe_string.h"
#include "platform/os/bytes.h"

namespace zentor {

class AppIO;
class OlBrandDetails;
class OlProfileRs;
class SPChangeDetails;
class SPChangeInfo;
enum class OETagID : uint16_t;

// The product's own servers.
enum class ProductServer { kFILogging, kCustomerLogging, kBranding, kFIDirectory, kFIList };

// Update intervals with a meaning of their own; any other is a number of days.
inline constexpr int16_t kNeverUpdate = -1;
inline constexpr int16_t kAlwaysUpdate = 0;

// Where a service-provider message is kept. An empty name means that it is not kept.
struct SPMessageFile {
  OEString name;
  bool in_exe_dir = true;  // As for AppClass::NewAppIO.
};

// The host's policy for branding, profiles and changes of service provider (SP). Only the three software
// texts have no default. The defaults keep no state and call each other virtually, so a host may replace any.
class AppProfBrand {
 public:
  virtual ~AppProfBrand() = default;

  // A server's host name, with a port where it needs one. Empty by default, and a server without a name is
  // never contacted.
  virtual std::string GetServerHostName(ProductServer server);

  // Each gives AppTest's URL where there is one, else the URL on the named server, else nothing.
  virtual std::optional<OEString> GetFILoggingServerURL();
  virtual std::optional<OEString> GetCustomerLoggingServerURL();
  virtual std::optional<OEString> GetBrandingServerURL();
  virtual std::optional<OEString> GetFISelectURL();
  virtual std::optional<OEString> GetFIAddURL();
  virtual std::optional<OEString> GetFIBIDURL();
  virtual std::optional<OEString> GetFIBIDAddURL();

  // An OFX file of branding responses, from which an empty brand list is filled. None by default.
  virtual std::optional<OEString> GetStartupBrandingPathName();

  // Days between checks: 14 and 1 unless AppTest says otherwise.
  virtual int16_t GetProfileUpdateInterval();
  virtual int16_t GetBrandingUpdateInterval();

  // Offered each new branding or profile before it replaces the old; any status but kOk refuses it.
  [[nodiscard]] virtual EBStatus NewBrandingInfo(const OlBrandDetails& old_details,
                                                 const OlBrandDetails& new_details, BID bid);
  [[nodiscard]] virtual EBStatus NewProfileInfo(const OlProfileRs& old_profile,
                                                const OlProfileRs& new_profile, BID bid,
                                                std::string_view user_id);

  // Told of a refresh that failed. With kOk, the default, the run goes on.
  [[nodiscard]] virtual EBStatus BrandingUpdateFailed(BID bid, EBStatus status);
  [[nodiscard]] virtual EBStatus ProfileUpdateFailed(BID bid, std::string_view user_id, EBStatus status);

  // Reports a pending change: as just detected the first time, as in progress after that.
  [[nodiscard]] virtual EBStatus CheckPendingSPChange(BID bid);
  // Tells the user of a pending change, and finishes it if nothing stands in the way.
  [[nodiscard]] virtual EBStatus HandlePendingSPChange(BID bid, SPNag nag);
  // Carry out a change of that kind that is in progress. The caller finishes its record.
  [[nodiscard]] virtual EBStatus HandlePendingRPXOFXChange(BID bid);
  [[nodiscard]] virtual EBStatus HandlePendingOFXChange(BID bid);
  virtual bool SPChangeBlocksSession(BID bid);

  // Asks whether the change may go ahead. The default shows nothing and answers `ready`.
  virtual bool AdviseUserSPChange(BID bid, bool ready, const SPChangeDetails& details);
  // Tells of a change that was made without asking; `failed` when a service could not follow.
  virtual void AdviseUserForcedSPChange(BID bid, bool failed, const SPChangeDetails& details);

  // How the application names itself to the branding server.
  virtual OEString GetSoftwareProductCode() = 0;
  virtual OEString GetSoftwareVersion() = 0;
  virtual OEString GetSoftwareOSCode() = 0;

  // For the host's own use. The default accepts every profile.
  [[nodiscard]] virtual EBStatus CheckServiceProviderURL(const OlBrandDetails& details,
                                                         const OlProfileRs& profile);

  // Brings the data file's bank names and providers up to date when branding or a profile is newer than it.
  [[nodiscard]] virtual EBStatus SyncAppDataFile();
  // Whether the host keeps profiles and branding apart from the user's data file. False by default.
  virtual bool SeparateFIListDB();

  // Whether a user's accounts allow a service's provider to change, or the service to go. `set` is the
  // service's message set; what stands in the way is added to `details`.
  [[nodiscard]] virtual EBStatus StmtSPChangeOK(OETagID set, BID bid, std::string_view user_id,
                                                std::span<const AcctRef> accounts, SPChangeDetails& details);
  [[nodiscard]] virtual EBStatus BillPaySPChangeOK(OETagID set, BID bid, std::string_view user_id,
                                                   std::span<const AcctRef> accounts,
                                                   SPChangeDetails& details);
  [[nodiscard]] virtual EBStatus StmtSPRemoveOK(OETagID set, BID bid, std::string_view user_id,
                                                std::span<const AcctRef> accounts, SPChangeDetails& details);
  [[nodiscard]] virtual EBStatus BillPaySPRemoveOK(OETagID set, BID bid, std::string_view user_id,
                                                   std::span<const AcctRef> accounts,
                                                   SPChangeDetails& details);

  // With a separate FI list: carries a change out for one user, whatever stands in the way.
  [[nodiscard]] virtual EBStatus SyncSPChanges(BID bid, std::string_view user_id);

  // For how many more days the old provider pays bills (10), and whether later ones hold up a change (yes).
  virtual int16_t SPPendingPmtsInterval();
  virtual bool SPRequiresClearedPmts();

  // The branding server's messages about a change: the clean one for a user who is ready for it, the dirty
  // one for a user who is not. A message that is not there reads as empty. By default all banks share a file.
  [[nodiscard]] virtual bool SPSaveCleanMsg(BID bid, const OEBuffer& message);
  [[nodiscard]] virtual bool SPSaveDirtyMsg(BID bid, const OEBuffer& message);
  virtual void SPDeleteCleanMsg(BID bid);
  virtual void SPDeleteDirtyMsg(BID bid);
  virtual OEBuffer SPGetCleanMsg(BID bid);
  virtual OEBuffer SPGetDirtyMsg(BID bid);
  virtual SPMessageFile SPGetCleanMsgFileName(BID bid);
  virtual SPMessageFile SPGetDirtyMsgFileName(BID bid);

  // Prints a provider-change record. False, with nothing printed, for a record of another type.
  static bool DumpRec(RecordType type, ByteSpan body, AppIO& out);

  // Whether the bank's bill payments allow its change to be carried out.
  static bool IsReadyToChangeSP(SPChangeDetails& details, BID bid);
  // Whether the bank's branding has moved it from the hub to OFX, announced or not, and the move is still to
  // be made.
  static bool IsLeavingTheHub(BID bid);
  // The bank's bill payments go to `address` now. Where its payees hold the list ids of a server at another
  // address, which gave those ids to other payees or to none, each user's are set up afresh there
  // (BillPaySPChanged), and `moved` is true. Payees stored before their address was kept have the ids of the
  // address that they are used at.
  [[nodiscard]] EBStatus TakeBillPayAddress(BID bid, std::string_view address, bool& moved);

 protected:
  // Refuses a profile that lacks the sign-on or the profile message set.
  [[nodiscard]] virtual EBStatus CheckRequiredFeatures(const OlProfileRs& profile);
  // What a new profile does to one service.
  virtual SPServiceStatus DetectChanges(const OlProfileRs& old_profile, const OlProfileRs& new_profile,
                                        OETagID set, OETagID version);
  // The same against the record's current provider, which then becomes the profile's.
  virtual SPServiceStatus DetectChangesForSync(SPChangeInfo& record, const OlProfileRs& profile, OETagID set,
                                               OETagID version);
  // Records the services that a new profile moves or drops.
  [[nodiscard]] virtual EBStatus CheckServiceChanges(const OlProfileRs& old_profile,
                                                     const OlProfileRs& new_profile, BID bid,
                                                     std::string_view user_id);
  // Moves one user's accounts and payees over, if every check allows it.
  [[nodiscard]] virtual EBStatus HandleServiceChanges(BID bid, std::string_view user_id);
  // Starts the move to RPX over OFX when the profile of such a bank no longer asks for plain RPX.
  [[nodiscard]] virtual EBStatus CheckForCheckFreeOFXMigration(const OlProfileRs& old_profile,
                                                               const OlProfileRs& new_profile, BID bid);
  virtual PendingSPChange CheckForSPChange(BID bid);

  // What a change does to a user's data: statements are marked as coming from a new provider, and payees
  // lose their entries with the old one.
  [[nodiscard]] virtual EBStatus StmtSPChanged(OETagID set, BID bid, std::string_view user_id,
                                               std::span<const AcctRef> accounts);
  [[nodiscard]] virtual EBStatus BillPaySPChanged(OETagID set, BID bid, std::string_view user_id,
                                                  std::span<const AcctRef> accounts);
  [[nodiscard]] virtual EBStatus StmtSPRemoved(OETagID set, BID bid, std::string_view user_id,
                                               std::span<const AcctRef> accounts);
  [[nodiscard]] virtual EBStatus BillPaySPRemoved(OETagID set, BID bid, std::string_view user_id,
                                                  std::span<const AcctRef> accounts);

  // Move every user of the bank over, once every user's checks allow it. The first failure is the result.
  [[nodiscard]] virtual EBStatus SwitchToOFX(BID bid);
  [[nodiscard]] virtual EBStatus SwitchToRPXOFX(BID bid);
  // Leaves with the OFX provider every instruction of the bank that went to it, answered or not.
  [[nodiscard]] virtual EBStatus SwitchToHub(BID bid);

  // The time of the newest branding or profile, and the time up to which the data file has followed them.
  virtual OEDateTime GetBrandUpdateTime();
  virtual void SetAppUpdateTime(const OEDateTime& time);
  virtual OEDateTime GetAppUpdateTime();
  [[nodiscard]] virtual EBStatus DoSyncAppDataFile();

 private:
  class ServiceChanges;

  [[nodiscard]] EBStatus MoveUsersAndPayees(BID bid);
  void SyncPendingSPChange(BID bid);
};

}  // namespace zentor
