/*
 * Fetches the list of all institutions with a queue of its own that holds one list request, after
 * two checks that need no network: the CA file and a named list server. The request item is read
 * only once the session reports success, so a damaged or broken-off list never reaches the caller
 * as a shorter one.
 */
#include "app/host/banks/bank_directory.h"

#include "app/host/host.h"
#include "app/host/online/run_failure.h"
#include "engine/host/app_prof_brand.h"
#include "engine/host/globals.h"
#include "engine/queue/send_q.h"
#include "engine/session/session_mgr.h"

namespace zentor {

Result<std::vector<BankInfoListRecord>> DownloadBankDirectory(const Host& host) {
  if (const Outcome trusted = host.CheckCaFile(); !trusted) return trusted.Error();
  if (TheAppProfBrand().GetServerHostName(ProductServer::kFIList).empty()) {
    return Failure{
        "No server is named for the list of banks. Set fi_list in the data folder's settings.ini."};
  }

  SendQ queue(kNoBID);
  const auto& list = dynamic_cast<const OnlineQItemFIList&>(*queue.AddOneFIListItem());
  SessionMgr manager;
  const EBStatus status = manager.GetFIList({}, queue);
  if (status == EBStatus::kUnreadableRecord) {
    return Failure{"The server's list of banks is damaged. Try again later.", status};
  }
  if (status != EBStatus::kOk) return DescribeFailedFetch(manager);

  std::vector<BankInfoListRecord> banks;
  for (size_t i = 0; i < list.GetNumBankRecords(); ++i) {
    // Records with an id of 0 are dropped, since AddBankByBID takes numbers from 1 up.
    if (const BankInfoListRecord& bank = *list.GetNthBankRecord(i); bank.id != 0) banks.push_back(bank);
  }
  return banks;
}

}  // namespace zentor
