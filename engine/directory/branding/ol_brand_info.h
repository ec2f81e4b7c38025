#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/eb_status.h"
#include "engine/core/eb_types.h"
#include "engine/directory/branding/ol_brand_details.h"
#include "engine/directory/refresh_status.h"
#include "engine/host/app_store.h"
#include "engine/host/sp_change_types.h"
#include "platform/ofx/values/oe_date_time.h"
#include "platform/ofx/values/oe_string.h"

namespace zentor {

class SPChangeDetails;
class TagBuff;
class ZEBBank;

// One bank's branding, with the dates that decide when it is fetched again and the state of a change of
// service provider (SP) that it announces. Records live in OlBrandList, which remakes them whenever EBCache
// rebuilds its lists: do not keep a pointer to one.
class OlBrandInfo {
 public:
  OlBrandInfo() = default;
  OlBrandInfo(const OlBrandInfo&) = delete;
  OlBrandInfo& operator=(const OlBrandInfo&) = delete;
  virtual ~OlBrandInfo() = default;

  // Both mark the record as needing an update when they find that its interval has passed.
  virtual bool DoesBrandNeedUpdate(const OEDateTime& now);
  virtual OlBrandStatus GetBrandStatus();
  // The update falls overdue after today when it is needed soon, else after tomorrow.
  virtual void MarkNeedsUpdate(UpdateUrgency urgency);
  virtual void MarkUpToDate();

  virtual void RestoreFromTagBuff(TagBuff& body);

  // Copies the details from the server's answer; one without any says that the branding is current. The
  // caller saves the record.
  [[nodiscard]] virtual EBStatus NewBrandResponse(const OEVarnBrandData& data);

  virtual void SetBID(BID bid) { m_bid = bid; }
  virtual BID GetBID() const { return m_bid; }
  virtual void SetDataID(uint32_t id) { m_data_id = id; }
  virtual uint32_t GetDataID() const { return m_data_id; }
  virtual void SetMasterID(uint32_t id) { m_master_id = id; }
  virtual uint32_t GetMasterID() const { return m_master_id; }

  // Where the profile comes from: the new provider while a change is announced, else the bank, and then
  // the record forgets that it was ready for a change.
  virtual OEString GetCurrentProfileURL();
  // The same, without forgetting anything.
  OEString ProfileURL() const;

  [[nodiscard]] virtual bool SaveToTagBuff(TagBuff& body) const;
  [[nodiscard]] virtual bool WriteToZEB(ZEBBank& store, ZEB_SEARCH_METHOD method);
  [[nodiscard]] virtual EBStatus ProcessNewBrandResponse(const OEVarnBrandData& data);
  virtual void SetClientUpdateTime();

  // The first or next stored record of a bank, or of any bank for kNoBID. Null when there is none.
  static std::unique_ptr<OlBrandInfo> FindInZEB(ZEBBank& store, BID bid, Position position);
  // Writes the record if it has changed.
  [[nodiscard]] bool Save(ZEBBank& store);
  [[nodiscard]] bool Delete(ZEBBank& store) const;

  // Without details the name is empty and cannot be set.
  OEString GetName() const;
  void SetName(std::string_view name, bool save);

  // Null until branding arrives.
  OlBrandDetails* GetBrandDetails() const { return m_details.get(); }
  // When the server last changed the branding, and when we last took it.
  const OEDateTime& GetDateTimeBrandUp() const { return m_brand_update; }
  const OEDateTime& GetClientUpdateTime() const { return m_client_update; }
  // Marks the record as changed.
  void SetDirtyState() { m_dirty = true; }

  // Makes this a stand-in for branding that has not been fetched. False, during an import only, for a bank
  // whose name is not known.
  [[nodiscard]] bool InitAsTempForBID(BID bid);

  // The change that the branding announces.
  PendingSPChange CheckForSPChange() const;
  // With a separate FI list: the change that follows from the bank's protocol, which is then recorded.
  PendingSPChange CheckForSPChangeUpdate();
  // Whether the bank's bill payments allow the change; those that do not go into `details`. It asks
  // EBCache, so call EBCache::InitBankFileList before looking the record up.
  bool IsReadyToChangeSP(SPChangeDetails& details);
  // Tells the user where needed. True when the change may go ahead. The caller saves the record.
  bool HandleSPChange(PendingSPChange pending, SPNag nag);
  void ReadyToChangeSP(bool save);

 protected:
  bool CheckReadyToChangeSP();

 private:
  void TakeDetails(const OEVarnBrandDetails& received);
  void CopyIDsToDetails();
  void UpdateSPMessages();
  bool AnnouncesSPChange() const;
  bool WasNaggedRecently();
  void RecordNagDate() const;
  void SaveNow();

  std::unique_ptr<OlBrandDetails> m_details;
  BID m_bid = kNoBID;
  uint32_t m_data_id = 0;
  uint32_t m_master_id = 0;
  OEDateTime m_last_check;
  OEDateTime m_brand_update;
  OEDateTime m_pending_update;  // Valid while an update is pending.
  OEDateTime m_client_update;
  OEDateTime m_last_nag;
  bool m_temporary = false;
  bool m_ready_for_sp_change = false;
  bool m_dirty = false;
};

}  // namespace zentor
