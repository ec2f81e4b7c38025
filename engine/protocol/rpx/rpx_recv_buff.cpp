// How a response is cut into records and walked. What is inside each record is in rpx_response_records.cpp.
#include "engine/protocol/rpx/rpx_recv_buff.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <optional>

#include "engine/host/app_ui.h"
#include "engine/host/conn_log.h"
#include "engine/host/globals.h"
#include "engine/host/text_id.h"
#include "engine/protocol/rpx/rpx_layout.h"
#include "engine/queue/items/online_q_item_acct_stmt.h"
#include "engine/queue/recv_q.h"
#include "platform/os/bytes.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

using enum RPX_RETCD;

// The share of the progress range, in percent, that reading all of a response's records takes.
constexpr int kReadingShare = 10;

const rpx::RecordBounds* LookupRecordType(std::string_view letters) {
  const auto* row = std::ranges::find(rpx::kResponseBounds, letters, &rpx::RecordBounds::type);
  return row != std::end(rpx::kResponseBounds) ? row : nullptr;
}

RpxRecordType TypeOf(std::string_view record) {
  return record.size() < rpx::kTypeSize ? RpxRecordType::kNone
                                        : RpxRecordType{RpxLetters(record[0], record[1])};
}

// Whether a record of the type may follow one of `previous`: a payment block's replies and summary follow its
// header, and a statement's details and trailers follow its header, each other or a trailer. Other records
// may stand anywhere.
bool MayFollow(RpxRecordType type, RpxRecordType previous) {
  using enum RpxRecordType;
  const auto after = [previous](std::initializer_list<RpxRecordType> types) {
    return std::ranges::find(types, previous) != types.end();
  };
  switch (type) {
    case kPayment:
    case kPaymentBlockSummary: return after({kPaymentBlockHeader, kPayment, kRepeatingPayment});
    case kStatementDetail: return after({kStatementHeader, kStatementDetail});
    case kStatementTrailer: return after({kStatementHeader, kStatementDetail, kStatementTrailer});
    default: return true;
  }
}

std::optional<size_t> RpxLengthField(std::string_view field) {
  if (!field.starts_with('0') && !field.starts_with('+')) return std::nullopt;
  return std::abs(LeadingNumber(field.substr(1)));
}

}  // namespace

RpxRecvBuff::RpxRecvBuff(std::span<const uint8_t> response) : m_response(AsText(response)) {
  CountRecords();
  FindRecordOutOfOrder();
}

// A damaged record counts by its letters, as the statement pass takes it.
void RpxRecvBuff::FindRecordOutOfOrder() {
  RpxRecordType previous = RpxRecordType::kNone;
  while (ReadRecord() != kEndOfBuffer) {
    m_released = true;
    const RpxRecordType type = TypeOf(Current());
    if (!MayFollow(type, previous)) {
      m_out_of_order = std::string(Slice(Current(), 0, rpx::kTypeSize));
      break;
    }
    previous = type;
  }
  SetOffset(0);
}

void RpxRecvBuff::CountRecords() {
  RpxRecordType type;
  while (PeekRecordType(type) == kOk) {
    switch (type) {
      case RpxRecordType::kBillingDebit:
      case RpxRecordType::kRepeatingPayment:
      case RpxRecordType::kInquiry:
      case RpxRecordType::kPayment: ++m_payment_records; break;
      case RpxRecordType::kStatementDetail: ++m_detail_records; break;
      case RpxRecordType::kBroadcast:
      case RpxRecordType::kEmail: ++m_messages; break;
      default: break;
    }
  }
  SetOffset(0);
}

void RpxRecvBuff::SetOffset(uint32_t offset) {
  m_offset = std::min<size_t>(offset, m_response.size());
  m_start = m_offset;
  m_released = true;
}

uint32_t RpxRecvBuff::GetOffset() const {
  return static_cast<uint32_t>(m_offset);
}

std::string_view RpxRecvBuff::Current() const {
  return std::string_view(m_response).substr(m_start, m_offset - m_start);
}

RPX_RETCD RpxRecvBuff::ReadLine(size_t limit) {
  while (m_offset - m_start < limit) {
    if (m_offset == m_response.size()) return kEndOfBuffer;
    if (m_response[m_offset++] == '\n') break;
  }
  return kOk;
}

RPX_RETCD RpxRecvBuff::ReadTextRecord() {
  if (const RPX_RETCD code = ReadLine(rpx::kLongestRecord); code != kOk) return code;
  const std::string_view record = Current();
  const rpx::RecordBounds* bounds = LookupRecordType(record.substr(0, rpx::kTypeSize));
  const bool fits = bounds != nullptr && record.size() >= bounds->min && record.size() <= bounds->max;
  return fits && record.ends_with(rpx::kRecordEnd) ? kOk : kBadRecord;
}

RPX_RETCD RpxRecvBuff::ReadBinaryRecord() {
  using Layout = rpx::Binary;
  if (const RPX_RETCD code = ReadLine(Layout::kSize); code != kOk) return code;
  if (Current().ends_with('\n')) return kBadRecord;

  const std::optional<size_t> length = RpxLengthField(Current().substr(Layout::kLength.offset));
  if (!length) {
    while (Current().size() < rpx::kLongestRecord && !Current().ends_with(rpx::kRecordEnd)) {
      if (ReadLine(rpx::kLongestRecord) != kOk) break;
    }
    return kBadRecord;
  }

  // Even a body that is too long is passed over whole, so that none of its bytes is taken for a record.
  const size_t size = Layout::kSize + *length + rpx::kRecordEnd.size();
  m_offset += std::min(*length, m_response.size() - m_offset);
  const RPX_RETCD code = ReadLine(std::max(size, rpx::kLongestRecord));
  if (size > Layout::kMaxRecordSize) return kBadRecord;
  if (code != kOk) return code;
  return Current().size() == size && Current().ends_with(rpx::kRecordEnd) ? kOk : kBadRecord;
}

RPX_RETCD RpxRecvBuff::ReadRecord() {
  if (!m_released) return kOk;
  m_start = m_offset;
  const bool binary = Slice(m_response, m_start).starts_with(rpx::Binary::kType);
  const RPX_RETCD code = binary ? ReadBinaryRecord() : ReadTextRecord();
  m_released = code != kOk;
  m_peeked = false;
  return code;
}

RPX_RETCD RpxRecvBuff::PeekRecordType(RpxRecordType& type) {
  if (m_peeked) m_released = true;
  const RPX_RETCD code = ReadRecord();
  m_peeked = true;
  type = code == kOk ? TypeOf(Current()) : RpxRecordType::kNone;
  return code;
}

RPX_RETCD RpxRecvBuff::FindRecordType(RpxRecordType type) {
  SetOffset(0);
  return SkipToRecordType(type);
}

RPX_RETCD RpxRecvBuff::SkipToRecordType(RpxRecordType type) {
  for (;;) {
    RpxRecordType found;
    const RPX_RETCD code = PeekRecordType(found);
    if (code == kOk ? found == type : code != kBadRecord) return code;
  }
}

RPX_RETCD RpxRecvBuff::TakeRecord(std::string_view letters, RpxKeep keep) {
  const RPX_RETCD code = ReadRecord();
  if (keep == RpxKeep::kNo) m_released = true;
  if (code != kOk) return code;
  return Current().starts_with(letters) ? kOk : kBadRecord;
}

RPX_RETCD RpxRecvBuff::GetRawRecord(std::string_view& record, RpxKeep keep) {
  const RPX_RETCD code = TakeRecord({}, keep);
  record = code == kOk ? Current() : std::string_view();
  return code;
}

int RpxRecvBuff::CountStatementDetails() {
  const uint32_t start = GetOffset();
  int count = 0;
  RpxRecordType type;
  while (PeekRecordType(type) == kOk && type == RpxRecordType::kStatementDetail) ++count;
  SetOffset(start);
  return count;
}

// Unlike a peek this leaves the record unread, so that the search for the next statement still finds it.
// A damaged record counts by its letters, so that the statement fails instead of seeming to end there.
bool RpxRecvBuff::NextRecordIs(RpxRecordType type) const {
  return TypeOf(Slice(m_response, m_offset)) == type;
}

EBStatus RpxRecvBuff::ProcessStatement(OnlineQItemAcctStmt& item) {
  RPX_STMTHDR_RESP_TAG header;
  if (const RPX_RETCD code = GetStatementHeader(header, RpxKeep::kNo); code != kOk) return RPXToEB(code);
  EBStatus status = item.HandleStmtHeader(header);
  if (status != EBStatus::kOk && status != EBStatus::kRpxStatementNothingNew) return status;

  const int details = CountStatementDetails();
  AppUI& ui = TheAppUI();
  ui.SetProgressPercent(details * kReadingShare / std::max(m_payment_records + m_detail_records, 1));
  ui.SetProgressTextByID(TextId::kProgressReadingTransactions, item.GetAcctRef());
  ui.SetProgressCount(details);

  while (NextRecordIs(RpxRecordType::kStatementDetail)) {
    RPX_STMTDTL_RESP detail;
    if (GetStatementDetail(detail, RpxKeep::kNo) != kOk) return EBStatus::kMalformedRecord;
    if (status = item.HandleStmtDetail(detail); status != EBStatus::kOk) return status;
  }
  if (!NextRecordIs(RpxRecordType::kStatementTrailer)) return status;
  RPX_STMTTRL_RESP trailer;
  if (GetStatementTrailer(trailer, RpxKeep::kNo) != kOk) return EBStatus::kMalformedRecord;
  if (status = item.HandleStmtTrailer(trailer); status != EBStatus::kOk) return status;
  // A statement closes on one balance: of two, either could be the bank's.
  if (NextRecordIs(RpxRecordType::kStatementTrailer)) {
    ConnLog(LogLevel::kError, "Refused a statement of the hub's that has two trailers");
    return EBStatus::kMalformedRecord;
  }
  return status;
}

EBStatus RpxRecvBuff::ProcessTransfer(OlXfer& transfer) {
  return RPXToEB(GetTransferResponse(transfer, RpxKeep::kYes));
}

EBStatus RpxRecvBuff::Parse() {
  return EBStatus::kOk;  // Records are read when they are asked for.
}

EBStatus RpxRecvBuff::ProcessCritical(RecvQ& queue) {
  return queue.ProcessCritical(*this);
}

EBStatus RpxRecvBuff::ProcessResponses(RecvQ& queue) {
  return queue.ProcessResponse(*this);
}

}  // namespace zentor
