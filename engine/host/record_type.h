#pragma once

#include <cstdint>

namespace zentor {

// Every type of record in the store. The class that writes a record gives its id, key and body.
enum class RecordType : int16_t {
  kOldTransfer = 901,  // The "old" types are those of earlier data versions, and are only read.
  kOldPayment = 923,
  kPaymentMessage = 935,
  kBroadcastMessage = 936,
  kRPXXmitStatus = 940,
  kAccountSetupSummary = 942,
  kPayee = 949,
  kBankMessage = 950,
  kTransferInfo = 951,
  kAccountSetup = 953,
  kOldCardInfo = 954,
  kOldCardCycle = 955,
  kStatementInterval = 956,
  kStandardMerchantInfo = 962,
  kBankListEntry = 971,
  kBankListControl = 972,
  kOldFirstTimePin = 974,
  kInitialCheckNumber = 976,
  kExtendedPayeeAddress = 978,
  kBankClosing = 980,
  kCardClosing = 981,
  kSyncToken = 982,
  kTransfer = 990,
  kBrand = 991,
  kPayment = 992,
  kBIDRequest = 995,
  kInvestmentMessage = 998,
  kMarketingContent = 999,
  kTierListHeader = 1000,
  kTierDefinition = 1001,
  kMarketingSettings = 1002,
  kPinStatus = 1003,
  kStatementSPChangeMark = 1004,
  kAppUpdateTime = 1007,
  kProfile = 1008,
  kBrandFID = 1010,
  kErrorRecovery = 1012,
  kSPChange = 1014,
  kSessionCookie = 1017,
  kAccountTracker = 1020,
  kMarketingCookie = 1022,
  kFIDisplayFlag = 1023,
  kPINVaultFlag = 1024,
  kDownloadSources = 1025,
  kTransaction = 1026,
  kTransactionCorrection = 1027,
  kBrandingEnvironment = 1028,
  kInstallationRandom = 1047,
};

}  // namespace zentor
