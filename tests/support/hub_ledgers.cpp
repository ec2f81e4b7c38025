/*
 * Compares what a folder's `payment list`, `transfer list` and `transaction list` print with what
 * the bank's hub holds, and returns each difference as a line of text, so an empty result means
 * agreement. Both sides are first reduced to the same tuples: account references become the bank's
 * numbers, amounts become cents, and the folder's states become the hub's words. TakeOut then
 * matches the tuples one for one, so a duplicate on either side shows up as a difference. How far
 * the folder may lag behind the hub depends on `settled`; an entry that it lists as made and the
 * hub lacks is reported regardless. The remaining functions build a billing debit and read such
 * debits, or instruction ids, back out.
 */
#include "tests/support/hub_ledgers.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "platform/os/text.h"

namespace zentor::hub {
namespace {

// As the third column of `account list` has it; it decides the sign in CompareTransactions.
constexpr std::string_view kCardType = "credit-card";

// The views that Split gives are copied into strings, so the fields may outlive `line`.
std::vector<std::string> Fields(const std::string& line) {
  const std::vector<std::string_view> fields = Split(line, '\t');
  return {fields.begin(), fields.end()};
}

// A column of a row, or nothing where the row is shorter.
std::string At(const std::vector<std::string>& row, size_t index) {
  return index < row.size() ? row[index] : std::string();
}

// An amount as both programs write it, to the cent, in cents.
int64_t Cents(std::string_view amount) {
  const bool negative = amount.starts_with('-');
  std::string digits(amount);
  // Dropping the point makes "-12.34" into 1234 and then -1234. This relies on two decimals being
  // written: a bare "12" would count as 12 cents. Text without digits counts as 0.
  std::erase_if(digits, [](char c) { return !IsDigit(c); });
  const int64_t cents = digits.empty() ? 0 : std::stoll(digits);
  return negative ? -cents : cents;
}

// What is left of `held` once every one of `listed` is taken out of it; `extra` gets those of `listed` that
// `held` does not hold.
template <typename T>
std::vector<T> TakeOut(std::vector<T> held, const std::vector<T>& listed, std::vector<T>& extra) {
  // Each listed entry takes out one equal entry at most. With A held twice, listing A once leaves
  // one A, and listing it three times puts one A in `extra`.
  for (const T& one : listed) {
    const auto found = std::ranges::find(held, one);
    if (found == held.end()) {
      extra.push_back(one);
    } else {
      held.erase(found);
    }
  }
  return held;
}

// An instruction by its account, its payee or the account that it goes to, its amount and whether it was
// made or cancelled.
using Instruction = std::tuple<std::string, std::string, int64_t, std::string>;

std::string Describe(std::string_view kind, const Instruction& instruction) {
  const auto& [from, to, cents, state] = instruction;
  return fmt::format("{} from {} to {} of {} cents, {}", kind, from, to, cents, state);
}

// `unknown` is the number of rows whose outcome the folder does not claim to know. Until the
// folder is settled, each of them may stand for one entry of the hub's that is missing from
// `known`.
void Compare(std::string_view kind, const std::vector<Instruction>& held,
             const std::vector<Instruction>& known, size_t unknown, bool settled,
             std::vector<std::string>& disagreements) {
  std::vector<Instruction> extra;
  const std::vector<Instruction> missing = TakeOut(held, known, extra);
  for (const Instruction& one : extra) {
    disagreements.push_back(Describe(kind, one) + ": listed so, which the hub does not hold");
  }
  // With three held and one known, two are missing: two unknown rows account for them, but one
  // does not. Then all the missing are reported, since nothing tells which of them the unknown row
  // stands for.
  if (missing.size() > unknown || (settled && !missing.empty())) {
    for (const Instruction& one : missing) {
      disagreements.push_back(Describe(kind, one) + ": held by the hub, which the folder does not list so");
    }
  }
  if (settled && unknown > 0) {
    disagreements.push_back(
        fmt::format("{} {}s listed as unknown after a run that succeeded", unknown, kind));
  }
}

std::string NumberOf(const AccountNumbers& accounts, const std::string& reference) {
  const auto found = accounts.find(reference);
  // A transfer may go to an account outside the map. The text put in place of its number keeps the
  // reference readable in the disagreement.
  return found != accounts.end() ? found->second : "account " + reference;
}

// The map is keyed by the folder's reference, so finding a number means going through its values.
bool IsOneOf(const AccountNumbers& accounts, const std::string& number) {
  return std::ranges::any_of(accounts, [&number](const auto& account) { return account.second == number; });
}

// Whether the folder sent the instruction of the hub's line.
bool IsSent(const std::vector<std::string>& fields, const std::set<std::string>* sent) {
  // Without a set, each line of the hub's counts as sent. The id is the line's first column.
  return sent == nullptr || sent->contains(At(fields, 0));
}

void ComparePayments(const TestBankProcess& bank, const ZentorClient& folder, const AccountNumbers& accounts,
                     bool settled, const std::set<std::string>* sent,
                     std::vector<std::string>& disagreements) {
  std::vector<Instruction> held;
  for (const std::string& line : bank.Payments()) {
    const std::vector<std::string> fields = Fields(line);
    // `sent` narrows the hub's side alone. A payment that the folder lists as made, but whose id
    // is not in the set, therefore finds no match and is reported.
    if (!IsOneOf(accounts, At(fields, 1)) || !IsSent(fields, sent)) continue;
    held.emplace_back(At(fields, 1), At(fields, 2), Cents(At(fields, 3)), At(fields, 5));
  }
  std::vector<Instruction> known;
  size_t unknown = 0;
  for (const std::vector<std::string>& row : folder.Run({"payment", "list"}).Rows()) {
    // Billing debits are left out here; BillingDebitsListed reads those.
    if (!accounts.contains(At(row, 1)) || At(row, 2) == kDebitPayee) continue;
    const std::string state = At(row, 5);
    // A payment that the hub refused is in none of its lists.
    if (state == "failed") continue;
    const bool made = state == "accepted" || state == "processed";
    // Any state other than accepted, processed, cancelled or failed counts as unknown.
    if (!made && state != "cancelled") {
      ++unknown;
      continue;
    }
    // The hub's word for a made payment is "paid", so accepted and processed both become that,
    // while "cancelled" is compared as it stands.
    known.emplace_back(NumberOf(accounts, At(row, 1)), At(row, 2), Cents(At(row, 3)), made ? "paid" : state);
  }
  Compare("payment", held, known, unknown, settled, disagreements);
}

void CompareTransfers(const TestBankProcess& bank, const ZentorClient& folder, const AccountNumbers& accounts,
                      bool settled, const std::set<std::string>* sent,
                      std::vector<std::string>& disagreements) {
  std::vector<Instruction> held;
  for (const std::string& line : bank.Transfers()) {
    const std::vector<std::string> fields = Fields(line);
    if (!IsOneOf(accounts, At(fields, 1)) || !IsSent(fields, sent)) continue;
    held.emplace_back(At(fields, 1), At(fields, 2), Cents(At(fields, 3)), At(fields, 4));
  }
  std::vector<Instruction> known;
  size_t unknown = 0;
  for (const std::vector<std::string>& row : folder.Run({"transfer", "list"}).Rows()) {
    if (!accounts.contains(At(row, 1))) continue;
    const std::string state = At(row, 5);
    if (state == "failed") continue;
    // Unlike for payments, one state alone counts as made here; the rest, apart from failed, add
    // to the unknown ones.
    if (state != "accepted") {
      ++unknown;
      continue;
    }
    known.emplace_back(NumberOf(accounts, At(row, 1)), NumberOf(accounts, At(row, 2)), Cents(At(row, 3)),
                       "posted");
  }
  Compare("transfer", held, known, unknown, settled, disagreements);
}

// A transaction by its day (YYYYMMDD), its amount as it moved the balance, and its name.
using Line = std::tuple<std::string, int64_t, std::string>;

void CompareTransactions(const TestBankProcess& bank, const ZentorClient& folder,
                         const AccountNumbers& accounts, bool settled,
                         std::vector<std::string>& disagreements) {
  const std::vector<std::string> statements = bank.HubStatements();
  std::map<std::string, std::string> types;  // By reference.
  for (const std::vector<std::string>& row : folder.Run({"account", "list"}).Rows()) {
    // The type of each account is needed before its amounts can be given their sign.
    types[At(row, 0)] = At(row, 2);
  }
  for (const auto& [reference, number] : accounts) {
    std::vector<Line> held;
    for (const std::string& line : statements) {
      const std::vector<std::string> fields = Fields(line);
      if (At(fields, 0) == number) held.emplace_back(At(fields, 2), Cents(At(fields, 3)), At(fields, 4));
    }
    // A card's charges are listed as the sums that it owes.
    const int64_t sign = types[reference] == kCardType ? -1 : 1;
    std::vector<Line> listed;
    for (const std::vector<std::string>& row :
         folder.Run({"transaction", "list", "--account", reference}).Rows()) {
      std::string day = At(row, 1);
      // 2025-03-10 becomes 20250310, the form of the statement's day.
      std::erase(day, '-');
      listed.emplace_back(day, sign * Cents(At(row, 2)), At(row, 4));
    }
    std::vector<Line> extra;
    const std::vector<Line> missing = TakeOut(held, listed, extra);
    for (const auto& [day, cents, name] : extra) {
      disagreements.push_back(
          fmt::format("{}: a transaction of {} cents on {} to {} is stored more often than "
                      "the hub's statement gives it, or not at all",
                      number, cents, day, name));
    }
    // Before that, the folder may simply not have fetched the transaction yet, so its absence is
    // no disagreement. One stored twice has been reported above either way.
    if (!settled) continue;
    for (const auto& [day, cents, name] : missing) {
      disagreements.push_back(fmt::format("{}: the hub's transaction of {} cents on {} to {} is not stored",
                                          number, cents, day, name));
    }
  }
}

}  // namespace

std::string BillingDebit(std::string_view id, std::string_view cents) {
  // The columns are fixed by padding, 151 characters in all: the id is filled with blanks to 9,
  // and the cents with zeros to 8, so "1250" becomes "00001250". The widths are minimums, so a
  // longer value is not cut but shifts all that follows.
  return fmt::format("BD{:<9} {:<14}0000250310{:0>8}{:11}{:<32}{:<32}{:<32}", id, "70010001", cents, "",
                     kDebitPayee, "Monthly", "");
}

// Gives the amounts as listed, one for each row, so that a debit stored twice appears twice.
std::vector<std::string> BillingDebitsListed(const ZentorClient& folder) {
  std::vector<std::string> debits;
  for (const std::vector<std::string>& row : folder.Run({"payment", "list"}).Rows()) {
    if (At(row, 2) == kDebitPayee) debits.push_back(At(row, 3));
  }
  return debits;
}

std::set<std::string> InstructionIds(const std::vector<std::string>& requests) {
  constexpr size_t kIdSize = 5;
  std::set<std::string> ids;
  for (const std::string& request : requests) {
    // The line break before the two letters keeps them from matching in the middle of a line. The
    // five characters after them are the id: "\r\nPR00042" gives "00042". An id that is sent again
    // is kept once.
    for (const std::string_view type : {"\r\nCR", "\r\nPR", "\r\nEC", "\r\nFT"}) {
      for (size_t at = request.find(type); at != std::string::npos; at = request.find(type, at + 1)) {
        ids.insert(request.substr(at + type.size(), kIdSize));
      }
    }
  }
  return ids;
}

std::vector<std::string> Disagreements(const TestBankProcess& bank, const ZentorClient& folder,
                                       const AccountNumbers& accounts, Settled settled,
                                       const std::set<std::string>* sent) {
  std::vector<std::string> disagreements;
  // Instructions are held to the strict comparison for any value but kNo, transactions for kAll
  // alone.
  const bool instructions = settled != Settled::kNo;
  ComparePayments(bank, folder, accounts, instructions, sent, disagreements);
  CompareTransfers(bank, folder, accounts, instructions, sent, disagreements);
  CompareTransactions(bank, folder, accounts, settled == Settled::kAll, disagreements);
  return disagreements;
}

}  // namespace zentor::hub
