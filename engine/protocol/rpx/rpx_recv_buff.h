#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/protocol/recv_buff.h"
#include "engine/protocol/rpx/rpx_records.h"

namespace zentor {

// Reads an RPX response record by record.
//
// The reader holds at most one record. Reading gives the held record again until it is released: by a parser
// called with RpxKeep::kNo, or by a peek or skip after the record's type has already been reported. A
// malformed record is used up and answers kBadRecord; the end of the response answers kEndOfBuffer.
class RpxRecvBuff final : public RecvBuff {
 public:
  // Copies `response`, which does not include the hub's status byte.
  explicit RpxRecvBuff(std::span<const uint8_t> response);

  void SetOffset(uint32_t offset) override;
  uint32_t GetOffset() const override;
  EBStatus ProcessStatement(OnlineQItemAcctStmt& item) override;
  EBStatus ProcessTransfer(OlXfer& transfer) override;
  EBStatus Parse() override;
  EBStatus ProcessCritical(RecvQ& queue) override;
  EBStatus ProcessResponses(RecvQ& queue) override;

  RPX_RETCD ReadRecord();

  // The type of the next record, which stays held; kNone when it cannot be read. Two peeks move over a
  // record.
  RPX_RETCD PeekRecordType(RpxRecordType& type);

  // Holds the first record of `type` in the response.
  RPX_RETCD FindRecordType(RpxRecordType type);

  // Holds the next record of `type` that has not been reported yet, passing over malformed ones.
  RPX_RETCD SkipToRecordType(RpxRecordType type);

  // The whole record, CR LF included; empty on failure. It lives as long as the reader.
  RPX_RETCD GetRawRecord(std::string_view& record, RpxKeep keep);

  // How many statement details follow in a row. The position is kept, the held record is not.
  int CountStatementDetails();

  // Each parser answers kBadRecord for a record of another type, and fills `out` only on success.
  RPX_RETCD GetSignonResponse(RPX_SIGNON_RESP& out, RpxKeep keep);
  RPX_RETCD GetPaymentBlockHeader(RPX_PMTHDR_INFO& out, RpxKeep keep);
  RPX_RETCD GetPaymentBlockSummary(RPX_PMTSUM_INFO& out, RpxKeep keep);
  RPX_RETCD GetPaymentResponse(RPX_PMTRQST_RESP& out, RpxKeep keep);
  RPX_RETCD GetInquiryResponse(RPX_PMTINQY_INFO& out, RpxKeep keep);
  RPX_RETCD GetBillingDebit(RPX_DEBIT_RESP& out, RpxKeep keep);
  RPX_RETCD GetInitCheckNum(RPX_INITIAL_CHECK_NUM& out, RpxKeep keep);
  RPX_RETCD GetStatementHeader(RPX_STMTHDR_RESP_TAG& out, RpxKeep keep);
  RPX_RETCD GetStatementDetail(RPX_STMTDTL_RESP& out, RpxKeep keep);
  RPX_RETCD GetStatementTrailer(RPX_STMTTRL_RESP& out, RpxKeep keep);
  RPX_RETCD GetTransferResponse(OlXfer& out, RpxKeep keep);
  RPX_RETCD GetMerchantRecord(_RawMerchantRPX& out, RpxKeep keep);
  RPX_RETCD GetBroadcast(RPX_BROADCAST_INFO& out, RpxKeep keep);

  // The two kinds of mail also answer kFailed, for a subject that does not end in time.
  RPX_RETCD GetHBEmail(RPX_HBEMAIL_INFO& out, RpxKeep keep);
  RPX_RETCD GetPIEmail(RPX_PIEMAIL_INFO& out, RpxKeep keep);

  // Takes from the request that this reply answers the accounts of its statement requests, whose headers
  // the reply gives in the same order, one each.
  void SetStatementsAsked(std::span<const uint8_t> request);
  // The account of the request's statement request at `index`, from 0, as its header names it. Nothing past
  // the last, and for a reply whose request is not known.
  std::optional<RPX_STMTHDR_RESP_TAG> GetStatementAsked(size_t index) const;

  // The type of the first record that does not stand where the layout puts it, such as a statement's detail
  // before its header; empty when every record does. Such a response is not to be taken at all: what it is
  // missing or has added cannot be told.
  const std::string& GetRecordOutOfOrder() const { return m_out_of_order; }

  // The account number of the payment block whose header was read last; empty before the first.
  const std::string& GetPaymentBlock() const { return m_payment_block; }

  // The records before the first malformed one, for showing progress.
  int GetPaymentRecordCount() const { return m_payment_records; }
  int GetDetailRecordCount() const { return m_detail_records; }
  int GetMessageCount() const { return m_messages; }

 private:
  // Reads on to the next LF, or until the current record has `limit` bytes.
  RPX_RETCD ReadLine(size_t limit);
  RPX_RETCD ReadTextRecord();
  RPX_RETCD ReadBinaryRecord();
  RPX_RETCD TakeRecord(std::string_view letters, RpxKeep keep);
  bool NextRecordIs(RpxRecordType type) const;
  void CountRecords();
  void FindRecordOutOfOrder();
  std::string_view Current() const;

  std::string m_response;
  size_t m_start = 0;  // The current record runs from here to m_offset.
  size_t m_offset = 0;
  bool m_released = true;  // No record is held.
  bool m_peeked = false;   // The held record's type has been reported.
  int m_payment_records = 0;
  int m_detail_records = 0;
  int m_messages = 0;
  std::vector<RPX_STMTHDR_RESP_TAG> m_statements_asked;  // Their status letters are 0.
  std::string m_payment_block;
  std::string m_out_of_order;
};

}  // namespace zentor
