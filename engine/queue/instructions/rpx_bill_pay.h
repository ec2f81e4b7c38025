#pragma once

#include <memory>
#include <vector>

#include "engine/queue/instructions/online_instruction_list.h"

namespace zentor {

// Owns a send queue's payment lists, one for each bill-pay account.
class RPXBillPay {
 public:
  // Returns the list, which stays where it is for as long as the holder lives.
  OnlineInstructionList& AddBillPayList(std::unique_ptr<OnlineInstructionList> list) {
    return *m_lists.emplace_back(std::move(list));
  }
  // `index` is below NumBillPayLists.
  OnlineInstructionList& GetBillPayList(int index) const { return *m_lists[static_cast<size_t>(index)]; }
  int NumBillPayLists() const { return static_cast<int>(m_lists.size()); }

 private:
  std::vector<std::unique_ptr<OnlineInstructionList>> m_lists;
};

}  // namespace zentor
