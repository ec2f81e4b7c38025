#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/eb_types.h"
#include "engine/core/stretchy_string.h"
#include "engine/directory/bank_pin_params.h"
#include "engine/directory/institutions/directory_object.h"
#include "engine/directory/institutions/directory_types.h"
#include "engine/directory/institutions/ol_bank_logo_info.h"
#include "engine/directory/institutions/ol_bank_pin_info.h"
#include "engine/directory/institutions/ol_bank_service_info.h"

namespace zentor {

// Its one property is Num.
struct OlBankRoutingInfo final : EBNestedObject {
  void operator<<(TagBuff& body) override;
  void operator>>(TagBuff& body) const override;
  void DumpRec(AppIO& file) const override;
  void SetProperty(std::string_view key, std::string_view value) override;

  StretchyString number;
};

using OlBankRoutingList = OlBankSubList<OlBankRoutingInfo, 115>;

// One institution of the directory, with all that hangs below it. Whoever reads the bank list builds it by
// handing each key and value to the SetProperty of the record that it belongs to; unknown keys are ignored.
// Its own properties are Name, Status, BID, FID, CustSvc, FAX, URL and EMail.
struct OlBankInfo final : EBNestedObject {
  void operator<<(TagBuff& body) override;
  void operator>>(TagBuff& body) const override;
  void DumpRec(AppIO& file) const override;
  void SetProperty(std::string_view key, std::string_view value) override;

  void Clear();
  // The text of Name, CustSvc, FAX, URL or EMail.
  std::optional<std::string> GetProperty(std::string_view key) const;
  // Sets the service's realm, and the service's PIN rules or else the institution's. False when neither has
  // any, and `params` then keeps its own.
  bool GetPinParams(BANK_PIN_PARAMS& params, ONLINE_SERVICE_TYPE type) const;

  OlBankStatus status = OlBankStatus::kActive;
  BID bid = kNoBID;
  FID fid = 0;
  StretchyString name;
  StretchyString customer_service;
  StretchyString fax;
  StretchyString url;
  StretchyString email;
  std::optional<OlBankPINInfo> pin_info;
  OlBankServiceList services;
  OlBankLogoList logos;
  OlBankRoutingList routing_numbers;
  bool dirty = false;  // For the host to set when the entry differs from its stored form.
};

}  // namespace zentor
