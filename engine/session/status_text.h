// The messages that tell the user what a status means.
#pragma once

#include "engine/core/eb_status.h"
#include "engine/host/text_id.h"

namespace zentor {

// TextId::kNone for a status that is never reported; TextId::kGeneralError for one without a message of
// its own.
[[nodiscard]] TextId MapStatusToStringID(EBStatus status);

// True for a status that only the bank's own text explains: its general error, and one without a message of
// its own here.
[[nodiscard]] bool IsExplainedByBank(EBStatus status);

}  // namespace zentor
