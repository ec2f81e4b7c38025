/*
 * Describes what a bank's service can do: each function has a type, a status and, for enrolment,
 * extra attributes. The same objects are filled from stored tag buffers or from the key and value
 * texts of the bank list, and can be written back or dumped. The type decides whether attributes
 * can exist, so it must be known before they are read.
 */
#include "engine/directory/institutions/ol_bank_function_info.h"

#include <string>

#include <fmt/printf.h>

#include "engine/core/record_dump.h"
#include "engine/directory/institutions/directory_text.h"
#include "engine/directory/tag_storable.h"

namespace zentor {
namespace {

using namespace directory_text;

// These numbers are the stored form. The readers skip a tag they do not know, so renumbering one
// would silently lose that field from existing records.
enum class FunctionTag : uint16_t { kType = 10, kStatus = 11, kAttributes = 12 };
enum class EnrollTag : uint16_t { kRoutingNumber = 200, kAccounts = 201, kOtherServices = 202, kJoint = 203 };

// Serves both directions: SetProperty turns a spelling into a type, and FunctionName turns a type
// into its spelling for dumps.
const std::initializer_list<std::pair<std::string_view, ONLINE_FUNCTION_ID>> kFunctionNames = {
    {"All", ONLINE_FUNCTION_ID::kAll},
    {"GetData", ONLINE_FUNCTION_ID::kGetData},
    {"GetBalances", ONLINE_FUNCTION_ID::kGetBalances},
    {"FundsTransfer", ONLINE_FUNCTION_ID::kFundsTransfer},
    {"ZAC", ONLINE_FUNCTION_ID::kZAC},
    {"Enrollment", ONLINE_FUNCTION_ID::kEnrollment},
    {"None", ONLINE_FUNCTION_ID::kNone},
};

std::string FunctionName(ONLINE_FUNCTION_ID type) {
  for (const auto& [name, function] : kFunctionNames) {
    if (function == type) return std::string(name);
  }
  // A stored type may be a number outside the table, so 42 is shown as "ID 42".
  return fmt::sprintf("ID %d", ToNumber(type));
}

}  // namespace

void OlFunctionAttrsEnroll::operator<<(TagBuff& body) {
  *this = {};
  // Everything was reset first, so a field whose item is absent takes its default and not the
  // value from an earlier read.
  for (const TagItem& item : body.Items()) {
    switch (item.Tag<EnrollTag>()) {
      case EnrollTag::kRoutingNumber: item.Read(routing_number); break;
      case EnrollTag::kAccounts: item.Read(accounts); break;
      case EnrollTag::kOtherServices: item.Read(other_services); break;
      case EnrollTag::kJoint: item.Read(joint_accounts); break;
    }
  }
}

void OlFunctionAttrsEnroll::operator>>(TagBuff& body) const {
  // This changes the object although the method is const, which is why the field is mutable. A
  // kDefault of 0 is written as 2, and the object holds 2 from then on, so memory and store agree.
  if (joint_accounts == ONLINE_ENROLL_JOINT::kDefault) joint_accounts = ONLINE_ENROLL_JOINT::kUnrestricted;
  body.Write(EnrollTag::kRoutingNumber, AsShort(routing_number));
  body.Write(EnrollTag::kAccounts, AsShort(accounts));
  body.Write(EnrollTag::kOtherServices, AsShort(other_services));
  body.Write(EnrollTag::kJoint, AsShort(joint_accounts));
}

void OlFunctionAttrsEnroll::DumpRec(AppIO& file) const {
  LogText(file,
          fmt::sprintf(
              "\n                Enroll Attrs - Route Num: %s, Accts Reqd: %s, Joint: %s, Other Svcs: %d",
              Name(routing_number, {"Dont", "Optional", "Required"}), Name(accounts, {"One", "All"}),
              Name(joint_accounts, {"Default", "No Co-app", "Unrestricted", "Restricted"}),
              ToNumber(other_services)));
}

// An unknown key changes nothing, while an unknown value for a known key sets that field's
// fallback.
void OlFunctionAttrsEnroll::SetProperty(std::string_view key, std::string_view value) {
  if (Same(key, "RouteNum")) {
    using enum RoutingNumber;
    routing_number = Choice(value, {{"Optional", kOptional}, {"Required", kRequired}}, kDoNotAsk);
  } else if (Same(key, "NumAccts")) {
    accounts = Same(value, "All") ? Accounts::kAll : Accounts::kOne;
  } else if (Same(key, "SvcsReqd")) {
    using enum OtherServices;
    // A text names one service and replaces the earlier choice. "Banking" followed by "BillPay"
    // leaves 2, not 3.
    other_services =
        Choice(value, {{"Banking", kBanking}, {"BillPay", kBillPay}, {"Investment", kInvestment}}, kNone);
  } else if (Same(key, "JointAcct")) {
    using enum ONLINE_ENROLL_JOINT;
    joint_accounts = Choice(value, {{"NoCoApp", kNoCoApplicant}, {"Restricted", kRestricted}}, kUnrestricted);
  }
}

bool OlFunctionAttrsEnroll::Equals(const OlDirectoryAttrs& other) const {
  // The cast yields null for attributes of another kind, which therefore compare as unequal.
  const auto* that = dynamic_cast<const OlFunctionAttrsEnroll*>(&other);
  return that != nullptr && routing_number == that->routing_number && accounts == that->accounts &&
         other_services == that->other_services && joint_accounts == that->joint_accounts;
}

void OlBankFunctionInfo::operator<<(TagBuff& body) {
  *this = {};
  for (const TagItem& item : body.Items()) {
    switch (item.Tag<FunctionTag>()) {
      case FunctionTag::kType: item.Read(type); break;
      case FunctionTag::kStatus: item.Read(status); break;
      case FunctionTag::kAttributes:
        // ProvideAttributes goes by the type read so far. An attributes item that came before the
        // type would meet kNone, get null and be skipped.
        if (ProvideAttributes() != nullptr) attributes->ExtractFromNestedTagBuff(item);
        break;
    }
  }
}

void OlBankFunctionInfo::operator>>(TagBuff& body) const {
  // The type is written ahead of the attributes because reading depends on that order.
  body.Write(FunctionTag::kType, AsShort(type));
  body.Write(FunctionTag::kStatus, AsShort(status));
  if (attributes) attributes->AppendAsNestedTagBuff(body, FunctionTag::kAttributes);
}

void OlBankFunctionInfo::DumpRec(AppIO& file) const {
  LogText(file,
          fmt::sprintf("\n              Function - Type: %s, Status: %s", FunctionName(type), Name(status)));
  if (attributes) attributes->DumpRec(file);
}

void OlBankFunctionInfo::SetProperty(std::string_view key, std::string_view value) {
  if (Same(key, "Type")) {
    type = Choice(value, kFunctionNames, ONLINE_FUNCTION_ID::kNone);
  } else if (Same(key, "Status")) {
    status = OfferStatus(value);
  }
}

// Attributes are made on the first call for an enrolment function, and later calls return the same
// object. Those that exist are returned without another look at the type.
OlFunctionAttrs* OlBankFunctionInfo::ProvideAttributes() {
  if (!attributes && type == ONLINE_FUNCTION_ID::kEnrollment) {
    attributes = std::make_unique<OlFunctionAttrsEnroll>();
  }
  return attributes.get();
}

bool OlBankFunctionList::IsFunctionSupported(ONLINE_FUNCTION_ID function, bool exact) const {
  const OlBankFunctionInfo* found = Find(&OlBankFunctionInfo::type, function);
  // The fallback applies only when the function has no entry at all. With kAll active and
  // kFundsTransfer inactive, funds transfer is unsupported, while a function without an entry is
  // supported unless an exact match is asked for.
  if (found == nullptr && !exact) found = Find(&OlBankFunctionInfo::type, ONLINE_FUNCTION_ID::kAll);
  return found != nullptr && found->status == OlOfferStatus::kActive;
}

}  // namespace zentor
