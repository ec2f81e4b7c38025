/*
 * Keeps one stored record for each bank about a change of provider: the old and new provider and a
 * status for each service, and the state of the migration as a whole. Loading gives a separate
 * copy, and setters alter that copy and mark it dirty until WriteToZEB stores it. Two copies for
 * one bank do not see each other's changes, and the later write replaces the whole record.
 * Profiles supply the provider names, through InitFromProf for the old ones and InitFromNewProf
 * for the new.
 */
#include "engine/directory/provider_change/sp_change_info.h"

#include <algorithm>
#include <utility>

#include "engine/core/record_dump.h"
#include "engine/directory/profiles/ol_profile_rs.h"
#include "engine/directory/provider_change/sp_services.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/zeb.h"

namespace zentor {
namespace {

// Shares one number space with kServiceTags, which holds 2 to 4, 6 and 11 to 18. A new tag must
// avoid both sets, and also 8, which older records may still contain.
enum class ChangeTag : uint16_t {
  kBID = 1,
  kLastNagDate = 7,
  kOldNotMigrated = 8,  // Earlier data versions had this flag in place of the migration's type and status.
  kMigrationStatus = 9,
  kMigrationType = 10,
  kLeavesTheHub = 19,   // Written only while it is set, so that older versions see the record as before.
  kAddressInUse = 20,   // The same.
  kPayeesAddress = 21,  // The same.
};

// The three items that one service has in the record. For banking, the old provider is under 2,
// the status under 11 and the new provider under 15.
struct ServiceTags {
  SPService service;
  uint16_t provider;
  uint16_t status;
  uint16_t new_provider;
};

constexpr ServiceTags kServiceTags[] = {
    {SPService::kBanking, 2, 11, 15},
    {SPService::kBillPay, 3, 12, 16},
    {SPService::kCreditCard, 4, 13, 17},
    {SPService::kInvestment, 6, 14, 18},
};

constexpr std::string_view kDefaultProvider = "CHECKFREE";

constexpr std::pair<BID, std::string_view> kDefaultInvestmentProviders[] = {
    {BID{7766}, "ACCUTRADE"}, {BID{7767}, "AMERCENTURY"}, {BID{7768}, "AMERITRADE"},
    {BID{7769}, "DISCOVER"},  {BID{7770}, "DLJDIRECT"},   {BID{7772}, "PAINEWEBBER"},
    {BID{7776}, "FIDELITY"},  {BID{7777}, "WATERHOUSE"},  {BID{8888}, "SCHWAB"},
    {BID{9999}, "ETRADE"},
};

// Outside investment the bank does not matter. An investment bank must be in the table: BID 7771
// is not, and gets nothing.
std::optional<std::string_view> DefaultProvider(SPService service, BID bid) {
  if (service != SPService::kInvestment) return kDefaultProvider;
  for (const auto& [broker, name] : kDefaultInvestmentProviders) {
    if (broker == bid) return name;
  }
  return std::nullopt;
}

// Nothing when the record is to keep the name that it has.
std::optional<OEString> ProviderOf(const OlProfileRs* profile, const SPServiceMessageSet& offer, BID bid,
                                   bool force) {
  // A profile that does not offer this version of the message set says nothing about the provider.
  if (profile == nullptr || profile->FindMsgSetVer(offer.set, offer.version) == nullptr) return std::nullopt;
  if (offer.service == SPService::kInvestment && EBCache::IsVelmoraMode()) return std::nullopt;
  const OEString name = profile->GetServiceProviderName(offer.set, offer.version);
  // With force the default wins over the profile's own name; without it, the default merely fills
  // in for an empty one. Where no default exists the profile's name is used after all, so the
  // result can be an empty string, which, unlike nothing, overwrites the recorded name.
  return name.IsEmpty() || force ? OEString(DefaultProvider(offer.service, bid).value_or(name)) : name;
}

// The default branch also takes kNone, so the dump has a text for any value.
std::string_view Describe(SPMigrationType type) {
  switch (type) {
    case SPMigrationType::kToRPXOFX: return "RPX=>RPXOFX";
    case SPMigrationType::kToOFX: return "RPX=>OFX or OFX=>OFX";
    default: return "no migration";
  }
}

std::string_view Describe(SPChangeStatus status) {
  switch (status) {
    case SPChangeStatus::kFirstDetected: return "first time detect";
    case SPChangeStatus::kInProgress: return "in progress";
    case SPChangeStatus::kFinished: return "finished";
    default: return "no change";
  }
}

std::string_view Describe(SPServiceStatus status) {
  switch (status) {
    case SPServiceStatus::kRemoved: return "removed";
    case SPServiceStatus::kChanged: return "changed";
    default: return "ok";
  }
}

}  // namespace

std::optional<SPChangeInfo> SPChangeInfo::FindSPChangeInfo(BID bid) {
  const std::optional<StoredRecord> record = ZEB().Load({RecordType::kSPChange, ToRecordId(bid)});
  if (!record) return std::nullopt;
  // The buffer borrows the bytes of record, which must therefore outlive it.
  TagBuff body(record->body, BytesUse::kBorrow);
  return SPChangeInfo(body);
}

// A record made here exists in memory alone until the caller writes it. A null profile is accepted
// and gives a record with the bank's id and no provider names from a profile.
SPChangeInfo SPChangeInfo::FindOrInitFromProf(const OlProfileRs* profile, BID bid) {
  std::optional<SPChangeInfo> record = FindSPChangeInfo(bid);
  if (!record) record.emplace().InitFromProf(profile, bid);
  return *record;
}

// An unchanged record counts as written without touching the store. The dirty mark is cleared only
// after a successful save, so a failed write can be tried again with the same object.
bool SPChangeInfo::WriteToZEB() {
  if (!m_dirty) return true;
  TagBuff body;
  if (!SaveToTagBuff(body) ||
      !ZEB().Save({RecordType::kSPChange, ToRecordId(m_bid)}, body, ZEB_SEARCH_METHOD::kReplaceById)) {
    return false;
  }
  m_dirty = false;
  return true;
}

// Removes the stored record; this object keeps its values.
bool SPChangeInfo::Delete() const {
  return ZEB().DeleteRecord({RecordType::kSPChange, ToRecordId(m_bid)});
}

// Resets the migration's state, but not the provider names, m_leaves_the_hub or m_payees_address.
void SPChangeInfo::InitData() {
  m_last_nag_date.Invalidate();
  m_migration_type = SPMigrationType::kNone;
  m_migration_status = SPChangeStatus::kNoChange;
  for (Service& service : m_services) service.status = SPServiceStatus::kNoChange;
  m_address_in_use.Clear();
  m_dirty = true;
}

// Starts the record over and sets the old provider names. A service for which ProviderOf gives
// nothing keeps its name, and the new names are not touched.
void SPChangeInfo::InitFromProf(const OlProfileRs* profile, BID bid, bool force) {
  InitData();
  SetBID(bid);
  for (const SPServiceMessageSet& offer : kSPServices) {
    if (const auto name = ProviderOf(profile, offer, bid, force)) SetSP(offer.service, *name);
  }
}

// Unlike InitFromProf this does not call InitData, so it can refresh the new names while a
// migration is in progress without losing its type, its status or the services' statuses.
void SPChangeInfo::InitFromNewProf(const OlProfileRs* profile, BID bid) {
  SetBID(bid);
  for (const SPServiceMessageSet& offer : kSPServices) {
    if (const auto name = ProviderOf(profile, offer, bid, /*force=*/false)) SetNewSP(offer.service, *name);
  }
}

// The services' statuses go with it: a later change must not carry this one out again.
void SPChangeInfo::MigrateNewSPToOldSP() {
  // If a service goes from A to B, both names are B afterwards, so SPNameChanged no longer reports
  // it. An empty new name empties the old one too. The migration's type stays, and the caller must
  // still write the record.
  for (Service& service : m_services) {
    service.provider = service.new_provider;
    service.status = SPServiceStatus::kNoChange;
  }
  m_leaves_the_hub = false;
  SetMigrationStatus(SPChangeStatus::kFinished);
}

// Compares the names as they stand: an empty name and the default provider's differ here, although
// IsSPNameCheckFree accepts both.
EBStatus SPChangeInfo::SPNameChanged() const {
  const bool changed = std::ranges::any_of(
      m_services, [](const Service& service) { return service.provider != service.new_provider; });
  return changed ? EBStatus::kSPNameChanged : EBStatus::kOk;
}

// No recorded name counts as the default provider.
bool SPChangeInfo::IsSPNameCheckFree(std::string_view name) {
  return name.empty() || name == kDefaultProvider;
}

void SPChangeInfo::SetBID(BID bid) {
  m_bid = bid;
  m_dirty = true;
}

void SPChangeInfo::SetLastNagDate(const OEDateTime& date) {
  m_last_nag_date = date;
  m_dirty = true;
}

void SPChangeInfo::SetMigrationType(SPMigrationType type) {
  m_migration_type = type;
  m_dirty = true;
}

void SPChangeInfo::SetLeavesTheHub(bool leaves) {
  m_leaves_the_hub = leaves;
  m_dirty = true;
}

void SPChangeInfo::SetMigrationStatus(SPChangeStatus status) {
  m_migration_status = status;
  // The address in use matters until the migration ends; once cleared, SaveToTagBuff leaves its
  // item out.
  if (status == SPChangeStatus::kFinished) m_address_in_use.Clear();
  m_dirty = true;
}

void SPChangeInfo::SetPayeesAddress(std::string_view url) {
  m_payees_address = url;
  m_dirty = true;
}

void SPChangeInfo::SetAddressInUse(std::string_view url) {
  m_address_in_use = url;
  m_dirty = true;
}

void SPChangeInfo::SetSP(SPService service, std::string_view name) {
  Of(service).provider = name;
  m_dirty = true;
}

void SPChangeInfo::SetNewSP(SPService service, std::string_view name) {
  Of(service).new_provider = name;
  m_dirty = true;
}

void SPChangeInfo::SetServiceStatus(SPService service, SPServiceStatus status) {
  Of(service).status = status;
  m_dirty = true;
}

// The separate passes over kServiceTags keep the items in ascending order of tag. The old flag
// under 8 is read but not written, since the type and status replace it.
bool SPChangeInfo::SaveToTagBuff(TagBuff& body) const {
  body.Write(ChangeTag::kBID, m_bid);
  for (const ServiceTags& tags : kServiceTags) body.Write(tags.provider, GetSP(tags.service));
  body.Write(ChangeTag::kLastNagDate, m_last_nag_date);
  body.Write(ChangeTag::kMigrationStatus, AsShort(m_migration_status));
  body.Write(ChangeTag::kMigrationType, AsShort(m_migration_type));
  for (const ServiceTags& tags : kServiceTags) {
    body.Write(tags.status, AsShort(GetServiceStatus(tags.service)));
  }
  for (const ServiceTags& tags : kServiceTags) body.Write(tags.new_provider, GetNewSP(tags.service));
  if (m_leaves_the_hub) body.WriteFlag(ChangeTag::kLeavesTheHub, true);
  if (!m_address_in_use.IsEmpty()) body.Write(ChangeTag::kAddressInUse, m_address_in_use);
  if (!m_payees_address.IsEmpty()) body.Write(ChangeTag::kPayeesAddress, m_payees_address);
  // The writes are not checked one by one; this answers for all of them.
  return body.IsIntact();
}

// An item that is missing leaves its member as it was. The items written only while set depend on
// this: their absence means the value that a fresh object starts with, so restoring into a used
// object could leave old values behind.
void SPChangeInfo::RestoreFromTagBuff(TagBuff& body) {
  const TagItems items = body.Items();
  // Tells whether the item was there, which is how a record without a migration type is recognised
  // below.
  const auto read = [&items](ItemTag tag, auto& value) {
    const std::optional<TagItem> item = items.Find(tag);
    if (item) item->Read(value);
    return item.has_value();
  };

  read(ChangeTag::kBID, m_bid);
  read(ChangeTag::kLastNagDate, m_last_nag_date);
  read(ChangeTag::kMigrationStatus, m_migration_status);
  read(ChangeTag::kLeavesTheHub, m_leaves_the_hub);
  read(ChangeTag::kAddressInUse, m_address_in_use);
  read(ChangeTag::kPayeesAddress, m_payees_address);
  // The providers must be read before the conversion below, which looks at the investment
  // provider.
  for (const ServiceTags& tags : kServiceTags) {
    read(tags.provider, Of(tags.service).provider);
    read(tags.status, Of(tags.service).status);
    read(tags.new_provider, Of(tags.service).new_provider);
  }
  // A record without a type comes from an earlier data version. If its old flag says false, the
  // migration is finished: to kToRPXOFX when the record has no investment provider, otherwise to
  // kToOFX. If that flag is missing too, the record counts as not migrated and keeps its values.
  if (!read(ChangeTag::kMigrationType, m_migration_type)) {
    bool not_migrated = true;
    read(ChangeTag::kOldNotMigrated, not_migrated);
    if (!not_migrated) {
      m_migration_status = SPChangeStatus::kFinished;
      m_migration_type = GetIOLSP().IsEmpty() ? SPMigrationType::kToRPXOFX : SPMigrationType::kToOFX;
    }
  }
  // Values converted from the old flag do not make the record dirty, so they reach the store with
  // the next change made through a setter.
  m_dirty = false;
}

// Writes a readable form of a stored record, and returns false without output for any other record
// type. The new provider names, the addresses and m_leaves_the_hub do not appear in it.
bool SPChangeInfo::DumpRec(RecordType type, ByteSpan body, AppIO& out) {
  if (type != RecordType::kSPChange) return false;
  TagBuff items(body, BytesUse::kBorrow);
  const SPChangeInfo record(items);
  const auto log_line = [&out](std::string_view label, std::string_view value) {
    LogStringField(out, label, value);
    LogIndent(out);
  };

  LogIndent(out);
  // A bank that has no name in the cache gets no heading, but its fields are still written.
  if (const auto bank_name = EBCache::MapBIDToBankName(record.m_bid)) log_line("SP Change Info", *bank_name);
  LogStringField(out, "BOL SP", record.GetBOLSP());
  LogStringField(out, "COL SP", record.GetCOLSP());
  LogStringField(out, "POL SP", record.GetPOLSP());
  log_line("IOL SP", record.GetIOLSP());
  LogStringField(out, "Migration type", Describe(record.m_migration_type));
  log_line("Migration status", Describe(record.m_migration_status));
  log_line("BOL serviceStatus", Describe(record.GetBOLServiceStatus()));
  log_line("COL serviceStatus", Describe(record.GetCOLServiceStatus()));
  log_line("IOL serviceStatus", Describe(record.GetIOLServiceStatus()));
  log_line("POL serviceStatus", Describe(record.GetPOLServiceStatus()));
  LogDateField(out, "Last nag date/time", record.m_last_nag_date);
  LogIndent(out);
  return true;
}

}  // namespace zentor
