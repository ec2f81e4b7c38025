// A download's corrections, and the FITIDs that it gives to two different transactions.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/store/transactions/bank_trans_list.h"
#include "engine/store/transactions/duplicate_indexes.h"
#include "engine/store/zeb.h"

namespace zentor {
namespace {

auto DayAndCents(const BankTrans& transaction, const OEPrecisionInteger& signed_amount) {
  const OEDateTime posted = transaction.GetDateTimePosted();
  return std::tuple(posted.Year(), posted.Month(), posted.Day(), signed_amount.Cents());
}

// Whole days, of the days as the bank wrote them.
int DaysApart(const OEDateTime& a, const OEDateTime& b) {
  using namespace std::chrono;
  const auto day = [](const OEDateTime& date) {
    return sys_days{year{date.Year()} / month{static_cast<unsigned>(date.Month())} /
                    std::chrono::day{static_cast<unsigned>(date.Day())}};
  };
  return static_cast<int>(std::abs((day(a) - day(b)).count()));
}

// A place is a source and a day.
void AddPlace(std::vector<TransIdentity>& places, const TransIdentity& identity) {
  const bool known = std::ranges::any_of(places, [&](const TransIdentity& place) {
    return place.source == identity.source && place.posted == identity.posted;
  });
  if (!known) places.push_back({.source = identity.source, .posted = identity.posted});
}

}  // namespace

bool BankTransList::IsCorrection(const BankTrans& transaction) {
  const OECorrectAction action = transaction.GetCorrectAction();
  return (action == OECorrectAction::kReplace || action == OECorrectAction::kDelete) &&
         !transaction.GetCorrectFITId().IsEmpty();
}

bool BankTransList::IsCorrected(const BankTrans& transaction) {
  if (!m_download) return false;
  std::optional<std::unordered_set<std::string>>& corrected = m_download->corrected;
  if (!corrected) {
    corrected.emplace();
    for (int i = 0; i < GetNumTrans(); ++i) {
      const BankTrans* item = GetDownloadedTrans(i);
      if (item != nullptr && IsCorrection(*item)) corrected->insert(item->GetCorrectFITId().Str());
    }
  }
  return corrected->contains(transaction.GetFITId().Str());
}

bool BankTransList::WasCorrected(ZEB& store, const BankTrans& transaction) {
  const std::string_view fitid = transaction.GetFITId();
  if (!m_download || fitid.empty()) return false;
  if (KeptCorrections(store).Find(fitid) != nullptr) return true;
  if (m_download->account_was_empty) return false;
  // Replacements stored before corrections were kept name what they replaced only in their records: those
  // of the transaction's own day are read, and those of every day where the download reads them all anyway.
  if (m_download->stored_fitids) return m_download->stored_fitids->replaced.contains(std::string(fitid));
  const TransIdentity identity = transaction.Identity();
  return identity.posted != TransIdentity::kAnyDate &&
         StoredOnDay(store, identity).replaced.contains(std::string(fitid));
}

bool BankTransList::MayBeCorrectedOriginal(ZEB& store, const BankTrans& transaction) {
  const TransCorrections::Correction* kept = KeptCorrections(store).Find(transaction.GetFITId());
  if (kept == nullptr || kept->originals.empty()) return true;
  const OEDateTime& posted = transaction.GetDateTimePosted();
  return std::ranges::any_of(kept->originals, [&](const TransCorrections::Correction::Original& original) {
    const bool near = !original.posted.IsValidDate() || !posted.IsValidDate() ||
                      DaysApart(original.posted, posted) <= kRedatedWithinDays;
    return near &&
           (!original.amount || original.amount->Cents() == transaction.GetTransactionAmount().Cents());
  });
}

// Once the whole download is stored, so that a correction finds what it names wherever that came. Since
// each correction is kept, the order in which they come does not matter: whatever one names is not stored
// again, even when a later correction or the original comes after it.
bool BankTransList::ApplyCorrections(ZEB& store) {
  for (int i = 0; i < GetNumTrans(); ++i) {
    BankTrans* transaction = GetDownloadedTrans(i);
    if (transaction != nullptr && IsCorrection(*transaction) && !ApplyCorrection(store, *transaction)) {
      return false;
    }
  }
  return true;
}

// A correction deletes the stored transactions that it names, on any day, and is kept. A replacement then
// takes their place, or is stored as it stands where it names none; a deletion of none is passed over, which
// the user is told unless an earlier one deleted it. One that came before has nothing left to do, and so has
// a replacement that the bank has itself replaced or deleted since. A replacement whose FITID another
// transaction of its day has would be taken for that one on every later download, so it is not made, and the
// user is told.
bool BankTransList::ApplyCorrection(ZEB& store, BankTrans& correction) {
  const bool replaces = correction.GetCorrectAction() == OECorrectAction::kReplace;
  const std::string named = correction.GetCorrectFITId().Str();
  const Namesake namesake = replaces ? FindNamesake(store, correction) : Namesake::kNone;
  if (namesake != Namesake::kNone) ++m_findings.duplicates;
  if (namesake == Namesake::kOther) {
    m_findings.fitid_conflicts.push_back(
        {correction.GetFITId().Str(), correction.GetDateTimePosted(), correction.GetTransactionAmount()});
    return true;
  }

  TransCorrections& kept = KeptCorrections(store);
  const TransCorrections::Correction* before = kept.Find(named);
  const bool deleted_before = before != nullptr && before->deleted_some;
  std::vector<TransCorrections::Correction::Original> originals;
  const std::optional<int> deleted = DeleteNamed(store, correction, originals);
  if (!deleted) return false;
  // A replacement of what was not stored here stands for it on its day.
  if (originals.empty() && replaces) originals.push_back({.posted = correction.GetDateTimePosted()});
  if (!replaces && *deleted == 0 && !deleted_before) m_findings.unknown_deletions.push_back(named);
  const std::string_view own = correction.GetFITId();
  if (!kept.Keep(store, {.named = named,
                         .action = correction.GetCorrectAction(),
                         .replacement = replaces ? std::string(own) : std::string(),
                         .deleted_some = *deleted > 0,
                         .originals = std::move(originals)})) {
    return false;
  }
  if (!replaces || namesake == Namesake::kItself) return true;
  if (!own.empty() && own != named && kept.Find(own) != nullptr) {
    // Where a correction of this download names it, it is replaced as what it replaced is.
    ++(kept.IsKeptSinceLoad(own) ? m_findings.replaced : m_findings.duplicates);
    return true;
  }

  if (!correction.Store(store, *m_keys)) return false;
  correction.MarkDuplicate(false);
  ++m_newly_stored;
  NoteStored(store, correction);
  return true;
}

std::optional<int> BankTransList::DeleteNamed(ZEB& store, const BankTrans& correction,
                                              std::vector<TransCorrections::Correction::Original>& gone) {
  const std::string named = correction.GetCorrectFITId().Str();
  StoredFitids& stored = FitidPlaces(store);
  const auto found = stored.places.find(named);
  if (found == stored.places.end()) return 0;

  // A replacement may keep the FITID that it replaces.
  const bool replaces = correction.GetCorrectAction() == OECorrectAction::kReplace;
  const bool keeps_fitid = replaces && correction.GetFITId() == named;
  const auto own = DayAndCents(correction, correction.GetTransactionAmount());
  std::vector<TransIdentity> left;
  std::vector<std::vector<uint8_t>> doomed;  // The bodies, which are deleted once the walks are over.
  for (const TransIdentity& place : found->second) {
    bool itself = false;
    for (const TxMatchValue state : kStoredTxStates) {
      for (const StoredRecord& record : store.Walk(m_keys->At(state, {place.source, place.posted, named}))) {
        if (!BankTrans::MatchesFITID(named, record.Items())) continue;
        const BankTrans one(m_account, record.body);
        if (keeps_fitid && DayAndCents(one, one.GetSignedAmount()) == own) {
          itself = true;
        } else {
          doomed.push_back(record.body);
        }
      }
    }
    if (itself) left.push_back(place);
  }
  // The deliveries of one transaction by several roads are one entry for the user, and counted once.
  std::map<std::string, std::map<SessionDataSrc, int>> entries;
  for (std::vector<uint8_t>& body : doomed) {
    BankTrans one(m_account, std::move(body));
    if (!one.Delete(store, *m_keys)) return std::nullopt;
    gone.push_back({.posted = one.GetDateTimePosted(), .amount = one.GetSignedAmount()});
    // What this download brought and its corrections take away again is told as replaced or deleted too,
    // so that each of its transactions is counted once.
    if (one.GetTxSource() == m_source && m_stored_fitids.erase(named) > 0) --m_newly_stored;
    ++entries[one.Particulars(one.GetSignedAmount())][one.GetTxSource()];
  }
  for (const auto& [particulars, by_source] : entries) {
    int most = 0;
    for (const auto& [source, count] : by_source) most = std::max(most, count);
    (replaces ? m_findings.replaced : m_findings.deleted) += most;
  }
  if (left.empty()) {
    stored.places.erase(found);
  } else {
    found->second = std::move(left);
  }
  return static_cast<int>(doomed.size());
}

TransCorrections& BankTransList::KeptCorrections(ZEB& store) {
  std::optional<TransCorrections>& kept = m_download->kept_corrections;
  if (!kept) {
    kept.emplace(m_account);
    std::ignore = kept->Load(store);  // The account is known, or the download would not have begun.
  }
  return *kept;
}

// Only the FITIDs that the download has, as its own or as those that its corrections name, are ever asked
// about, so only theirs are kept: the memory follows the download, not the account.
BankTransList::StoredFitids& BankTransList::FitidPlaces(ZEB& store) {
  std::optional<StoredFitids>& stored = m_download->stored_fitids;
  if (stored) return *stored;
  std::unordered_set<std::string> asked;
  for (int i = 0; i < GetNumTrans(); ++i) {
    const BankTrans* item = GetDownloadedTrans(i);
    if (item == nullptr) continue;
    if (!item->GetFITId().IsEmpty()) asked.insert(item->GetFITId().Str());
    if (IsCorrection(*item)) asked.insert(item->GetCorrectFITId().Str());
  }
  stored.emplace();
  std::string probe;
  const auto is_asked = [&](std::string_view fitid) {
    probe.assign(fitid);
    return !fitid.empty() && asked.contains(probe);
  };
  for (const TxMatchValue state : kStoredTxStates) {
    for (const StoredRecord& record : store.Walk(m_keys->Under(state))) {
      const std::string_view fitid = BankTrans::FITIDOf(record.Items());
      if (is_asked(fitid)) {
        if (const std::optional<TransIdentity> day = m_keys->SourceAndDayOf(record.name.key)) {
          AddPlace(stored->places[std::string(fitid)], *day);
        }
      }
      const std::string_view corrected = BankTrans::CorrectedFITIDOf(record.Items());
      if (is_asked(corrected)) stored->replaced.emplace(corrected);
    }
  }
  return *stored;
}

std::vector<TransIdentity> BankTransList::NearbyPlaces(ZEB& store, const TransIdentity& identity) {
  std::vector<TransIdentity> places;
  if (identity.posted == TransIdentity::kAnyDate || identity.posted == kNoDate) return places;
  for (int days = -kRedatedWithinDays; days <= kRedatedWithinDays; ++days) {
    const std::optional<ONLINE_DATE_TYPE> day = days == 0 ? std::nullopt : DaysAway(identity.posted, days);
    if (!day) continue;
    const TransIdentity there{.source = identity.source, .posted = *day, .fitid = identity.fitid};
    if (!IsKeyStored(store, there)) continue;
    // A long FITID shares its key with others that begin as it does.
    const bool same =
        !m_keys->IsLong(identity.fitid) || std::ranges::any_of(kStoredTxStates, [&](TxMatchValue state) {
          for (const StoredRecord& record : store.Walk(m_keys->At(state, there))) {
            if (BankTrans::MatchesFITID(identity.fitid, record.Items())) return true;
          }
          return false;
        });
    if (same) places.push_back({.source = there.source, .posted = there.posted});
  }
  return places;
}

// A download into an account that held nothing meets no FITID of another day that it does not tell apart
// itself. Otherwise the places of the FITID are those that the download has stored it in, and those that the
// store holds around its day, or on any day where the download has read them all for its corrections.
void BankTransList::NoteStored(ZEB& store, const BankTrans& transaction) {
  const std::string fitid = transaction.GetFITId().Str();
  if (fitid.empty()) return;
  m_stored_fitids.insert(fitid);
  if (!m_download || (m_download->account_was_empty && !m_download->stored_fitids)) return;

  const TransIdentity identity = transaction.Identity();
  std::vector<TransIdentity>& stored_here = m_download->stored_here[fitid];
  std::vector<TransIdentity> places = stored_here;
  if (m_download->stored_fitids) {
    for (const TransIdentity& place : m_download->stored_fitids->places[fitid]) AddPlace(places, place);
  } else {
    for (const TransIdentity& place : NearbyPlaces(store, identity)) AddPlace(places, place);
  }
  for (const TransIdentity& place : places) {
    if (place.posted == identity.posted) continue;
    const auto [earlier, later] = std::minmax(place.posted, identity.posted);
    if (m_download->told_days.emplace(fitid, earlier, later).second) {
      m_findings.fitids_on_two_days.push_back({fitid, earlier, later});
    }
  }
  AddPlace(stored_here, identity);
  if (m_download->stored_fitids) {
    AddPlace(m_download->stored_fitids->places[fitid], identity);
    if (IsCorrection(transaction))
      m_download->stored_fitids->replaced.insert(transaction.GetCorrectFITId().Str());
  }
}

BankTransList::Namesake BankTransList::FindNamesake(ZEB& store, const BankTrans& correction) {
  const std::string_view fitid = correction.GetFITId();
  if (fitid.empty()) return IsAnonymousStored(store, correction) ? Namesake::kItself : Namesake::kNone;
  // The transaction that a replacement keeps the FITID of is no other.
  const bool keeps_fitid = fitid == correction.GetCorrectFITId().View();
  const auto own = DayAndCents(correction, correction.GetTransactionAmount());
  bool other = false;
  for (const TxMatchValue state : kStoredTxStates) {
    for (const StoredRecord& record : store.Walk(m_keys->At(state, correction.Identity()))) {
      if (!BankTrans::MatchesFITID(fitid, record.Items())) continue;
      const BankTrans stored(m_account, record.body);
      if (DayAndCents(stored, stored.GetSignedAmount()) == own) return Namesake::kItself;
      other = other || !keeps_fitid;
    }
  }
  return other ? Namesake::kOther : Namesake::kNone;
}

// Whether the duplicate gives way to a transaction of another day or amount that has its FITID: a later one
// of the download, or else one stored before.
bool BankTransList::LosesToNamesake(ZEB& store, const BankTrans& duplicate) {
  const std::string_view fitid = duplicate.GetFITId();
  if (fitid.empty() || duplicate.GetSeqNumber() != BankTrans::SequenceNumNil) return false;
  const auto particulars = DayAndCents(duplicate, duplicate.GetTransactionAmount());
  if (const BankTrans* later = LaterNamesake(duplicate)) {
    return DayAndCents(*later, later->GetTransactionAmount()) != particulars;
  }

  bool stored = false;
  for (const TxMatchValue state : kStoredTxStates) {
    for (const StoredRecord& record : store.Walk(m_keys->At(state, duplicate.Identity()))) {
      if (!BankTrans::MatchesFITID(fitid, record.Items())) continue;
      // A replacement that keeps the FITID stands for the original, which the bank may well send again.
      if (BankTrans::CorrectedFITIDOf(record.Items()) == fitid) return false;
      const BankTrans named(m_account, record.body);
      if (DayAndCents(named, named.GetSignedAmount()) == particulars) return false;
      stored = true;
    }
  }
  return stored;
}

// The last transaction of the download that has the FITID of this one, when it comes after it.
const BankTrans* BankTransList::LaterNamesake(const BankTrans& transaction) const {
  if (!m_download) return nullptr;
  const auto& last_positions = m_download->last_positions[ToNumber(IdentityField::kFITID)];
  if (!last_positions) return nullptr;
  const auto last = last_positions->find(transaction.GetFITId().Str());
  return last != last_positions->end() && last->second > m_download->position
             ? GetDownloadedTrans(last->second)
             : nullptr;
}

}  // namespace zentor
