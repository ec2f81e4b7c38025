#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/eb_types.h"
#include "engine/store/zeb.h"

namespace zentor {

class AppIO;
struct OlBankInfo;

// The bank-list store: one record for each entry of the institution directory, and the list's time stamp.
// Every change to an entry marks the cache's directory dirty. kNoBID stands for any BID when reading or
// deleting.
class ZEBBList : public ZEB {
 public:
  using ZEB::ZEB;

  [[nodiscard]] virtual bool Put(OlBankInfo& entry);
  // These delete the first entry that matches. False when there is none.
  [[nodiscard]] virtual bool Delete(std::string_view bank_name, BID bid);
  [[nodiscard]] virtual bool Delete(BID bid);

  [[nodiscard]] virtual bool SetListTimeStamp(std::string_view time_stamp);
  // Empty when none is stored.
  virtual std::string GetListTimeStamp();

  // The first entry of the BID, or with `next` the one after the last that was given.
  virtual std::optional<StoredRecord> GetBankRec(BID bid, bool next);

  // True for an entry. The time stamp is written too, but leaves its record to later dumpers.
  static bool DumpRec(RecordType type, std::span<const uint8_t> body, AppIO& out);

 protected:
  [[nodiscard]] virtual bool PutBankRec(std::string_view bank_name, BID bid, std::span<const uint8_t> body);
  [[nodiscard]] virtual bool DelBankRec(std::optional<std::string_view> bank_name, BID bid);
  [[nodiscard]] virtual bool PutControlRec(std::span<const uint8_t> body);
  virtual std::optional<StoredRecord> GetControlRec();
};

}  // namespace zentor
