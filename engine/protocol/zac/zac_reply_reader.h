#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/eb_status.h"
#include "engine/core/eb_types.h"
#include "engine/store/transactions/bank_trans_list.h"
#include "platform/os/bytes.h"

namespace zentor {

class CCStatementClosing;
class ZacFieldReader;

// Reads the replies of one card account's exchange, and collects what they hold. It stores nothing.
//
// Each parser takes a reply without the hub's status byte, answers kHubBadMessage for one that is cut short,
// and kAnswerForAnotherAccount, taking nothing of it, for one that names another card. A reply with two
// different charges under one sequence text, or with one that an earlier reply gave otherwise, is
// kSequenceReused and is not taken either; the very same charge given again is taken once. One with an
// entry that has no reference, or no date that a day has, is kCardEntryUnreadable and not taken. A cycle that
// closes after today gives its charges, but never becomes the closing.
class ZacReplyReader {
 public:
  // In cents.
  struct MiniStatement {
    int32_t balance = 0;  // Positive when the user owes it.
    int32_t finance_charges = 0;
  };

  explicit ZacReplyReader(AcctRef account);
  ~ZacReplyReader();

  [[nodiscard]] EBStatus ParseCycleDates(ByteSpan reply);
  [[nodiscard]] EBStatus ParseCycleHeader(ByteSpan reply);
  [[nodiscard]] EBStatus ParseMiniStatement(ByteSpan reply);

  // Each date once, in the server's order.
  std::span<const TimeValue> GetCycleDates() const { return m_cycle_dates; }

  // Of the latest cycle that was read whole; null before the first.
  CCStatementClosing* GetClosing() const { return m_closing.get(); }

  // Nothing until one was read whole.
  const std::optional<MiniStatement>& GetMiniStatement() const { return m_mini_statement; }

  // Of all the replies so far.
  ZACBankTransList& GetTransactions() { return m_transactions; }

  // The number that the last reply for another card gave (kAnswerForAnotherAccount); empty before one.
  const std::string& GetAnsweredAccount() const { return m_answered_account; }

  // The sequence text that the last kSequenceReused was for; empty before one.
  const std::string& GetReusedSequence() const { return m_reused_sequence; }

  // The entry that the last kCardEntryUnreadable was for, and what it lacks; empty before one.
  const std::string& GetUnreadableEntry() const { return m_unreadable_entry; }

  struct Transaction;

 private:
  void AddCycleDate(TimeValue date);
  // Reads the number of the card that the reply is for, which must be the account's.
  EBStatus ReadOwnAccount(ZacFieldReader& fields, const char* format);
  EBStatus ParseTransactions(ZacFieldReader& fields, int32_t count);
  EBStatus CheckSequences(std::span<const Transaction> entries);

  AcctRef m_account;
  std::vector<TimeValue> m_cycle_dates;
  std::unordered_set<TimeValue> m_known_dates;  // The same, for a server that lists very many.
  std::unique_ptr<CCStatementClosing> m_closing;
  std::optional<MiniStatement> m_mini_statement;
  ZACBankTransList m_transactions;
  std::string m_answered_account;
  std::unordered_map<std::string, std::string> m_charges;  // Of each sequence text taken, its charge.
  std::string m_reused_sequence;
  std::string m_unreadable_entry;
};

}  // namespace zentor
