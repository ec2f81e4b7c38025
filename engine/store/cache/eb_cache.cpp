// The cache's lists and their lifetimes, and the mappings between the names of a bank.
#include "engine/store/cache/eb_cache.h"

#include <algorithm>
#include <utility>

#include "engine/core/account_fields.h"
#include "engine/directory/branding/ol_bid_request_list.h"
#include "engine/directory/branding/ol_brand_list.h"
#include "engine/directory/institutions/ol_bank_info_list.h"
#include "engine/directory/institutions/ol_bid_converter.h"
#include "engine/directory/profiles/ol_account_info.h"
#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/host/app_class.h"
#include "engine/host/conn_log.h"
#include "engine/host/host_library.h"
#include "engine/store/accounts/et_setup.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/cache_support.h"
#include "engine/store/cache/ol_bank_info_list_mgr.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr size_t kMaxAcctsToBeRefreshed = 128;
constexpr size_t kFIDDigits = 4;
constexpr uint32_t kFIDModulus = 9999;

// A list starts out dirty, so its first use builds it. Assigning a fresh value, as the Reset
// functions do, both empties the list and makes it dirty again.
template <typename Item>
struct CachedList {
  std::vector<Item> items;
  bool dirty = true;
};

struct CacheState {
  CachedList<AcctInfoListItem> accounts;
  bool has_good_funds_accounts = false;
  CachedList<BankInfoListItem> banks;
  CachedList<AcctNameListItem> account_names;
  std::string account_names_bank;

  OlBankInfoList directory;         // As the host's manager gave it.
  OlBankInfoList stored_directory;  // As the bank-list store holds it.
  bool directory_dirty = true;
  bool store_directory_next = false;

  OlAccountInfoList account_listings;
  std::vector<AcctRef> accounts_to_refresh;
  BID processing_bid = kNoBID;
  std::string processing_user;
  std::string processing_address;
  std::vector<std::string> processing_unanswered;
  bool migration_in_session = false;
};

// The one state that all the static functions share, constructed on the first call.
CacheState& State() {
  static CacheState state;
  return state;
}

// Brings the directory up to date before handing out the brands, since a rebuild refreshes the
// brand list as well.
OlBrandList& Brands() {
  EBCache::InitBankFileList();
  return OlBrandList::TheOlBrandList();
}

// Handles run through the directory first and the brands after it: with 100 banks in the
// directory, the brand at index 3 has handle 103, and BrandOf subtracts the 100 again. A handle is
// therefore good only as long as the directory keeps its size.
BankHandle HandleOfBrand(int index) {
  return static_cast<BankHandle>(cache::Directory().GetNumBanks() + index);
}

std::string NameOf(const OlBrandInfo& brand) {
  return std::string(Cut(brand.GetName(), kMaxBankNameLength));
}

void StoreDirectory(OlBankInfoList& directory) {
  const auto manager = TheAppClass().NewOlBankInfoListMgr();
  if (manager && !manager->StoreList(directory)) {
    ConnLog(LogLevel::kError, "The institution directory could not be stored");
  }
}

void RebuildDirectory(CacheState& state) {
  // Loading brands and profiles may ask the cache, which must not start over.
  EBCache::ResetBankFileList();
  state.directory_dirty = false;
  OlBrandList::TheOlBrandList().Refresh();
  OlFIInfoList::TheOlFIInfoList().Refresh();

  if (const auto manager = TheAppClass().NewOlBankInfoListMgr()) {
    // If there is no manager or nothing loads, the directory stays as empty as the reset above
    // left it, and the steps below still run.
    if (auto loaded = manager->LoadList()) state.directory = std::move(*loaded);
  }
  // The manager may have written what it loaded.
  state.directory_dirty = false;

  // Whatever could be read is better than nothing.
  std::ignore = state.stored_directory.LoadFromZEB();
  OlBrandList::TheOlBrandList().LoadFromFileIfEmpty();
}

// Stored keys depend on this rule, which gives every text a number of at most four digits.
FID FIDFromText(std::string_view text) {
  // A text of four characters that starts with a digit is read as a number, so "1234" gives 1234.
  if (text.size() == kFIDDigits && IsDigit(text.front())) return static_cast<FID>(LeadingNumber(text));
  uint32_t product = 1;
  // "ABC" gives 65 * 66 * 67 = 287430, and the remainder by 9999 is 7458. The cast to int8_t makes
  // bytes above 127 negative on every platform, whatever the sign of char, and the unsigned
  // product wraps at 32 bits, so the result is the same everywhere.
  for (const char c : text) product *= static_cast<uint32_t>(static_cast<int8_t>(c));
  return static_cast<FID>(product % kFIDModulus);
}

// Zero stands for no FID, here and in MapBIDToFID, which then tries its next source.
FID BrandedFID(BID bid) {
  const OlBrandDetails* details = cache::RealDetailsOf(bid);
  const OEFI* fi = details != nullptr ? details->GetFI() : nullptr;
  return fi != nullptr ? FIDFromText(fi->GetFId()) : 0;
}

// Both steps go to the stored directory, because a handle means something only in the list that
// gave it.
FID StoredDirectoryFID(BID bid) {
  const OlBankInfoList& stored = *EBCache::GetOldBankInfoList();
  return stored.MapHandleToFID(stored.MapBIDToHandle(bid), ONLINE_SERVICE_TYPE::kNone);
}

// Searches the bank list as it stands and does not build it, so before the first InitBankInfoList
// it finds nothing.
BID BIDInBankList(std::string_view bank_name) {
  for (const BankInfoListItem& bank : State().banks.items) {
    if (SameBankName(bank.bank_name, bank_name)) return bank.bid;
  }
  return kNoBID;
}

// Where several accounts share the text, the first in the account list decides. Texts are compared
// by the host's rules.
const AcctInfoListItem* FirstAccountWith(std::string AcctInfoListItem::*field, std::string_view text) {
  return cache::FindAccount([&](const AcctInfoListItem& item) { return cache::SameText(item.*field, text); });
}

template <typename Item>
const Item* ItemAt(std::span<const Item> items, int index) {
  // The test for a negative index must come first, since the cast would turn it into a huge
  // number.
  return index >= 0 && static_cast<size_t>(index) < items.size() ? &items[index] : nullptr;
}

}  // namespace

namespace cache {

std::span<const AcctInfoListItem> AccountsAsTheyStand() {
  return State().accounts.items;
}

const OlBankInfoList& Directory() {
  EBCache::InitBankFileList();
  return State().directory;
}

// Says only that the handle lies past the directory, not that such a brand exists, so callers
// still test BrandOf for null.
bool IsBranded(BankHandle handle) {
  return handle != kNoBankHandle && ToNumber(handle) >= Directory().GetNumBanks();
}

OlBrandInfo* BrandOf(BankHandle handle) {
  if (!IsBranded(handle)) return nullptr;
  return Brands().GetBrandInfo(ToNumber(handle) - Directory().GetNumBanks());
}

const OlBrandDetails* DetailsOf(BankHandle handle) {
  const OlBrandInfo* brand = BrandOf(handle);
  return brand != nullptr ? brand->GetBrandDetails() : nullptr;
}

const OlBrandDetails* RealDetailsOf(BID bid) {
  OlBrandInfo* brand = Brands().GetBrandInfo(bid);
  if (bid == kNoBID || brand == nullptr || brand->GetBrandStatus() == OlBrandStatus::kTemporary) {
    return nullptr;
  }
  return brand->GetBrandDetails();
}

const OlProfileRs* ProfileOf(BID bid) {
  // A stale account list is rebuilt first, which brings the directory and the profiles up to date
  // on the way.
  EBCache::InitAcctInfoList();
  return OlFIInfoList::TheOlFIInfoList().GetProfileRs(bid);
}

bool SameText(std::string_view a, std::string_view b) {
  return TheAppUtil().CompareText(a, b) == 0;
}

std::optional<std::string> UnlessEmpty(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

}  // namespace cache

void EBCache::InitBankFileList() {
  CacheState& state = State();
  // Storing comes before rebuilding, because a rebuild empties the directory that is to be stored.
  // The request is cleared before the work starts, so a nested call does not store it again.
  if (std::exchange(state.store_directory_next, false)) StoreDirectory(state.directory);
  if (state.directory_dirty) RebuildDirectory(state);
}

// True for a list that is already current, even an empty one; after a build, true only if banks
// were found. Without a store the list is empty and still counts as current.
bool EBCache::InitBankInfoList() {
  auto& banks = State().banks;
  if (!banks.dirty) return true;
  ResetBankInfoList();
  if (const auto store = TheAppClass().NewZEBBank()) banks.items = store->EnumBankList(kMaxBanks);
  banks.dirty = false;
  return !banks.items.empty();
}

bool EBCache::InitAcctInfoList() {
  auto& accounts = State().accounts;
  if (!accounts.dirty) return true;
  InitBankFileList();
  // Marked as current before it is filled, since asking for a date model comes back here.
  accounts = {.dirty = false};
  if (const auto store = TheAppClass().NewZEBBank()) accounts.items = store->EnumAccountList(kMaxAccounts);
  // FindAccount asks for the account list and so enters this function again. It returns at once
  // because the list is already marked as current, and the search sees the items just read.
  State().has_good_funds_accounts = cache::FindAccount([](const AcctInfoListItem& item) {
                                      return GetPmtDateModel(item.bill_pay_bid) != PmtDateModel::kDueDate;
                                    }) != nullptr;
  return !accounts.items.empty();
}

bool EBCache::InitAcctNameList(std::string_view bank_name) {
  if (bank_name.empty()) return false;
  CacheState& state = State();
  auto& names = state.account_names;
  // The names are reused only if they are current, belong to the same bank and match the bank's
  // number of accounts. Anything else reads them from the store again.
  if (!names.dirty &&
      SameBankName(bank_name, state.account_names_bank, kMaxBankNameLength, NameComparison::kByHost) &&
      !NumAccountsChanged(bank_name)) {
    return true;
  }
  ResetAcctNameList();
  state.account_names_bank = Cut(bank_name, kMaxBankNameLength);
  if (const auto store = TheAppClass().NewZEBBank()) {
    names.items = store->EnumAccountList(bank_name, kMaxAccounts);
  }
  names.dirty = false;
  return !names.items.empty();
}

// Compares counts only, the bank's accounts in the account list against the names held.
bool EBCache::NumAccountsChanged(std::string_view bank_name) {
  return GetNumAcctsEB(bank_name, /*from_account_list=*/true) != std::ssize(State().account_names.items);
}

int EBCache::GetNumAcctNames(std::string_view bank_name) {
  InitAcctNameList(bank_name);
  // InitAcctNameList leaves the names of the last bank in place when the name is empty, so that
  // case has to answer 0 here.
  return bank_name.empty() ? 0 : static_cast<int>(State().account_names.items.size());
}

void EBCache::ResetBankFileList() {
  CacheState& state = State();
  state.directory = {};
  state.stored_directory = {};
  state.directory_dirty = true;
}

void EBCache::ResetBankInfoList() {
  State().banks = {};
}

void EBCache::ResetAcctInfoList() {
  State().accounts = {};
}

void EBCache::ResetAcctNameList() {
  State().account_names = {};
  State().account_names_bank.clear();
}

// Unlike ResetBankFileList, this keeps the present contents; they are replaced when
// InitBankFileList next runs.
void EBCache::SetBankFileListDirtyFlag() {
  State().directory_dirty = true;
}

// Only notes the request. The next InitBankFileList, which nearly every lookup goes through, does
// the storing.
void EBCache::TransferBankListToNewZEB() {
  State().store_directory_next = true;
}

// The resets leave the OFX context, the account listings and the accounts waiting for a refresh as
// they are.
void EBCache::FreeCache() {
  ResetBankFileList();
  ResetBankInfoList();
  ResetAcctNameList();
  ResetAcctInfoList();
  EtSetup::EtCacheAcctFreeInfo();
}

void EBCache::FreeOlFIInfoCache() {
  OlBrandList::Delete();
  OlFIInfoList::Delete();
  OlBIDRequestList::Delete();
}

// The span looks into the shared list, so it must not be kept across a reset or a rebuild.
std::span<const AcctInfoListItem> EBCache::GetAcctInfoList(bool reset) {
  if (reset) ResetAcctInfoList();
  InitAcctInfoList();
  return State().accounts.items;
}

// Always reads afresh, which ends the life of any span returned earlier. An empty bank name gives
// an empty list.
std::span<const AcctNameListItem> EBCache::GetAcctNameList(std::string_view bank_name) {
  ResetAcctNameList();
  InitAcctNameList(bank_name);
  return State().account_names.items;
}

std::span<const BankInfoListItem> EBCache::GetBankInfoList() {
  ResetBankInfoList();
  InitBankInfoList();
  return State().banks.items;
}

// Uses the list as it is and returns a copy, which outlives a later reset.
std::optional<BankInfoListItem> EBCache::GetBankInfoItem(int index) {
  InitBankInfoList();
  const BankInfoListItem* bank = ItemAt<BankInfoListItem>(State().banks.items, index);
  if (bank == nullptr) return std::nullopt;
  return *bank;
}

OlBankInfoList* EBCache::GetOldBankInfoList() {
  InitBankFileList();
  return &State().stored_directory;
}

int EBCache::GetNumBanksEB() {
  InitBankInfoList();
  return static_cast<int>(State().banks.items.size());
}

int EBCache::GetNumBanks() {
  return cache::Directory().GetNumBanks() + Brands().GetNumBrands();
}

bool EBCache::AnyAcctsUsingGoodFunds() {
  InitAcctInfoList();
  return State().has_good_funds_accounts;
}

// Brands come first, so a bank that is in both lists gets its brand handle.
BankHandle EBCache::MapBIDToHandle(BID bid) {
  const int index = Brands().GetIndexForBID(bid);
  return index >= 0 ? HandleOfBrand(index) : cache::Directory().MapBIDToHandle(bid);
}

BID EBCache::MapHandleToBID(BankHandle handle) {
  if (!cache::IsBranded(handle)) return cache::Directory().MapHandleToBID(handle);
  const OlBrandInfo* brand = cache::BrandOf(handle);
  return brand != nullptr ? brand->GetBID() : kNoBID;
}

BankHandle EBCache::MapBankNameToHandle(std::string_view bank_name) {
  const int index = Brands().GetIndexForBrandName(bank_name);
  return index >= 0 ? HandleOfBrand(index) : cache::Directory().MapBankNameToHandle(bank_name);
}

// The sources are asked in a fixed order and the first BID found wins: brands, the directory, the
// name converter, the engine's own bill-pay name, the host and last the list of banks with
// accounts. Moving one would change the BID of a name known to several.
BID EBCache::MapBankNameToBID(std::string_view bank_name) {
  BID bid = Brands().MapBrandNameToBID(bank_name);
  if (bid == kNoBID) {
    bid = cache::Directory().MapHandleToBID(cache::Directory().MapBankNameToHandle(bank_name));
  }
  if (bid == kNoBID) bid = OlBIDConverter::NewBIDFromBankName(bank_name);
  if (bid == kNoBID && bank_name == kOwnBillPayBankName) bid = kOwnBillPayBID;
  if (bid == kNoBID) bid = TheAppUtil().MapBankNameToBID(bank_name);
  return bid != kNoBID ? bid : BIDInBankList(bank_name);
}

// Asks the real brand first, then the stored directory, and derives an FID from the old BID only
// when both give 0.
FID EBCache::MapBIDToFID(BID bid) {
  FID fid = BrandedFID(bid);
  if (fid == 0) fid = StoredDirectoryFID(bid);
  return fid != 0 ? fid : OlBIDConverter::FIDFromOldBID(bid);
}

FID EBCache::MapHandleToFID(BankHandle handle) {
  const BID bid = MapHandleToBID(handle);
  return bid != kNoBID ? MapBIDToFID(bid) : 0;
}

FID EBCache::MapBankNameToFID(std::string_view bank_name) {
  const BID bid = MapBankNameToBID(bank_name);
  return bid != kNoBID ? MapBIDToFID(bid) : 0;
}

std::optional<std::string> EBCache::MapBIDToBankName(BID bid) {
  return BankNameFromHandle(MapBIDToHandle(bid));
}

std::optional<std::string> EBCache::BankNameFromHandle(BankHandle handle) {
  if (!cache::IsBranded(handle)) return cache::Directory().BankNameFromHandle(handle);
  const OlBrandInfo* brand = cache::BrandOf(handle);
  if (brand == nullptr) return std::nullopt;
  // Brand names are cut to the bank-name length here, while MatchBankName compares the uncut name.
  return NameOf(*brand);
}

bool EBCache::MatchBankName(BankHandle handle, std::string_view bank_name) {
  if (!cache::IsBranded(handle)) return cache::Directory().MatchBankName(handle, bank_name);
  const OlBrandInfo* brand = cache::BrandOf(handle);
  return brand != nullptr && SameBankName(brand->GetName(), bank_name);
}

// `n` serves directly as a handle, from 0 to GetNumBanks() - 1. With `only_with_bank_online`,
// nullopt can also mean a bank without such accounts, so a walk has to be bounded by the count and
// not stop at the first nullopt.
std::optional<std::string> EBCache::GetNthBankName(int n, bool only_with_bank_online) {
  if (n < 0 || n >= GetNumBanks()) return std::nullopt;
  auto name = BankNameFromHandle(static_cast<BankHandle>(n));
  if (name && only_with_bank_online && GetNumAcctsBOL(*name) == 0) return std::nullopt;
  return name;
}

BID EBCache::RoutingNumToBID(std::string_view routing_number) {
  const AcctInfoListItem* item = FirstAccountWith(&AcctInfoListItem::routing_number, routing_number);
  return item != nullptr ? item->bid : kNoBID;
}

BID EBCache::BrokerIDToBID(std::string_view broker_id) {
  const AcctInfoListItem* item = FirstAccountWith(&AcctInfoListItem::broker_id, broker_id);
  return item != nullptr ? item->bid : kNoBID;
}

std::optional<std::string> EBCache::MapBrokerIDToFIName(std::string_view broker_id) {
  return cache::FieldOf(FirstAccountWith(&AcctInfoListItem::broker_id, broker_id),
                        &AcctInfoListItem::bank_name);
}

std::optional<BID> EBCache::GetBidFromAcctIndex(int index) {
  return cache::FieldOf(ItemAt(GetAcctInfoList(), index), &AcctInfoListItem::bid);
}

// The BID, user, address and unanswered IDs are plain shared values: each setter overwrites the
// last one, and none of the resets here clears them.
void EBCache::SetBIDcontextForProcessingOFX(BID bid) {
  State().processing_bid = bid;
}

BID EBCache::GetBIDcontextForProcessingOFX() {
  return State().processing_bid;
}

void EBCache::SetUserContextForProcessingOFX(std::string_view user_id) {
  State().processing_user = user_id;
}

// Returns the shared string itself, so a later set changes what a kept reference shows.
const std::string& EBCache::GetUserContextForProcessingOFX() {
  return State().processing_user;
}

void EBCache::SetAddressContextForProcessingOFX(std::string_view url) {
  State().processing_address = url;
}

const std::string& EBCache::GetAddressContextForProcessingOFX() {
  return State().processing_address;
}

void EBCache::SetUnansweredContextForProcessingOFX(std::vector<std::string> trans_uids) {
  State().processing_unanswered = std::move(trans_uids);
}

const std::vector<std::string>& EBCache::GetUnansweredContextForProcessingOFX() {
  return State().processing_unanswered;
}

void EBCache::MigrationInSession(bool running) {
  State().migration_in_session = running;
}

bool EBCache::MigrationInSession() {
  return State().migration_in_session;
}

bool EBCache::IsVelmoraMode() {
  // Read from the parameter on each call; a missing parameter counts as 0.
  return OlReadAppParameter(kVelmoraProcessingParameter).value_or(0) != 0;
}

void EBCache::AddToAcctRefsToBeRefreshed(AcctRef account) {
  std::vector<AcctRef>& waiting = State().accounts_to_refresh;
  // Once 128 accounts wait, further ones are dropped without notice. An account added twice is
  // listed twice.
  if (waiting.size() < kMaxAcctsToBeRefreshed) waiting.push_back(account);
}

std::vector<AcctRef> EBCache::GetAcctsToBeRefreshed() {
  // Takes the accounts and leaves the queue empty, so a second call returns none.
  return std::exchange(State().accounts_to_refresh, {});
}

int EBCache::GetNumberOfAccountsToBeRefreshed() {
  return static_cast<int>(State().accounts_to_refresh.size());
}

void EBCache::ResetAcctsToBeRefreshed() {
  State().accounts_to_refresh.clear();
}

// Keeps one listing for each pair of BID and user ID. A second one is refused, and since the
// argument is owned by this call, it is destroyed on return.
bool EBCache::SetOlAccountInfo(std::unique_ptr<OlAccountInfo> info) {
  if (!info || GetOlAccountInfo(info->GetFIID(), info->GetUserID()) != nullptr) return false;
  State().account_listings.Add(std::move(info));
  return true;
}

// The list keeps ownership, so the pointer ends with DeleteAccountInfoList. User IDs must match
// exactly here, not by the host's text rules.
OlAccountInfo* EBCache::GetOlAccountInfo(BID bid, std::string_view user_id) {
  const OlAccountInfoList& listings = State().account_listings;
  for (size_t i = 0; i < listings.GetCount(); ++i) {
    OlAccountInfo* info = listings.GetAt(i);
    if (info->GetFIID() == bid && info->GetUserID() == user_id) return info;
  }
  return nullptr;
}

void EBCache::DeleteAccountInfoList() {
  State().account_listings = {};
}

}  // namespace zentor
