#pragma once

#include <cstdint>
#include <string_view>

#include "engine/protocol/ofx/import_ofx_rs.h"
#include "platform/hostlib/host_libraries.h"

namespace zentor {

class AccountData;

// Readies the accounts of one imported message set: each is found among the user's, or chosen or created
// with the user. A host calls it from AppSession::BeginMessageSet, and has the set processed if it succeeds.
//
// The user has been told of a failure. The result is that of the LAST account, unless the preparation was
// broken off, so a host that needs every account looks each of them up afterwards.
class ZImportOFXRs : public ImportOFXRs {
 public:
  using ImportOFXRs::ImportOFXRs;
  using ImportOFXRs::PrepareForSession;

  // A `user_id` that is not empty becomes that of each account, also of one that was set up before. A bank
  // that offers no such download is forgotten, unless it has accounts.
  [[nodiscard]] virtual bool PrepareForSession(std::string_view user_id);
  // For an express download of cards, where the host always chooses the account. It is given `host_value`.
  [[nodiscard]] virtual bool PrepareForCCSession(std::string_view user_id, int32_t host_value,
                                                 std::string_view tp_account_id);
};

// Whether the account's type and numbers are valid. When they are not the user is told, and `outcome` says
// whether to go on with the other accounts.
[[nodiscard]] bool ConfirmImportAccount(const AccountData& account, ImportOutcome& outcome);

}  // namespace zentor
