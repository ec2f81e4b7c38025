/*
 * Keeps one process-wide list of bank ids, made and loaded on first use and held until Delete.
 * Lookups and removals work on the vector in memory, while DeleteBID and Save carry the result to
 * a store obtained for that call alone.
 */
#include "engine/directory/branding/ol_bid_request_list.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/store/accounts/zeb_bank.h"

namespace zentor {
namespace {

// The record's id says it all; its body is a two-byte 1.
constexpr uint8_t kRequestBody[] = {1, 0};

std::unique_ptr<OlBIDRequestList> g_the_list;

}  // namespace

OlBIDRequestList& OlBIDRequestList::TheOlBIDRequestList() {
  if (!g_the_list) {
    g_the_list = std::make_unique<OlBIDRequestList>();
    g_the_list->Load();
  }
  return *g_the_list;
}

bool OlBIDRequestList::Exists() {
  return g_the_list != nullptr;
}

void OlBIDRequestList::Delete() {
  // References handed out earlier dangle after this, and the list goes without being saved. The
  // next TheOlBIDRequestList call builds another.
  g_the_list.reset();
}

void OlBIDRequestList::Load() {
  ClearCache();
  m_dirty = false;
}

BID OlBIDRequestList::GetBID(int index) const {
  // The range is tested before the cast, since a negative index would turn into a huge size_t.
  return index >= 0 && index < GetNumBIDs() ? m_bids[static_cast<size_t>(index)] : kNoBID;
}

int OlBIDRequestList::GetIndexForBID(BID bid) const {
  const auto found = std::ranges::find(m_bids, bid);
  return found == m_bids.end() ? -1 : static_cast<int>(found - m_bids.begin());
}

bool OlBIDRequestList::DeleteBID(BID bid) {
  // The entry leaves memory before the store is touched, so false can also mean that the store
  // could not do its part.
  if (std::erase(m_bids, bid) == 0) return false;
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  return store && store->DeleteRecord({RecordType::kBIDRequest, ToRecordId(bid)});
}

bool OlBIDRequestList::Save() {
  if (!m_dirty) return true;
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  const bool saved = store && std::ranges::all_of(m_bids, [&](BID bid) {
                       return store->PutRecord({RecordType::kBIDRequest, ToRecordId(bid)}, kRequestBody,
                                               ZEB_SEARCH_METHOD::kReplaceById);
                     });
  m_dirty = !saved;
  return saved;
}

}  // namespace zentor
