#include "engine/queue/items/summary_text.h"

#include "engine/host/app_ui.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/session/status_text.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {

std::string NameOfBank(BID bid) {
  return EBCache::MapBIDToBankName(bid).value_or("");
}

std::string NameOfAccountBank(AcctRef account) {
  const std::optional<EBCache::AcctBank> bank = EBCache::AcctRefToBank(account);
  return bank ? bank->bank_name : "";
}

std::string StatusTextAbout(EBStatus status, std::string_view subject, BID bank) {
  return FillText(MapStatusToStringID(status), std::to_string(ToNumber(status)), subject,
                  TheAppUI().GetApplicationName(),
                  EBCache::MapBIDToBankName(bank).value_or("your financial institution"));
}

}  // namespace zentor
