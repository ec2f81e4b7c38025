/*
 * Keeps the marketing tier definitions in memory and in the store, as one record for each
 * definition and one header record with two dates. A server response is merged into the list by
 * code, type and method, and then the whole list is written. The first use reads the records back.
 */
#include "engine/directory/branding/ol_tier_def_list.h"

#include <algorithm>
#include <string>
#include <utility>

#include <fmt/printf.h>

#include "engine/directory/list_index.h"
#include "engine/directory/stored_elements.h"
#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/store/cache/zeb_b_list.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

enum class HeaderTag : uint16_t { kTierUpdate = 1, kRefreshed = 2 };

// Reading and writing share this table, so they cannot drift apart. The numbers are part of the
// stored form: changing one would leave existing records unreadable in that field.
constexpr StoredElement kTierLayout[] = {
    {1, OETagID::kVarnFeature, StoredAs::kText, StoredWhen::kPresent},
    {2, OETagID::kVarnTierCode, StoredAs::kText},
    {3, OETagID::kVarnDistMethod},
    {4, OETagID::kVarnTierType},
};

std::unique_ptr<OlTierDefList> g_the_list;

// The key is built from the same three values that FindTierDef compares. Code "GOLD" with type 2
// gives "GOLD 2" for the default method, and "GOLD 2 3" for a method numbered 3.
std::string KeyOf(const OlTierDef& tier) {
  std::string key = fmt::sprintf("%s %d", tier.GetTierCode().View(), ToNumber(tier.GetTierType()));
  if (tier.GetDistMethod() != OEVarnDistMethod::kDefault) {
    key += fmt::sprintf(" %d", ToNumber(tier.GetDistMethod()));
  }
  return std::string(Cut(key, kMaxKeyLength));
}

bool SaveDefinition(ZEB& store, const OlTierDef& tier) {
  TagBuff body;
  return tier.SaveToTagBuff(body) && store.Save({RecordType::kTierDefinition, kAnyId, KeyOf(tier)}, body,
                                                ZEB_SEARCH_METHOD::kReplaceByKey);
}

}  // namespace

void OlTierDef::RestoreFromTagBuff(TagBuff& body) {
  RestoreElements(body, *this, kTierLayout);
}

bool OlTierDef::SaveToTagBuff(TagBuff& body) const {
  return SaveElements(body, *this, kTierLayout);
}

OlTierDefList& OlTierDefList::TheOlTierDefList() {
  if (!g_the_list) {
    g_the_list = std::make_unique<OlTierDefList>();
    g_the_list->Load();
  }
  return *g_the_list;
}

void OlTierDefList::Delete() {
  g_the_list.reset();
}

// Appends without clearing, which works because it is called just once on a list, right after the
// list is made.
void OlTierDefList::Load() {
  const std::unique_ptr<ZEBBList> store = TheAppClass().NewZEBBList();
  if (!store) return;
  for (const StoredRecord& record : store->Walk(RecordType::kTierDefinition)) {
    TagBuff body(record.body, BytesUse::kBorrow);
    m_definitions.emplace_back(std::make_unique<OlTierDef>())->RestoreFromTagBuff(body);
  }
  const auto header = store->Load({RecordType::kTierListHeader});
  // Definitions without a header are kept, and both dates then stay unset.
  if (!header) return;
  for (const TagItem& item : header->Items()) {
    switch (item.Tag<HeaderTag>()) {
      case HeaderTag::kTierUpdate: item.Read(m_tier_update); break;
      case HeaderTag::kRefreshed: item.Read(m_refreshed); break;
    }
  }
}

const OlTierDef* OlTierDefList::FindTierDef(std::string_view code, OEVarnTierType type,
                                            OEVarnDistMethod method) const {
  // All three values must match. A definition with another distribution method is a separate one,
  // and there is no fallback to the default method.
  return EntryAtIndex(m_definitions, IndexOfFirst(m_definitions, [&](const OlTierDef& tier) {
                        return tier.GetTierCode() == code && tier.GetTierType() == type &&
                               tier.GetDistMethod() == method;
                      }));
}

EBStatus OlTierDefList::ProcessTierResponse(const OEVarnMktTierRs& response, const OEDateTime& today) {
  for (const OEVarnTierDef* received : response.TierDefs()) {
    const OlTierDef* replaced =
        FindTierDef(received->GetTierCode(), received->GetTierType(), received->GetDistMethod());
    // The pointer serves only to compare addresses. When nothing was found it is null and matches
    // no entry, so the new definition is simply added. If a response has the same three values
    // twice, the second replaces the copy made from the first.
    std::erase_if(m_definitions, [replaced](const auto& tier) { return tier.get() == replaced; });
    m_definitions.emplace_back(std::make_unique<OlTierDef>())->DeepCopyFrom(*received);
  }
  m_tier_update = response.GetTierDTUpdate();
  // Definitions that the response does not mention stay in the list and are written again with the
  // rest.
  return WriteToZEB(today);
}

EBStatus OlTierDefList::WriteToZEB(const OEDateTime& today) {
  m_refreshed = today;
  TagBuff header;
  header.Write(HeaderTag::kTierUpdate, m_tier_update);
  header.Write(HeaderTag::kRefreshed, m_refreshed);

  // The header goes last: its date tells the server that we have all the definitions.
  const std::unique_ptr<ZEBBList> store = TheAppClass().NewZEBBList();
  // The first failure ends the chain. The header in the store then keeps its earlier dates,
  // although the definitions before the failing one have been written. An empty list writes the
  // header alone.
  const bool saved =
      store &&
      std::ranges::all_of(m_definitions, [&](const auto& tier) { return SaveDefinition(*store, *tier); }) &&
      store->Save({RecordType::kTierListHeader}, header, ZEB_SEARCH_METHOD::kReplaceByType);
  return saved ? EBStatus::kOk : EBStatus::kOutOfResources;
}

}  // namespace zentor
