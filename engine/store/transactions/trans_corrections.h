// The corrections that a bank has made to an account's transactions, kept for good.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/eb_types.h"
#include "engine/store/tools/fix_record.h"
#include "platform/ofx/objects/oe_enums.h"
#include "platform/ofx/values/oe_date_time.h"
#include "platform/ofx/values/oe_precision_integer.h"
#include "platform/os/bytes.h"

namespace zentor {

class AppIO;
class TagItems;
class ZEB;

// Banks send a transaction again in every download and file that overlaps its day, also once they have
// replaced or deleted it. So each correction is kept, one record to the FITID that it names (see
// docs/formats.md), and what it named is never stored again. Builds that know no such record pass over it.
//
//   TransCorrections corrections(account);
//   if (!corrections.Load(store)) ...
//   if (corrections.Find(fitid) != nullptr) ...  // A duplicate.
class TransCorrections {
 public:
  struct Correction {
    std::string named;  // The FITID of the transaction that it replaced or deleted.
    OECorrectAction action = OECorrectAction::kNone;
    std::string replacement;  // The FITID of the replacement; empty for a deletion or a replacement without.
    bool deleted_some = false;  // Whether a stored transaction went when it was first applied.
    // What it named, so that another transaction given that FITID later is told from the original sent
    // again: each stored transaction that went, or else the correction's own day and no amount. None in a
    // record of an older build.
    struct Original {
      OEDateTime posted;
      std::optional<OEPrecisionInteger> amount;  // With its sign.
    };
    std::vector<Original> originals;
  };

  explicit TransCorrections(AcctRef account) : m_account(account) {}

  static Correction Read(const TagItems& body);

  // Reads all of the account's. False for an account that the cache does not know.
  [[nodiscard]] bool Load(ZEB& store);
  // The first correction of the FITID, or null.
  const Correction* Find(std::string_view fitid) const;
  // Keeps a correction of a FITID that has none yet. False when it could not be written.
  [[nodiscard]] bool Keep(ZEB& store, const Correction& correction);
  // Whether Keep has kept the correction of the FITID since Load.
  bool IsKeptSinceLoad(std::string_view fitid) const {
    return m_kept_since_load.contains(std::string(fitid));
  }

  // For the store tools: the records go with their account, and a dump shows what each says.
  static FR_RET_ENUM FixRecord(FixRecordBatch& batch, ZEB& store);
  static bool DumpRec(RecordType type, ByteSpan body, AppIO& out);

 private:
  AcctRef m_account;
  std::unordered_map<std::string, Correction> m_by_fitid;
  std::unordered_set<std::string> m_kept_since_load;
};

}  // namespace zentor
