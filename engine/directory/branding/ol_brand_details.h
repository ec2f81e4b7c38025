#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/eb_types.h"
#include "engine/directory/tag_storable.h"
#include "platform/ofx/objects/oe_branding.h"

namespace zentor {

// A feature whose data can be downloaded from the bank's web site, as a branding record keeps it.
class OlVelmoraDef : public OEVarnBrowserCentric, public TagStorable {
 public:
  [[nodiscard]] bool SaveToTagBuff(TagBuff& body) override;
  void RestoreFromTagBuff(TagBuff& body) override;
};

// An announced change of provider, as a branding record keeps it. Its messages are kept by the host.
class OlSPChange : public OEVarnSPChange, public TagStorable {
 public:
  [[nodiscard]] bool SaveToTagBuff(TagBuff& body) override;
  void RestoreFromTagBuff(TagBuff& body) override;
};

// All that the branding server says about one bank, in the form that can be stored.
class OlBrandDetails : public OEVarnBrandDetails, public TagStorable {
 public:
  std::unique_ptr<OEDataObj> Clone() const override { return std::make_unique<OlBrandDetails>(*this); }

  [[nodiscard]] bool SaveToTagBuff(TagBuff& body) override;
  void RestoreFromTagBuff(TagBuff& body) override;

  // Takes the organisation and the FID, which are what is stored, from the FI element.
  void InitFromOESDK();
  // Makes a new object a stand-in for branding that has not been fetched. False, during an import only, for a
  // bank whose name is not known.
  [[nodiscard]] bool InitAsTempForBID(BID bid);

  // The number that the FID's text begins with.
  FID GetFID() const;
  // Keeps the FID in a record of its own, where a stand-in will find it.
  [[nodiscard]] bool SaveFID(BID bid) const;

  // Copies of the branding record's.
  BID GetBID() const { return m_bid; }
  void SetBID(BID bid) { m_bid = bid; }
  uint32_t GetDataID() const { return m_data_id; }
  void SetDataID(uint32_t id) { m_data_id = id; }
  uint32_t GetMasterID() const { return m_master_id; }
  void SetMasterID(uint32_t id) { m_master_id = id; }

  // Dirty while pending payments hold up an announced change of provider; the old protocol then still
  // applies.
  bool IsDirtyState() const { return m_dirty_state; }
  void SetDirtyState(bool dirty) { m_dirty_state = dirty; }
  OEVarnRPXFlag GetOldVarnRPXFlag() const { return m_old_rpx_flag; }
  void SetOldVarnRPXFlag(OEVarnRPXFlag flag) { m_old_rpx_flag = flag; }

  bool GetUserSpecificProfile() const { return GetVarnUserSpecificProfile(); }

 protected:
  void RestoreFID(BID bid);
  [[nodiscard]] bool InitBankNameForTemp(BID bid);

 private:
  void SettleOldRPXFlag();
  void AttachFI();

  OEString m_org;
  OEString m_fid;
  bool m_dirty_state = false;
  OEVarnRPXFlag m_old_rpx_flag = OEVarnRPXFlag::kUnknown;
  BID m_bid = kNoBID;
  uint32_t m_data_id = 0;
  uint32_t m_master_id = 0;
};

}  // namespace zentor
