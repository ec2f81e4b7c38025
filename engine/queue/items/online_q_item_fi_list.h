#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/queue/online_q_item.h"

namespace zentor {

class OEBuffer;

// One institution of the master list. What the third to fifth fields mean is the host's to say.
struct BankInfoListRecord {
  uint32_t id = 0;
  std::string name;
  std::string text3;
  std::string text4;
  std::string text5;
};

// Takes the downloaded list of all institutions, which the host then reads from it. It sends no request.
class OnlineQItemFIList : public OnlineQItem {
 public:
  OnlineQItemFIList();

  // False when the text is not a whole list. The records before the damage are kept.
  [[nodiscard]] bool ProcessResponse(const OEBuffer& text) { return ParseFIFile(text); }
  using OnlineQItem::ProcessResponse;

  void AddBankRecord(BankInfoListRecord record) { m_records.push_back(std::move(record)); }
  size_t GetNumBankRecords() const { return m_records.size(); }
  // Null past the end.
  const BankInfoListRecord* GetNthBankRecord(size_t index) const {
    return index < m_records.size() ? &m_records[index] : nullptr;
  }

 private:
  virtual bool ParseFIFile(const OEBuffer& text);

  std::vector<BankInfoListRecord> m_records;
};

}  // namespace zentor
