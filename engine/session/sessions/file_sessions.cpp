#include "engine/session/sessions/file_sessions.h"

#include <ctime>
#include <optional>
#include <tuple>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "engine/core/conversions.h"
#include "engine/core/ol_file.h"
#include "engine/host/app_class.h"
#include "engine/host/app_ui.h"
#include "engine/host/globals.h"
#include "engine/host/host_library.h"
#include "engine/protocol/ofx/oe_recv_buff.h"
#include "engine/protocol/zac/zac_statement_file_reader.h"
#include "engine/queue/items/online_q_item_acct_stmt.h"
#include "engine/queue/items/online_q_item_signon.h"
#include "engine/queue/recv_q.h"
#include "engine/queue/send_q.h"
#include "engine/session/session_error.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/transactions/cc_statement_closing.h"
#include "platform/ofx/objects/oe_file.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr char kDefaultDrive = 'A';

bool AwaitsStatementFile(const OnlineQItem& item) {
  return item.IsMarked() && item.IsA(OLQUEUE_ITEM_TYPE::kCardStatement) && !item.IsFileAdded() &&
         static_cast<const OnlineQItemZacAcctStmt&>(item).IsFloppyAccount();
}

// So that whoever delivered the file can find what is wrong with it.
void NameDamagedLine(size_t line) {
  SessionError::TheSessionError().SetLastOnlineErrorString(
      line == 0 ? "The card statement file ends too soon."
                : fmt::format("Line {} of the card statement file is damaged.", line),
      /*complete=*/false);
}

}  // namespace

// ---- NetFileSession

EBStatus NetFileSession::Transmit() {
  OlFile file(GetFileName(), OlFile::Kind::kBinary, OlFile::Access::kRead);
  if (!file.Open(/*in_exe_dir=*/false)) return EBStatus::kMissingObject;
  // An empty or unreadable file gives no data, which the parser refuses.
  std::ignore = file.ReadAll(m_data, OlFile::Decoding::kPlain);
  AwaitResponses();
  return EBStatus::kOk;
}

void NetFileSession::AwaitResponses() {
  MakeRecvBuff(m_data);
  OnlineQItem& signon = *GetSendQ()->Add(
      std::make_unique<OnlineQItemSignon>(kNoBID, std::time(nullptr), "", nullptr, SERVICE_TYPE::kNone));
  signon.FileAdded(true);
  signon.SetSessionHandle(GetSessionHandle());
  ClaimRecvQ();
}

std::unique_ptr<RecvBuff> NetFileSession::CreateRecvBuff(OEBuffer& answer) {
  return std::make_unique<OERecvBuff>(answer);
}

EBStatus NetFileSession::ProcessResults() {
  RecvBuff* reader = GetRecvBuff();
  if (reader == nullptr) return EBStatus::kNoBuffer;

  ClaimRecvQ();
  if (const EBStatus status = reader->Parse(); status != EBStatus::kOk) return status;
  if (const EBStatus status = reader->ProcessCritical(*GetRecvQ()); status != EBStatus::kOk) return status;
  OlWriteAppParameter(kVelmoraLastBIDParameter, static_cast<int32_t>(GetBID()));
  return reader->ProcessResponses(*GetRecvQ());
}

EBStatus NetFileSession::ValidateResponse() {
  return GetRecvBuff() != nullptr ? GetRecvBuff()->ValidateResponse() : EBStatus::kNoBuffer;
}

// ---- MsgSetFileSession

MsgSetFileSession::MsgSetFileSession(BID bank) : NetFileSession(bank) {}

MsgSetFileSession::~MsgSetFileSession() = default;

void MsgSetFileSession::SetParsedData(std::unique_ptr<OEFileRs> parsed) {
  m_parsed = std::move(parsed);
}

std::unique_ptr<RecvBuff> MsgSetFileSession::CreateRecvBuff(OEBuffer& answer) {
  return std::make_unique<OERecvBuff>(answer, std::move(m_parsed));
}

EBStatus MsgSetFileSession::Transmit() {
  if (GetRecvQ() == nullptr) return EBStatus::kMissingObject;
  CreateSendQ();
  AwaitResponses();
  return EBStatus::kOk;
}

// ---- ZACFileSession

void ZACFileSession::SetFileName(std::string_view name) {
  if (GetFileName().empty()) LocalFileSession::SetFileName(name);
}

EBStatus ZACFileSession::Init(const SessionItem* /*item*/) {
  if (const EBStatus status = EnsureQueues(); status != EBStatus::kOk) return status;
  return ClaimStatementItem() ? ChooseDrive() : EBStatus::kMissingObject;
}

bool ZACFileSession::ClaimStatementItem() {
  for (const auto& item : *GetSendQ()) {
    if (!AwaitsStatementFile(*item)) continue;
    m_account = item->GetAcctRef();
    item->SetSessionHandle(GetSessionHandle());
    item->FileAdded(true);
  }
  return m_account != kNoAccount;
}

EBStatus ZACFileSession::ChooseDrive() {
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  const std::unique_ptr<CCStatementClosing> closing = TheAppClass().NewCCStatementClosing(m_account);
  if (!store || !closing) return EBStatus::kOutOfResources;

  const char last_drive =
      store->GetCreditCardClosing(m_account, *closing) ? closing->GetLastDriveLetter() : '\0';
  m_last_statement_date = store->GetLastStatementDate(m_account).value_or(kNoDate);
  const std::optional<char> drive =
      TheAppUI().PromptForDeliveryDrive(m_account, IsLetter(last_drive) ? last_drive : kDefaultDrive);
  if (!drive) return EBStatus::kCancelled;

  closing->SetLastDriveLetter(*drive);
  std::ignore = store->WriteCreditCardClosing(*closing);  // The letter is only next time's proposal.
  SetFileName(fmt::sprintf("%c:\\RVDATA", *drive));
  return EBStatus::kOk;
}

EBStatus ZACFileSession::Transmit() {
  ZacStatementFileReader reader(m_account,
                                CleanAccountNumber(EBCache::BankAcctNumFromAcctRef(m_account).value_or("")));
  if (const EBStatus status = reader.ReadZacStatementFile(GetFileName()); status != EBStatus::kOk) {
    if (status == EBStatus::kCardFileMalformed) NameDamagedLine(reader.DamagedLine());
    return status;
  }
  if (reader.GetClosingDate() == m_last_statement_date) return EBStatus::kCardFileAlreadyReceived;
  return reader.StoreStatement();
}

}  // namespace zentor
