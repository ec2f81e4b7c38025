// Operations on stored payments that need no payment object from the caller.
#pragma once

#include <cstdint>

#include "engine/core/eb_types.h"
#include "engine/store/instructions/instruction_types.h"

namespace zentor {

class OnlineQ;

enum class SPDeleteMark { kRemove, kSet };

// When a bank's bill-pay provider changes: marks for deletion the payments that the old provider would no
// longer make, or rolls the marked ones back. A payment that cannot be rewritten stays as it was.
void MarkPmtsForSPDelete(BID bank, SPDeleteMark mark);
// Rolls back the marked payments of the queue's payment items that are not going to be sent.
void UnmarkPmtsForSPDelete(const OnlineQ& queue);

// Deletes a stored payment. False when there is none.
bool bpDeleteTxExtension(RegisterID id);

// The payee id of the stored payment with that RPX transaction id; 0 when there is none.
int32_t GetPayeeIdByRpxTxId(int32_t rpx_id);

}  // namespace zentor
