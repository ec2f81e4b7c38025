// Older data files keep a card's closing in two records: the card's information and its statement cycle.
#include "engine/host/app_ui.h"
#include "engine/host/globals.h"
#include "engine/store/accounts/account_records.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/transactions/cc_statement_closing.h"
#include "engine/store/transactions/old_items.h"

namespace zentor {
namespace {

// The cycle record shares the numbers 101, 105 and 107 with the card record below but holds its
// dates in another form, so each record needs its own tags and its own switch.
enum class CycleTag : uint16_t {
  kDateClosed = 101,
  kTxCount = 102,
  kClosingBalance = 105,
  kNextClosing = 107,
  kAccountStatus = 109,
  kNextCycle = 110,
};

enum class CardInfoTag : uint16_t {
  kDateClosed = 101,
  kMinimumPayment = 104,
  kClosingBalance = 105,
  kPaymentDue = 106,
  kNextClosing = 107,
  kPaymentMade = 118,
  kLastAmountType = 122,
  kLastPaymentType = 123,
  kLastOtherAmount = 124,
  kLastAccountRef = 125,
  kLastExtraAddressLine = 126,
  kLastMemo = 127,
  kLastDriveLetter = 128,
  kCashAdvance = 129,
  kPurchases = 130,
  kFinanceCharge = 131,
  kCashAdvanceAgain = 132,
  kPaymentsAndCredits = 133,
  kMPRPurchase = 134,
  kNominalAPRPurchase = 135,
  kAPRPurchase = 136,
};

// Dates in the cycle record are 32-bit time_t values, whereas those in the card record are packed
// and go through PackedDateOf. The two readers cannot stand in for each other.
OEDateTime TimeValueOf(const TagItem& item) {
  return OEDateTime::FromTimeT(item.Get<uint32_t>());
}

// The scale of 0 keeps the number as it stands: a stored 18 becomes 18, where CentsOf would make
// it 0.18.
OEPrecisionInteger WholeNumberOf(const TagItem& item) {
  return {item.Get<int32_t>(), 0};
}

// A record that was not loaded counts as deleted, so an account with only one of the two can still
// be converted.
bool DeleteIfFound(ZEB& store, const std::optional<StoredRecord>& record) {
  return !record || store.DeleteRecord({record->name.type, record->name.id, record->name.key});
}

}  // namespace

bool CCStatementClosing::ConvertClosingOrselToVantry() {
  ZEB store;
  for (const AcctInfoListItem& account : EBCache::GetAcctInfoList(/*reset=*/true)) {
    const auto cycle = LoadAccountRecord(store, account.acct_ref, RecordType::kOldCardCycle);
    const auto card = LoadAccountRecord(store, account.acct_ref, RecordType::kOldCardInfo);
    if (!cycle && !card) continue;

    CCStatementClosing closing(account.acct_ref);
    // The order matters: both records may hold the closing date, the closing balance and the next
    // closing date, and the card record, read second, overrides the cycle record.
    if (cycle) closing.ConvertCYCLE_INFO_V4(cycle->Items());
    if (card) closing.ConvertCC_INFO_V4(card->Items());
    // Storing comes first, so that a failed write leaves both old records for another run.
    // Accounts finished before the failure have none left, and the check above skips them.
    if (!closing.Store(store) || !DeleteIfFound(store, card) || !DeleteIfFound(store, cycle)) return false;
    // Accounts without old records do not get this far, so the progress counts converted accounts
    // only.
    TheAppUI().StepConversionProgress();
  }
  return true;
}

// Tags that are not listed are passed over, and a field without an item keeps its value.
void CCStatementClosing::ConvertCYCLE_INFO_V4(const TagItems& body) {
  for (const TagItem& item : body) {
    switch (item.Tag<CycleTag>()) {
      case CycleTag::kDateClosed: SetDateTimeClose(TimeValueOf(item)); break;
      case CycleTag::kTxCount: item.Read(m_card.tx_count); break;
      case CycleTag::kClosingBalance: SetBalanceClose(CentsOf(item)); break;
      case CycleTag::kNextClosing: SetDateTimeNext(TimeValueOf(item)); break;
      case CycleTag::kAccountStatus: item.Read(m_card.account_status); break;
      case CycleTag::kNextCycle: m_next_cycle = TimeValueOf(item); break;
    }
  }
}

void CCStatementClosing::ConvertCC_INFO_V4(const TagItems& body) {
  for (const TagItem& item : body) {
    switch (item.Tag<CardInfoTag>()) {
      case CardInfoTag::kDateClosed: SetDateTimeClose(PackedDateOf(item)); break;
      case CardInfoTag::kMinimumPayment: SetMinimumPaymentDue(CentsOf(item)); break;
      case CardInfoTag::kClosingBalance: SetBalanceClose(CentsOf(item)); break;
      case CardInfoTag::kPaymentDue: SetDateTimePaymentDue(PackedDateOf(item)); break;
      case CardInfoTag::kNextClosing: SetDateTimeNext(PackedDateOf(item)); break;
      case CardInfoTag::kPaymentMade: item.Read(m_card.payment_made); break;
      case CardInfoTag::kLastAmountType: item.Read(m_card.last_amount_type); break;
      case CardInfoTag::kLastPaymentType: item.Read(m_card.last_payment_type); break;
      case CardInfoTag::kLastOtherAmount: m_card.last_other_amount = WholeNumberOf(item); break;
      case CardInfoTag::kLastAccountRef: item.Read(m_card.last_account_ref); break;
      case CardInfoTag::kLastExtraAddressLine: item.Read(m_card.last_extra_address_line); break;
      case CardInfoTag::kLastMemo: item.Read(m_card.last_memo); break;
      case CardInfoTag::kLastDriveLetter: item.Read(m_card.last_drive_letter); break;
      // Two tags feed one field, so the later item in the record decides when both are present.
      case CardInfoTag::kCashAdvance:
      case CardInfoTag::kCashAdvanceAgain: m_card.cash_advance = CentsOf(item); break;
      case CardInfoTag::kPurchases: SetPurchaseAndAdvance(CentsOf(item)); break;
      case CardInfoTag::kFinanceCharge: SetFinanceCharge(CentsOf(item)); break;
      case CardInfoTag::kPaymentsAndCredits: SetPaymentAndCredit(CentsOf(item)); break;
      case CardInfoTag::kMPRPurchase: m_card.mpr_purchase = WholeNumberOf(item); break;
      case CardInfoTag::kNominalAPRPurchase: m_card.nominal_apr_purchase = WholeNumberOf(item); break;
      case CardInfoTag::kAPRPurchase: m_card.apr_purchase = WholeNumberOf(item); break;
      // The result is dropped, since an item that is neither listed above nor part of the address
      // is simply ignored.
      default: ReadAddressItem(item);
    }
  }
}

}  // namespace zentor
