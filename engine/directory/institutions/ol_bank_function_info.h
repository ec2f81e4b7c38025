#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/directory/institutions/directory_object.h"
#include "engine/directory/institutions/directory_types.h"

namespace zentor {

struct OlFunctionAttrs : OlDirectoryAttrs {};

// What enrolment asks of the user. Its properties are RouteNum, NumAccts, SvcsReqd and JointAcct.
struct OlFunctionAttrsEnroll final : OlFunctionAttrs {
  enum class RoutingNumber : int32_t { kDoNotAsk = 0, kOptional = 1, kRequired = 2 };
  enum class Accounts : int32_t { kOne = 0, kAll = 1 };
  enum class OtherServices : int32_t { kNone = 0, kBanking = 1, kBillPay = 2, kInvestment = 4 };  // Bits.

  void operator<<(TagBuff& body) override;
  void operator>>(TagBuff& body) const override;
  void DumpRec(AppIO& file) const override;
  void SetProperty(std::string_view key, std::string_view value) override;
  bool HasDefaultValues() const override { return Equals(OlFunctionAttrsEnroll()); }

  RoutingNumber routing_number = RoutingNumber::kDoNotAsk;
  Accounts accounts = Accounts::kOne;
  OtherServices other_services = OtherServices::kNone;
  // Writing settles kDefault as kUnrestricted.
  mutable ONLINE_ENROLL_JOINT joint_accounts = ONLINE_ENROLL_JOINT::kUnrestricted;

 private:
  bool Equals(const OlDirectoryAttrs& other) const override;
};

// One thing that a service can do. Its properties are Type and Status.
struct OlBankFunctionInfo final : EBNestedObject {
  void operator<<(TagBuff& body) override;
  void operator>>(TagBuff& body) const override;
  void DumpRec(AppIO& file) const override;
  void SetProperty(std::string_view key, std::string_view value) override;

  // The attributes, made if need be. Null for a type of function that has none.
  OlFunctionAttrs* ProvideAttributes();

  ONLINE_FUNCTION_ID type = ONLINE_FUNCTION_ID::kNone;
  OlOfferStatus status = OlOfferStatus::kActive;
  std::unique_ptr<OlFunctionAttrs> attributes;
};

struct OlBankFunctionList : OlBankSubList<OlBankFunctionInfo, 35> {
  // Unless `exact`, an entry for all functions stands for a missing one.
  bool IsFunctionSupported(ONLINE_FUNCTION_ID function, bool exact) const;
};

}  // namespace zentor
