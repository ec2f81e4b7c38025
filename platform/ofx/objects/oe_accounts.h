// The aggregates that name an account.
#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "platform/ofx/objects/oe_data_obj.h"
#include "platform/ofx/objects/oe_enums.h"

namespace zentor {

// Holds the account number, which bank, card and investment accounts all have. What else names an
// account is added by the subclasses.
class OEAccount : public OEDataObj {
 public:
  using OEDataObj::OEDataObj;

  const OEString& GetAccountID() const { return TextOf(OETagID::kAcctId); }
  void SetAccountID(std::string_view text) { Set(OETagID::kAcctId, text); }
};

// A card has no bank id, and its type is always kCreditCard.
class OEBankOrCCAccount : public OEAccount {
 public:
  using OEAccount::OEAccount;

  // Goes by the tag and not by the class, for accounts on either side of a transfer.
  bool IsCard() const { return GetType() == OETagID::kCcAcctFrom || GetType() == OETagID::kCcAcctTo; }

  const OEString& GetBankID() const { return TextOf(OETagID::kBankId); }
  void SetBankID(std::string_view text) { Set(OETagID::kBankId, text); }
  const OEString& GetBranchID() const { return TextOf(OETagID::kBranchId); }
  void SetBranchID(std::string_view text) { Set(OETagID::kBranchId, text); }
  const OEString& GetAccountKey() const { return TextOf(OETagID::kAcctKey); }
  void SetAccountKey(std::string_view text) { Set(OETagID::kAcctKey, text); }
  OEBankAccountType GetAccountType() const {
    return IsCard() ? OEBankAccountType::kCreditCard : ChoiceOf<OEBankAccountType>(OETagID::kAcctType);
  }
  // Has no effect on what GetAccountType gives for a card, since that answer comes from the tag.
  void SetAccountType(OEBankAccountType type) { Set(OETagID::kAcctType, type); }
};

class OEBankAccount : public OEBankOrCCAccount {
 public:
  // The default names the account that an aggregate is about; pass the matching "to" tag for a
  // destination.
  explicit OEBankAccount(OETagID type = OETagID::kBankAcctFrom) : OEBankOrCCAccount(type) {}
};

class OEPaymentBankAcctTo : public OEBankAccount {
 public:
  OEPaymentBankAcctTo() : OEBankAccount(OETagID::kBankAcctTo) {}
};

class OECCAccount : public OEBankOrCCAccount {
 public:
  explicit OECCAccount(OETagID type = OETagID::kCcAcctFrom) : OEBankOrCCAccount(type) {}
};

class OEInvAcctFrom : public OEAccount {
 public:
  OEInvAcctFrom() : OEAccount(OETagID::kInvAcctFrom) {}

  const OEString& GetBrokerID() const { return TextOf(OETagID::kBrokerId); }
  void SetBrokerID(std::string_view text) { Set(OETagID::kBrokerId, text); }
};

// Adds the bank or card account that an aggregate is about.
template <typename Base>
class OEWithAccountFrom : public Base {
 public:
  using Base::Base;

  OEBankOrCCAccount* GetAccountFrom() const {
    return AccountOf(OETagID::kBankAcctFrom, OETagID::kCcAcctFrom);
  }
  void SetAccountFrom(std::unique_ptr<OEBankOrCCAccount> account) {
    SetAccountOf(OETagID::kBankAcctFrom, OETagID::kCcAcctFrom, std::move(account));
  }

 protected:
  // Looks under one tag only: the bank tag when ValidateTag accepts it, otherwise the card tag.
  // The tags are parameters so that a subclass can use another pair. Base is a template parameter,
  // so its members need this-> to be found.
  OEBankOrCCAccount* AccountOf(OETagID bank_tag, OETagID card_tag) const {
    return this->template ChildOf<OEBankOrCCAccount>(this->ValidateTag(bank_tag) ? bank_tag : card_tag);
  }

  // Gives the account whichever of the two tags fits it.
  void SetAccountOf(OETagID bank_tag, OETagID card_tag, std::unique_ptr<OEBankOrCCAccount> account) {
    // Must be read before std::move empties the pointer. A null account counts as a bank account.
    const bool card = account != nullptr && account->IsCard();
    // Clears the other tag so that the aggregate never names two accounts: giving a card to one
    // that holds kBankAcctFrom removes that, then fills kCcAcctFrom.
    this->Remove(card ? bank_tag : card_tag);
    this->SetChild(card ? card_tag : bank_tag, std::move(account));
  }
};

}  // namespace zentor
