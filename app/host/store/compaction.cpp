#include "app/host/store/compaction.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/host/host.h"
#include "app/host/store/database.h"
#include "engine/core/conversions.h"
#include "engine/store/tools/store_tools.h"
#include "engine/store/zeb.h"

namespace zentor {
namespace {

constexpr std::string_view kWorkFile = "compacted.ZEL";

// The store is this host's only register, so it wants every payment.
std::vector<uint32_t> EveryPaymentId() {
  ZEB store;
  std::vector<uint32_t> ids;
  for (const StoredRecord& record : store.Walk(RecordType::kPayment)) {
    ids.push_back(StringToUID(record.name.key));
  }
  return ids;
}

// A journal left by an earlier copy would be taken for this one's.
void RemoveWorkFile(const std::string& path) {
  std::remove(path.c_str());
  for (const std::string& side_file : SideFilesOf(path)) std::remove(side_file.c_str());
}

Outcome CopyToWorkFile(Host& host) {
  // The copy takes the file's place, so damage anywhere in it must be found first, even where no read goes.
  if (Outcome checked = host.GetDatabase().Check(); !checked) return checked;
  const std::shared_ptr<Database> copy = host.OpenDatabase(kWorkFile);
  if (!copy) return Failure{"A new data file could not be made. Check that the data folder can be written."};
  Transaction transaction(*copy);
  const bool copied = OlEbCopyShrinkMaster(Host::kMasterStore, kWorkFile, EveryPaymentId()) &&
                      host.GetDatabase().CopyCountersTo(*copy);
  // A failed read looks like a missing record, so the copy is only as good as its source's health.
  if (Outcome health = host.GetDatabase().Health(); !health) return health;
  if (Outcome health = copy->Health(); !health) return health;
  if (!copied) return Failure{"The data file could not be compacted, and is as it was."};
  if (Outcome committed = transaction.Commit(); !committed) return committed;
  return copy->Checkpoint();
}

}  // namespace

Outcome CompactDataFile(Host& host) {
  const std::string path = host.Folder().Resolve(kWorkFile);
  RemoveWorkFile(path);
  Outcome outcome = CopyToWorkFile(host);
  if (outcome) outcome = host.ReplaceDataFile(path);
  RemoveWorkFile(path);
  return outcome;
}

}  // namespace zentor
