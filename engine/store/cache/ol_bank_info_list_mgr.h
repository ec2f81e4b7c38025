#pragma once

#include <memory>

namespace zentor {

class OlBankInfoList;

// Where the cache gets the institution directory from. A host that has a directory supplies a subclass.
class OlBankInfoListMgr {
 public:
  virtual ~OlBankInfoListMgr() = default;

  // By default an empty list.
  virtual std::unique_ptr<OlBankInfoList> LoadList();
  // Writes the list to the bank-list store unless that already holds one. False when a write failed.
  [[nodiscard]] virtual bool StoreList(OlBankInfoList& list);
};

}  // namespace zentor
