// The few operations of the typed classes that are more than an accessor.
#include "platform/ofx/objects/oe_objects.h"

#include "platform/ofx/schema/oe_schema.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

const OETagDictionary& Dictionary() {
  return OETagDictionary::TheOETagDictionary();
}

}  // namespace

std::unique_ptr<OEDataObj> OEFile::Clone() const {
  std::unique_ptr<OEDataObj> copy = OEDataObj::Clone();
  if (auto* file = copy->As<OEFile>()) {
    file->m_headers = m_headers;
    file->m_mfa_header_required = m_mfa_header_required;
  }
  return copy;
}

const OEStatus& OEStatus::Of(const OEDataObj& parent) {
  static const OEStatus success;
  const auto* status = parent.ChildOf<OEStatus>(OETagID::kStatus);
  return status != nullptr ? *status : success;
}

std::string_view OEStatus::GetShownMessage() const {
  return Cut(GetMessage().View(), Dictionary().Find(OETagID::kMessage)->max_length);
}

OETagID OETransRq::MsgIDToTranWrapper(OETagID message) {
  return Dictionary().FindEnvelope(message, OERole::kTransaction);
}

OETagID OESyncRq::MsgIDToSyncWrapper(OETagID message) {
  return Dictionary().FindEnvelope(message, OERole::kSync);
}

OETagID OEMessageSetRq::MsgIDToMsgSetID(OETagID message) {
  // BILLPAYMSGSRQV1 and BILLPAYMSGSRSV1 are both BILLPAYMSGSET in a profile.
  const std::string_view set =
      Dictionary().GetTagString(Dictionary().FindEnvelope(message, OERole::kMessageSet));
  const OEElement* profile = Dictionary().Find(std::string(set.substr(0, set.find("MSGSR"))) + "MSGSET");
  return profile != nullptr ? profile->tag : OETagID::kNone;
}

const OEString& OEBankStatementTx::GetName() const {
  const OEString& name = TextOf(OETagID::kName);
  const OEDataObj* payee = name.IsEmpty() ? ChildOf(OETagID::kPayee) : nullptr;
  return payee != nullptr ? payee->TextOf(OETagID::kName) : name;
}

OEBalance* OEGenericStatementRs::BalanceOf(OETagID tag) const {
  auto* balance = ChildOf<OEBalance>(tag);
  return balance != nullptr && balance->ValidateTag(OETagID::kBalAmt) ? balance : nullptr;
}

bool OEVarnServiceList::HasService(OEVarnService service) const {
  return std::any_of(Fields().begin(), Fields().end(), [service](const OEField& field) {
    return field.tag == OETagID::kVarnService && field.value == OEValue(static_cast<int64_t>(service));
  });
}

}  // namespace zentor
