#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentor::testbank {

// An RPX bank with one user, who has a checking account, a savings account and a card.
//
// It pays a bill as soon as it accepts it, and answers mail at once. A request that it has seen before gets
// the same answer and does nothing. It knows one standard merchant, "City Power", and tells of it when a
// payment goes to that name.
class RpxBank {
 public:
  static constexpr std::string_view kRoutingNumber = "011000015";

  struct Payment {
    std::string id;
    std::string account;
    std::string payee;
    int64_t cents = 0;
    std::string due;  // YYMMDD.
    int check_number = 0;
    bool cancelled = false;
  };
  using PaymentLog = std::function<void(const Payment&)>;

  RpxBank(std::string_view user, std::string_view pin, PaymentLog on_payment);

  // Nothing for a request that is malformed, of which none is then carried out.
  std::optional<std::string> Answer(std::string_view request);

  // Has the next record of the type that does not hold `text` at `offset` carried out with it there. False
  // for an offset that lies beyond every record.
  [[nodiscard]] bool Alter(std::string_view type, size_t offset, std::string_view text);

  static std::string WithoutPins(std::string_view request);

 private:
  struct Entry {
    char type;
    std::string date;
    int64_t cents;  // Negative when it is a debit.
    std::string name;
  };

  struct Account {
    int64_t Balance() const;

    std::string type;
    std::string number;
    std::vector<Entry> entries;  // An entry's sequence number is its position, counted from 1.
  };

  Account* FindAccount(std::string_view number);
  std::string AnswerRecord(std::string_view record);
  std::string Statement(std::string_view record);
  std::string Transfer(std::string_view record);
  std::string Pay(std::string_view record);
  std::string Inquiry(std::string_view record);

  std::string m_user;
  std::string m_pin_block;
  PaymentLog m_on_payment;
  std::vector<Account> m_accounts;
  std::map<std::string, Payment, std::less<>> m_payments;
  std::map<std::string, std::string> m_answers;  // By request, without its PINs.

  struct Alteration {
    std::string type;
    size_t offset;
    std::string text;
  };
  std::vector<Alteration> m_alterations;

  // While a request is answered.
  std::string m_block_account;
  std::string m_merchant_news;
};

}  // namespace zentor::testbank
