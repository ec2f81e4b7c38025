// The fixed maps between OFX's tags, codes and account types and the engine's. A tag that a map does not
// know gives OETagID::kNone, unless said otherwise.
#pragma once

#include <cstdint>

#include "engine/core/eb_status.h"
#include "engine/core/eb_types.h"
#include "platform/ofx/objects/oe_enums.h"
#include "platform/ofx/schema/oe_tag_id.h"

namespace zentor {

class OEStatus;

// The request message set that carries a request or a synchronisation: kBillPayMsgsRqV1 for kPmtRq.
OETagID MapTagToMsgSetTag(OETagID request);
// The profile's tag for a request or response message set: kBillPayMsgSet for kBillPayMsgsRsV1.
OETagID MapTagToGroupTag(OETagID message_set);
// The version of a message set that the engine speaks: kBillPayMsgSetV1 for kBillPayMsgSet.
OETagID MsgSetIDToMsgSetVerID(OETagID group);
// Any other tag, a request's too, is returned as it is.
OETagID MapResponseTagToRequestTag(OETagID response);

// Whether the first synchronisation of this kind asks for everything.
bool SyncTagStartsInLostSync(OETagID sync);
// Whether its token is kept for each account, or for each user. Otherwise it is kept for each bank.
bool IsAcctSyncTag(OETagID sync);
bool IsUserSyncTag(OETagID sync);

// kOk for codes 0 and 1; kMissingObject for a code that the engine does not know.
EBStatus MapOFXStatus(int32_t code);
// The same for a whole status, of which a severity of ERROR is never success: kBankGeneralError, whose text
// is the bank's, stands for a code that claims it.
EBStatus MapOFXStatus(const OEStatus& status);

SERVICE_TYPE MsgIDToService(OETagID request);
OETagID ServiceToMsgSetID(SERVICE_TYPE service);

// An investment account goes out as a checking account.
OEBankAccountType MapEBToOEAcctType(EBAccountType type);
EBAccountType MapOEToEBAcctType(OEBankAccountType type);

}  // namespace zentor
