#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/eb_types.h"
#include "engine/core/stretchy_string.h"
#include "engine/directory/institutions/directory_object.h"
#include "engine/directory/institutions/directory_types.h"
#include "engine/directory/institutions/ol_bank_function_info.h"
#include "engine/directory/institutions/ol_bank_pin_info.h"

namespace zentor {

struct OlServiceAttrs : OlDirectoryAttrs {};

// Its one property is Disclaimer.
struct OlServiceAttrsEMail final : OlServiceAttrs {
  void operator<<(TagBuff& body) override;
  void operator>>(TagBuff& body) const override;
  void DumpRec(AppIO& file) const override;
  void SetProperty(std::string_view key, std::string_view value) override;
  bool HasDefaultValues() const override { return !show_disclaimer; }

  bool show_disclaimer = false;

 private:
  bool Equals(const OlDirectoryAttrs& other) const override;
};

// Its one property is TradingURL.
struct OlServiceAttrsTrading final : OlServiceAttrs {
  void operator<<(TagBuff& body) override;
  void operator>>(TagBuff& body) const override;
  void DumpRec(AppIO& file) const override;
  void SetProperty(std::string_view key, std::string_view value) override;
  bool HasDefaultValues() const override { return trading_url.IsEmpty(); }

  StretchyString trading_url;

 private:
  bool Equals(const OlDirectoryAttrs& other) const override;
};

// One service of an institution. Its properties are Type, Status, Access, FID, PINRealm, AcctTypes, InetURL
// and ClientApp.
struct OlBankServiceInfo final : EBNestedObject {
  static constexpr int16_t kAllButInvestment = 0b11111;

  void operator<<(TagBuff& body) override;
  void operator>>(TagBuff& body) const override;
  void DumpRec(AppIO& file) const override;
  void SetProperty(std::string_view key, std::string_view value) override;

  void Clear();
  // The attributes, made if need be. Null for a type of service that has none.
  OlServiceAttrs* ProvideAttributes();
  bool AcceptsAccountType(EBAccountType account) const;

  ONLINE_SERVICE_TYPE type = ONLINE_SERVICE_TYPE::kNone;
  OlOfferStatus status = OlOfferStatus::kActive;
  ONLINE_ACCESS_METHOD access_method = ONLINE_ACCESS_METHOD::kServiceBureau;
  FID fid = 0;  // 0 stands for the institution's.
  int16_t pin_realm = 0;
  int16_t account_types = kAllButInvestment;  // Bit n is EBAccountType n.
  std::unique_ptr<OlServiceAttrs> attributes;
  std::optional<OlBankPINInfo> pin_info;  // In place of the institution's.
  OlBankFunctionList functions;
  StretchyString internet_url;
  StretchyString client_app;
};

struct OlBankServiceList : OlBankSubList<OlBankServiceInfo, 113> {
  // The first of banking, bill pay and investment that is in the list, else kNone.
  ONLINE_SERVICE_TYPE GetDefaultType() const;
  // The first service of the type, for which kNone stands for the default type; or of exactly the type.
  const OlBankServiceInfo* OfType(ONLINE_SERVICE_TYPE type) const;
  const OlBankServiceInfo* OfExactType(ONLINE_SERVICE_TYPE type) const;
};

}  // namespace zentor
