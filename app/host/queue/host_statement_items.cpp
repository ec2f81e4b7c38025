#include "app/host/queue/host_statement_items.h"

#include "app/host/import/file_import.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/objects/oe_statements.h"
#include "platform/ofx/schema/oe_tag_id.h"

namespace zentor {

EBStatus HostStatementItem::ProcessResponse(OEDataObj& response) {
  if (m_import == nullptr) return Unlisted::ProcessResponse(response);

  // Left to itself the engine would look at the bank that the file claims, or else at every bank.
  const BID outer_context = EBCache::GetBIDcontextForProcessingOFX();
  EBCache::SetBIDcontextForProcessingOFX(m_import->BankOfNextStatement());
  const EBStatus status = Unlisted::ProcessResponse(response);
  EBCache::SetBIDcontextForProcessingOFX(outer_context);

  if (status == EBStatus::kOk)
    m_import->NoteStored(GetAcctRef(), *response.ChildOfClass<OEGenericStatementRs>(), GetNumNew());
  return status;
}

HostUpdateRequestItem::HostUpdateRequestItem(std::string_view bank_name)
    : Unlisted(bank_name, OETagID::kStmtRq) {}

}  // namespace zentor
