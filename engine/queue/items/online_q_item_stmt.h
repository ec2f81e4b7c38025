#pragma once

#include <string>
#include <string_view>

#include "engine/queue/online_q_item.h"

namespace zentor {

// The base of the statement items. A host derives from those to show them, and makes them in its factory.
class OnlineQItemStmt : public OnlineQItem {
 public:
  std::string GetWindowItemText() const override = 0;
  bool Zoom() override = 0;
  void Delete() override = 0;
  EBStatus PrepareSendData(SendBuff& writer) override = 0;

  const std::string& GetBankName() const { return m_bank_name; }
  void SetBankName(std::string_view name) { m_bank_name = name; }

 protected:
  explicit OnlineQItemStmt(OLQUEUE_ITEM_TYPE type, std::string_view bank_name = {})
      : OnlineQItem(type, ServiceLetter::kBanking, OETagID{}, Sync::kNotNeeded), m_bank_name(bank_name) {}

  // Whether the bank can have anything newer than what is stored for the account.
  static bool IsDownloadDue(AcctRef account);

 private:
  std::string m_bank_name;
};

}  // namespace zentor
