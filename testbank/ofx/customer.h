#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testbank/ofx/bill_pay.h"
#include "testbank/ofx/ledger.h"
#include "testbank/ofx/profile.h"
#include "testbank/order.h"

namespace zentor::testbank {

// What all customers of the OFX bank have in common.
struct BankState {
  struct Refusal {
    std::string tag_name;
    OfxCode code;
    std::string message;
  };
  // Gives an element another value in the next request or answer of a kind.
  struct Alteration {
    std::string tag_name;
    OETagID element;
    std::string value;
  };

  Profile profile;
  OEDateTime today;  // At noon UTC.
  std::vector<Refusal> refusals;
  std::vector<Alteration> alterations;
  Journal::Book journal;
  std::string unanswered{};   // The next transaction of this kind is carried out in silence.
  std::string misnumbered{};  // The next transaction of this kind is answered under the TRNUID before it.
  std::string repeated{};     // The next transaction of this kind is answered twice, under its one TRNUID.
  // And, where it names an element, with this value there, in that answer alone.
  OETagID misnumbered_element = OETagID::kNone;
  std::string misnumbered_value{};
  std::map<std::string, std::string, std::less<>> last_transaction_ids{};  // By the request's tag.
  bool keeps_refusals = false;
  bool lists_payment_payees = false;  // Reports in the payee synchronisation the payees that payments add.
  int mail_count = 0;                 // Of the messages that the bank took or sent, which it numbers so.
  // A customer's accounts, by their number, where they are not the usual ones.
  std::function<std::optional<Ledger::Numbers>(int customer)> accounts_of{};
};

// Carries out one customer's transactions, each once, and keeps the history that synchronisation draws on.
// Number 0 is the anonymous visitor, who may ask only for the profile.
class Customer {
 public:
  Customer(int number, std::string pin, BankState& bank);

  // While a PIN change is being recovered, the client cannot know which of the two PINs holds.
  bool HasPin(std::string_view pin, bool is_recovery) const {
    return pin == m_pin || (is_recovery && pin == m_previous_pin);
  }

  // Appends the answer to a transaction or synchronisation request. False for one that the bank does not
  // offer.
  [[nodiscard]] bool Answer(const OEDataObj& request, OEDataObj& response_set);

  [[nodiscard]] bool Obey(const Order& order, std::string_view user);

 private:
  struct Operation;
  struct History {
    std::vector<OEDataObj> transactions;  // A token counts those that the client has.
    size_t forgotten = 0;
    bool replay = false;
  };
  using HistoryKey = std::pair<OETagID, std::string>;  // The synchronisation request's tag, and the account.

  static const Operation* FindOperation(const OEDataObj& wrapper);
  OEDataObj Transact(const Operation& operation, const OEDataObj& wrapper);
  OEDataObj CarryOut(const Operation& operation, const OEDataObj& asked, std::string_view transaction_id);
  // Applies the first alteration of a kind that `object` is or holds, where the element has another value,
  // and forgets it.
  void Alter(OEDataObj& object);
  bool Synchronise(const OEDataObj& request, OEDataObj& response);
  std::vector<OEDataObj> PresentState(const HistoryKey& key);
  void DoUnasked(const OEDataObj& request);

  OfxCode SendProfile(const OEDataObj& request, OEDataObj& response);
  OfxCode ChangePin(const OEDataObj& request, OEDataObj& response);
  OfxCode TakeMail(const OEDataObj& request, OEDataObj& response);

  bool m_is_anonymous;
  std::string m_pin;
  std::string m_previous_pin;
  BankState& m_bank;
  Ledger m_ledger;
  BillPay m_bill_pay;
  std::map<std::string, OEDataObj, std::less<>> m_first_answers;  // By TRNUID.
  std::map<HistoryKey, History> m_histories;
  bool m_loses_every_sync = false;
  std::set<HistoryKey> m_refreshed;  // Since the order to lose every synchronisation.
};

}  // namespace zentor::testbank
