/*
 * Keeps the stored bank profiles in memory as one shared list, read from the data file on first
 * use and held in m_entries. Loading passes the records through AddFI, which turns away
 * duplicates, and the lookups search the result by bank, name or position. An entry with an empty
 * user ID stands for the bank as a whole; the lookup by BID sees only those, while the index
 * searches take entries of whatever user. Deleting a stored record leaves m_entries alone until a
 * Refresh.
 */
#include "engine/directory/profiles/ol_fi_info_list.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "engine/directory/list_index.h"
#include "engine/directory/provider_change/sp_change_info.h"
#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/store/accounts/zeb_bank.h"

namespace zentor {
namespace {

constexpr uint16_t kDefaultMaxPinLength = 8;
constexpr uint16_t kDefaultMinPinLength = 1;

// The cast needs the two enums to share their numbering up to kAlphaAndNumeric; a value past it
// becomes kDigitsOrLetters. Both change flags must be set to force a new PIN, so true and false
// give kNotRequired.
BANK_PIN_PARAMS PinParamsOf(const OESignOnInfo& rules, uint16_t realm_index) {
  const OECharacterType characters = rules.GetCharacterType();
  const bool must_change = rules.GetPinChange() && rules.GetChangePinFirst();
  return {
      .max_length = rules.GetMaxLength(),
      .min_length = rules.GetMinLength(),
      .realm_index = realm_index,
      .content = characters <= OECharacterType::kAlphaAndNumeric ? static_cast<PinContent>(characters)
                                                                 : PinContent::kDigitsOrLetters,
      .type = PinType::kPassword,
      .letter_case = rules.GetCaseSensitive() ? PinCase::kSensitive : PinCase::kInsensitive,
      .change_rule = must_change ? PinChangeRule::kAtFirstConnection : PinChangeRule::kNotRequired,
  };
}

}  // namespace

std::unique_ptr<OlFIInfoList> OlFIInfoList::ms_theOlFIInfoList;

OlFIInfoList& OlFIInfoList::TheOlFIInfoList() {
  if (!ms_theOlFIInfoList) {
    // The pointer is set before Load runs, so a request for the list made during the load gets
    // this object instead of starting a second load.
    ms_theOlFIInfoList = std::make_unique<OlFIInfoList>();
    ms_theOlFIInfoList->Load();
  }
  return *ms_theOlFIInfoList;
}

void OlFIInfoList::Delete() {
  ms_theOlFIInfoList.reset();
}

void OlFIInfoList::Load() {
  LoadFromDB();
}

void OlFIInfoList::Refresh() {
  // Without clearing first, AddFI would keep an old bank-wide entry and drop the one just read.
  ClearCache();
  LoadFromDB();
}

void OlFIInfoList::LoadFromDB() {
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  if (!store) return;
  Position position = Position::kFirst;
  while (auto entry = OlFIInfo::FindInZEB(*store, kNoBID, std::nullopt, position)) {
    AddFI(std::move(entry));
    position = Position::kNext;
  }
}

void OlFIInfoList::ClearCache() {
  m_entries.clear();
}

OlFIInfo* OlFIInfoList::AddFI(std::unique_ptr<OlFIInfo> entry) {
  if (!entry || GetFIInfo(entry->GetBID()) != nullptr) return nullptr;
  // Entries sit behind pointers, so the returned address stays good while the vector grows.
  return m_entries.emplace_back(std::move(entry)).get();
}

OlFIInfo* OlFIInfoList::GetFIInfo(BID bid) const {
  return GetFIInfo(IndexOfFirst(m_entries, [bid](const OlFIInfo& entry) {
    return entry.GetBID() == bid && entry.GetUserID().IsEmpty();
  }));
}

OlFIInfo* OlFIInfoList::GetFIInfo(int index) const {
  return EntryAtIndex(m_entries, index);
}

OlProfileRs* OlFIInfoList::GetProfileRs(BID bid) const {
  const OlFIInfo* entry = GetFIInfo(bid);
  return entry != nullptr ? entry->GetProfileRs() : nullptr;
}

int OlFIInfoList::GetIndexForBID(BID bid) const {
  return IndexOfFirst(m_entries, [bid](const OlFIInfo& entry) { return entry.GetBID() == bid; });
}

int OlFIInfoList::GetIndexForFIName(std::string_view name) const {
  return IndexOfFirst(m_entries, [name](const OlFIInfo& entry) { return entry.GetName() == name; });
}

BID OlFIInfoList::MapFINameToBID(std::string_view name) const {
  // A name without a match gives index -1, which yields a null entry and so kNoBID.
  const OlFIInfo* entry = GetFIInfo(GetIndexForFIName(name));
  return entry != nullptr ? entry->GetBID() : kNoBID;
}

bool OlFIInfoList::DeleteFI(BID bid) const {
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  const OlFIInfo* entry = GetFIInfo(bid);
  return store && entry != nullptr && entry->Delete(*store);
}

bool OlFIInfoList::SaveAllDirty() {
  return !m_entries.empty() &&
         std::ranges::all_of(m_entries, [](const auto& entry) { return entry->Save(); });
}

void OlFIInfoList::CreateTempProfInfo(BID bid, std::string_view user_id) {
  auto entry = std::make_unique<OlFIInfo>();
  entry->InitAsTempForBID(bid, user_id);
  SPChangeInfo providers;
  // The profile has to be read before the move below, which leaves `entry` null.
  providers.InitFromProf(entry->GetProfileRs(), bid);
  providers.InitFromNewProf(entry->GetProfileRs(), bid);
  AddFI(std::move(entry));

  // A stand-in that could not be stored is simply made again next time.
  std::ignore = SaveAllDirty();
  if (!SPChangeInfo::FindSPChangeInfo(bid)) std::ignore = providers.WriteToZEB();
}

bool OlFIInfoList::GetPinParams(int index, BANK_PIN_PARAMS& params) const {
  const OlFIInfo* entry = GetFIInfo(index);
  const auto realm = entry != nullptr ? entry->GetRealmForMsgSet(OETagID::kBankMsgSet, OETagID::kBankMsgSetV1)
                                      : std::nullopt;
  uint16_t realm_index = 0;
  if (const OESignOnInfo* rules = realm ? entry->GetSignOnInfo(*realm, &realm_index) : nullptr) {
    params = PinParamsOf(*rules, realm_index);
    return true;
  }
  // Three cases end here: an index outside the list, no banking realm, and a realm with no sign-on
  // rules.
  params.max_length = kDefaultMaxPinLength;
  params.min_length = kDefaultMinPinLength;
  params.realm_index = 0;
  params.content = PinContent::kDigitsOrLetters;
  params.change_rule = PinChangeRule::kNotRequired;
  return false;
}

}  // namespace zentor
