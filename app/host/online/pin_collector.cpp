/*
 * Fills a PIN list from what the user types, or from PINs remembered earlier in the same command.
 * Collect goes through the entries in a fixed order; for each, AskPin sets the PIN in use and
 * AskNewPin, where a change is due, its successor. The first failure ends the collecting, and its
 * message says that nothing was sent.
 */
#include "app/host/online/pin_collector.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "app/host/terminal.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

std::string Whose(const PinListItem& entry) {
  return fmt::format("{} at {}", entry.GetUserID().View(),
                     EBCache::MapBIDToBankName(entry.GetBank()).value_or("the bank"));
}

// Completes "The new PIN must ...".
std::string BrokenRule(PinValidateStatus status, const PinListItem& entry) {
  switch (status) {
    case PinValidateStatus::kTooShort:
      return fmt::format("have at least {} characters", entry.GetMinPassword());
    case PinValidateStatus::kTooLong:
      return fmt::format("have at most {} characters", entry.GetMaxPassword());
    case PinValidateStatus::kSpaceNotAllowed: return "have no spaces";
    case PinValidateStatus::kDigitsOnly: return "be made of digits";
    case PinValidateStatus::kLettersOnly: return "be made of letters";
    case PinValidateStatus::kLettersOrDigitsOnly: return "be made of letters or digits";
    case PinValidateStatus::kLettersAndDigitsRequired: return "be made of both letters and digits";
    case PinValidateStatus::kEmpty:
    case PinValidateStatus::kValid: break;
  }
  // Reached for kEmpty. The caller has already sorted out kValid.
  return "not be empty";
}

Failure NotGiven(std::string_view what, const PinListItem& entry) {
  return {fmt::format("No {} was given for {}, so nothing was sent.", what, Whose(entry))};
}

// A bank would take such a PIN cut short, or refuse the sign-on without saying why.
std::optional<Failure> TooLong(std::string_view what, std::string_view pin, const PinListItem& entry) {
  if (CharacterCount(pin) <= PinListItem::kMostPinCharacters) return std::nullopt;
  return Failure{
      fmt::format("The {} given for {} has more than the {} characters that a sign-on carries, so "
                  "nothing was sent.",
                  what, Whose(entry), PinListItem::kMostPinCharacters)};
}

}  // namespace

// Sorts pointers and leaves the list itself in its order. The sign-on realm settles the order
// where one user ID occurs more than once.
Outcome PinCollector::Collect(PinList& pins, Change change) {
  std::vector<PinListItem*> entries;
  for (PinListItem& entry : pins) entries.push_back(&entry);
  std::ranges::sort(entries, {}, [](const PinListItem* entry) {
    return std::pair(entry->GetUserID().View(), entry->GetSignonRealm().View());
  });
  for (PinListItem* entry : entries) {
    if (Outcome collected = Collect(*entry, change); !collected) return collected;
  }
  return kDone;
}

// With kNever, even a change that the bank requires is left aside. With kAlways, the notice is
// omitted, since the user asked for the change.
Outcome PinCollector::Collect(PinListItem& entry, Change change) {
  if (Outcome asked = AskPin(entry); !asked) return asked;
  const bool required = change == Change::kIfRequired && entry.IsChangePinRequired();
  if (required) m_terminal.Tell(fmt::format("The PIN of {} has to be changed now.", Whose(entry)));
  return required || change == Change::kAlways ? AskNewPin(entry) : kDone;
}

void PinCollector::Remember(const PinListItem& accepted) {
  OlAccessInfo& known = m_known.emplace_back(accepted);
  // Once the change is accepted, the new PIN is the one in use, so later sessions must sign on
  // with it.
  if (accepted.IsPinChanging()) known.SetPin(accepted.GetNewPin());
}

// The bank judges the PIN in use: one that it issued itself need not follow its rules for new ones.
Outcome PinCollector::AskPin(PinListItem& entry) {
  // Searched from the back because Remember appends without replacing: after a PIN change, the
  // newest entry for the same user and realm has to win over the older one.
  const auto known = std::find_if(m_known.rbegin(), m_known.rend(), [&](const OlAccessInfo& access) {
    return entry.MatchesUserID(access.GetUserID()) && entry.GetSignonRealm() == access.GetSignonRealm();
  });
  if (known != m_known.rend()) {
    entry.SetPin(known->GetPin().View());
  } else {
    const Secret pin = Read("PIN", entry);
    if (std::optional<Failure> too_long = TooLong("PIN", pin.View(), entry)) return *too_long;
    entry.SetPin(pin.View());
  }
  // Covers both an empty line and no input at all, since Secret shows a missing text as an empty
  // one.
  return entry.GetPin().IsEmpty() ? Outcome(NotGiven("PIN", entry)) : kDone;
}

// The new PIN is stored in the entry only after every check has passed, so a failure leaves no new
// PIN from this call behind.
Outcome PinCollector::AskNewPin(PinListItem& entry) {
  const Secret pin = Read("New PIN", entry);
  if (pin.View().empty()) return NotGiven("new PIN", entry);
  if (std::optional<Failure> too_long = TooLong("new PIN", pin.View(), entry)) return *too_long;
  if (const PinValidateStatus status = entry.ValidatePin(pin.View()); status != PinValidateStatus::kValid) {
    return Failure{fmt::format("The new PIN must {}. Nothing was sent.", BrokenRule(status, entry))};
  }
  // The repetition guards against a typing error that would lock the user out. It is skipped where
  // the terminal cannot ask, as there is nobody to type it twice.
  if (m_terminal.CanAsk()) {
    const Secret again = Read("New PIN again", entry);
    // Tells a missing second input from a different one; View would show both as text that does
    // not match.
    if (!again.text) {
      return Failure{
          fmt::format("The new PIN was not given a second time for {}, so nothing was sent.", Whose(entry))};
    }
    if (again.View() != pin.View()) return Failure{"The two new PINs differ. Nothing was sent."};
  }
  entry.SetNewPin(pin.View());
  return kDone;
}

PinCollector::Secret PinCollector::Read(std::string_view what, const PinListItem& entry) {
  return {m_terminal.ReadSecret(fmt::format("{} for {}", what, Whose(entry)))};
}

}  // namespace zentor
