#pragma once

#include <cstdint>
#include <memory>

#include "platform/ofx/objects/oe_data_obj_factory.h"

namespace zentor {

// Has the OFX library make the engine's subclasses, which can store themselves, in place of its own classes.
class OlDataObjFactory : public OEDataObjFactory {
 public:
  // The engine speaks version 1 of every message set, whatever is asked for.
  explicit OlDataObjFactory(uint16_t /*version*/ = 1) : OEDataObjFactory(1) {}

  std::unique_ptr<OESignOnInfo> NewSignOnInfo(uint16_t version = 0) const override;
  std::unique_ptr<OEProfileRs> NewProfileRs(uint16_t version = 0) const override;
  std::unique_ptr<OESignUpMessageSetV1> NewSignUpMessageSetV1(uint16_t version = 0) const override;
  std::unique_ptr<OEBankMessageSetV1> NewBankMessageSetV1(uint16_t version = 0) const override;
  std::unique_ptr<OEBankStatementTx> NewBankStatementTx(uint16_t version = 0) const override;
  std::unique_ptr<OEStopCheckProfile> NewStopCheckProfile(uint16_t version = 0) const override;
  std::unique_ptr<OECreditCardMessageSetV1> NewCreditCardMessageSetV1(uint16_t version = 0) const override;
  std::unique_ptr<OEInvStmtMsgSetV1> NewInvStmtMsgSetV1(uint16_t version = 0) const override;
  std::unique_ptr<OEBillPayMessageSetV1> NewBillPayMessageSetV1(uint16_t version = 0) const override;
  std::unique_ptr<OEInterXferMessageSetV1> NewInterXferMessageSetV1(uint16_t version = 0) const override;
  std::unique_ptr<OEXferProfile> NewXferProfile(uint16_t version = 0) const override;
  std::unique_ptr<OEEMailProfile> NewEMailProfile(uint16_t version = 0) const override;
  std::unique_ptr<OEEMailMessageSetV1> NewEMailMessageSetV1(uint16_t version = 0) const override;
  std::unique_ptr<OEVarnTierDef> NewVarnTierDef(uint16_t version = 0) const override;
  std::unique_ptr<OEVarnBrandDetails> NewVarnBrandDetails(uint16_t version = 0) const override;
};

}  // namespace zentor
