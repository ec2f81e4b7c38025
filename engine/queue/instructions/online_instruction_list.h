#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/dates.h"
#include "engine/core/eb_types.h"
#include "engine/queue/instructions/online_instruction.h"

namespace zentor {

// An owning list of payments or transfers. The host derives from it to load the stored ones.
class OnlineInstructionList {
 public:
  // An element mask selects instructions by their action, and by whether they have been answered.
  static constexpr uint16_t INSTRUCTION_INCLUDE_ADDS = 0x001;
  static constexpr uint16_t INSTRUCTION_INCLUDE_CHANGES = 0x002;
  static constexpr uint16_t INSTRUCTION_INCLUDE_DELETES = 0x004;
  static constexpr uint16_t INSTRUCTION_INCLUDE_INQUIRIES = 0x008;
  static constexpr uint16_t INSTRUCTION_INCLUDE_UNSENT = 0x100;   // Not answered, whether sent or not.
  static constexpr uint16_t INSTRUCTION_INCLUDE_SENT = 0x200;     // Sent and answered.
  static constexpr uint16_t INSTRUCTION_INCLUDE_SPTRANS = 0x400;  // Asks the loader for a provider change's.
  static constexpr uint16_t INSTRUCTION_ELEMENT_ALL = 0x30F;
  static constexpr uint16_t INSTRUCTION_ELEMENT_NEW_ITEMSONLY = 0x101;
  static constexpr uint16_t INSTRUCTION_ELEMENT_SENTONLY = 0x201;
  static constexpr uint16_t INSTRUCTION_ELEMENT_OLD_NEW_ITEMS = 0x301;
  static constexpr uint16_t INSTRUCTION_ELEMENT_INQUIRIESONLY = 0x108;
  static constexpr uint16_t INSTRUCTION_ELEMENT_STOPITEMONLY = 0x104;

  enum class Place { kBack, kFront };

  OnlineInstructionList() = default;
  virtual ~OnlineInstructionList() = default;
  OnlineInstructionList(const OnlineInstructionList&) = delete;
  OnlineInstructionList& operator=(const OnlineInstructionList&) = delete;

  virtual void InsertInstruction(std::unique_ptr<OnlineInstruction> instruction, Place place = Place::kBack);
  // For the host's lists; does nothing here.
  virtual bool UpdateInstruction(RegisterID id, INSTRUCTION_ACTION action);
  // An index outside the list deletes nothing, and gets null.
  virtual void DeleteInstruction(int index);
  virtual OnlineInstruction* GetInstruction(int index) const;
  // The first instruction that equals the given one.
  virtual std::optional<int> FindInstruction(const OnlineInstruction& instruction) const;

  // Appends the account's stored instructions that the mask selects. Finding none is a success. `cut_off`
  // comes with INSTRUCTION_INCLUDE_SPTRANS: the old provider still carries out what is due until then.
  [[nodiscard]] virtual bool LoadInstructions(AcctRef account, uint16_t mask,
                                              std::optional<ONLINE_DATE_TYPE> cut_off = std::nullopt) = 0;
  // Whether a stored instruction of the account has one of those local-state bits. False here.
  virtual bool HasTransmittable(AcctRef account, LocalState bits) const;
  // kNoAccount here.
  virtual AcctRef GetAccount() const;

  int GetNumInstructions() const { return static_cast<int>(m_instructions.size()); }

  // Those that the mask selects and that may be sent as they are.
  int GetNumValidItems(uint16_t mask) const;
  bool AnyValidItems(uint16_t mask) const { return GetValidItem(0, mask) != nullptr; }
  OnlineInstruction* GetValidItem(int n, uint16_t mask) const;

  // The user's own instructions that have not been answered.
  int GetNumVisibleItems() const;
  bool AnyVisibleItems() const { return GetVisibleItem(0) != nullptr; }
  OnlineInstruction* GetVisibleItem(int n) const;

  // Those with a request- or response-validation error.
  int GetNumErrorItems() const;
  bool AnyErrorItems() const { return GetNumErrorItems() > 0; }

 protected:
  static bool MatchElementType(const OnlineInstruction& instruction, uint16_t mask);

 private:
  enum class INSTRUCTION_CATEGORY { kValid, kVisible };

  static bool IsInCategory(const OnlineInstruction& instruction, INSTRUCTION_CATEGORY category,
                           uint16_t mask);
  int GetItemCount(INSTRUCTION_CATEGORY category, uint16_t mask) const;
  OnlineInstruction* GetCategoryItem(int n, INSTRUCTION_CATEGORY category, uint16_t mask) const;

  std::vector<std::unique_ptr<OnlineInstruction>> m_instructions;
};

}  // namespace zentor
