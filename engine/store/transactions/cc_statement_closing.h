// The summary of a card account's latest closed statement period.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/eb_types.h"
#include "engine/core/tag_item.h"
#include "engine/store/transactions/account_status.h"
#include "platform/ofx/objects/oe_closings.h"

namespace zentor {

class TagBuff;
class ZEB;

// How much of the card's bill the user last chose to pay, and by what means. The host gives them their
// values.
enum class EbCCAmountEnum : int32_t {};
enum class EbCCPaymentEnum : int32_t {};

// Where the card's bill is paid to. Longer texts come back from the store cut to these lengths.
struct BankAddrInfo {
  static constexpr size_t kMaxNameLength = 63;
  static constexpr size_t kMaxLineLength = 31;

  std::string name;
  std::array<std::string, 4> lines;
};

// The part of a card closing that OFX knows.
class CCStatementClosingOFX : public OECCClosing {
 public:
  explicit CCStatementClosingOFX(AcctRef account) : m_account(account) {}

  AcctRef GetAcctRef() const { return m_account; }
  void SetAcctRef(AcctRef account) { m_account = account; }
  // Zero and empty without a currency. The setters give the closing one.
  OEPrecisionInteger GetCurrencyRate() const;
  void SetCurrencyRate(const OEPrecisionInteger& rate);
  std::string GetCurrencySymbol() const;
  void SetCurrencySymbol(std::string_view symbol);

  virtual void ConvertFromTag(const TagItem& item);
  virtual void ConvertToTagBuff(TagBuff& body) const;
  virtual void ConvertFromTagBuff(const TagItems& body);

 private:
  AcctRef m_account;
};

// Adds what card-statement services say, and what the host remembers of the last payment. Each account has
// one record, which Store rewrites whole.
class CCStatementClosing : public CCStatementClosingOFX {
 public:
  using CCStatementClosingOFX::CCStatementClosingOFX;

  // Resets the fields that this class adds, except the date of the next cycle.
  void Initialize() { m_card = {}; }

  bool GetPaymentMade() const { return m_card.payment_made; }
  void SetPaymentMade(bool made) { m_card.payment_made = made; }
  const BankAddrInfo& GetBankAddrInfo() const { return m_card.address; }
  BankAddrInfo& GetBankAddrInfo() { return m_card.address; }
  void SetBankAddrInfo(const BankAddrInfo& address) { m_card.address = address; }
  const OEPrecisionInteger& GetCashAdvance() const { return m_card.cash_advance; }
  void SetCashAdvance(const OEPrecisionInteger& amount) { m_card.cash_advance = amount; }
  OEPrecisionInteger GetPurchases() const { return GetPurchaseAndAdvance(); }
  void SetPurchases(const OEPrecisionInteger& amount) { SetPurchaseAndAdvance(amount); }
  const OEPrecisionInteger& GetMPRPurchase() const { return m_card.mpr_purchase; }
  void SetMPRPurchase(const OEPrecisionInteger& rate) { m_card.mpr_purchase = rate; }
  const OEPrecisionInteger& GetAPRPurchase() const { return m_card.apr_purchase; }
  void SetAPRPurchase(const OEPrecisionInteger& rate) { m_card.apr_purchase = rate; }
  const OEPrecisionInteger& GetNominalAPRPurchase() const { return m_card.nominal_apr_purchase; }
  void SetNominalAPRPurchase(const OEPrecisionInteger& rate) { m_card.nominal_apr_purchase = rate; }
  const OEDateTime& GetDateTimeNextCycle() const { return m_next_cycle; }
  void SetDateTimeNextCycle(const OEDateTime& date) { m_next_cycle = date; }
  // The transactions of the last card download, and the duplicates among them.
  int16_t GetTxCount() const { return m_card.tx_count; }
  void SetTxCount(int16_t count) { m_card.tx_count = count; }
  int16_t GetTxDups() const { return m_card.tx_dups; }
  void SetTxDups(int16_t count) { m_card.tx_dups = count; }

  EbCCAmountEnum GetLastAmountType() const { return m_card.last_amount_type; }
  void SetLastAmountType(EbCCAmountEnum type) { m_card.last_amount_type = type; }
  EbCCPaymentEnum GetLastPaymentType() const { return m_card.last_payment_type; }
  void SetLastPaymentType(EbCCPaymentEnum type) { m_card.last_payment_type = type; }
  const OEPrecisionInteger& GetLastOtherAmount() const { return m_card.last_other_amount; }
  void SetLastOtherAmount(const OEPrecisionInteger& amount) { m_card.last_other_amount = amount; }
  const std::string& GetLastExtraAddressLine() const { return m_card.last_extra_address_line; }
  void SetLastExtraAddressLine(std::string_view line) { m_card.last_extra_address_line = line; }
  const std::string& GetLastMemo() const { return m_card.last_memo; }
  void SetLastMemo(std::string_view memo) { m_card.last_memo = memo; }
  // The drive from which the last statement was read.
  char GetLastDriveLetter() const { return m_card.last_drive_letter; }
  void SetLastDriveLetter(char letter) { m_card.last_drive_letter = letter; }

  // These two are read from records that hold them, and never written.
  uint16_t GetLastAccountRef() const { return m_card.last_account_ref; }
  void SetLastAccountRef(uint16_t account) { m_card.last_account_ref = account; }
  EBAccountStatus GetAccountStatus() const { return m_card.account_status; }
  void SetAccountStatus(EBAccountStatus status) { m_card.account_status = status; }

  void ConvertToTagBuff(TagBuff& body) const override;
  void ConvertFromTagBuff(const TagItems& body) override;

  // False, with the object unchanged, when the account has no stored closing.
  [[nodiscard]] virtual bool Restore(ZEB& store);
  // These are false when the write fails, and without a reference string for an account that the cache does
  // not know.
  [[nodiscard]] virtual bool Store(ZEB& store, std::string_view acct_ref_string) const;
  [[nodiscard]] virtual bool Store(ZEB& store) const;
  [[nodiscard]] virtual bool StoreTagBuff(ZEB& store, const TagBuff& body,
                                          std::string_view acct_ref_string) const;
  [[nodiscard]] virtual bool StoreTagBuff(ZEB& store, const TagBuff& body) const;
  virtual std::optional<std::vector<uint8_t>> RestoreTagBuff(ZEB& store) const;

  // Changes the flag in the account's stored closing and nothing else. False when there is none.
  [[nodiscard]] static bool StorePaymentMade(ZEB& store, AcctRef account, bool made);

  // Upgrades a data file: each account's two card records of the older layout become one closing. False at
  // the first closing that cannot be stored, whose old records then stay.
  [[nodiscard]] static bool ConvertClosingOrselToVantry();
  void ConvertCYCLE_INFO_V4(const TagItems& body);
  void ConvertCC_INFO_V4(const TagItems& body);

 private:
  struct CardFields {
    bool payment_made = false;
    BankAddrInfo address;
    OEPrecisionInteger cash_advance;
    EbCCAmountEnum last_amount_type{};
    EbCCPaymentEnum last_payment_type{};
    OEPrecisionInteger last_other_amount;
    uint16_t last_account_ref = 0;
    std::string last_extra_address_line;
    std::string last_memo;
    char last_drive_letter = '\0';
    OEPrecisionInteger mpr_purchase;
    OEPrecisionInteger apr_purchase;
    OEPrecisionInteger nominal_apr_purchase;
    EBAccountStatus account_status = EBAccountStatus::kOpen;
    int16_t tx_count = 0;
    int16_t tx_dups = 0;
  };

  // False for an item that is no part of the address. Both layouts use the same tags for it.
  bool ReadAddressItem(const TagItem& item);

  CardFields m_card;
  OEDateTime m_next_cycle;
};

}  // namespace zentor
