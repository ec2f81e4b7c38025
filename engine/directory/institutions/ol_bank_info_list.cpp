/*
 * Holds the bank directory in memory, moves it to and from the host's store and answers queries
 * about single institutions. A handle is a position in m_entries, so SortByStatus has to run after
 * entries are added, and sorting or loading again can change what a handle means. Queries by
 * handle mostly go through ActiveAt and queries by name through Named; from the entry found,
 * file-local helpers pick the service, logo or attributes. Those helpers turn a null entry into a
 * null result, so a query can chain them and test only the last one.
 */
#include "engine/directory/institutions/ol_bank_info_list.h"

#include <algorithm>
#include <utility>

#include "engine/core/account_fields.h"
#include "engine/directory/institutions/ol_bid_converter.h"
#include "engine/directory/institutions/ol_logo_data.h"
#include "engine/host/app_class.h"
#include "engine/host/app_test.h"
#include "engine/host/app_ui.h"
#include "engine/host/globals.h"
#include "engine/store/cache/zeb_b_list.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// One limit serves both the comparison of names and the cutting of names handed out. If the two
// differed, a long name given out in cut form might no longer match its own entry.
constexpr size_t kMaxNameLength = 63;
constexpr uint16_t kHoursBetweenDownloads = 24;

bool SameName(std::string_view a, std::string_view b) {
  return SameBankName(a, b, kMaxNameLength, NameComparison::kByHost);
}

bool IsActive(const OlBankInfo& entry) {
  return entry.status == OlBankStatus::kActive;
}

bool HasKnownStatus(const OlBankInfo& entry) {
  return IsActive(entry) || entry.status == OlBankStatus::kObsolete ||
         entry.status == OlBankStatus::kInactive;
}

bool IsWorthLoading(const OlBankInfo& entry) {
  return (IsActive(entry) || entry.status == OlBankStatus::kObsolete) &&
         (TheAppTest().IsBankBidATestBank(entry.bid) || TheAppTest().IsBankListTestModeEnabled());
}

std::unique_ptr<OlBankInfo> ReadEntry(const StoredRecord& record) {
  auto entry = std::make_unique<OlBankInfo>();
  TagBuff body(record.body, BytesUse::kBorrow);
  *entry << body;
  return entry;
}

// Removes the active records that the store holds for this BID under another name. The names are
// compared exactly, so even a change of case makes a record a former one. Obsolete and inactive
// records stay, because they are what leads an old name to the bank.
void DeleteFormerNames(ZEBBList& store, const OlBankInfo& entry) {
  // To the store, no BID means every BID.
  if (entry.bid == kNoBID) return;
  for (auto record = store.GetBankRec(entry.bid, /*next=*/false); record;
       record = store.GetBankRec(entry.bid, /*next=*/true)) {
    const std::unique_ptr<OlBankInfo> stored = ReadEntry(*record);
    const bool is_former = IsActive(*stored) && stored->name.View() != entry.name.View();
    if (is_former && !store.Delete(stored->name, entry.bid)) return;
  }
}

const OlBankServiceInfo* Service(const OlBankInfo* entry, ONLINE_SERVICE_TYPE type) {
  return entry != nullptr ? entry->services.OfType(type) : nullptr;
}

// Gives kNone no special meaning, so a caller that needs one definite service is not answered with
// the main one, as it could be by Service.
const OlBankServiceInfo* ExactService(const OlBankInfo* entry, ONLINE_SERVICE_TYPE type) {
  return entry != nullptr ? entry->services.OfExactType(type) : nullptr;
}

const OlBankLogoInfo* Logo(const OlBankInfo* entry, const LogoKind& kind) {
  return entry != nullptr ? entry->logos.Find(&OlBankLogoInfo::kind, kind) : nullptr;
}

// Works for services and functions alike. A missing owner, missing attributes and attributes of
// another kind all give null.
template <typename Attrs, typename Owner>
const Attrs* AttributesOf(const Owner* owner) {
  return owner != nullptr ? dynamic_cast<const Attrs*>(owner->attributes.get()) : nullptr;
}

// The match is exact, so an entry for all functions does not turn an ordinary bank into a
// card-statement bank.
bool ServesCardStatements(const OlBankInfo* entry) {
  const OlBankServiceInfo* banking = ExactService(entry, ONLINE_SERVICE_TYPE::kBanking);
  return banking != nullptr &&
         banking->functions.IsFunctionSupported(ONLINE_FUNCTION_ID::kZAC, /*exact=*/true);
}

std::optional<std::string> UnlessEmpty(std::string_view text) {
  return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

void OlBankInfoList::AddItem(std::unique_ptr<OlBankInfo> entry) {
  if (entry) m_entries.push_back(std::move(entry));
}

// Statuses obsolete, active, inactive, active become active, active, obsolete, inactive, with
// m_active_count 2. Both partitions are stable, so entries of one status keep their order, which
// decides who is found first among equal names or BIDs.
void OlBankInfoList::SortByStatus() {
  // Unknown statuses must go first, since the second partition would leave them among the inactive
  // entries.
  std::erase_if(m_entries, [](const auto& entry) { return !HasKnownStatus(*entry); });
  const auto past_active = std::stable_partition(m_entries.begin(), m_entries.end(),
                                                 [](const auto& entry) { return IsActive(*entry); });
  std::stable_partition(past_active, m_entries.end(),
                        [](const auto& entry) { return entry->status == OlBankStatus::kObsolete; });
  m_active_count = static_cast<size_t>(past_active - m_entries.begin());
}

// The list is emptied before the store is opened. A store that cannot be opened therefore leaves
// no entries and gives false, while a store without records gives true.
bool OlBankInfoList::LoadFromZEB() {
  m_entries.clear();
  m_active_count = 0;
  const std::unique_ptr<ZEBBList> store = TheAppClass().NewZEBBList();
  if (!store) return false;

  auto record = store->GetBankRec(kNoBID, /*next=*/false);
  if (!record) return true;
  for (; record; record = store->GetBankRec(kNoBID, /*next=*/true)) {
    std::unique_ptr<OlBankInfo> entry = ReadEntry(*record);
    if (IsWorthLoading(*entry)) AddItem(std::move(entry));
  }
  m_time_stamp = store->GetListTimeStamp();
  SortByStatus();
  return true;
}

// Goes on after a failed Put, so that one entry does not hold back the rest. The failed entry
// stays dirty, and a later call with kDirtyOnly tries it again.
bool OlBankInfoList::WriteToZEB(Entries which) {
  const BusyCursor busy;
  const std::unique_ptr<ZEBBList> store = TheAppClass().NewZEBBList();
  if (!store) return false;

  bool all_written = true;
  for (const auto& entry : m_entries) {
    if (which == Entries::kDirtyOnly && !entry->dirty) continue;
    // Obsolete and inactive entries skip this step, because the active record under the same BID
    // is the current one and must not be deleted on their account.
    if (IsActive(*entry)) DeleteFormerNames(*store, *entry);
    if (store->Put(*entry)) {
      entry->dirty = false;
    } else {
      all_written = false;
    }
  }
  return all_written;
}

const OlBankInfo* OlBankInfoList::EntryAt(BankHandle handle) const {
  return handle != kNoBankHandle && ToNumber(handle) < m_entries.size() ? m_entries[ToNumber(handle)].get()
                                                                        : nullptr;
}

// Positions from m_active_count up belong to obsolete or inactive entries and count as unknown
// here. With 2 active entries out of 5, handle 1 is answered and handle 2 gives null, though
// EntryAt would find it.
const OlBankInfo* OlBankInfoList::ActiveAt(BankHandle handle) const {
  return ToNumber(handle) < m_active_count ? EntryAt(handle) : nullptr;
}

const OlBankInfo* OlBankInfoList::Named(std::string_view name) const {
  return EntryAt(MapBankNameToHandle(name));
}

std::optional<std::string> OlBankInfoList::BankNameFromHandle(BankHandle handle) const {
  const OlBankInfo* entry = ActiveAt(handle);
  if (entry == nullptr) return std::nullopt;
  return std::string(Cut(entry->name, kMaxNameLength));
}

BID OlBankInfoList::MapHandleToBID(BankHandle handle) const {
  const OlBankInfo* entry = ActiveAt(handle);
  return entry != nullptr ? entry->bid : kNoBID;
}

FID OlBankInfoList::MapHandleToFID(BankHandle handle, ONLINE_SERVICE_TYPE type) const {
  const OlBankInfo* entry = ActiveAt(handle);
  if (entry == nullptr) return 0;
  const OlBankServiceInfo* service = Service(entry, type);
  // A service FID of 0 means that none is set. With 0 on the service and 4100 on the institution
  // the result is 4100; with 52 on the service it is 52.
  return service != nullptr && service->fid != 0 ? service->fid : entry->fid;
}

std::optional<ONLINE_ACCESS_METHOD> OlBankInfoList::GetAccessMethod(BankHandle handle,
                                                                    ONLINE_SERVICE_TYPE type) const {
  const OlBankInfo* entry = ActiveAt(handle);
  if (entry == nullptr) return std::nullopt;
  const OlBankServiceInfo* service = Service(entry, type);
  return service != nullptr ? service->access_method : ONLINE_ACCESS_METHOD::kServiceBureau;
}

uint16_t OlBankInfoList::GetBankInterval(BankHandle /*handle*/) {
  return kHoursBetweenDownloads;
}

std::optional<BANK_PROFILE_INFO> OlBankInfoList::GetBankProfileInfo(BankHandle handle) const {
  const OlBankInfo* entry = ActiveAt(handle);
  if (entry == nullptr) return std::nullopt;
  return BANK_PROFILE_INFO{entry->name.Str(), entry->customer_service.Str(), entry->fax.Str(),
                           entry->url.Str(), entry->email.Str()};
}

std::optional<std::string> OlBankInfoList::GetClientApp(BankHandle handle) const {
  const OlBankServiceInfo* banking = ExactService(ActiveAt(handle), ONLINE_SERVICE_TYPE::kBanking);
  if (banking == nullptr) return std::nullopt;
  return banking->client_app.Str();
}

// The result of the inner call is dropped, so for a known institution without any rules `params`
// keeps the rules that the caller put in. Only an unknown handle resets them.
void OlBankInfoList::GetPinParams(BankHandle handle, BANK_PIN_PARAMS& params,
                                  ONLINE_SERVICE_TYPE type) const {
  if (const OlBankInfo* entry = ActiveAt(handle)) {
    entry->GetPinParams(params, type);
  } else {
    params = {};
  }
}

// Uses EntryAt, so obsolete and inactive entries are answered too. Nothing as a result always
// means a bad handle, since an unknown key gives an empty text.
std::optional<std::string> OlBankInfoList::GetProperty(std::string_view key, BankHandle handle) const {
  const OlBankInfo* entry = EntryAt(handle);
  if (entry == nullptr) return std::nullopt;
  return entry->GetProperty(key).value_or("");
}

std::optional<std::string> OlBankInfoList::GetTradingURL(BankHandle handle) const {
  const auto* trading =
      AttributesOf<OlServiceAttrsTrading>(ExactService(ActiveAt(handle), ONLINE_SERVICE_TYPE::kTrading));
  return trading != nullptr ? UnlessEmpty(trading->trading_url) : std::nullopt;
}

std::optional<std::string> OlBankInfoList::INetProcessingURLForService(BankHandle handle,
                                                                       ONLINE_SERVICE_TYPE type) const {
  const OlBankServiceInfo* service = Service(ActiveAt(handle), type);
  if (service == nullptr) return std::nullopt;
  return service->internet_url.Str();
}

bool OlBankInfoList::IsAcctTypeSupportedForService(BankHandle handle, EBAccountType account,
                                                   ONLINE_SERVICE_TYPE type) const {
  const OlBankServiceInfo* service = ExactService(ActiveAt(handle), type);
  return service != nullptr && service->AcceptsAccountType(account);
}

bool OlBankInfoList::IsBankZAC(BankHandle handle) const {
  return ServesCardStatements(ActiveAt(handle));
}

bool OlBankInfoList::MatchBankName(BankHandle handle, std::string_view name) const {
  const OlBankInfo* bank = EntryAt(handle);
  if (bank == nullptr) return false;
  // Old names are those of the non-active entries with the same BID. Another active entry that
  // shares the BID does not count, so its name is not taken for this bank's.
  return SameName(bank->name, name) || std::ranges::any_of(m_entries, [&](const auto& entry) {
           return !IsActive(*entry) && entry->bid == bank->bid && SameName(entry->name, name);
         });
}

BankHandle OlBankInfoList::MapBIDToHandle(BID bid) const {
  // Entries without a BID all hold kNoBID, so without this test the first active one of them would
  // be returned.
  if (bid == kNoBID) return kNoBankHandle;
  for (size_t i = 0; i < m_active_count; ++i) {
    if (m_entries[i]->bid == bid) return static_cast<BankHandle>(i);
  }
  return kNoBankHandle;
}

std::optional<std::string> OlBankInfoList::GetLogoTimeStamp(BID bid, const LogoKind& kind) const {
  const OlBankLogoInfo* logo = Logo(EntryAt(MapBIDToHandle(bid)), kind);
  if (logo == nullptr) return std::nullopt;
  if (logo->from_file) {
    const std::unique_ptr<OlLogoData> file = TheAppClass().NewOlLogoData();
    if (!file || !file->Exists(bid, *logo)) return std::nullopt;
  }
  return UnlessEmpty(logo->time_stamp);
}

// The first entry with the name decides, and since active ones stand in front, a current name wins
// over the same name on an old entry. With active "Beta" (BID 9) at 0 and obsolete "Alpha" (BID 9)
// at 3, both names give 0. If no active entry has the BID, the search ends with kNoBankHandle.
BankHandle OlBankInfoList::MapBankNameToHandle(std::string_view name) const {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const OlBankInfo& entry = *m_entries[i];
    if (SameName(entry.name, name)) {
      return IsActive(entry) ? static_cast<BankHandle>(i) : MapBIDToHandle(entry.bid);
    }
  }
  return kNoBankHandle;
}

std::optional<std::string> OlBankInfoList::GetLogoFileName(std::string_view name,
                                                           const LogoKind& kind) const {
  const OlBankInfo* entry = Named(name);
  const OlBankLogoInfo* logo = Logo(entry, kind);
  if (logo == nullptr || !logo->from_file) return std::nullopt;
  // A logo can only have come from an entry, so `entry` is not null here.
  return UnlessEmpty(logo->FormatLogoFileName(entry->bid));
}

std::optional<int16_t> OlBankInfoList::GetLogoResID(std::string_view name, const LogoKind& kind) const {
  const OlBankLogoInfo* logo = Logo(Named(name), kind);
  if (logo == nullptr) return std::nullopt;
  return logo->resource_id;
}

std::optional<std::string> OlBankInfoList::GetNthRoutingNumForBank(std::string_view name, int n) const {
  const OlBankInfo* entry = Named(name);
  const auto* routing = entry != nullptr ? entry->routing_numbers.Get<OlBankRoutingInfo>(n) : nullptr;
  if (routing == nullptr) return std::nullopt;
  return std::string(Cut(routing->number, kMaxRoutingNumLength));
}

int OlBankInfoList::GetNumRoutingNumsForBank(std::string_view name) const {
  const OlBankInfo* entry = Named(name);
  return entry != nullptr ? entry->routing_numbers.GetItemCount() : 0;
}

bool OlBankInfoList::IsFunctionSupported(std::string_view name, ONLINE_SERVICE_TYPE type,
                                         ONLINE_FUNCTION_ID function, bool exact) const {
  const OlBankServiceInfo* service = ExactService(Named(name), type);
  return service != nullptr && service->functions.IsFunctionSupported(function, exact);
}

bool OlBankInfoList::IsServiceSupported(std::string_view name, ONLINE_SERVICE_TYPE type) const {
  const OlBankServiceInfo* service = ExactService(Named(name), type);
  return service != nullptr && service->status == OlOfferStatus::kActive;
}

bool OlBankInfoList::ShowEMailDisclaimer(std::string_view name) const {
  const auto* email =
      AttributesOf<OlServiceAttrsEMail>(ExactService(Named(name), ONLINE_SERVICE_TYPE::kEmail));
  return email != nullptr && email->show_disclaimer;
}

// Looks on past an entry that has the name but fails another test, where MapBankNameToHandle stops
// at the first match. The card-statement test applies to the entry that bears the name, not to the
// active one its BID leads to.
bool OlBankInfoList::IsBankKnown(std::string_view name, bool search) const {
  return search && std::ranges::any_of(m_entries, [&](const auto& entry) {
           return SameName(entry->name, name) && !ServesCardStatements(entry.get()) &&
                  (IsActive(*entry) || MapBIDToHandle(entry->bid) != kNoBankHandle);
         });
}

// The first test accepts an entry for all functions, but the attributes come only from an entry
// for enrolment itself, so a service with just the general entry gets the defaults. The result
// refers into m_entries or to the static defaults; do not keep it past a change of the list.
const OlFunctionAttrsEnroll& OlBankInfoList::EnrollAttrs(std::string_view name,
                                                         ONLINE_SERVICE_TYPE type) const {
  static const OlFunctionAttrsEnroll defaults{};
  const OlBankServiceInfo* service = Service(Named(name), type);
  if (service == nullptr ||
      !service->functions.IsFunctionSupported(ONLINE_FUNCTION_ID::kEnrollment, /*exact=*/false)) {
    return defaults;
  }
  const auto* attrs = AttributesOf<OlFunctionAttrsEnroll>(
      service->functions.Find(&OlBankFunctionInfo::type, ONLINE_FUNCTION_ID::kEnrollment));
  return attrs != nullptr ? *attrs : defaults;
}

ONLINE_ENROLL_JOINT OlBankInfoList::EnrollJointAcctHandling(std::string_view name,
                                                            ONLINE_SERVICE_TYPE type) const {
  return EnrollAttrs(name, type).joint_accounts;
}

bool OlBankInfoList::EnrollPromptForAllAccts(std::string_view name, ONLINE_SERVICE_TYPE type) const {
  return EnrollAttrs(name, type).accounts == OlFunctionAttrsEnroll::Accounts::kAll;
}

bool OlBankInfoList::EnrollPromptForRoutingNum(std::string_view name, ONLINE_SERVICE_TYPE type) const {
  return EnrollAttrs(name, type).routing_number != OlFunctionAttrsEnroll::RoutingNumber::kDoNotAsk;
}

bool OlBankInfoList::EnrollRequireBOLForPOL(std::string_view name, ONLINE_SERVICE_TYPE type) const {
  // The other services form a set of bits, so banking is found even when further services are set
  // beside it; a plain comparison would miss that.
  return (ToNumber(EnrollAttrs(name, type).other_services) &
          ToNumber(OlFunctionAttrsEnroll::OtherServices::kBanking)) != 0;
}

// Takes the first active institution whose main service is reached by kFDR. Failing that, it
// converts the fixed old BID to a new one and looks up its name, and an empty text means that this
// failed too.
std::string OlBankInfoList::GetBankNameZAC() const {
  for (size_t i = 0; i < m_active_count; ++i) {
    const OlBankServiceInfo* service = m_entries[i]->services.OfType(ONLINE_SERVICE_TYPE::kNone);
    if (service != nullptr && service->access_method == ONLINE_ACCESS_METHOD::kFDR) {
      return std::string(Cut(m_entries[i]->name, kMaxNameLength));
    }
  }
  return std::string(
      OlBIDConverter::NameFromNewBID(OlBIDConverter::NewBIDFromOldBID(kCardStatementBID)).value_or(""));
}

}  // namespace zentor
