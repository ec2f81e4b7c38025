// The payee file: one record for each bill-pay payee, read through a process-wide cache.
//
// The cache has a cursor, which the finding functions leave on the payee that they found and GetNextPayee
// moves on. Opening the file, making a ZEBEPay and every change put it back before the first payee.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/record_type.h"
#include "engine/store/zeb.h"

namespace zentor {

class AppIO;
class BpPayee;

// What a reading of the file does with a second record of the same payee id.
enum class PayeeDuplicates { kDrop, kKeep };

class ZEBEPay : public ZEB {
 public:
  ZEBEPay();

  // Adds a record under the payee's id, even when there is one already.
  [[nodiscard]] bool Add(const BpPayee& payee);
  // Leaves one record under the payee's id, holding the payee.
  [[nodiscard]] bool Replace(const BpPayee& payee);
  [[nodiscard]] bool Delete(int32_t id);

  // Reads the file, unless the cache is current.
  static void LoadPayeeCache(PayeeDuplicates duplicates = PayeeDuplicates::kDrop);
  // For whoever writes payee records other than through this class.
  static void SetCacheDirty();
  static void Rewind();
  // Lets go of the cache and of the store behind the flat functions. The host calls it before it changes
  // data files.
  static void CleanupOnFileClose();

  // Every payee in order of id, for searches that need neither copies nor the cursor. Valid until the next
  // change.
  static const std::vector<BpPayee>& GetAllCached();

  // Names and accounts are compared ignoring case, and the first match is taken.
  static std::optional<BpPayee> GetCache(int32_t id);
  static std::optional<BpPayee> GetCache(std::string_view name);
  static std::optional<BpPayee> GetCacheByIndex(int index);
  static std::optional<BpPayee> GetCacheByNameAndAccount(std::string_view standard_name,
                                                         std::string_view account);
  static std::optional<BpPayee> GetNextCache();
  static std::optional<std::string> GetNextCachePayeeName();

  // Deletes the record at that position of the store's own reading order.
  [[nodiscard]] static bool DeleteDupePayeeRec(size_t position);

  // Writes a payee record as text. False for a record of any other type.
  static bool DumpRec(RecordType type, ByteSpan body, AppIO& out);

 private:
  [[nodiscard]] bool Write(const BpPayee& payee, ZEB_SEARCH_METHOD method);
  void ReadPayeeList(PayeeDuplicates duplicates);
};

enum class PayeeLoad { kNow, kOnFirstUse };

// Opening cannot fail, and may be nested.
void OpenPayeeFile(PayeeLoad load = PayeeLoad::kNow);
void ClosePayeeFile();

// Keeps the payee file open for as long as it lives.
class ScopedPayeeFile {
 public:
  explicit ScopedPayeeFile(PayeeLoad load = PayeeLoad::kNow) { OpenPayeeFile(load); }
  ~ScopedPayeeFile() { ClosePayeeFile(); }
  ScopedPayeeFile(const ScopedPayeeFile&) = delete;
  ScopedPayeeFile& operator=(const ScopedPayeeFile&) = delete;
};

// Payees that are marked deleted are found like any other.
std::optional<BpPayee> GetNextPayee();
std::optional<std::string> GetNextPayeeName();
std::optional<BpPayee> FindPayee(std::string_view name);
std::optional<BpPayee> FindPayeeById(int32_t id);

[[nodiscard]] bool AddPayeeRec(const BpPayee& payee);
[[nodiscard]] bool DeletePayeeRecById(int32_t id);
// Stores the payee, under its own id, in place of the payee `id`. A failed write keeps the old record.
// When there is no payee `id` the first fails and the second adds.
[[nodiscard]] bool UpdatePayeeRecById(int32_t id, const BpPayee& payee);
[[nodiscard]] bool UpdatePayeeRecByIdFast(int32_t id, const BpPayee& payee);

}  // namespace zentor
