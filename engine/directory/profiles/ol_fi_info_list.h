#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/eb_types.h"
#include "engine/directory/bank_pin_params.h"
#include "engine/directory/profiles/ol_fi_info.h"

namespace zentor {

// Every stored profile of the data file, loaded on first use. The list owns its entries.
class OlFIInfoList {
 public:
  static OlFIInfoList& TheOlFIInfoList();
  // Releases the list without saving it. The next use loads it again.
  static void Delete();

  // Adds the stored entries. The load ends at a record that cannot be read.
  void Load();
  // Destroys every entry and loads them again.
  void Refresh();

  // Gives the entry as the list holds it, or null when it is dropped because its bank has one already.
  OlFIInfo* AddFI(std::unique_ptr<OlFIInfo> entry);

  // The entry for the bank as a whole, which serves all its users. Null when there is none.
  OlFIInfo* GetFIInfo(BID bid) const;
  // Null outside the list.
  OlFIInfo* GetFIInfo(int index) const;
  // The profile of the bank's entry. Null when there is none.
  OlProfileRs* GetProfileRs(BID bid) const;
  int GetNumFIs() const { return static_cast<int>(m_entries.size()); }

  // The first entry, of any user. -1 and kNoBID when there is none.
  int GetIndexForBID(BID bid) const;
  int GetIndexForFIName(std::string_view name) const;
  BID MapFINameToBID(std::string_view name) const;

  // Deletes the bank's stored record. Its entry stays until the next Refresh.
  [[nodiscard]] bool DeleteFI(BID bid) const;
  // Writes every changed entry and stops at the first failure. False for an empty list too.
  [[nodiscard]] bool SaveAllDirty();

  // Adds and stores a stand-in profile for a bank that has none, with a provider-change record.
  void CreateTempProfInfo(BID bid, std::string_view user_id = {});

  // The password rules of the entry's banking realm. False when it has none: `params` then allows one to
  // eight digits or letters, and keeps its type and case.
  bool GetPinParams(int index, BANK_PIN_PARAMS& params) const;

 protected:
  void LoadFromDB();
  void ClearCache();

 private:
  static std::unique_ptr<OlFIInfoList> ms_theOlFIInfoList;

  std::vector<std::unique_ptr<OlFIInfo>> m_entries;
};

}  // namespace zentor
