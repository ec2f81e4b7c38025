/*
 * Answers card requests by taking fields off the front of the request and building replies in the
 * same form from a fixed table of charges. Answer checks the card and its holder, then passes the
 * dates to CycleDates, Cycle or Interval; the last two share ChargesBetween, which logs the
 * charges and uses up a waiting alteration. A fault stays in m_fault until it is replaced, calmed
 * or, if it acts once, spent by the reply that shows it. Balances come from the table alone, so
 * neither faults nor alterations change them.
 */
#include "testbank/hub/card_service.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

#include "platform/os/bytes.h"
#include "platform/os/text.h"

namespace zentor::testbank {
namespace {

constexpr int32_t kDay = 24 * 60 * 60;
constexpr int32_t kCycleLength = 28 * kDay;
constexpr int32_t kFirstClosing = 1'738'281'600;  // 2025-01-31, 00:00 UTC.
constexpr int32_t kSecondClosing = kFirstClosing + kCycleLength;
// Cycle adds 28 days to this, which gives 2,127,168,000 and still fits in an int32_t.
constexpr int32_t kFutureClosing = 2'124'748'800;  // 2037-05-01, 00:00 UTC.
constexpr std::string_view kOtherCardNumber = "4000000001000003";
constexpr int32_t kMinimumPayment = 2500;
constexpr int32_t kAccountOpen = 0;
constexpr int32_t kEndOfTime = INT32_MAX;

struct Charge {
  int32_t date;
  std::string_view merchant;
  int32_t cents;
  int32_t sic_code;
  std::string_view sequence;
};

// What the faults add to a reply of charges since a date: the last charge again, and another one under its
// sequence text.
constexpr Charge kRepeatedCharge = {kSecondClosing + 3 * kDay, "Ferry tickets", 1800, 4111, "C0004"};
constexpr Charge kChargeUnderTakenSequence = {kSecondClosing + 4 * kDay, "Harbor Books", 990, 5942, "C0004"};

// One byte more than a client need take in.
constexpr size_t kOversizeReply = (size_t{64} << 20) + 1;

// Oldest first, because a charge's place here is its number in the log. The first cycle holds
// C0001, the second C0002 and C0003, and C0004 comes after both. kRepeatedCharge has to stay equal
// to the last one.
constexpr Charge kCharges[] = {
    {kFirstClosing - 10 * kDay, "Harbor Books", 4250, 5942, "C0001"},
    {kSecondClosing - 20 * kDay, "Payment, thank you", -4250, 0, "C0002"},
    {kSecondClosing - 2 * kDay, "Quay Street Cafe", 1250, 5812, "C0003"},
    {kSecondClosing + 3 * kDay, "Ferry tickets", 1800, 4111, "C0004"},
};

// Four bytes with the highest first: 1250 becomes 00 00 04 E2.
std::string Number(int32_t number) {
  std::array<uint8_t, sizeof number> bytes;
  StoreBigEndian(bytes, number);
  return std::string(AsText(bytes));
}

// The length leaves out the closing zero byte: "C0001" is sent as the number 5, its five
// characters and a zero, and an empty text as five zero bytes.
std::string Text(std::string_view text) {
  return Number(static_cast<int32_t>(text.size())) + std::string(text) + '\0';
}

// Both take their field off the front of `request`.
int32_t TakeNumber(std::string_view& request) {
  const std::string_view field = request.substr(0, sizeof(int32_t));
  request.remove_prefix(field.size());
  // A field cut short is used up all the same and reads as 0.
  return field.size() == sizeof(int32_t) ? LoadBigEndian<int32_t>(AsBytes(field)) : 0;
}

std::string_view TakeText(std::string_view& request) {
  // Unsigned, so that a negative length becomes a huge one, for which substr gives whatever is
  // left.
  const auto length = static_cast<uint32_t>(TakeNumber(request));
  const std::string_view text = request.substr(0, length);
  request = Slice(request, text.size() + 1);
  return text;
}

// A charge made at that very moment counts. The balance is 4250 cents at the first closing, 1250
// at the second and 3050 at the end of time.
int32_t BalanceAt(int32_t date) {
  int32_t cents = 0;
  for (const Charge& charge : kCharges) cents += charge.date <= date ? charge.cents : 0;
  return cents;
}

std::string Entry(const Charge& charge) {
  return Number(charge.date) + Number(0) + Text(charge.merchant) + Number(charge.cents) +
         Number(charge.sic_code) + Text(charge.sequence);
}

// The first of the charges with the alteration, which is then used up.
Charge Altered(Charge charge, std::optional<CardService::EntryAlteration>& alteration) {
  if (!alteration) return charge;
  if (alteration->field == "date") charge.date = static_cast<int32_t>(LeadingNumber(alteration->value));
  // The charge now only views the alteration's text, so the alteration must stay until Entry has
  // copied it.
  if (alteration->field == "reference") charge.sequence = alteration->value;
  if (alteration->field == "merchant") charge.merchant = alteration->value;
  return charge;
}

// The day of a date, as YYMMDD.
std::string Day(int32_t date) {
  // Rounds down to the start of the day, before 1970 too. The first closing gives "250131".
  const std::chrono::year_month_day day{
      std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds{std::chrono::seconds{date}})};
  const auto two = [](unsigned number) {
    return std::string{char('0' + number / 10), char('0' + number % 10)};
  };
  return two(static_cast<unsigned>(static_cast<int>(day.year()) % 100)) +
         two(static_cast<unsigned>(day.month())) + two(static_cast<unsigned>(day.day()));
}

// Their count, and the charges after `from` up to `to`, then `extra`. The charges given as they are go to
// `on_charge`; a charge is owed, so it lowers the card's balance as its holder sees it.
std::string ChargesBetween(int32_t from, int32_t to, std::optional<CardService::EntryAlteration>& alteration,
                           const RpxBank::EntryLog& on_charge, const Charge* extra = nullptr) {
  int32_t count = 0;
  std::string entries;
  for (size_t index = 0; index < std::size(kCharges); ++index) {
    const Charge& charge = kCharges[index];
    // A charge at a closing moment belongs to the cycle that closes then and not to the next, so
    // no charge is in two cycles.
    if (charge.date <= from || charge.date > to) continue;
    ++count;
    if (!alteration) {
      on_charge({.account = std::string(CardService::kCardNumber),
                 .sequence = index + 1,
                 .date = Day(charge.date),
                 .cents = -charge.cents,
                 .name = std::string(charge.merchant)});
    }
    entries += Entry(Altered(charge, alteration));
    // Reached only once a charge has gone into the reply, so an alteration waits through replies
    // that have none.
    alteration.reset();
  }
  // Counted like the others, but neither logged nor altered.
  if (extra != nullptr) {
    ++count;
    entries += Entry(*extra);
  }
  return Number(count) + entries;
}

}  // namespace

CardService::CardService(std::string_view user, RpxBank::EntryLog on_charge)
    : m_tax_id(user), m_on_charge(std::move(on_charge)) {
  // Requests are compared with this text, so they must give the number without hyphens.
  std::erase(m_tax_id, '-');
}

bool CardService::AlterEntry(std::string_view field, std::string_view value) {
  const bool is_date =
      field == "date" && (IsAllDigits(value) || (value.starts_with('-') && IsAllDigits(value.substr(1))));
  if (!is_date && field != "reference" && field != "merchant") return false;
  m_entry_alteration = EntryAlteration{std::string(field), std::string(value)};
  return true;
}

bool CardService::SetFault(std::string_view name) {
  static constexpr std::pair<std::string_view, Fault> kFaults[] = {
      {"short-list", Fault::kShortCycleList},  {"cut-cycle", Fault::kCutFirstCycle},
      {"other-card", Fault::kOtherCard},       {"future-cycle", Fault::kFutureCycle},
      {"repeat-charge", Fault::kRepeatCharge}, {"reuse-sequence", Fault::kReuseSequence},
      {"oversize", Fault::kOversizeReply},
  };
  const auto* known = std::ranges::find(kFaults, name, &std::pair<std::string_view, Fault>::first);
  // A name that is not in the table also ends the fault in force.
  m_fault = known != std::end(kFaults) ? known->second : Fault::kNone;
  return m_fault != Fault::kNone;
}

std::optional<std::string> CardService::Answer(std::string_view service, std::string_view request) {
  const bool registers = service.starts_with("ZACREG");
  if (!registers) TakeText(request);  // The routing number.
  // The fields are read in the order of the comparisons: the card's number first, then the
  // holder's.
  if (TakeText(request) != kCardNumber || TakeText(request) != m_tax_id) return std::nullopt;
  // An empty text is a success, unlike nothing, which the hub turns into a refusal.
  if (registers) return "";

  TakeText(request);  // The card's request field.
  const int32_t from = TakeNumber(request);
  // Exactly the second date must be left, so a request that is too short or too long is refused
  // here.
  if (request.size() != sizeof from) return std::nullopt;
  const int32_t to = TakeNumber(request);

  if (service == "ZACCHECK") return CycleDates();
  if (service == "ZACCYCLE") return Cycle(from);
  if (service != "ZACINTERVAL") return std::nullopt;
  return Interval(from, to);
}

std::string CardService::Interval(int32_t from, int32_t to) {
  const Fault fault = m_fault;
  const bool once = fault == Fault::kReuseSequence || fault == Fault::kOversizeReply;
  // Cleared before the reply is built; the copy in `fault` still steers this one.
  if (once) m_fault = Fault::kNone;
  const Charge* extra = fault == Fault::kRepeatCharge    ? &kRepeatedCharge
                        : fault == Fault::kReuseSequence ? &kChargeUnderTakenSequence
                                                         : nullptr;
  std::string interval = Text(kCardNumber) + Number(BalanceAt(kEndOfTime)) + Number(0) +
                         ChargesBetween(from, to, m_entry_alteration, m_on_charge, extra);
  if (fault == Fault::kOversizeReply) interval.resize(kOversizeReply, '\0');
  return interval;
}

std::string CardService::CycleDates() const {
  const std::string dates = Number(kSecondClosing) + Number(kFirstClosing) + Number(kSecondClosing);
  // The count matches the dates here. Under short-list, below, five are announced and four follow.
  if (m_fault == Fault::kFutureCycle) return Number(4) + dates + Number(kFutureClosing);
  return m_fault == Fault::kShortCycleList ? Number(5) + dates + Number(kFirstClosing) : Number(3) + dates;
}

std::optional<std::string> CardService::Cycle(int32_t date) {
  const bool future = m_fault == Fault::kFutureCycle && date == kFutureClosing;
  // The date in 2037 is known only while its fault is set.
  if (date != kFirstClosing && date != kSecondClosing && !future) return std::nullopt;
  const int32_t opened = date - kCycleLength;
  const int32_t next = date + kCycleLength;
  // Asking for the newer cycle does not spend this fault.
  const bool other_card = m_fault == Fault::kOtherCard && date == kFirstClosing;
  if (other_card) m_fault = Fault::kNone;
  // For the second closing the two balances are 4250 before and 1250 after.
  std::string cycle = Text(other_card ? kOtherCardNumber : kCardNumber) + Number(date) + Number(next) +
                      Number(BalanceAt(opened)) + Number(BalanceAt(date)) + Number(kMinimumPayment) +
                      Number(next - 3 * kDay) + Text("Test Card Services") + Text("PO Box 12") +
                      Text("Portland, ME 04101") + Text("") + Text("") + Number(next) + Number(kAccountOpen) +
                      ChargesBetween(opened, date, m_entry_alteration, m_on_charge);
  if (m_fault == Fault::kCutFirstCycle && date == kFirstClosing) {
    m_fault = Fault::kNone;
    // The older cycle ends with the sequence text of C0001, so this takes away that text's closing
    // zero.
    cycle.pop_back();
  }
  return cycle;
}

}  // namespace zentor::testbank
