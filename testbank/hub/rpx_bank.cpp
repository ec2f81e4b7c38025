/*
 * Plays a bank that reads a sign-on and the CR LF records after it, and answers in fixed-width
 * records. Answer checks every record before any takes effect, sets m_user, and has AnswerRecord
 * handle them in order; payments use the account of the block header before them. Entries are
 * added through Book, which also logs them, and balances are sums of entries. The first answer to
 * a transmission is kept, while faults, reply alterations and reorderings work on the copy that is
 * sent. The offsets that those edits use must match the formats that build the replies.
 */
#include "testbank/hub/rpx_bank.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <utility>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <openssl/evp.h>

#include "platform/os/bytes.h"
#include "platform/os/text.h"
#include "testbank/clock.h"

namespace zentor::testbank {
namespace {

// The sign-on is read by its length, because its PIN blocks can hold CR and LF.
constexpr size_t kSignonSize = 75;
// The block of a new PIN follows directly, at 20.
constexpr size_t kPinOffset = 12;
constexpr size_t kPinSize = 8;
// Where the user and the transmission's time stand in a sign-on record.
constexpr size_t kUserOffset = 2;
// The time fills 61 to 72, and the CR LF after it completes the 75 bytes.
constexpr size_t kTimeOffset = 61;
constexpr size_t kTimeSize = 12;

constexpr std::string_view kCardType = "03";
constexpr std::string_view kMerchantName = "City Power";
constexpr std::string_view kMerchantNumber = "MER00000042";
constexpr int kFirstCheckNumber = 5001;

// Sent as the last two digits of a payment's reply, "00" when nothing is wrong.
enum class PaymentError { kNone = 0, kInvalidAmount = 2, kUnknownPayment = 32, kUnknownAccount = 34 };

// Without the CR LF. The other records may be longer than this.
const std::map<std::string_view, size_t> kExactSizes = {{"DR", 40}, {"FT", 83}, {"PH", 16},  {"PS", 19},
                                                        {"CS", 59}, {"PR", 59}, {"CR", 187}, {"PI", 39}};
// For a mail this is the 122 characters that MailReply keeps and at least one of text.
const std::map<std::string_view, size_t> kLeastSizes = {{"EC", 187}, {"EM", 123}};

// Twelve digits of local time from the bank's clock, which may be held: "250303141500" for a
// quarter past two on 3 March 2025.
std::string Now() {
  return fmt::format("{:%y%m%d%H%M%S}", fmt::localtime(BankNow()));
}

std::string Today() {
  return Now().substr(0, 6);
}

std::string Field(std::string_view record, size_t offset, size_t width) {
  return std::string(TrimString(Slice(record, offset, width)));
}

// By bytes, where fmt would count characters.
std::string Padded(std::string text, size_t width) {
  // Cuts a longer text too, so that the fields after it stay at their offsets.
  text.resize(width, ' ');
  return text;
}

// A client writes texts in Windows-1252, a character to a byte, or else in UTF-8, which the bank keeps them
// in. Of the first, only Latin-1's letters come up here.
std::string AsUtf8(std::string_view text) {
  constexpr uint8_t kFirstNonAscii = 0x80;
  bool is_utf8 = true;
  for (std::string_view rest = text; is_utf8 && !rest.empty();) {
    // A size of 0 means that no UTF-8 character starts here. One such place has the whole text
    // read as Latin-1.
    const size_t size = static_cast<uint8_t>(rest.front()) < kFirstNonAscii ? 1 : Utf8CharacterSize(rest);
    is_utf8 = size != 0;
    rest.remove_prefix(std::max<size_t>(size, 1));
  }
  if (is_utf8) return std::string(text);
  std::string utf8;
  for (const char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < kFirstNonAscii) {
      utf8 += c;
    } else {
      // The top two bits go into the first byte and the other six into the second: E9 becomes C3
      // A9.
      utf8 += static_cast<char>(0xC0 | byte >> 6);
      utf8 += static_cast<char>(kFirstNonAscii | (byte & 0x3F));
    }
  }
  return utf8;
}

// A field that is blank or no number counts as 0.
int64_t NumberAt(std::string_view record, size_t offset, size_t width) {
  return ParseNumber(Field(record, offset, width)).value_or(0);
}

// A sign and nine digits, ten characters in all: 1234 is "+000001234".
std::string SignedAmount(int64_t cents) {
  return fmt::format("{:+010}", cents);
}

std::string NineDigits(std::string_view user) {
  std::string digits(user);
  std::erase_if(digits, [](char c) { return !IsDigit(c); });
  // Fills up with zeros on the left and keeps no more than the first nine digits: "12-345" becomes
  // "000012345".
  return fmt::format("{:0>9.9}", digits);
}

// Triple DES under three equal keys is single DES, which OpenSSL no longer offers by default.
std::string PinBlock(std::string_view user_digits, std::string_view pin) {
  std::array<uint8_t, 3 * kPinSize> key{};
  for (size_t i = 0; i < key.size(); ++i) {
    // Each digit's byte has its bits in reverse order: '1', which is 0x31, becomes 0x8C. The first
    // eight digits are used three times over, so `user_digits` needs at least eight characters.
    for (int bit = 0; bit < 8; ++bit) key[i] |= (user_digits[i % kPinSize] >> bit & 1) << (7 - bit);
  }
  std::array<uint8_t, kPinSize> block{};
  // A shorter PIN is filled up with zero bytes, and a longer one is cut to eight.
  std::ranges::copy(pin.substr(0, kPinSize), block.begin());

  const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> cipher(EVP_CIPHER_CTX_new(),
                                                                               &EVP_CIPHER_CTX_free);
  int size = 0;
  EVP_EncryptInit_ex(cipher.get(), EVP_des_ede3_ecb(), nullptr, key.data(), nullptr);
  // Encrypts in place. A full block comes out at once, and finishing the cipher would add a block
  // of padding.
  EVP_EncryptUpdate(cipher.get(), block.data(), &size, block.data(), kPinSize);
  return std::string(AsText(block));
}

bool HasRightSize(std::string_view record) {
  const std::string_view type = record.substr(0, 2);
  if (kExactSizes.contains(type)) return record.size() == kExactSizes.at(type);
  // A type in neither table has no right size, which makes SplitRecords refuse the whole request.
  return kLeastSizes.contains(type) && record.size() >= kLeastSizes.at(type);
}

bool IsPayment(std::string_view record) {
  return record.starts_with("PR") || record.starts_with("CR") || record.starts_with("EC");
}

// Nothing unless every record has its size, and every payment lies in a block whose trailer counts it.
std::optional<std::vector<std::string_view>> SplitRecords(std::string_view rest) {
  std::vector<std::string_view> records;
  // Holds a count only between a block's header and its trailer.
  std::optional<int> payments_in_block;
  while (!rest.empty()) {
    const std::string_view record = rest.substr(0, rest.find("\r\n"));
    // Without a CR LF the record is all of the rest, so a last record that is not closed is
    // refused.
    if (record.size() == rest.size() || !HasRightSize(record)) return std::nullopt;
    // Inside a block only payments and the trailer may stand, and outside it neither may. A header
    // within an open block is refused too.
    if (payments_in_block.has_value() != (IsPayment(record) || record.starts_with("PS"))) return std::nullopt;

    if (record.starts_with("PH")) payments_in_block = 0;
    if (IsPayment(record)) ++*payments_in_block;
    // Closes the block and compares its count in one step.
    if (record.starts_with("PS") && std::exchange(payments_in_block, {}) != NumberAt(record, 16, 3)) {
      return std::nullopt;
    }
    records.push_back(record);
    rest.remove_prefix(record.size() + 2);
  }
  // A block that has no trailer.
  if (payments_in_block) return std::nullopt;
  return records;
}

std::string SignonReply(std::string_view signon, char status) {
  // The user's ten characters start at offset 2, where WithFault writes another user's. The
  // client's own time is sent back ahead of the bank's.
  return fmt::format("LR{}{}{}{}{:10}\r\n", signon.substr(2, 10), status, signon.substr(61, 12), Now(), "");
}

// The fixed part of a mail serves for its answer too.
std::string MailReply(std::string_view record) {
  const size_t fixed_size = record.starts_with("EMPI") ? 299 : 122;
  const std::string_view rest = Slice(record, fixed_size);
  // The subject is the text up to its first CR, and the answer is put together in the same form,
  // with a lone CR after the subject.
  return fmt::format("{}Re: {}\rThank you for your message.\r\n", record.substr(0, fixed_size),
                     Cut(rest.substr(0, rest.find('\r')), 55));
}

constexpr size_t kLongestAltered = 1024;

bool IsAlteration(std::string_view type, size_t offset, std::string_view text) {
  // Starts after the type, so an alteration never turns a record into one of another kind.
  return type.size() == 2 && offset >= type.size() && offset + text.size() <= kLongestAltered;
}

std::string MerchantRecord(std::string_view payment_id) {
  return fmt::format("MAA{}{}2{:<32}{:<32}{:<32}{:<20}ME{:<11}2075550142{:22}\r\n", payment_id,
                     kMerchantNumber, kMerchantName, "PO Box 42", "", "Augusta", "04330", "");
}

}  // namespace

// Negative on a card that is owed for, since purchases are booked below zero.
int64_t RpxBank::Account::Balance() const {
  int64_t cents = 0;
  for (const Line& entry : entries) cents += entry.cents;
  return cents;
}

RpxBank::RpxBank(std::string_view user, std::string_view pin, PaymentLog on_payment, TransferLog on_transfer,
                 EntryLog on_entry)
    : m_on_payment(std::move(on_payment)),
      m_on_transfer(std::move(on_transfer)),
      m_on_entry(std::move(on_entry)) {
  // No user is there yet to clash with, so this one is taken. The log must be in place by now,
  // because adding a user books entries.
  std::ignore = AddUser(user, pin);
}

bool RpxBank::AddUser(std::string_view user, std::string_view pin) {
  constexpr size_t kMostUsers = 9;  // The user's number is one digit of the account numbers.
  const std::string id = NineDigits(user);
  // Users are told apart by their nine digits alone, so two spellings of the same digits are one
  // user.
  if (m_users.size() == kMostUsers || std::ranges::find(m_users, id, &User::id) != m_users.end())
    return false;
  const size_t number = m_users.size() + 1;
  User& added =
      m_users.emplace_back(User{.id = id,
                                .pin_block = PinBlock(id, pin),
                                .accounts = {{"01", AccountNumber(number, 1), {}},
                                             {"02", AccountNumber(number, 2), {}},
                                             {std::string(kCardType), AccountNumber(number, 3), {}}}});
  // The opening entries go through Book so that they are logged as well. They leave 248,766 cents
  // in the first account, 500,000 in the second and -1,234 on the card.
  Book(added.accounts[0], {'0', "250303", 250'000, "Payroll"});
  Book(added.accounts[0], {'0', "250304", -1234, "Quay Street Cafe"});
  Book(added.accounts[1], {'0', "250301", 500'000, "Deposit"});
  Book(added.accounts[2], {'0', "250305", -1234, "Harbor Books"});
  return true;
}

void RpxBank::Book(Account& account, Line line) {
  // Logged before it is added: the size plus one is then the new entry's number, and the line has
  // not yet been moved from.
  m_on_entry({.account = account.number,
              .sequence = account.entries.size() + 1,
              .date = line.date,
              .cents = line.cents,
              .name = line.name});
  account.entries.push_back(std::move(line));
}

std::string RpxBank::WithoutPins(std::string_view request) {
  std::string masked(request);
  // Covers the old block and the new one, bytes 12 to 27, without changing the length. A request
  // too short for a sign-on is left as it is.
  if (masked.size() >= kSignonSize) masked.replace(kPinOffset, 2 * kPinSize, 2 * kPinSize, 'X');
  return masked;
}

std::string RpxBank::AccountNumber(size_t user, int account) {
  // The first account of the first user is "70010001", and the card of the second "70020003".
  return fmt::format("700{}000{}", user, account);
}

RpxBank::Account* RpxBank::FindAccount(std::string_view number) {
  // Looks only among the accounts of the user who signed on, so another user's number is not
  // found.
  const auto found = std::ranges::find(m_user->accounts, number, &Account::number);
  return found != m_user->accounts.end() ? &*found : nullptr;
}

std::optional<std::string> RpxBank::Answer(std::string_view request) {
  const std::string_view signon = request.substr(0, kSignonSize);
  if (signon.size() < kSignonSize || !signon.starts_with("SO") || !signon.ends_with("\r\n")) {
    return std::nullopt;
  }
  // Comes before the check of the user, so a malformed request gets nothing, whatever its PIN, and
  // has no effect at all.
  const std::optional<std::vector<std::string_view>> records = SplitRecords(request.substr(kSignonSize));
  if (!records) return std::nullopt;

  const auto user = std::ranges::find(m_users, signon.substr(2, 9), &User::id);
  // What is compared is the encrypted block, so the bank keeps no PIN in the clear here. A wrong
  // one still gets a reply, with status 'I' and no records.
  if (user == m_users.end() || signon.substr(kPinOffset, kPinSize) != user->pin_block) {
    return SignonReply(signon, 'I');
  }
  // The handlers of the records find accounts, payments and transfers through this, so it must be
  // set before any of them runs.
  m_user = &*user;
  const std::string_view new_pin = signon.substr(kPinOffset + kPinSize, kPinSize);
  // A blank block leaves the PIN as it is. Any other becomes the one that the next sign-on must
  // give.
  if (!TrimString(new_pin).empty()) m_user->pin_block = new_pin;

  // A hub tells a user's transmissions apart by their time: one sent under a time that it has seen is taken
  // for that transmission again, whatever it holds, and gets its first answer.
  const std::string transmission = fmt::format("{}{}", signon.substr(kUserOffset, kPinOffset - kUserOffset),
                                               signon.substr(kTimeOffset, kTimeSize));
  const auto [answer, is_new] = m_answers.try_emplace(transmission, SignonReply(signon, 'A'));
  // For a time seen before, try_emplace leaves the kept answer alone, and skipping the records
  // keeps their money from moving twice.
  if (is_new) {
    for (const std::string_view record : *records) answer->second += AnswerRecord(record);
    // Merchant records follow the answers to all the records, and are handed out once.
    answer->second += std::exchange(m_merchant_news, {});
  }
  // The kept answer is passed by value, so a client that repeats the transmission can get it
  // undamaged. The fault works first, the alterations then see its result, and the reorderings
  // come last.
  return WithReordering(WithReplyAlterations(WithFault(answer->second)));
}

bool RpxBank::SetFault(std::string_view name) {
  constexpr size_t kForgottenDetails = 4;
  if (name == "late-history") {
    // Not one of the faults below: it shifts the numbers of statement lines, so that an account's
    // first is 5. It can be in force along with one of them, and Calm leaves it.
    m_forgotten_details = kForgottenDetails;
    return true;
  }
  static constexpr std::pair<std::string_view, Fault> kFaults[] = {
      {"drop-tr", Fault::kDropPaymentReply},
      {"renumber-tr", Fault::kRenumberPaymentReply},
      {"drop-fr", Fault::kDropTransferReply},
      {"drop-sd", Fault::kDropStatementDetail},
      {"drop-statement", Fault::kDropStatement},
      {"other-user", Fault::kOtherUser},
      {"other-user-tr", Fault::kOtherUserForPayment},
      {"twice-tr", Fault::kSecondPaymentReply},
      {"failed-sr", Fault::kFailedBlock},
      {"twice-fr", Fault::kSecondTransferReply},
      {"twin-sd", Fault::kTwinStatementDetail},
  };
  const auto* known = std::ranges::find(kFaults, name, &std::pair<std::string_view, Fault>::first);
  // An unknown name also clears the fault in force.
  m_fault = known != std::end(kFaults) ? known->second : Fault::kNone;
  return m_fault != Fault::kNone;
}

// A fault that finds no record to work on stays set for a later answer.
std::string RpxBank::WithFault(std::string answer) {
  if (m_fault == Fault::kNone) return answer;
  if (m_fault == Fault::kDropStatement) return WithoutFirstStatement(std::move(answer));
  if (m_fault == Fault::kOtherUser ||
      (m_fault == Fault::kOtherUserForPayment && answer.find("\r\nTR") != std::string::npos)) {
    m_fault = Fault::kNone;
    // Ten characters for ten, in the sign-on's reply at the front, so everything after them stays
    // in place.
    return answer.replace(2, 10, "1111111118");
  }
  if (m_fault == Fault::kSecondPaymentReply || m_fault == Fault::kFailedBlock) {
    return WithPaymentFault(std::move(answer));
  }
  if (m_fault == Fault::kSecondTransferReply) return WithTransferFault(std::move(answer));
  if (m_fault == Fault::kTwinStatementDetail) return WithTwinDetail(std::move(answer));
  // A statement detail is dropped only where another follows, so that the numbers jump; and never the first
  // of an account's history, whose loss a client that asks from the start cannot tell from a history that
  // starts later.
  const bool in_statement = m_fault == Fault::kDropStatementDetail;
  const std::string start = m_fault == Fault::kDropTransferReply ? "\r\nFR"
                            : in_statement                       ? "\r\nSD"
                                                                 : "\r\nTR";
  // The number is compared as it is written: "00001", or "00005" under late-history.
  const std::string first_of_history = fmt::format("{:05}", m_forgotten_details + 1);
  size_t record = answer.find(start);
  // With details 1, 2 and 3, the first is passed over and the second has another after it, so the
  // second goes and the client sees 1 and then 3.
  while (in_statement && record != std::string::npos &&
         (answer.compare(answer.find("\r\n", record + 2), start.size(), start) != 0 ||
          answer.compare(record + start.size(), first_of_history.size(), first_of_history) == 0)) {
    record = answer.find(start, record + 2);
  }
  if (record == std::string::npos) return answer;

  const size_t end = answer.find("\r\n", record + 2);
  // Reads the fault and clears it together, now that a record has been found.
  if (std::exchange(m_fault, Fault::kNone) == Fault::kRenumberPaymentReply) {
    // Overwrites the payment's id, which comes right after "TR".
    return answer.replace(record + start.size(), 5, "99999");
  }
  // Starts after the CR LF of the record before and takes this one's own along, so the records
  // around it still join up.
  return answer.erase(record + 2, end - record);
}

std::string RpxBank::WithPaymentFault(std::string answer) {
  const size_t reply = answer.find("\r\nTR");
  if (reply == std::string::npos) return answer;
  const size_t end = answer.find("\r\n", reply + 2) + 2;
  if (std::exchange(m_fault, Fault::kNone) == Fault::kFailedBlock) {
    // SplitRecords lets payments stand only in blocks, so a block's reply follows the payment's.
    const size_t summary = answer.find("\r\nSR", reply);
    return answer.replace(answer.find("\r\n", summary + 2) - 1, 1, "F");
  }
  // The same payment refused for its amount, and counted in its block.
  std::string refusal = answer.substr(reply + 2, end - reply - 2);
  // Offset 11 is the action, after the type, five characters of id and four of check number.
  refusal.replace(11, 1, "E");
  // The error's two digits stand just before the CR LF.
  refusal.replace(refusal.size() - 4, 2, "02");
  const size_t summary = answer.find("\r\nSR", reply);
  const size_t count = summary + 2 + 16;
  // Raises the first of the block's two counts and leaves the second: 001 and 001 become 002 and
  // 001. The width is the same and the block's reply comes later, so `end` still holds for the
  // insertion.
  answer.replace(count, 3, fmt::format("{:03}", NumberAt(answer, count, 3) + 1));
  return answer.insert(end, refusal);
}

// Another transaction under the number of the first detail, after it.
std::string RpxBank::WithTwinDetail(std::string answer) {
  const size_t detail = answer.find("\r\nSD");
  if (detail == std::string::npos) return answer;
  m_fault = Fault::kNone;
  const size_t end = answer.find("\r\n", detail + 2) + 2;
  std::string twin = answer.substr(detail + 2, end - detail - 2);
  // The amount stands at 29: type 2, number 5, kind 1, two dates of 6, one letter for debit or
  // credit, and a field of 8 before it. The twin is for 9999 cents.
  twin.replace(29, 8, "00009999");
  return answer.insert(end, twin);
}

// The same transfer refused, as the bank refuses one that it cannot make.
std::string RpxBank::WithTransferFault(std::string answer) {
  const size_t reply = answer.find("\r\nFR");
  if (reply == std::string::npos) return answer;
  m_fault = Fault::kNone;
  const size_t end = answer.find("\r\n", reply + 2) + 2;
  std::string refusal = answer.substr(reply + 2, end - reply - 2);
  // Offsets 40 and 83 hold the two balances and 109 the status, as Transfer writes them. A refused
  // transfer has zeros in both.
  refusal.replace(40, 10, SignedAmount(0));
  refusal.replace(83, 10, SignedAmount(0));
  refusal.replace(109, 1, "E");
  return answer.insert(end, refusal);
}

std::string RpxBank::WithoutFirstStatement(std::string answer) {
  const size_t header = answer.find("\r\nSH");
  const size_t trailer = answer.find("\r\nST", header);
  // Works only when another statement follows, so that the answer still has one.
  if (header == std::string::npos || trailer == std::string::npos ||
      answer.find("\r\nSH", trailer) == std::string::npos) {
    return answer;
  }
  m_fault = Fault::kNone;
  // Takes everything from the statement's header to the CR LF of its trailer.
  return answer.erase(header + 2, answer.find("\r\n", trailer + 2) - header);
}

void RpxBank::Calm() {
  m_fault = Fault::kNone;
  m_alterations.clear();
  m_reply_alterations.clear();
  m_reorderings.clear();
}

bool RpxBank::Alter(std::string_view type, size_t offset, std::string_view text) {
  if (!IsAlteration(type, offset, text)) return false;
  // Waits for a record of the request that it fits; AnswerRecord then changes that before handling
  // it, so the bank acts on the altered record.
  m_alterations.push_back({std::string(type), offset, std::string(text)});
  return true;
}

bool RpxBank::AlterReply(std::string_view type, size_t offset, std::string_view text) {
  if (!IsAlteration(type, offset, text)) return false;
  // Changes only what is sent, after the bank has acted.
  m_reply_alterations.push_back({std::string(type), offset, std::string(text)});
  return true;
}

bool RpxBank::SwapReply(std::string_view type) {
  if (type.size() != 2) return false;
  // Without a text to insert, it means a swap with the record that follows.
  m_reorderings.push_back({std::string(type), std::nullopt});
  return true;
}

bool RpxBank::InsertReply(std::string_view type, std::string_view record) {
  // A line break inside would split the record in two for whatever reads the answer line by line.
  if (type.size() != 2 || record.find_first_of("\r\n") != std::string_view::npos) return false;
  m_reorderings.push_back({std::string(type), std::string(record) + "\r\n"});
  return true;
}

// As WithReplyAlterations, record by record.
std::string RpxBank::WithReordering(std::string answer) {
  // Those that have done their work are removed and the others wait. Each sees the answer as the
  // ones before it left it.
  std::erase_if(m_reorderings, [&answer](const Reordering& reordering) {
    for (size_t start = 0; start < answer.size();) {
      const size_t end = std::min(answer.find("\r\n", start), answer.size()) + 2;
      const size_t next_end = std::min(answer.find("\r\n", end), answer.size()) + 2;
      if (answer.compare(start, reordering.type.size(), reordering.type) != 0) {
        start = end;
      } else if (reordering.inserted) {
        answer.insert(start, *reordering.inserted);
        return true;
      } else if (end < answer.size()) {
        const std::string record = answer.substr(start, end - start);
        // The copy goes in behind the next record before the original is erased, since erasing
        // first would make `next_end` wrong.
        answer.insert(next_end, record);
        answer.erase(start, end - start);
        return true;
      } else {
        // The last record has none to change places with, so the swap waits for another answer.
        return false;
      }
    }
    return false;
  });
  return answer;
}

// The answer's records each end with CR LF, and none holds a CR LF of its own.
std::string RpxBank::WithReplyAlterations(std::string answer) {
  std::erase_if(m_reply_alterations, [&answer](const Alteration& alteration) {
    for (size_t start = 0; start < answer.size();) {
      const size_t end = std::min(answer.find("\r\n", start), answer.size());
      const bool fits = answer.compare(start, alteration.type.size(), alteration.type) == 0 &&
                        start + alteration.offset + alteration.text.size() <= end;
      // A record that holds the text already is passed over, and the search goes on to the next of
      // its type.
      if (fits && answer.compare(start + alteration.offset, alteration.text.size(), alteration.text) != 0) {
        answer.replace(start + alteration.offset, alteration.text.size(), alteration.text);
        return true;
      }
      start = end + 2;
    }
    return false;
  });
  return answer;
}

std::string RpxBank::AnswerRecord(std::string_view asked) {
  std::string record(asked);
  const auto alteration = std::ranges::find_if(m_alterations, [&](const Alteration& candidate) {
    // One that holds the text already is not the one meant.
    return record.starts_with(candidate.type) && candidate.offset + candidate.text.size() <= record.size() &&
           record.compare(candidate.offset, candidate.text.size(), candidate.text) != 0;
  });
  if (alteration != m_alterations.end()) {
    record.replace(alteration->offset, alteration->text.size(), alteration->text);
    // Used up by one record. A record takes at most one alteration, the earliest ordered that fits
    // it.
    m_alterations.erase(alteration);
  }

  if (IsPayment(record)) return Pay(record);
  if (record.starts_with("DR")) return Statement(record);
  if (record.starts_with("FT")) return Transfer(record);
  if (record.starts_with("PI")) return Inquiry(record);
  if (record.starts_with("EM")) return MailReply(record);
  if (record.starts_with("CS")) return fmt::format("CN{}C{:20}\r\n", record.substr(2, 37), "");
  // The trailer's count is sent twice, as the end of the copied part and again after it: a block
  // of two ends in "002002A".
  if (record.starts_with("PS")) return fmt::format("SR{}{}A\r\n", record.substr(2, 17), record.substr(16, 3));
  // Only a block's header is left, since SplitRecords has refused every type not handled above.
  // Its account holds for the payments up to the next header.
  m_block_account = Field(record, 2, 14);
  return fmt::format("HR{}\r\n", record.substr(2));
}

std::string RpxBank::Statement(std::string_view record) {
  const Account* account = FindAccount(Field(record, 13, 22));
  const std::string header = fmt::format("SH{}", record.substr(2, 33));
  // An unknown account gets the header alone, with no details and no trailer.
  if (account == nullptr) return header + "F\r\n";

  std::string details;
  // The client names the last number it has. After 1 comes index 1, whose number is 2; under
  // late-history, after 5 comes index 1 again, now with the number 6. The comparison keeps the
  // unsigned subtraction from wrapping below 0.
  const auto asked_after = static_cast<size_t>(NumberAt(record, 35, 5));
  for (size_t index = asked_after > m_forgotten_details ? asked_after - m_forgotten_details : 0;
       index < account->entries.size(); ++index) {
    const Line& entry = account->entries[index];
    details += fmt::format("SD{:05}{}{}{}{}{:08}{:08}{}{:71}\r\n", index + 1 + m_forgotten_details,
                           entry.type, entry.date, entry.date, entry.cents < 0 ? 'D' : 'C', 0,
                           std::abs(entry.cents), Padded(entry.name, 32), "");
  }
  // With nothing new the status is 'N', but the trailer with the balance is sent all the same.
  return fmt::format("{}{}\r\n{}{}", header, details.empty() ? 'N' : 'A', details, Trailer(*account));
}

// A card's balance is what is owed, and its trailer goes on with the cycle that closes today: its purchases
// and its payments and credits are those of the whole statement, and all that is owed is due.
std::string RpxBank::Trailer(const Account& account) const {
  const bool card = account.type == kCardType;
  // A new user's card has entries of -1234 in all, so its balance is sent as +1234.
  const int64_t balance = card ? -account.Balance() : account.Balance();
  std::string trailer = fmt::format("ST{:<22}{}{}{}{}", account.number, SignedAmount(balance),
                                    SignedAmount(balance), Today(), account.type);
  if (!card) return trailer + "\r\n";
  int64_t purchases = 0;
  int64_t credits = 0;
  // The conditional picks the sum that is added to. Both grow by positive amounts.
  for (const Line& line : account.entries) (line.cents < 0 ? purchases : credits) += std::abs(line.cents);
  constexpr std::string_view kNoDay = "000000";
  constexpr int kNoRate = 0;
  // Nothing is due on a card that is overpaid, hence the limit at 0, while the balance at the end
  // keeps its sign.
  return trailer + fmt::format("{}{:2}{}{}{}{:20}{}{:22}{:05}{:05}{:05}{:117}{}{:40}{}{:50}{}{}{}\r\n",
                               Today(), "", kNoDay, SignedAmount(std::max<int64_t>(balance, 0)), kNoDay, "",
                               SignedAmount(0), "", kNoRate, kNoRate, kNoRate, "", SignedAmount(purchases),
                               "", SignedAmount(0), "", SignedAmount(credits), SignedAmount(0),
                               SignedAmount(balance));
}

std::string RpxBank::Transfer(std::string_view record) {
  const std::string id = Field(record, 2, 5);
  // A transfer already made gets its first reply again, even in a new transmission, and moves no
  // money.
  if (const auto made = m_user->transfer_replies.find(id); made != m_user->transfer_replies.end()) {
    return made->second;
  }
  Account* from = FindAccount(Field(record, 18, 22));
  Account* to = FindAccount(Field(record, 51, 22));
  const int64_t cents = NumberAt(record, 73, 10);
  // The whole balance may be moved, but not a cent more.
  const bool done = from != nullptr && to != nullptr && cents <= from->Balance();
  if (done) {
    Book(*from, {'6', Today(), -cents, "Transfer"});
    Book(*to, {'6', Today(), cents, "Transfer"});
    m_on_transfer({.id = id, .from = from->number, .to = to->number, .cents = cents});
  }
  // Built after the booking, so it gives the new balances: 8,766 cents from a new user's first
  // account to the second leave 240,000 and 508,766.
  std::string reply =
      fmt::format("FR{}{}{}{}{}{}{}\r\n", record.substr(2, 38), SignedAmount(done ? from->Balance() : 0),
                  record.substr(40, 33), SignedAmount(done ? to->Balance() : 0), Today(),
                  record.substr(73, 10), done ? 'I' : 'E');
  // A refusal is not kept, so the same id can be tried again.
  if (done) m_user->transfer_replies.emplace(id, reply);
  return reply;
}

std::string RpxBank::Pay(std::string_view record) {
  // A PR record names its payee by a number of 11 characters, the other two by a name of 32 in the
  // same place.
  const bool by_number = record.starts_with("PR");
  Payment payment{.id = Field(record, 2, 5),
                  .account = m_block_account,
                  .payee = by_number ? Field(record, 26, 11) : AsUtf8(Field(record, 26, 32)),
                  .cents = NumberAt(record, 18, 8),
                  .due = Field(record, 12, 6)};
  // 'A' makes a payment, 'D' cancels one, and anything else changes one. The size check has made
  // sure that the record reaches this far.
  const char action = record[11];
  // Only a new payment can be a repeat; changes and cancellations are carried out each time.
  if (const auto made = m_user->payment_replies.find(payment.id);
      action == 'A' && made != m_user->payment_replies.end()) {
    return made->second;
  }
  Account* account = FindAccount(payment.account);
  std::map<std::string, Payment, std::less<>>& payments = m_user->payments;
  const auto known = payments.find(payment.id);

  PaymentError error = PaymentError::kNone;
  if (account == nullptr) {
    error = PaymentError::kUnknownAccount;
  } else if (action != 'A' && known == payments.end()) {
    error = PaymentError::kUnknownPayment;
  } else if (action != 'A') {
    // The stored payment is replaced whole by the new record, so its check number has to be
    // carried over first.
    payment.check_number = known->second.check_number;
    payment.cancelled = action == 'D';
    known->second = payment;
    m_on_payment(payment);
  } else if (payment.cents > account->Balance()) {
    error = PaymentError::kInvalidAmount;
  } else {
    // Counted for the whole bank, so no two payments share a check number, even between users.
    payment.check_number = kFirstCheckNumber + m_payments_made++;
    payments[payment.id] = payment;
    Book(*account, {'1', Today(), -payment.cents, payment.payee});
    m_on_payment(payment);
    // The record is held back until Answer has dealt with all the others.
    if (payment.payee == kMerchantName) m_merchant_news += MerchantRecord(payment.id);
  }
  std::string reply = fmt::format("TR{}{:04}{}{}{:02}\r\n", payment.id, payment.check_number,
                                  error == PaymentError::kNone ? action : 'E', record.substr(12, 14),
                                  static_cast<int>(error));
  // Only a payment that was made is kept, so a refused one may be sent again under its id.
  if (action == 'A' && error == PaymentError::kNone) m_user->payment_replies.emplace(payment.id, reply);
  return reply;
}

std::string RpxBank::Inquiry(std::string_view record) {
  const auto known = m_user->payments.find(record.substr(16, 5));
  // The unknown case is tested first, because `known` points to no payment then.
  const char status = known == m_user->payments.end() ? 'U' : known->second.cancelled ? 'D' : 'P';
  return fmt::format("IR{}{}{}{}{}{}\r\n", record.substr(2, 23), Now(), status, record.substr(25, 6), Today(),
                     record.substr(31, 8));
}

}  // namespace zentor::testbank
