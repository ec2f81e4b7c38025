// The sessions whose answer comes from a file instead of the network. They sign nobody on.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/dates.h"
#include "engine/session/sessions/online_session.h"
#include "platform/ofx/values/oe_buffer.h"

namespace zentor {

class NetFileSession;
class OEFileRs;
class ZACFileSession;

class LocalFileSession : public OnlineSession {
 public:
  explicit LocalFileSession(BID bank = kNoBID) : OnlineSession(bank) {}

  LocalFileSession* AsLocalFileSession() override { return this; }
  SessionDataSrc GetDataSrc() const override { return SessionDataSrc::eDataSrcReceiver; }

  virtual NetFileSession* AsNetFileSession() { return nullptr; }
  virtual ZACFileSession* AsZACFileSession() { return nullptr; }
  virtual void SetFileName(std::string_view name) { m_file_name = name; }
  const std::string& GetFileName() const { return m_file_name; }

 private:
  std::string m_file_name;
};

// Processes a whole OFX file as if it were the bank's answer to a request.
class NetFileSession : public LocalFileSession {
 public:
  using LocalFileSession::LocalFileSession;

  NetFileSession* AsNetFileSession() override { return this; }
  EBStatus Init(const SessionItem* /*item*/) override { return EnsureQueues(); }
  EBStatus Transmit() override;
  EBStatus ProcessResults() override;
  EBStatus ValidateResponse() override;

  void SetDataBuffer(OEBuffer data) { m_data = std::move(data); }

 protected:
  std::unique_ptr<RecvBuff> CreateRecvBuff(OEBuffer& answer) override;
  // Makes the reader of the data, and queues an item for its sign-on response.
  void AwaitResponses();

 private:
  OEBuffer m_data;
};

// Processes one message set of an imported file, which its manager hands over with SetDataBuffer.
class MsgSetFileSession final : public NetFileSession {
 public:
  explicit MsgSetFileSession(BID bank);
  ~MsgSetFileSession() override;

  MsgSetFileSession* AsMsgSetFileSession() override { return this; }
  EBStatus Init(const SessionItem* /*item*/) override { return EBStatus::kOk; }
  EBStatus Transmit() override;
  SessionDataSrc GetDataSrc() const override { return SessionDataSrc::eDataSrcBrowser; }

  // The objects that the data buffer was written from, which spare parsing it.
  void SetParsedData(std::unique_ptr<OEFileRs> parsed);

 protected:
  std::unique_ptr<RecvBuff> CreateRecvBuff(OEBuffer& answer) override;

 private:
  std::unique_ptr<OEFileRs> m_parsed;
};

// Reads and stores a card statement that was delivered as a file. Without a file name it takes the one on
// the drive that the user confirms.
class ZACFileSession final : public LocalFileSession {
 public:
  ZACFileSession* AsZACFileSession() override { return this; }
  EBStatus Init(const SessionItem* item) override;
  EBStatus Transmit() override;
  // Transmit has stored the statement.
  EBStatus ProcessResults() override { return EBStatus::kOk; }
  // The first name that is not empty stays.
  void SetFileName(std::string_view name) override;

 private:
  bool ClaimStatementItem();
  EBStatus ChooseDrive();

  AcctRef m_account = kNoAccount;
  ONLINE_DATE_TYPE m_last_statement_date = kNoDate;
};

}  // namespace zentor
