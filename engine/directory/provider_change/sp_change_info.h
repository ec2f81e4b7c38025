#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/eb_status.h"
#include "engine/core/eb_types.h"
#include "engine/host/record_type.h"
#include "engine/host/sp_change_types.h"
#include "platform/ofx/values/oe_date_time.h"
#include "platform/ofx/values/oe_string.h"
#include "platform/os/bytes.h"

namespace zentor {

class AppIO;
class OlProfileRs;
class TagBuff;

// The stored state of one bank's change of service provider (SP): who provides each service now, who will,
// and how far the change has come. Every setter marks the record as needing to be written.
class SPChangeInfo {
 public:
  SPChangeInfo() = default;
  explicit SPChangeInfo(TagBuff& body) { RestoreFromTagBuff(body); }

  // A copy of the bank's stored record.
  static std::optional<SPChangeInfo> FindSPChangeInfo(BID bid);
  // The stored record, or else a new, unwritten one made from `profile`, which may be null.
  static SPChangeInfo FindOrInitFromProf(const OlProfileRs* profile, BID bid);

  // Writes the record if it has changed.
  [[nodiscard]] bool WriteToZEB();
  [[nodiscard]] bool Delete() const;

  // Starts the record afresh with the profile's providers as the current ones. A service whose provider has
  // no name gets the default one, as does every service with `force`. A null profile names none.
  void InitFromProf(const OlProfileRs* profile, BID bid, bool force = false);
  // Takes the profile's providers as the new ones.
  void InitFromNewProf(const OlProfileRs* profile, BID bid);
  // Finishes the change: the new providers become the current ones, and no service is left changed.
  void MigrateNewSPToOldSP();

  // The status for a changed provider when any current name differs from its new one, else kOk.
  [[nodiscard]] EBStatus SPNameChanged() const;
  // Whether the name is the default provider's. An empty name is.
  static bool IsSPNameCheckFree(std::string_view name);

  // Prints a stored record. False, with nothing printed, for a record of another type.
  static bool DumpRec(RecordType type, ByteSpan body, AppIO& out);

  BID GetBID() const { return m_bid; }
  const OEDateTime& GetLastNagDate() const { return m_last_nag_date; }
  SPMigrationType GetMigrationType() const { return m_migration_type; }
  SPChangeStatus GetMigrationStatus() const { return m_migration_status; }
  void SetBID(BID bid);
  void SetLastNagDate(const OEDateTime& date);
  void SetMigrationType(SPMigrationType type);
  void SetMigrationStatus(SPChangeStatus status);
  // The change takes the bank from the hub to OFX. Branding may say so by the bank's protocol alone, with no
  // announcement; the change is then as much a move as an announced one. Finishing the change clears it.
  bool LeavesTheHub() const { return m_leaves_the_hub; }
  void SetLeavesTheHub(bool leaves);
  // Where the bank is used until the change is made, when its branding has given it another address since the
  // change began; else empty. A change that is made, called off or begun afresh forgets it.
  const OEString& GetAddressInUse() const { return m_address_in_use; }
  void SetAddressInUse(std::string_view url);
  // The bill-pay address of the server whose list ids the bank's payees hold; empty before it was kept. It
  // outlasts every change.
  const OEString& GetPayeesAddress() const { return m_payees_address; }
  void SetPayeesAddress(std::string_view url);

  const OEString& GetSP(SPService service) const { return Of(service).provider; }
  const OEString& GetNewSP(SPService service) const { return Of(service).new_provider; }
  SPServiceStatus GetServiceStatus(SPService service) const { return Of(service).status; }
  void SetSP(SPService service, std::string_view name);
  void SetNewSP(SPService service, std::string_view name);
  void SetServiceStatus(SPService service, SPServiceStatus status);

  // The same by service: BOL is banking, COL credit card, IOL investment and POL bill payment.
  const OEString& GetBOLSP() const { return GetSP(SPService::kBanking); }
  const OEString& GetNewBOLSP() const { return GetNewSP(SPService::kBanking); }
  SPServiceStatus GetBOLServiceStatus() const { return GetServiceStatus(SPService::kBanking); }
  void SetBOLSP(std::string_view name) { SetSP(SPService::kBanking, name); }
  void SetNewBOLSP(std::string_view name) { SetNewSP(SPService::kBanking, name); }
  void SetBOLServiceStatus(SPServiceStatus status) { SetServiceStatus(SPService::kBanking, status); }

  const OEString& GetCOLSP() const { return GetSP(SPService::kCreditCard); }
  const OEString& GetNewCOLSP() const { return GetNewSP(SPService::kCreditCard); }
  SPServiceStatus GetCOLServiceStatus() const { return GetServiceStatus(SPService::kCreditCard); }
  void SetCOLSP(std::string_view name) { SetSP(SPService::kCreditCard, name); }
  void SetNewCOLSP(std::string_view name) { SetNewSP(SPService::kCreditCard, name); }
  void SetCOLServiceStatus(SPServiceStatus status) { SetServiceStatus(SPService::kCreditCard, status); }

  const OEString& GetIOLSP() const { return GetSP(SPService::kInvestment); }
  const OEString& GetNewIOLSP() const { return GetNewSP(SPService::kInvestment); }
  SPServiceStatus GetIOLServiceStatus() const { return GetServiceStatus(SPService::kInvestment); }
  void SetIOLSP(std::string_view name) { SetSP(SPService::kInvestment, name); }
  void SetNewIOLSP(std::string_view name) { SetNewSP(SPService::kInvestment, name); }
  void SetIOLServiceStatus(SPServiceStatus status) { SetServiceStatus(SPService::kInvestment, status); }

  const OEString& GetPOLSP() const { return GetSP(SPService::kBillPay); }
  const OEString& GetNewPOLSP() const { return GetNewSP(SPService::kBillPay); }
  SPServiceStatus GetPOLServiceStatus() const { return GetServiceStatus(SPService::kBillPay); }
  void SetPOLSP(std::string_view name) { SetSP(SPService::kBillPay, name); }
  void SetNewPOLSP(std::string_view name) { SetNewSP(SPService::kBillPay, name); }
  void SetPOLServiceStatus(SPServiceStatus status) { SetServiceStatus(SPService::kBillPay, status); }

 protected:
  [[nodiscard]] bool SaveToTagBuff(TagBuff& body) const;
  void RestoreFromTagBuff(TagBuff& body);

 private:
  struct Service {
    OEString provider;
    OEString new_provider;
    SPServiceStatus status = SPServiceStatus::kNoChange;
  };

  const Service& Of(SPService service) const { return m_services.at(static_cast<size_t>(service)); }
  Service& Of(SPService service) { return m_services.at(static_cast<size_t>(service)); }

  void InitData();

  BID m_bid = kNoBID;
  std::array<Service, 4> m_services;
  OEDateTime m_last_nag_date;
  SPMigrationType m_migration_type = SPMigrationType::kNone;
  SPChangeStatus m_migration_status = SPChangeStatus::kNoChange;
  bool m_leaves_the_hub = false;
  OEString m_address_in_use;
  OEString m_payees_address;
  bool m_dirty = true;
};

}  // namespace zentor
