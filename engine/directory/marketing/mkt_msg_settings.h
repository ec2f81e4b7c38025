#pragma once

#include <cstdint>

#include "engine/core/eb_types.h"

namespace zentor {

// Any other value is the host's own.
enum class PrimaryFIStatus : uint32_t { kUndetermined = 0 };
enum class ProductSource : uint32_t { kUnknown = 0 };

// Whether marketing content is fetched at all, which bank is the user's main one, and from which the product
// came. A new object reads the stored settings.
class MktMsgSettings {
 public:
  static constexpr BID kUnsetBID{0xFFFF};

  MktMsgSettings();
  virtual ~MktMsgSettings() = default;

  // The marketing session calls these two while their setting is still open.
  virtual void DeterminePrimaryFI() {}
  virtual void GetProductSrcFromUser() {}
  virtual bool AreMktMsgsEnabled() const { return true; }

  // Each also gives its bank, where `bid` is not null.
  PrimaryFIStatus GetPrimaryFI(BID* bid = nullptr) const;
  ProductSource GetSourceFI(BID* bid = nullptr) const;

  // Each stores the settings at once, and is false when that fails.
  [[nodiscard]] bool SetPrimaryFI(BID bid, PrimaryFIStatus status);
  [[nodiscard]] bool SetSourceFI(BID bid, ProductSource source);

 private:
  void ReadSettings();
  bool WriteSettings() const;

  BID m_primary_fi = kUnsetBID;
  PrimaryFIStatus m_primary_fi_status = PrimaryFIStatus::kUndetermined;
  ProductSource m_product_source = ProductSource::kUnknown;
  BID m_source_fi = kUnsetBID;
};

}  // namespace zentor
