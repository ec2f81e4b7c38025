#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentor::testbank {

// An RPX bank whose users each have a checking account, a savings account and a card.
//
// It pays a bill as soon as it accepts it, and answers mail at once. A request that it has seen before gets
// the same answer and does nothing, and so does a payment or transfer whose identifier it has carried out
// before for that user, in whatever request it comes. It knows one standard merchant, "City Power", and tells
// of it when a payment goes to that name.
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
  // Told of each payment that the bank makes, and again whenever it is changed or cancelled.
  using PaymentLog = std::function<void(const Payment&)>;
  struct FundsTransfer {
    std::string id;
    std::string from;
    std::string to;
    int64_t cents = 0;
  };
  // Told of each transfer that the bank makes.
  using TransferLog = std::function<void(const FundsTransfer&)>;
  // One line of an account's statement, which the bank never changes once it is there.
  struct Entry {
    std::string account;
    size_t sequence = 0;  // Counted from 1 in each account.
    std::string date;     // YYMMDD.
    int64_t cents = 0;    // Negative when it is a debit.
    std::string name;
  };
  // Told of each entry, the first ones included.
  using EntryLog = std::function<void(const Entry&)>;

  // `user` is its first user, with the accounts 70010001, 70010002 and 70010003.
  RpxBank(std::string_view user, std::string_view pin, PaymentLog on_payment, TransferLog on_transfer,
          EntryLog on_entry);

  // Adds a user with accounts of their own, in the same shape as the first's: the n-th user's are numbered
  // 700n0001 to 700n0003. The bank knows its users by the digits of their ids, so false for an id whose
  // digits another user has, or when there is no room for another.
  [[nodiscard]] bool AddUser(std::string_view user, std::string_view pin);
  // The number of the n-th user's checking (1), savings (2) or card (3) account, n counted from 1.
  static std::string AccountNumber(size_t user, int account);

  // Nothing for a request that is malformed, of which none is then carried out.
  std::optional<std::string> Answer(std::string_view request);

  // The next answer that holds a payment's reply loses the first such reply on its way ("drop-tr"), or has
  // another identifier in it ("renumber-tr"); the next with a transfer's reply loses it ("drop-fr"); or the
  // next with a statement of two details or more loses the first of them that is not the first of the
  // account's history ("drop-sd"), or the next with two
  // statements or more loses the first statement whole ("drop-statement"). The bank keeps its own answer as
  // it was. The next answer names another user in its sign-on reply ("other-user"), or the next with a
  // payment's reply does
  // ("other-user-tr"); the next with a payment's
  // reply has a second one for that payment, which refuses it ("twice-tr"), or a summary of its block that
  // says it failed ("failed-sr"); the next with a transfer's reply has a second one that refuses it
  // ("twice-fr"); the next with a statement detail has another of 99.99 under its number after it
  // ("twin-sd"). From "late-history" on, the numbers of each account's details start at 5,
  // as though the bank had forgotten the first four. False for a fault that it does not know.
  [[nodiscard]] bool SetFault(std::string_view name);
  // Has the next record of the type that does not hold `text` at `offset` carried out with it there. False
  // for an offset that lies beyond every record.
  [[nodiscard]] bool Alter(std::string_view type, size_t offset, std::string_view text);
  // Has `text` written at `offset` into the next record of the type, such as SD or TR, of an answer on its
  // way that does not hold it there. The bank keeps its own answer as it was. False as for Alter.
  [[nodiscard]] bool AlterReply(std::string_view type, size_t offset, std::string_view text);

  // Has the next record of the type, in an answer on its way, change places with the record after it. The
  // bank keeps its own answer as it was. False for a type that is not two letters.
  [[nodiscard]] bool SwapReply(std::string_view type);
  // Has `record`, followed by CR LF, stand before the next record of the type in an answer on its way. False
  // as for SwapReply, or for a record that holds a line end.
  [[nodiscard]] bool InsertReply(std::string_view type, std::string_view record);

  // Forgets every fault, alteration and reordering that it has not carried out yet.
  void Calm();

  static std::string WithoutPins(std::string_view request);

 private:
  struct Line {
    char type;
    std::string date;
    int64_t cents;  // Negative when it is a debit.
    std::string name;
  };

  struct Account {
    int64_t Balance() const;

    std::string type;
    std::string number;
    std::vector<Line> entries;  // An entry's sequence number is its position, counted from 1.
  };

  enum class Fault {
    kNone,
    kDropPaymentReply,
    kRenumberPaymentReply,
    kDropTransferReply,
    kDropStatementDetail,
    kDropStatement,
    kOtherUser,
    kOtherUserForPayment,
    kSecondPaymentReply,
    kFailedBlock,
    kSecondTransferReply,
    kTwinStatementDetail
  };

  struct User {
    std::string id;  // Nine digits.
    std::string pin_block;
    std::vector<Account> accounts;
    std::map<std::string, Payment, std::less<>> payments;  // By identifier, which the user's client gives.
    std::map<std::string, std::string> payment_replies;    // Of the payments made, by identifier.
    std::map<std::string, std::string> transfer_replies;   // Of the transfers made, by identifier.
  };

  // Of the user whose request is answered.
  Account* FindAccount(std::string_view number);
  void Book(Account& account, Line line);
  std::string Trailer(const Account& account) const;
  std::string WithFault(std::string answer);
  std::string WithReplyAlterations(std::string answer);
  std::string WithReordering(std::string answer);
  std::string WithoutFirstStatement(std::string answer);
  std::string WithPaymentFault(std::string answer);
  std::string WithTransferFault(std::string answer);
  std::string WithTwinDetail(std::string answer);
  std::string AnswerRecord(std::string_view record);
  std::string Statement(std::string_view record);
  std::string Transfer(std::string_view record);
  std::string Pay(std::string_view record);
  std::string Inquiry(std::string_view record);

  PaymentLog m_on_payment;
  TransferLog m_on_transfer;
  EntryLog m_on_entry;
  std::vector<User> m_users;
  std::map<std::string, std::string> m_answers;  // By user and time of the transmission.
  int m_payments_made = 0;                       // Of all users, whose checks the bank numbers in one row.
  Fault m_fault = Fault::kNone;
  size_t m_forgotten_details = 0;  // Of each account's, which are not numbered.

  struct Alteration {
    std::string type;
    size_t offset;
    std::string text;
  };
  std::vector<Alteration> m_alterations;
  std::vector<Alteration> m_reply_alterations;
  struct Reordering {
    std::string type;
    std::optional<std::string> inserted;  // Nothing for a swap with the next record.
  };
  std::vector<Reordering> m_reorderings;

  // While a request is answered.
  User* m_user = nullptr;
  std::string m_block_account;
  std::string m_merchant_news;
};

}  // namespace zentor::testbank
