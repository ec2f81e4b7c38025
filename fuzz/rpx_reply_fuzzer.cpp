// Reads any bytes as a hub reply: as an error text, and as RPX records through every parser.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <tuple>

#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/protocol/rpx/rpx_recv_buff.h"
#include "engine/queue/instructions/ol_xfer.h"
#include "engine/queue/payees/bp_payee.h"
#include "engine/session/hub/hub_reply.h"
#include "tests/support/scratch_host.h"

namespace zentor {
namespace {

// Runs one parser through its member pointer on an empty record, or on one that the caller has set
// up. RpxKeep::kYes leaves the record in the reader for the next parser.
template <typename Record>
void Parse(RpxRecvBuff& reader, RPX_RETCD (RpxRecvBuff::*parser)(Record&, RpxKeep), Record record = {}) {
  std::ignore = (reader.*parser)(record, RpxKeep::kYes);
}

void ParseEveryWay(RpxRecvBuff& reader) {
  Parse(reader, &RpxRecvBuff::GetSignonResponse);
  Parse(reader, &RpxRecvBuff::GetPaymentBlockHeader);
  Parse(reader, &RpxRecvBuff::GetPaymentBlockSummary);
  Parse(reader, &RpxRecvBuff::GetPaymentResponse);
  Parse(reader, &RpxRecvBuff::GetInquiryResponse);
  Parse(reader, &RpxRecvBuff::GetBillingDebit);
  Parse(reader, &RpxRecvBuff::GetInitCheckNum);
  Parse(reader, &RpxRecvBuff::GetStatementHeader);
  Parse(reader, &RpxRecvBuff::GetStatementDetail);
  Parse(reader, &RpxRecvBuff::GetStatementTrailer);
  Parse(reader, &RpxRecvBuff::GetMerchantRecord);
  Parse(reader, &RpxRecvBuff::GetBroadcast);
  Parse(reader, &RpxRecvBuff::GetHBEmail);
  // Declared before the call because the record holds only a pointer to it.
  BpPayee payee;
  Parse(reader, &RpxRecvBuff::GetPIEmail, {.payee = &payee});
  // Comes last because it is the one call here that is not told to keep the record.
  std::ignore = reader.ProcessTransfer(*TheAppClass().NewOlXfer());
}

}  // namespace
}  // namespace zentor

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zentor;
  static const ScratchHost host;
  std::ignore = MapHubError(ParseHubErrorText(AsText({data, size})));

  RpxRecvBuff reader({data, size});
  RpxRecordType type;
  // Only kEndOfBuffer ends the loop. After kOk, ParseEveryWay has to use up the record; after
  // another code, PeekRecordType itself has to get past what it could not read.
  for (RPX_RETCD code; (code = reader.PeekRecordType(type)) != RPX_RETCD::kEndOfBuffer;) {
    if (code == RPX_RETCD::kOk) ParseEveryWay(reader);
  }
  return 0;
}
