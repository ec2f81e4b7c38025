// A download's corrections, and the FITIDs that it gives to two different transactions.
#include <cstdint>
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

bool BankTransList::WasReplaced(ZEB& store, const BankTrans& transaction) {
  const TransIdentity identity = transaction.Identity();
  if (!m_download || m_download->account_was_empty || identity.fitid.empty() ||
      identity.posted == TransIdentity::kAnyDate) {
    return false;
  }
  return StoredOnDay(store, identity).replaced.contains(std::string(identity.fitid));
}

// Once the whole download is stored, so that a correction finds what it names wherever that came.
bool BankTransList::ApplyCorrections(ZEB& store) {
  for (int i = 0; i < GetNumTrans(); ++i) {
    BankTrans* transaction = GetDownloadedTrans(i);
    if (transaction != nullptr && IsCorrection(*transaction) && !ApplyCorrection(store, *transaction)) {
      return false;
    }
  }
  return true;
}

// A correction names the stored transaction that it replaces or deletes. A replacement takes its place, or is
// stored as it stands where it names none; a deletion of none is passed over, which the user is told. One
// that came before has nothing left to do. A replacement whose FITID another transaction of its day has would
// be taken for that one on every later download, so it is not made, and the user is told.
bool BankTransList::ApplyCorrection(ZEB& store, BankTrans& correction) {
  const bool replaces = correction.GetCorrectAction() == OECorrectAction::kReplace;
  const std::string_view named = correction.GetCorrectFITId();
  const Namesake namesake = replaces ? FindNamesake(store, correction) : Namesake::kNone;
  if (namesake != Namesake::kNone) ++m_findings.duplicates;
  if (namesake == Namesake::kOther) {
    ++m_findings.fitid_conflicts;
    return true;
  }

  // A replacement may keep the FITID that it replaces.
  const auto own = DayAndCents(correction, correction.GetTransactionAmount());
  std::vector<std::vector<uint8_t>> replaced;  // The bodies, which are deleted once the walk is over.
  for (const TxMatchValue state : kStoredTxStates) {
    for (const StoredRecord& record : store.Walk(m_keys->Under(state))) {
      if (!BankTrans::MatchesFITID(named, record.Items())) continue;
      const BankTrans stored(m_account, record.body);
      const bool itself =
          replaces && correction.GetFITId() == named && DayAndCents(stored, stored.GetSignedAmount()) == own;
      if (!itself) replaced.push_back(record.body);
    }
  }
  if (replaced.empty() && !replaces) {
    m_findings.unknown_deletions.emplace_back(named);
  }
  for (std::vector<uint8_t>& body : replaced) {
    BankTrans stored(m_account, std::move(body));
    if (!stored.Delete(store, *m_keys)) return false;
    if (stored.GetTxSource() == m_source && m_stored_fitids.erase(stored.GetFITId().Str()) > 0) {
      --m_newly_stored;
    }
  }
  if (!replaces || namesake == Namesake::kItself) return true;

  if (!correction.Store(store, *m_keys)) return false;
  correction.MarkDuplicate(false);
  ++m_newly_stored;
  if (!correction.GetFITId().IsEmpty()) m_stored_fitids.insert(correction.GetFITId().Str());
  return true;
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
