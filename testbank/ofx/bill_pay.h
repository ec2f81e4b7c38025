#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ofx/objects/oe_data_obj.h"
#include "testbank/journal.h"
#include "testbank/ofx/ofx_messages.h"

namespace zentor::testbank {

// One customer's payees and payments. Each operation fills the response to its request. A payment goes into
// the journal when it is accepted, and again, as it then stands, whenever it is changed, cancelled or
// processed, which it can be until it is processed.
class BillPay {
 public:
  BillPay(std::string account, const OEDateTime& today, const Journal::Book& journal);

  OfxCode AddPayee(const OEDataObj& request, OEDataObj& response);
  OfxCode ModifyPayee(const OEDataObj& request, OEDataObj& response);
  OfxCode DeletePayee(const OEDataObj& request, OEDataObj& response);
  OfxCode AddPayment(const OEDataObj& request, OEDataObj& response);
  OfxCode ModifyPayment(const OEDataObj& request, OEDataObj& response);
  OfxCode CancelPayment(const OEDataObj& request, OEDataObj& response);
  OfxCode Inquire(const OEDataObj& request, OEDataObj& response);

  // Pays from that account as well, as a bank does once the customer has signed it up elsewhere.
  void Enrol(std::string account) { m_accounts.insert(std::move(account)); }

  // Forgets every payee, and numbers the next ones from L1 again, as a bank does whose list was reset.
  void ForgetPayees();

  // Gives each pending payment that PMTPRCCODE, and a <PMTMODRS> that says so.
  std::vector<OEDataObj> Process(std::string_view code);

  // Each as the <PAYEERS> or <PMTRS> that would make it as it is now.
  std::vector<OEDataObj> Payees() const;
  std::vector<OEDataObj> Payments() const;
  const OEDataObj* FindPayee(std::string_view name,
                             std::optional<std::string_view> account = std::nullopt) const;

 private:
  OfxCode CheckPaymentInfo(const OEDataObj* info) const;
  // The payment that the request names, if it can still be changed; otherwise why not.
  OfxCode FindPending(const OEDataObj& request, OEDataObj*& payment);
  void NoteInJournal(int number);

  std::set<std::string, std::less<>> m_accounts;  // That payments may be made from.
  const OEDateTime& m_today;
  Journal::Book m_journal;
  std::map<int, OEDataObj> m_payees;  // By the number in their ids.
  std::map<int, OEDataObj> m_payments;
  struct PaidTo {
    std::string name;
    std::string account;  // The customer's account with the payee.
  };
  std::map<int, PaidTo> m_paid_to;  // As the payment named them when it was made.
  int m_last_payee = 0;
};

}  // namespace zentor::testbank
