#include "engine/protocol/ofx/ol_data_obj_factory.h"

#include "engine/directory/branding/ol_brand_details.h"
#include "engine/directory/branding/ol_tier_def_list.h"
#include "engine/directory/profiles/ol_message_sets.h"
#include "engine/directory/profiles/ol_profile_rs.h"
#include "engine/directory/profiles/ol_service_profiles.h"
#include "engine/directory/profiles/ol_sign_on_info.h"
#include "engine/store/transactions/bank_trans.h"

namespace zentor {

std::unique_ptr<OESignOnInfo> OlDataObjFactory::NewSignOnInfo(uint16_t version) const {
  return Make<OlSignOnInfo>(version);
}

std::unique_ptr<OEProfileRs> OlDataObjFactory::NewProfileRs(uint16_t version) const {
  return Make<OlProfileRs>(version);
}

std::unique_ptr<OESignUpMessageSetV1> OlDataObjFactory::NewSignUpMessageSetV1(uint16_t version) const {
  return Make<OlSignUpMessageSetV1>(version);
}

std::unique_ptr<OEBankMessageSetV1> OlDataObjFactory::NewBankMessageSetV1(uint16_t version) const {
  return Make<OlBankMessageSetV1>(version);
}

std::unique_ptr<OEBankStatementTx> OlDataObjFactory::NewBankStatementTx(uint16_t version) const {
  return Make<BankTrans>(version, kNoAccount);
}

std::unique_ptr<OEStopCheckProfile> OlDataObjFactory::NewStopCheckProfile(uint16_t version) const {
  return Make<OlStopCheckProfile>(version);
}

std::unique_ptr<OECreditCardMessageSetV1> OlDataObjFactory::NewCreditCardMessageSetV1(
    uint16_t version) const {
  return Make<OlCreditCardMessageSetV1>(version);
}

std::unique_ptr<OEInvStmtMsgSetV1> OlDataObjFactory::NewInvStmtMsgSetV1(uint16_t version) const {
  return Make<OlInvStmtMsgSetV1>(version);
}

std::unique_ptr<OEBillPayMessageSetV1> OlDataObjFactory::NewBillPayMessageSetV1(uint16_t version) const {
  return Make<OlBillPayMessageSetV1>(version);
}

std::unique_ptr<OEInterXferMessageSetV1> OlDataObjFactory::NewInterXferMessageSetV1(uint16_t version) const {
  return Make<OlInterXferMessageSetV1>(version);
}

std::unique_ptr<OEXferProfile> OlDataObjFactory::NewXferProfile(uint16_t version) const {
  return Make<OlXferProfile>(version);
}

std::unique_ptr<OEEMailProfile> OlDataObjFactory::NewEMailProfile(uint16_t version) const {
  return Make<OlEMailProfile>(version);
}

std::unique_ptr<OEEMailMessageSetV1> OlDataObjFactory::NewEMailMessageSetV1(uint16_t version) const {
  return Make<OlEMailMessageSetV1>(version);
}

std::unique_ptr<OEVarnTierDef> OlDataObjFactory::NewVarnTierDef(uint16_t version) const {
  return Make<OlTierDef>(version);
}

std::unique_ptr<OEVarnBrandDetails> OlDataObjFactory::NewVarnBrandDetails(uint16_t version) const {
  return Make<OlBrandDetails>(version);
}

}  // namespace zentor
