/*
 * Holds payments or transfers in an ordered list that owns them, and picks out subsets by mask and
 * category without copying. Counting and fetching share one test, IsInCategory, so a count and the
 * positions fetched under the same mask agree while the list and its instructions stay unchanged.
 * Positions within a subset are not list indexes. Pointers handed out remain owned by the list.
 */
#include "engine/queue/instructions/online_instruction_list.h"

#include <algorithm>
#include <utility>

namespace zentor {
namespace {

using List = OnlineInstructionList;

// Clears only the sent bit: 0x30F becomes 0x10F, which is all four actions, unanswered.
constexpr uint16_t kAllUnanswered = List::INSTRUCTION_ELEMENT_ALL & ~List::INSTRUCTION_INCLUDE_SENT;

uint16_t BitOf(INSTRUCTION_ACTION action) {
  switch (action) {
    case INSTRUCTION_ACTION::kAdd: return List::INSTRUCTION_INCLUDE_ADDS;
    case INSTRUCTION_ACTION::kChange: return List::INSTRUCTION_INCLUDE_CHANGES;
    case INSTRUCTION_ACTION::kDelete: return List::INSTRUCTION_INCLUDE_DELETES;
    case INSTRUCTION_ACTION::kInquiry: return List::INSTRUCTION_INCLUDE_INQUIRIES;
  }
  // Reached only by a value outside the enumerators; with no bit, it matches no mask.
  return 0;
}

}  // namespace

// The instruction must not be null, since searches and counts dereference each held pointer.
// Inserting at the front moves every existing index up by one.
void OnlineInstructionList::InsertInstruction(std::unique_ptr<OnlineInstruction> instruction, Place place) {
  m_instructions.insert(place == Place::kFront ? m_instructions.begin() : m_instructions.end(),
                        std::move(instruction));
}

bool OnlineInstructionList::UpdateInstruction(RegisterID /*id*/, INSTRUCTION_ACTION /*action*/) {
  return true;
}

// Destroys the instruction, so pointers to it obtained earlier dangle, and later ones move down
// one index.
void OnlineInstructionList::DeleteInstruction(int index) {
  if (index >= 0 && index < GetNumInstructions()) m_instructions.erase(m_instructions.begin() + index);
}

OnlineInstruction* OnlineInstructionList::GetInstruction(int index) const {
  return index >= 0 && index < GetNumInstructions() ? m_instructions[static_cast<size_t>(index)].get()
                                                    : nullptr;
}

std::optional<int> OnlineInstructionList::FindInstruction(const OnlineInstruction& instruction) const {
  const auto found =
      std::ranges::find_if(m_instructions, [&](const auto& held) { return *held == instruction; });
  if (found == m_instructions.end()) return std::nullopt;
  return static_cast<int>(found - m_instructions.begin());
}

bool OnlineInstructionList::HasTransmittable(AcctRef /*account*/, LocalState /*bits*/) const {
  return false;
}

AcctRef OnlineInstructionList::GetAccount() const {
  return kNoAccount;
}

int OnlineInstructionList::GetNumValidItems(uint16_t mask) const {
  return GetItemCount(INSTRUCTION_CATEGORY::kValid, mask);
}

OnlineInstruction* OnlineInstructionList::GetValidItem(int n, uint16_t mask) const {
  return GetCategoryItem(n, INSTRUCTION_CATEGORY::kValid, mask);
}

int OnlineInstructionList::GetNumVisibleItems() const {
  return GetItemCount(INSTRUCTION_CATEGORY::kVisible, kAllUnanswered);
}

OnlineInstruction* OnlineInstructionList::GetVisibleItem(int n) const {
  return GetCategoryItem(n, INSTRUCTION_CATEGORY::kVisible, kAllUnanswered);
}

// Takes no mask, so answered instructions count too.
int OnlineInstructionList::GetNumErrorItems() const {
  return static_cast<int>(std::ranges::count_if(
      m_instructions, [](const auto& held) { return held->HasDataValidationErrors(); }));
}

bool OnlineInstructionList::MatchElementType(const OnlineInstruction& instruction, uint16_t mask) {
  const bool wants_unsent = (mask & INSTRUCTION_INCLUDE_UNSENT) != 0;
  const bool wants_sent = (mask & INSTRUCTION_INCLUDE_SENT) != 0;
  // With both date bits set, dates are not looked at. An instruction with a response date but no
  // send date therefore matches 0x301, but neither 0x101 nor 0x201. A mask with neither bit
  // selects nothing.
  const bool dates_match = (wants_unsent && wants_sent) || (wants_unsent && !instruction.WasAcked()) ||
                           (wants_sent && instruction.WasSent() && instruction.WasAcked());
  return dates_match && (mask & BitOf(instruction.GetTxAction())) != 0;
}

bool OnlineInstructionList::IsInCategory(const OnlineInstruction& instruction, INSTRUCTION_CATEGORY category,
                                         uint16_t mask) {
  return MatchElementType(instruction, mask) &&
         (category == INSTRUCTION_CATEGORY::kValid ? instruction.IsValid() : instruction.IsVisible());
}

int OnlineInstructionList::GetItemCount(INSTRUCTION_CATEGORY category, uint16_t mask) const {
  return static_cast<int>(std::ranges::count_if(
      m_instructions, [&](const auto& held) { return IsInCategory(*held, category, mask); }));
}

OnlineInstruction* OnlineInstructionList::GetCategoryItem(int n, INSTRUCTION_CATEGORY category,
                                                          uint16_t mask) const {
  for (const auto& held : m_instructions) {
    // The countdown runs only on a match. With n = 1 and matches at indexes 0 and 3, index 0
    // lowers n to 0 and index 3 is returned. A negative n yields null.
    if (IsInCategory(*held, category, mask) && n-- == 0) return held.get();
  }
  return nullptr;
}

}  // namespace zentor
