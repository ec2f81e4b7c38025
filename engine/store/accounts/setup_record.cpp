/*
 * Turns the tagged items of a set-up record into an AcctSetupInfo and back. ReadSetupRecord
 * collects the items, cuts the texts, corrects the reconciliation style, and then settles the bank
 * against EBCache; the old bill-pay flag comes last because it needs the settled BID.
 * WriteSetupRecord encrypts the routing number, account number and user ID, which ReadItem
 * decrypts when it is given a cipher. AcctRefStringOf makes the text from which the keys of an
 * account's records are derived.
 */
#include "engine/store/accounts/setup_record.h"

#include <ctime>
#include <utility>

#include "engine/store/cache/eb_cache.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr std::pair<std::string AcctSetupInfo::*, size_t> kFieldWidths[] = {
    {&AcctSetupInfo::account_name, kMaxAcctNameLength},
    {&AcctSetupInfo::bank_name, kMaxBankNameLength},
    {&AcctSetupInfo::ssn, kMaxUserIdLength},
    {&AcctSetupInfo::routing_number, kMaxRoutingNumLength},
    {&AcctSetupInfo::account_number, kMaxAcctNumLength},
    {&AcctSetupInfo::card_field1, kMaxCardFieldLength},
    {&AcctSetupInfo::card_field2, kMaxCardFieldLength},
    {&AcctSetupInfo::broker_id, kMaxBrokerIdLength},
    {&AcctSetupInfo::tp_account_id, kMaxTPAccountIdLength},
    {&AcctSetupInfo::second_ssn, kMaxUserIdLength},
    {&AcctSetupInfo::second_account_number, kMaxAcctNumLength},
    {&AcctSetupInfo::second_routing_number, kMaxRoutingNumLength},
};

void ReadItem(const TagItem& item, AcctSetupInfo& info, ZEB* cipher) {
  const auto personal = [&] {
    return cipher ? cipher->DecryptPIIString(item.Text()) : std::string(item.Text());
  };
  // A tag not listed here is passed over, and a field whose item is absent keeps its default. If a
  // tag occurs twice, the later item wins.
  switch (item.Tag<SetupTag>()) {
    case SetupTag::kAccountName: item.Read(info.account_name); break;
    case SetupTag::kBankName: item.Read(info.bank_name); break;
    case SetupTag::kSSN: info.ssn = personal(); break;
    case SetupTag::kRoutingNumber: info.routing_number = personal(); break;
    case SetupTag::kAccountNumber: info.account_number = personal(); break;
    case SetupTag::kBankAccount: item.Read(info.bank_account); break;
    case SetupTag::kBankOnline: item.Read(info.bank_online); break;
    case SetupTag::kOldBillPay: break;  // Has to wait until the BID is settled.
    case SetupTag::kAccessKind: item.Read(info.access_kind); break;
    case SetupTag::kRegistrationStatus: item.Read(info.registration_status); break;
    case SetupTag::kAccountType: item.Read(info.account_type); break;
    case SetupTag::kCardField1: item.Read(info.card_field1); break;
    case SetupTag::kCardField2: item.Read(info.card_field2); break;
    case SetupTag::kReconStyle: item.Read(info.recon_style); break;
    case SetupTag::kUpdateState: item.Read(info.update_state); break;
    case SetupTag::kLinkedCashAccount: item.Read(info.linked_cash_account); break;
    case SetupTag::kBID: item.Read(info.bid); break;
    case SetupTag::kTimeStamp: info.time_stamp = item.Get<uint32_t>(); break;
    case SetupTag::kBrokerID: item.Read(info.broker_id); break;
    case SetupTag::kInvestOnline: item.Read(info.invest_online); break;
    case SetupTag::kBillPayBID: item.Read(info.bill_pay_bid); break;
    case SetupTag::kConnectionType: item.Read(info.connection_type); break;
    case SetupTag::kSetupWord: item.Read(info.setup_word); break;
    case SetupTag::kNoCashTxDownload: item.Read(info.no_cash_tx_download); break;
    case SetupTag::kSecondSSN: item.Read(info.second_ssn); break;
    case SetupTag::kSecondAccountNumber: item.Read(info.second_account_number); break;
    case SetupTag::kSecondRoutingNumber: item.Read(info.second_routing_number); break;
    case SetupTag::kTPAccountID: item.Read(info.tp_account_id); break;
  }
}

// A BID that the cache knows outranks the stored name. Otherwise the name is looked up: with an
// unknown BID 40 and a name that maps to 7, the entry gets BID 7 and the cache's name for it. When
// neither is known, both stay as stored.
void SettleBank(AcctSetupInfo& info) {
  if (info.bid == kNoBID || !EBCache::MapBIDToBankName(info.bid)) {
    if (const BID by_name = EBCache::MapBankNameToBID(info.bank_name); by_name != kNoBID) info.bid = by_name;
  }
  if (auto name = EBCache::MapBIDToBankName(info.bid)) info.bank_name = std::move(*name);
}

}  // namespace

AcctSetupInfo FitToFields(AcctSetupInfo info) {
  // Shortening in place needs only the length of the cut text, so the string is never assigned
  // from a view of itself.
  for (const auto& [field, width] : kFieldWidths) (info.*field).resize(Cut(info.*field, width).size());
  return info;
}

// The FID is a parameter rather than read from the entry, so that a caller can build the text for
// an old and a new FID from one entry.
std::string AcctRefStringOf(const AcctSetupInfo& info, FID fid) {
  const bool investment = info.account_type == EBAccountType::kInvestment;
  return EBCache::MakeAcctRefString(fid, investment ? info.broker_id : info.routing_number, info.account_type,
                                    info.account_number);
}

// Each value but kAlternative, including a number that matches no enumerator, becomes kDefault.
EBReconStyle KnownReconStyle(EBReconStyle stored) {
  return stored == EBReconStyle::kAlternative ? stored : EBReconStyle::kDefault;
}

AcctSetupInfo ReadSetupRecord(AcctRef account, const TagItems& body, ZEB* cipher) {
  AcctSetupInfo info{.acct_ref = account};
  for (const TagItem& item : body) ReadItem(item, info, cipher);
  // The cut precedes SettleBank, so the bank is looked up by the shortened name.
  info = FitToFields(std::move(info));
  info.recon_style = KnownReconStyle(info.recon_style);
  SettleBank(info);
  // The old layout had only a flag saying that bills are paid through the account's own bank. It
  // overrides a kBillPayBID item, and it must follow SettleBank: if a stored BID 40 is settled as
  // 7, bill_pay_bid has to become 7 as well.
  if (const auto flag = body.Find(SetupTag::kOldBillPay); flag && flag->Get<bool>()) {
    info.bill_pay_bid = info.bid;
  }
  return info;
}

void WriteSetupRecord(const AcctSetupInfo& info, TagBuff& body, ZEB& cipher) {
  body.Write(SetupTag::kAccountName, info.account_name);
  body.Write(SetupTag::kBankName, info.bank_name);
  body.Write(SetupTag::kRoutingNumber, cipher.EncryptPIIString(info.routing_number));
  body.Write(SetupTag::kAccountNumber, cipher.EncryptPIIString(info.account_number));
  body.Write(SetupTag::kSSN, cipher.EncryptPIIString(info.ssn));
  // A bank account's record has no card items, so its card fields read back with their defaults.
  if (!info.bank_account) {
    body.Write(SetupTag::kCardField1, info.card_field1);
    body.Write(SetupTag::kCardField2, info.card_field2);
  }
  body.WriteFlag(SetupTag::kBankAccount, info.bank_account);
  body.WriteFlag(SetupTag::kBankOnline, info.bank_online);
  body.Write(SetupTag::kBillPayBID, info.bill_pay_bid);
  body.WriteFlag(SetupTag::kInvestOnline, info.invest_online);
  // Enumerations are stored as 16-bit numbers. WriteSetupItem in zeb_bank.cpp rewrites single
  // items at the same width, so the two must change together.
  body.Write(SetupTag::kAccessKind, static_cast<int16_t>(info.access_kind));
  body.Write(SetupTag::kAccountType, static_cast<int16_t>(info.account_type));
  body.Write(SetupTag::kRegistrationStatus, static_cast<int16_t>(info.registration_status));
  body.Write(SetupTag::kReconStyle, static_cast<int16_t>(info.recon_style));
  body.Write(SetupTag::kUpdateState, static_cast<int16_t>(info.update_state));
  body.Write(SetupTag::kLinkedCashAccount, info.linked_cash_account);
  body.Write(SetupTag::kBID, info.bid);
  body.Write(SetupTag::kBrokerID, info.broker_id);
  body.Write(SetupTag::kConnectionType, static_cast<int16_t>(info.connection_type));
  body.Write(SetupTag::kTPAccountID, info.tp_account_id);
  body.WriteFlag(SetupTag::kNoCashTxDownload, info.no_cash_tx_download);
  // The entry's own time_stamp is ignored. KeepNewest later compares these stamps when an account
  // has more than one record.
  body.WriteTime(SetupTag::kTimeStamp, std::time(nullptr));
}

}  // namespace zentor
