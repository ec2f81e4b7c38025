/*
 * Holds the branding records in memory, no more than one for a bank, and moves them between the
 * account store, the start-up file and the callers. Lookups by bank or by name first find an index
 * and then turn it into a record, so a failed search ends as null or kNoBID. Records enter through
 * AddBrandInfo, which is where duplicates are turned away. The pointers given out belong to the
 * list and die with ClearCache or Delete.
 */
#include "engine/directory/branding/ol_brand_list.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

#include "engine/core/account_fields.h"
#include "engine/directory/list_index.h"
#include "engine/host/app_class.h"
#include "engine/host/app_prof_brand.h"
#include "engine/host/app_test.h"
#include "engine/host/conn_log.h"
#include "engine/session/session_mgr.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

std::unique_ptr<OlBrandList> g_the_list;

}  // namespace

// The pointer is set before Load runs, so a call made while loading gets the same, partly filled
// list instead of starting a second load.
OlBrandList& OlBrandList::TheOlBrandList() {
  if (!g_the_list) {
    g_the_list = std::make_unique<OlBrandList>();
    g_the_list->Load();
  }
  return *g_the_list;
}

void OlBrandList::Delete() {
  g_the_list.reset();
}

OlBrandDetails* OlBrandList::GetBrandDetails(BID bid) const {
  const OlBrandInfo* brand = GetBrandInfo(bid);
  return brand != nullptr ? brand->GetBrandDetails() : nullptr;
}

OlBrandInfo* OlBrandList::GetBrandInfo(BID bid) const {
  return GetBrandInfo(GetIndexForBID(bid));
}

OlBrandInfo* OlBrandList::GetBrandInfo(int index) const {
  return EntryAtIndex(m_brands, index);
}

BID OlBrandList::MapBrandNameToBID(std::string_view name) const {
  const OlBrandInfo* brand = GetBrandInfo(GetIndexForBrandName(name));
  return brand != nullptr ? brand->GetBID() : kNoBID;
}

int OlBrandList::GetIndexForBID(BID bid) const {
  return IndexOfFirst(m_brands, [bid](const OlBrandInfo& brand) { return brand.GetBID() == bid; });
}

int OlBrandList::GetIndexForBrandName(std::string_view name) const {
  return IndexOfFirst(m_brands, [name](const OlBrandInfo& brand) {
    // A record without details has no name to compare, so it is passed over rather than
    // dereferenced.
    return brand.GetBrandDetails() != nullptr &&
           SameBankName(brand.GetBrandDetails()->GetVarnBrandName(), name);
  });
}

void OlBrandList::Load() {
  LoadFromDB();
}

// Load only adds, and AddBrandInfo keeps the record already held, so without the clearing a
// changed stored record would be dropped as a duplicate. Unsaved changes are lost.
void OlBrandList::Refresh() {
  ClearCache();
  Load();
}

void OlBrandList::LoadFromFileIfEmpty() {
  if (m_brands.empty()) LoadFromFile();
}

void OlBrandList::LoadFromDB() {
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  if (!store) return;
  Position position = Position::kFirst;
  while (auto brand = OlBrandInfo::FindInZEB(*store, kNoBID, position)) {
    AddBrandInfo(std::move(brand));
    // Without this step each search would start at the first record again and the loop would never
    // end.
    position = Position::kNext;
  }
}

// The file's responses reach this list as the branding server's do.
void OlBrandList::LoadFromFile() {
  // A host that does not use the file, or gives no path, is a normal case and leaves no log entry.
  // Only a failed read is logged.
  if (!TheAppTest().UseStartupBrandingFile()) return;
  const std::optional<OEString> path = TheAppProfBrand().GetStartupBrandingPathName();
  if (!path) return;
  if (!SessionMgr().StartLocalSessions(kNoBID, {&path->Str(), 1}, nullptr, /*add_to_summary=*/false)) {
    ConnLog(LogLevel::kError, "The start-up branding file could not be read");
  }
}

void OlBrandList::ClearCache() {
  m_brands.clear();
}

// The first record of a bank wins. If two records for bank 7 arrive, the second is destroyed here
// and gives null. The result stays valid as the vector grows, because the vector moves the owning
// pointers and not the records.
OlBrandInfo* OlBrandList::AddBrandInfo(std::unique_ptr<OlBrandInfo> brand) {
  if (!brand || GetBrandInfo(brand->GetBID()) != nullptr) return nullptr;
  return m_brands.emplace_back(std::move(brand)).get();
}

bool OlBrandList::SaveAllDirty() {
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  // An empty list counts as saved, provided that the store could be made.
  return store && std::ranges::all_of(m_brands, [&](const auto& brand) { return brand->Save(*store); });
}

void OlBrandList::CreateTempBrandInfo(BID bid) {
  auto brand = std::make_unique<OlBrandInfo>();
  if (!brand->InitAsTempForBID(bid)) return;
  // If the bank has a record already, the temporary one is dropped here and the list stays as it
  // was.
  AddBrandInfo(std::move(brand));
  std::ignore = SaveAllDirty();  // A stand-in that could not be stored is simply made again next time.
}

// The accounts come from the store and not from m_brands, so the answer covers banks that have no
// record in the list. No accounts gives true, no store gives false.
bool OlBrandList::CheckAllBrandProf() const {
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  return store && std::ranges::all_of(
                      store->EnumAccountList(EBCache::kMaxAccounts), [](const AcctInfoListItem& account) {
                        return EBCache::IsBankProfOK(account.bid, {}, /*accept_overdue=*/true);
                      });
}

// The bank is looked up in memory first, so a record that the list does not hold gives false and
// nothing is deleted.
bool OlBrandList::DeleteBrand(BID bid) {
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  const OlBrandInfo* brand = GetBrandInfo(bid);
  return store && brand != nullptr && brand->Delete(*store);
}

}  // namespace zentor
