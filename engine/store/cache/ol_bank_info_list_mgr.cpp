#include "engine/store/cache/ol_bank_info_list_mgr.h"

#include "engine/directory/institutions/ol_bank_info_list.h"

namespace zentor {

std::unique_ptr<OlBankInfoList> OlBankInfoListMgr::LoadList() {
  return std::make_unique<OlBankInfoList>();
}

bool OlBankInfoListMgr::StoreList(OlBankInfoList& list) {
  OlBankInfoList stored;
  if (!stored.LoadFromZEB()) return false;
  return !stored.GetEntries().empty() || list.WriteToZEB(OlBankInfoList::Entries::kAll);
}

}  // namespace zentor
