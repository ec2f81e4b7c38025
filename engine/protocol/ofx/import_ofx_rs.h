#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/eb_types.h"
#include "platform/ofx/values/oe_string.h"

namespace zentor {

class OEMessageSetRs;

// The account that an imported response is about.
struct ImportedAccount {
  OEString routing;  // Nine zeros for a card.
  OEString account_id;
  EBAccountType type = EBAccountType::kChecking;
  OEString currency;
};

// One message set of an imported file, as the host sees it before the engine processes it. The message set
// is borrowed. An index counts its transactions.
class ImportOFXRs {
 public:
  ImportOFXRs(BID bid, OEMessageSetRs& response) : m_bid(bid), m_response(&response) {}
  virtual ~ImportOFXRs() = default;

  // True when there are transactions and each holds a statement, a closing or the like: nothing that would
  // change payments or payees.
  virtual bool IsStatementData() const;

  // False for anything but a bank statement, a card statement or a card closing; `account` is then left
  // alone. Also false for a bank statement whose account type is no bank account's, with the type kAny.
  [[nodiscard]] virtual bool ExtractAcctInfo(uint32_t index, ImportedAccount& account) const;

  virtual bool PrepareForSession() { return false; }

  // The tag of the response, such as "STMTRS". Empty when the transaction holds none.
  std::string_view GetRSFeatureName(uint32_t index) const;

  BID GetBID() const { return m_bid; }
  OEMessageSetRs& GetRS() const { return *m_response; }

 private:
  BID m_bid;
  OEMessageSetRs* m_response;
};

}  // namespace zentor
