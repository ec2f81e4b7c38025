/*
 * Keeps an account's corrections by the FITID that they name, in memory and in the store. Load
 * fills the map from the records, Find looks in it, and Keep writes a new correction and then adds
 * it. Load has to come first, as Keep judges by the map alone whether a correction is already
 * there. Load and DumpRec decode a body with the same Read, which must match what Keep writes.
 */
#include "engine/store/transactions/trans_corrections.h"

#include <utility>

#include <fmt/printf.h>

#include "engine/core/record_dump.h"
#include "engine/core/tag_buff.h"
#include "engine/store/accounts/account_records.h"
#include "engine/store/transactions/trans_keys.h"
#include "engine/store/zeb.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr RecordType kType = RecordType::kTransactionCorrection;

// Each original is a day, followed by its amount where that is known.
enum class CorrectionTag : uint16_t {
  kNamed = 1,
  kAction = 2,
  kReplacement = 3,
  kDeletedSome = 4,
  kOriginalPosted = 5,
  kOriginalAmount = 6,
};

// The account's key, a blank, and the named FITID as far as a transaction's key holds it.
std::string KeyOf(std::string_view account_key, std::string_view fitid) {
  // The last character tells a cut FITID from a whole one with the same text. Long FITIDs with the
  // same beginning still share a key, so the body carries the full one.
  const bool long_fitid = fitid.size() > TransKeys::kFitidLength;
  return std::string(account_key) + ' ' + std::string(Cut(fitid, TransKeys::kFitidLength)) +
         (long_fitid ? '1' : '0');
}

}  // namespace

bool TransCorrections::Load(ZEB& store) {
  m_by_fitid.clear();
  m_kept_since_load.clear();
  const auto key = AccountRecordKey(store, m_account, kType);
  if (!key) return false;
  // The blank ends the account's key, so that a key of 12 does not also bring in the records of
  // 123.
  for (const StoredRecord& record : store.Walk({kType, kAnyId, *key + ' ', KeyMatch::kPrefix})) {
    Correction correction = Read(record.Items());
    // The first record of a FITID wins, and later ones do not reach the map.
    if (!correction.named.empty()) m_by_fitid.try_emplace(correction.named, std::move(correction));
  }
  return true;
}

TransCorrections::Correction TransCorrections::Read(const TagItems& body) {
  Correction correction;
  for (const TagItem& item : body) {
    if (item.Is(CorrectionTag::kNamed)) item.Read(correction.named);
    if (item.Is(CorrectionTag::kAction)) item.Read(correction.action);
    if (item.Is(CorrectionTag::kReplacement)) item.Read(correction.replacement);
    if (item.Is(CorrectionTag::kDeletedSome)) item.Read(correction.deleted_some);
    // A posted day opens a new original and an amount joins the one opened last, so the order of
    // items matters: day, amount, day gives two originals, the second without an amount.
    if (item.Is(CorrectionTag::kOriginalPosted)) item.Read(correction.originals.emplace_back().posted);
    OEPrecisionInteger amount;
    if (item.Is(CorrectionTag::kOriginalAmount) && !correction.originals.empty() &&
        item.Read(amount) == TAGBUFF_RETCD::kOk) {
      correction.originals.back().amount = amount;
    }
  }
  return correction;
}

// The pointer leads into the map and must not be held across a Load, which clears it.
const TransCorrections::Correction* TransCorrections::Find(std::string_view fitid) const {
  const auto found = m_by_fitid.find(std::string(fitid));
  return found != m_by_fitid.end() ? &found->second : nullptr;
}

// True without writing when no FITID is named or it is already known, so the first correction
// stays.
bool TransCorrections::Keep(ZEB& store, const Correction& correction) {
  if (correction.named.empty() || Find(correction.named) != nullptr) return true;
  const auto key = AccountRecordKey(store, m_account, kType);
  if (!key) return false;
  TagBuff body;
  body.Write(CorrectionTag::kNamed, correction.named);
  body.Write(CorrectionTag::kAction, correction.action);
  body.Write(CorrectionTag::kReplacement, correction.replacement);
  body.WriteFlag(CorrectionTag::kDeletedSome, correction.deleted_some);
  for (const Correction::Original& original : correction.originals) {
    body.Write(CorrectionTag::kOriginalPosted, original.posted);
    // Left out when unknown, so that Read can tell this from an amount of zero.
    if (original.amount) body.Write(CorrectionTag::kOriginalAmount, *original.amount);
  }
  const RecordName name{kType, kAnyId, KeyOf(*key, correction.named)};
  if (!store.Save(name, body, ZEB_SEARCH_METHOD::kAdd)) return false;
  // Added only after the save, so that a failed write can be tried again.
  m_by_fitid.try_emplace(correction.named, correction);
  m_kept_since_load.insert(correction.named);
  return true;
}

FR_RET_ENUM TransCorrections::FixRecord(FixRecordBatch& batch, ZEB& store) {
  if (batch.type != kType) return FR_RET_ENUM::kNotMine;
  return FixAccountRecord(batch, store, KeyMatch::kPrefix);
}

bool TransCorrections::DumpRec(RecordType type, ByteSpan body, AppIO& out) {
  if (type != kType) return false;
  const Correction correction = Read(TagItems(body));
  const bool replaced = correction.action == OECorrectAction::kReplace;
  LogPiece(out, fmt::sprintf("\n   Correction -  FITID: %s, %s", correction.named,
                             replaced ? "replaced" : "deleted"));
  if (!correction.replacement.empty()) LogPiece(out, fmt::sprintf(" by FITID %s", correction.replacement));
  LogPiece(out, correction.deleted_some ? ", a stored transaction went" : ", nothing stored went");
  for (const Correction::Original& original : correction.originals) {
    LogPiece(out, fmt::sprintf(", named one of %s for %s", original.posted.GetDateString(),
                               original.amount ? original.amount->ToString() : "an unknown amount"));
  }
  return true;
}

}  // namespace zentor
