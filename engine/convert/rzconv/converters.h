// The converters, by the type of record that each reads.
#pragma once

#include <memory>

#include "engine/convert/rzconv/record_converter.h"

namespace zentor {

// Learns the file's version. The host is asked about an unknown one only while `ask_host` is set.
class FILE_VERSION_V1 final : public RecordConverter {
 public:
  FILE_VERSION_V1();
  bool Convert(ZelContext& context, const RZRecord& record) override;
  bool HasTaggedBody() const override { return false; }  // Its key says it all.

  bool ask_host = true;
};

// copy_converters.cpp: records that the engine keeps much as the file does.
std::unique_ptr<RecordConverter> NewNextIdConverter();
std::unique_ptr<RecordConverter> NewServiceStatusConverter();
std::unique_ptr<RecordConverter> NewSPChangeConverter();
std::unique_ptr<RecordConverter> NewMerchantInfoConverter();
std::unique_ptr<RecordConverter> NewFirstTimePinConverter();
std::unique_ptr<RecordConverter> NewPinStatusConverter();
std::unique_ptr<RecordConverter> NewCardInfoConverter();
std::unique_ptr<RecordConverter> NewIntervalConverter();
std::unique_ptr<RecordConverter> NewCardClosingConverter();
std::unique_ptr<RecordConverter> NewSyncTokenConverter();

// bank_converters.cpp and payee_converter.cpp.
std::unique_ptr<RecordConverter> NewBrandConverter();
std::unique_ptr<RecordConverter> NewAccountDowngrader();
std::unique_ptr<RecordConverter> NewAccountConverter();
std::unique_ptr<RecordConverter> NewPayeeConverter();

// transaction_converter.cpp.
std::unique_ptr<RecordConverter> NewOldTransactionConverter();
std::unique_ptr<RecordConverter> NewTransactionConverter();

}  // namespace zentor
