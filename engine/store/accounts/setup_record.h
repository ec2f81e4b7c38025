// The body of an account's set-up record.
#pragma once

#include <cstdint>

#include "engine/store/accounts/acct_setup_info.h"
#include "engine/store/zeb.h"

namespace zentor {

enum class SetupTag : uint16_t {
  kAccountName = 101,
  kBankName = 102,
  kSSN = 103,
  kRoutingNumber = 104,
  kAccountNumber = 105,
  kBankAccount = 107,
  kBankOnline = 108,
  kOldBillPay = 109,
  kAccessKind = 110,
  kRegistrationStatus = 111,
  kAccountType = 112,
  kCardField1 = 113,
  kCardField2 = 118,
  kReconStyle = 119,
  kUpdateState = 120,
  kLinkedCashAccount = 121,
  kBID = 122,
  kTimeStamp = 123,
  kBrokerID = 124,
  kInvestOnline = 125,
  kBillPayBID = 126,
  kConnectionType = 127,
  kSetupWord = 128,
  kNoCashTxDownload = 129,
  kSecondSSN = 131,
  kSecondAccountNumber = 132,
  kSecondRoutingNumber = 133,
  kTPAccountID = 134,
};

// The entry with each text cut to its field's width.
AcctSetupInfo FitToFields(AcctSetupInfo info);
std::string AcctRefStringOf(const AcctSetupInfo& info, FID fid);
EBReconStyle KnownReconStyle(EBReconStyle stored);

// Without a cipher, personal data are taken as they are. The BID and the bank's name are the cache's, where
// it knows the bank.
AcctSetupInfo ReadSetupRecord(AcctRef account, const TagItems& body, ZEB* cipher);
// Stamps the body with the present time.
void WriteSetupRecord(const AcctSetupInfo& info, TagBuff& body, ZEB& cipher);

}  // namespace zentor
