// An instruction's stored form: a run of events, each of which holds what changed since the one before.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/core/tag_buff.h"
#include "engine/queue/instructions/event_fields.h"
#include "engine/queue/instructions/online_instruction.h"
#include "engine/store/zeb.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// The first tag wraps a whole event in the history; the others mark the items nested inside one.
// The numbers are part of the stored form, so changing one would make existing records unreadable
// under it.
enum class InstructionTag : uint16_t {
  kEvent = 50,
  kEventCode = 100,
  kType = 101,
  kLocalState = 102,
  kAccountFrom = 103,
  kAccountTo = 104,
  kRegisterID = 105,
  kCurrentRsStatus = 106,
  kProcessingState = 107,
  kCreationDate = 108,
  kDueDate = 109,
  kSendDate = 110,
  kPostingDate = 111,
  kCurrentRsDate = 112,
  kAmount = 113,
  kAction = 114,
  kState = 115,
  kTransUID = 116,
  kServerID = 117,
  kModelID = 118,
  kReportedBy = 119,     // Encrypted: the bank's number, a blank, and the user id.
  kAnsweredUnder = 120,  // Only in the event that made a record of a misnumbered answer.
  kServerAddress = 121,
  kMayAnswer = 122,  // Only in the event that made a record of news that may be a misnumbered answer.
};

std::string ReporterText(const BankUser& reporter) {
  return fmt::format("{} {}", ToNumber(reporter.bid), reporter.user_id.View());
}

// Splits at the first blank only, so a user id may itself hold blanks: "12 ann lee" gives bank 12
// and user "ann lee". Text without a blank gives an empty reporter.
BankUser ReadReporter(std::string_view text) {
  const size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return {};
  return {static_cast<BID>(LeadingNumber(text.substr(0, blank))), OEString(text.substr(blank + 1))};
}

// The action that is in force after each event.
std::vector<INSTRUCTION_ACTION> ActionsOf(const std::vector<TagItem>& events) {
  std::vector<INSTRUCTION_ACTION> actions;
  // An event without an action item keeps the action before it, and adding is assumed until one is
  // named. Items of none, none and change give add, add, change.
  auto action = INSTRUCTION_ACTION::kAdd;
  for (const TagItem& event : events) {
    if (const std::optional<TagItem> item = event.Nested().Find(InstructionTag::kAction)) item->Read(action);
    actions.push_back(action);
  }
  return actions;
}

// The first event belongs to no run.
bool IsInsideRun(const std::vector<INSTRUCTION_ACTION>& actions, size_t index) {
  // Event 1 can only begin a run, since event 0 belongs to none, and the last event has no
  // successor, so neither is inside one. For add, change, change, change, inquiry only index 2
  // qualifies.
  return index > 1 && index + 1 < actions.size() && actions[index - 1] == actions[index] &&
         actions[index + 1] == actions[index];
}

}  // namespace

// Writing and reading both walk this one list, which keeps each field under the same tag and in
// the same form in both directions. A field left out here is neither stored nor loaded unless it
// is handled separately, as the reporter is.
template <typename Visitor>
void OnlineInstruction::ForEachStoredField(Visitor& visit) {
  using Tag = InstructionTag;
  visit.Short(Tag::kState, &Fields::state);
  visit.Short(Tag::kAction, &Fields::action);
  visit.Short(Tag::kType, &Fields::type);
  visit.Long(Tag::kAccountFrom, &Fields::account_from);
  visit.Long(Tag::kAccountTo, &Fields::account_to);
  visit.Long(Tag::kRegisterID, &Fields::register_id);
  visit.Long(Tag::kCurrentRsStatus, &Fields::current_rs_status);
  visit.Short(Tag::kProcessingState, &Fields::processing_state);
  visit.Date(Tag::kCreationDate, &Fields::creation_date, DateForm::kDayAndTime);
  visit.Date(Tag::kDueDate, &Fields::due_date, DateForm::kDay);
  visit.Date(Tag::kSendDate, &Fields::send_date, DateForm::kDayAndTime);
  visit.Date(Tag::kPostingDate, &Fields::posting_date, DateForm::kDay);
  visit.Date(Tag::kCurrentRsDate, &Fields::current_rs_date, DateForm::kDay);
  visit.Value(Tag::kAmount, &Fields::amount);
  visit.Value(Tag::kTransUID, &Fields::trans_uid);
  visit.Value(Tag::kServerID, &Fields::server_id);
  visit.Value(Tag::kModelID, &Fields::model_id);
  visit.Value(Tag::kServerAddress, &Fields::server_address);
}

// The event code and the local state go into each event, changed or not, so ExtractLocalState can
// answer from a single event without a replay.
void OnlineInstruction::WriteToTagBuff(TagBuff& event, const OnlineInstruction* previous) {
  event.Write(InstructionTag::kEventCode, MapEventType(GetTxState()));
  event.Write(InstructionTag::kLocalState, GetTxLocalState());
  EventWriter<Fields> writer(event, m_fields, previous != nullptr ? &previous->m_fields : nullptr);
  ForEachStoredField(writer);
  const BankUser& reporter = m_fields.reported_by;
  // Only a reporter that is set and differs from the previous one is written. Emptying it leaves
  // no item, so a replay keeps the last one named. The two fields below follow the same rule.
  if (!reporter.user_id.IsEmpty() && (previous == nullptr || previous->m_fields.reported_by != reporter)) {
    event.Write(InstructionTag::kReportedBy, ZEB().EncryptPIIString(ReporterText(reporter)));
  }
  const OEString& under = m_fields.answered_under;
  if (!under.IsEmpty() && (previous == nullptr || previous->m_fields.answered_under != under)) {
    event.Write(InstructionTag::kAnsweredUnder, under);
  }
  const OEString& answers = m_fields.may_answer;
  if (!answers.IsEmpty() && (previous == nullptr || previous->m_fields.may_answer != answers)) {
    event.Write(InstructionTag::kMayAnswer, answers);
  }
}

// Without clearing, the items land on top of the present fields, which is how GetEvent builds a
// state up from several events.
void OnlineInstruction::LoadFromTagBuff(TagItems event, Start start) {
  if (start == Start::kCleared) ClearObject();
  for (const TagItem& item : event) {
    // An item that neither method takes is skipped, and the rest of the event is still read.
    if (!ProcessTag(item)) ProcessOldTag(item);
  }
}

// The tags tested here are those outside the shared field list; whatever is left goes to that
// list. False means that no field has this tag.
bool OnlineInstruction::ProcessTag(const TagItem& item) {
  if (item.Is(InstructionTag::kEventCode)) return true;  // It follows from the other fields.
  if (item.Is(InstructionTag::kLocalState)) {
    item.Read(m_fields.local_state);
    return true;
  }
  if (item.Is(InstructionTag::kReportedBy)) {
    m_fields.reported_by = ReadReporter(ZEB().DecryptPIIString(item.Text()));
    return true;
  }
  if (item.Is(InstructionTag::kAnsweredUnder)) {
    item.Read(m_fields.answered_under);
    return true;
  }
  if (item.Is(InstructionTag::kMayAnswer)) {
    item.Read(m_fields.may_answer);
    return true;
  }
  // The reader is taken past the whole list for this single item, and reports whether a field
  // claimed it.
  EventItemReader<Fields> reader(item, m_fields);
  ForEachStoredField(reader);
  return reader.WasTaken();
}

bool OnlineInstruction::ProcessOldTag(const TagItem& /*item*/) {
  return false;
}

bool OnlineInstruction::IsEventTag(uint16_t tag) const {
  return tag == ToNumber(InstructionTag::kEvent);
}

// True means that a later item with the same tag replaces an earlier one, which lets
// CompressEvents discard the earlier.
bool OnlineInstruction::IsSupersededTag(uint16_t /*tag*/) const {
  return true;
}

LocalState OnlineInstruction::ExtractLocalState(TagItems event) {
  const std::optional<TagItem> item = event.Find(InstructionTag::kLocalState);
  return item ? item->Get<LocalState>() : 0;
}

// The item alone is not enough: an event that clears the response date holds the item too, but
// with an invalid date, and does not count as acknowledged.
bool OnlineInstruction::ExtractAckState(TagItems event) {
  const std::optional<TagItem> item = event.Find(InstructionTag::kCurrentRsDate);
  return item && ReadDate(*item).IsValidDate();
}

std::vector<TagItem> OnlineInstruction::EventsOf(TagItems history) const {
  std::vector<TagItem> events;
  for (const TagItem& item : history) {
    if (IsEventTag(item.Tag())) events.push_back(item);
  }
  return events;
}

size_t OnlineInstruction::GetEventCount(TagItems history) const {
  return EventsOf(history).size();
}

bool OnlineInstruction::GetLatestEvent(TagItems history) {
  return GetEvent(history, kAllEvents, Start::kCleared);
}

// The index is inclusive: 1 replays events 0 and 1, and one past the end stops at the last event.
// The replay has to begin at the first, because each event holds only changes. False means that
// there was no event at all.
bool OnlineInstruction::GetEvent(TagItems history, size_t index, Start start) {
  if (start == Start::kCleared) ClearObject();
  const std::vector<TagItem> events = EventsOf(history);
  for (size_t i = 0; i < events.size() && i <= index; ++i) {
    LoadFromTagBuff(events[i].Nested(), Start::kAsItIs);
  }
  return !events.empty();
}

std::optional<size_t> OnlineInstruction::GetLastAckEvent(TagItems history) const {
  const std::vector<TagItem> events = EventsOf(history);
  // The test comes before the decrement, so three events are visited as 2, 1, 0 and an empty
  // history ends at once without the unsigned index wrapping.
  for (size_t i = events.size(); i-- > 0;) {
    if (ExtractAckState(events[i].Nested())) return i;
  }
  return std::nullopt;
}

bool OnlineInstruction::PutLatestEvent(TagBuff& history, const OnlineInstruction* previous) {
  // The bits start from the previous record but are updated by this one's fields. This has to come
  // before the event is written, since the event stores the result.
  SetTxLocalState(UpdateLocalState((previous != nullptr ? previous : this)->GetTxLocalState()));
  TagBuff event;
  WriteToTagBuff(event, previous);
  history.WriteNested(InstructionTag::kEvent, event);
  return history.IsIntact();
}

bool OnlineInstruction::CopyEvents(TagItems source, TagBuff& target, size_t skip, size_t count) const {
  size_t index = 0;
  for (const TagItem& item : source) {
    // The position counts every item of the source, whatever its tag. Testing the lower bound
    // first keeps the subtraction from wrapping, and subtracting rather than adding lets a count
    // be as large as its type allows. Skip 1 and count 2 copy items 1 and 2.
    if (index >= skip && index - skip < count) target.Write(item);
    ++index;
  }
  return target.IsIntact();
}

// Drops events from the inside of runs until enough bytes are saved, and folds what they set into
// the next event that is kept. If events 1 to 3 share an action, 2 sets amounts 5 and 3 sets it to
// 7, event 2 goes, its amount is discarded, and its other items move into event 3.
bool OnlineInstruction::CompressEvents(TagItems source, TagBuff& target, size_t excess) const {
  const std::vector<TagItem> events = EventsOf(source);
  const std::vector<INSTRUCTION_ACTION> actions = ActionsOf(events);
  const std::optional<size_t> last_ack = GetLastAckEvent(source);

  size_t saved = 0;
  std::vector<TagItem> carried;  // What the dropped events set, and no event since has set again.
  for (size_t i = 0; i < events.size(); ++i) {
    const TagItems own = events[i].Nested();
    // Superseded items go before this event's own are added, so several items with one tag inside
    // a single event all survive. Only the size of discarded items counts as saved.
    std::erase_if(carried, [&](const TagItem& item) {
      const bool superseded = IsSupersededTag(item.Tag()) && own.Find(item.Tag());
      if (superseded) saved += item.StoredSize();
      return superseded;
    });
    for (const TagItem& item : own) carried.push_back(item);

    // A rollback returns to the last acknowledged event, so that one has to stay.
    if (saved < excess && IsInsideRun(actions, i) && i != last_ack) continue;

    // The last event is not inside a run and so gets here, which means that nothing carried is
    // left over when the loop ends.
    TagBuff merged;
    for (const TagItem& item : carried) merged.Write(item);
    target.WriteNested(events[i].Tag(), merged);
    carried.clear();
  }
  return target.IsIntact();
}

}  // namespace zentor
