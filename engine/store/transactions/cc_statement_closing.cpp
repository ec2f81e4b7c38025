/*
 * Turns a card account's closing statement into a tagged record body and back, and keeps that body
 * in the store under the account. Writing puts the items of the OFX layout first and the card's
 * own after them. Reading goes item by item, trying the card's tags, then the address, then the
 * OFX layout. Both directions rely on the same tag numbers, so the two tables below define the
 * stored format. The payment flag can also be changed directly in a stored record.
 */
#include "engine/store/transactions/cc_statement_closing.h"

#include "engine/store/accounts/account_records.h"
#include "engine/store/transactions/closing_items.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

using Form = ClosingItem::Form;

constexpr RecordType kType = RecordType::kCardClosing;

// These tags, 1 to 18, must stay clear of CardTag's, which the card's reader tries first: an item
// numbered 29 here would be taken as kPaymentMade and never reach this table.
constexpr ClosingItem kOFXLayout[] = {
    {2, OETagID::kDtOpen, Form::kDate},          {3, OETagID::kDtClose, Form::kDate},
    {4, OETagID::kDtNext, Form::kDate},          {14, OETagID::kDtPostStart, Form::kDate},
    {15, OETagID::kDtPostEnd, Form::kDate},      {7, OETagID::kDtPmtDue, Form::kDate},
    {18, OETagID::kCurRate, Form::kAmount},      {5, OETagID::kBalOpen, Form::kAmount},
    {6, OETagID::kBalClose, Form::kAmount},      {9, OETagID::kFinChg, Form::kAmount},
    {10, OETagID::kPayAndCredit, Form::kAmount}, {11, OETagID::kPurAndAdv, Form::kAmount},
    {12, OETagID::kDebAdj, Form::kAmount},       {13, OETagID::kCreditLimit, Form::kAmount},
    {8, OETagID::kMinPmtDue, Form::kAmount},     {1, OETagID::kFitId, Form::kText},
    {16, OETagID::kMktgInfo, Form::kText},       {17, OETagID::kCurSym, Form::kText},
};

// Stored records carry these numbers, so changing one would leave existing items unread or put
// them into another field.
enum class CardTag : uint16_t {
  kPaymentMade = 29,
  kCashAdvance = 31,
  kLastAmountType = 32,
  kLastPaymentType = 33,
  kLastOtherAmount = 34,
  kLastAccountRef = 35,
  kLastExtraAddressLine = 36,
  kLastMemo = 37,
  kLastDriveLetter = 38,
  kAccountStatus = 39,
  kMPRPurchase = 42,
  kAPRPurchase = 43,
  kNominalAPRPurchase = 44,
  kTxCount = 45,
  kTxDups = 56,
  kNextCycle = 57,
  kBankName = 112,
  kFirstAddressLine = 113,
};

// Lines take consecutive tags from 113, so line index 2 has 115. The tags after 113 must stay free
// for as many lines as the address holds.
uint16_t AddressLineTag(size_t line) {
  return static_cast<uint16_t>(ToNumber(CardTag::kFirstAddressLine) + line);
}

}  // namespace

// Reading creates no currency: without one the rate is a default-constructed number and the symbol
// is empty.
OEPrecisionInteger CCStatementClosingOFX::GetCurrencyRate() const {
  return GetCurrency() != nullptr ? GetCurrency()->GetCurrencyRate() : OEPrecisionInteger();
}

void CCStatementClosingOFX::SetCurrencyRate(const OEPrecisionInteger& rate) {
  ProvideCurrency(*this).SetCurrencyRate(rate);
}

std::string CCStatementClosingOFX::GetCurrencySymbol() const {
  return GetCurrency() != nullptr ? GetCurrency()->GetCurrencySymbol().Str() : "";
}

void CCStatementClosingOFX::SetCurrencySymbol(std::string_view symbol) {
  ProvideCurrency(*this).SetCurrencySymbol(symbol);
}

void CCStatementClosingOFX::ConvertFromTag(const TagItem& item) {
  ReadClosingItem(*this, kOFXLayout, item);
}

void CCStatementClosingOFX::ConvertToTagBuff(TagBuff& body) const {
  WriteClosingItems(*this, kOFXLayout, body);
}

void CCStatementClosingOFX::ConvertFromTagBuff(const TagItems& body) {
  for (const TagItem& item : body) ConvertFromTag(item);
}

// The base class is named in the call because an unqualified one would come back here and recurse.
void CCStatementClosing::ConvertToTagBuff(TagBuff& body) const {
  CCStatementClosingOFX::ConvertToTagBuff(body);
  body.Write(CardTag::kCashAdvance, m_card.cash_advance);
  body.Write(CardTag::kLastOtherAmount, m_card.last_other_amount);
  body.Write(CardTag::kMPRPurchase, m_card.mpr_purchase);
  body.Write(CardTag::kAPRPurchase, m_card.apr_purchase);
  body.Write(CardTag::kNominalAPRPurchase, m_card.nominal_apr_purchase);
  body.Write(CardTag::kLastExtraAddressLine, m_card.last_extra_address_line);
  body.Write(CardTag::kLastMemo, m_card.last_memo);
  body.Write(CardTag::kBankName, m_card.address.name);
  for (size_t i = 0; i < m_card.address.lines.size(); ++i) {
    body.Write(AddressLineTag(i), m_card.address.lines[i]);
  }
  body.WriteFlag(CardTag::kPaymentMade, m_card.payment_made);
  body.Write(CardTag::kLastAmountType, static_cast<int16_t>(m_card.last_amount_type));
  body.Write(CardTag::kLastPaymentType, static_cast<int16_t>(m_card.last_payment_type));
  // Going through int8_t fixes the sign whatever the platform's char is: 67 stays 67, while the
  // byte 0xC0 is written as -64.
  body.Write(CardTag::kLastDriveLetter, int16_t{static_cast<int8_t>(m_card.last_drive_letter)});
  body.Write(CardTag::kTxCount, m_card.tx_count);
  body.Write(CardTag::kTxDups, m_card.tx_dups);
  body.Write(CardTag::kNextCycle, m_next_cycle);
}

// Nothing is reset first, so a field whose item is absent from the body keeps the value it had.
void CCStatementClosing::ConvertFromTagBuff(const TagItems& body) {
  for (const TagItem& item : body) {
    switch (item.Tag<CardTag>()) {
      case CardTag::kPaymentMade: item.Read(m_card.payment_made); break;
      case CardTag::kCashAdvance: item.Read(m_card.cash_advance); break;
      case CardTag::kLastAmountType: item.Read(m_card.last_amount_type); break;
      case CardTag::kLastPaymentType: item.Read(m_card.last_payment_type); break;
      case CardTag::kLastOtherAmount: item.Read(m_card.last_other_amount); break;
      case CardTag::kLastAccountRef: item.Read(m_card.last_account_ref); break;
      case CardTag::kLastExtraAddressLine: item.Read(m_card.last_extra_address_line); break;
      case CardTag::kLastMemo: item.Read(m_card.last_memo); break;
      case CardTag::kLastDriveLetter: item.Read(m_card.last_drive_letter); break;
      case CardTag::kAccountStatus: item.Read(m_card.account_status); break;
      case CardTag::kMPRPurchase: item.Read(m_card.mpr_purchase); break;
      case CardTag::kAPRPurchase: item.Read(m_card.apr_purchase); break;
      case CardTag::kNominalAPRPurchase: item.Read(m_card.nominal_apr_purchase); break;
      case CardTag::kTxCount: item.Read(m_card.tx_count); break;
      case CardTag::kTxDups: item.Read(m_card.tx_dups); break;
      case CardTag::kNextCycle: item.Read(m_next_cycle); break;
      default:
        // Address line tags are computed and have no case of their own, so they are tried before
        // the item is left to the OFX layout.
        if (!ReadAddressItem(item)) ConvertFromTag(item);
    }
  }
}

// True means the item was consumed. Lengths are limited here and not on writing, so an overlong
// text in memory is stored whole and shortened when read back.
bool CCStatementClosing::ReadAddressItem(const TagItem& item) {
  if (item.Is(CardTag::kBankName)) {
    m_card.address.name = Cut(item.Text(), BankAddrInfo::kMaxNameLength);
    return true;
  }
  for (size_t i = 0; i < m_card.address.lines.size(); ++i) {
    if (!item.Is(AddressLineTag(i))) continue;
    m_card.address.lines[i] = Cut(item.Text(), BankAddrInfo::kMaxLineLength);
    return true;
  }
  return false;
}

// Without a record the object stays untouched and the result is false; a record with an empty body
// still counts as restored.
bool CCStatementClosing::Restore(ZEB& store) {
  const auto body = RestoreTagBuff(store);
  if (body) ConvertFromTagBuff(TagItems(*body));
  return body.has_value();
}

bool CCStatementClosing::Store(ZEB& store, std::string_view acct_ref_string) const {
  TagBuff body;
  ConvertToTagBuff(body);
  return StoreTagBuff(store, body, acct_ref_string);
}

bool CCStatementClosing::Store(ZEB& store) const {
  TagBuff body;
  ConvertToTagBuff(body);
  return StoreTagBuff(store, body);
}

// The caller's account string replaces the object's own reference here, and is passed through
// ProtectAcctRefString before it becomes part of the key.
bool CCStatementClosing::StoreTagBuff(ZEB& store, const TagBuff& body,
                                      std::string_view acct_ref_string) const {
  return store.Save({kType, kAnyId, ProtectAcctRefString(store, acct_ref_string, kType)}, body,
                    ZEB_SEARCH_METHOD::kReplaceByKey);
}

bool CCStatementClosing::StoreTagBuff(ZEB& store, const TagBuff& body) const {
  return SaveAccountRecord(store, GetAcctRef(), kType, body);
}

std::optional<std::vector<uint8_t>> CCStatementClosing::RestoreTagBuff(ZEB& store) const {
  auto record = LoadAccountRecord(store, GetAcctRef(), kType);
  if (!record) return std::nullopt;
  // A member of a local is not moved implicitly on return, so without std::move the body would be
  // copied.
  return std::move(record->body);
}

// Works on the stored record alone and fails if the account has none. A closing already in memory
// keeps its old flag, and storing it later would write that flag back.
bool CCStatementClosing::StorePaymentMade(ZEB& store, AcctRef account, bool made) {
  const auto record = LoadAccountRecord(store, account, kType);
  return record && RewriteItem(store, *record, CardTag::kPaymentMade, made, MissingItem::kLeaveOut);
}

}  // namespace zentor
