// Payees and the requests that keep the bank's list of them.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/ofx/objects/oe_accounts.h"
#include "platform/ofx/objects/oe_common.h"

namespace zentor {

class OEPayee : public OEWithAddress<OEDataObj> {
 public:
  OEPayee() : OEWithAddress(OETagID::kPayee) {}

  const OEString& GetName() const { return TextOf(OETagID::kName); }
  void SetName(std::string_view text) { Set(OETagID::kName, text); }
  const OEString& GetPhone() const { return TextOf(OETagID::kPhone); }
  void SetPhone(std::string_view text) { Set(OETagID::kPhone, text); }
};

// What the bank itself knows about a payee.
class OEExtendedPayee : public OEDataObj {
 public:
  OEExtendedPayee() : OEDataObj(OETagID::kExtdPayee) {}

  // What the two numbers of days read as when they are absent.
  static constexpr uint16_t kNoDays = 0xFFFF;

  const OEString& GetPayeeId() const { return TextOf(OETagID::kPayeeId); }
  void SetPayeeId(std::string_view text) { Set(OETagID::kPayeeId, text); }
  OEPayeeIDScope GetIdScope() const { return ChoiceOf<OEPayeeIDScope>(OETagID::kIdScope); }
  void SetIdScope(OEPayeeIDScope choice) { Set(OETagID::kIdScope, choice); }
  const OEString& GetName() const { return TextOf(OETagID::kName); }
  void SetName(std::string_view text) { Set(OETagID::kName, text); }
  uint16_t GetDaysToPay() const { return NumberOf<uint16_t>(OETagID::kDaysToPay, kNoDays); }
  void SetDaysToPay(uint16_t number) { Set(OETagID::kDaysToPay, number); }
  uint16_t GetVarnDaysWith() const {
    return static_cast<uint16_t>(NumberOf<int16_t>(OETagID::kVarnDaysWith, -1));
  }
  void SetVarnDaysWith(int16_t days) { Set(OETagID::kVarnDaysWith, days); }
};

class OEPayeeBase : public OETransBase {
 public:
  using OETransBase::OETransBase;

  OEPayee* GetPayee() const { return ChildOf<OEPayee>(OETagID::kPayee); }
  void SetPayee(std::unique_ptr<OEPayee> child) { SetChild(OETagID::kPayee, std::move(child)); }
  OEBankAccount* GetBankAcctTo() const { return ChildOf<OEBankAccount>(OETagID::kBankAcctTo); }
  void SetBankAcctTo(std::unique_ptr<OEBankAccount> child) {
    SetChild(OETagID::kBankAcctTo, std::move(child));
  }
  // The bank's id for the entry in this user's list. An add request has none.
  const OEString& GetPayeeListId() const { return TextOf(OETagID::kPayeeLstId); }
  void SetPayeeListId(std::string_view text) { Set(OETagID::kPayeeLstId, text); }

  // The user's account numbers at the payee. SetPayAcct leaves just that one.
  uint32_t GetNumPayAcct() const { return CountOf(OETagID::kPayAcct); }
  const OEString& GetPayAcct(uint32_t index) const { return TextOf(OETagID::kPayAcct, index); }
  void AppendPayAcct(std::string_view text) { Add(OETagID::kPayAcct, text); }
  void SetPayAcct(std::string_view text) { Set(OETagID::kPayAcct, text); }
};

class OEPayeeRq : public OEPayeeBase {
 public:
  OEPayeeRq() : OEPayeeBase(OETagID::kPayeeRq) {}

  const OEString& GetPayeeId() const { return TextOf(OETagID::kPayeeId); }
  void SetPayeeId(std::string_view text) { Set(OETagID::kPayeeId, text); }
};

class OEPayeeModifyRq : public OEPayeeBase {
 public:
  OEPayeeModifyRq() : OEPayeeBase(OETagID::kPayeeModRq) {}
};

class OEPayeeRsBase : public OEPayeeBase {
 public:
  using OEPayeeBase::OEPayeeBase;

  OEExtendedPayee* GetExtendedPayee() const { return ChildOf<OEExtendedPayee>(OETagID::kExtdPayee); }
  void SetExtendedPayee(std::unique_ptr<OEExtendedPayee> child) {
    SetChild(OETagID::kExtdPayee, std::move(child));
  }
};

class OEPayeeRs : public OEPayeeRsBase {
 public:
  OEPayeeRs() : OEPayeeRsBase(OETagID::kPayeeRs) {}
};

class OEPayeeModifyRs : public OEPayeeRsBase {
 public:
  OEPayeeModifyRs() : OEPayeeRsBase(OETagID::kPayeeModRs) {}
};

class OEPayeeDeleteBase : public OETransBase {
 public:
  using OETransBase::OETransBase;

  const OEString& GetPayeeListId() const { return TextOf(OETagID::kPayeeLstId); }
  void SetPayeeListId(std::string_view text) { Set(OETagID::kPayeeLstId, text); }
};

class OEPayeeDeleteRq : public OEPayeeDeleteBase {
 public:
  OEPayeeDeleteRq() : OEPayeeDeleteBase(OETagID::kPayeeDelRq) {}
};

class OEPayeeDeleteRs : public OEPayeeDeleteBase {
 public:
  OEPayeeDeleteRs() : OEPayeeDeleteBase(OETagID::kPayeeDelRs) {}
};

}  // namespace zentor
