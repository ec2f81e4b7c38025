#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/eb_status.h"
#include "engine/core/eb_types.h"
#include "engine/queue/queue_types.h"
#include "platform/ofx/values/oe_string.h"

namespace zentor {

class AppIO;
class OEAccount;
class OEDataObj;
class OEStatus;
class OnlineInstruction;
class OnlineQ;
class OnlineSummary;
class RecvQ;
class RpxRecvBuff;
class RpxSendBuff;
class SendBuff;
class SessionError;
class SummaryList;
struct RPX_INITIAL_CHECK_NUM;
struct RPX_STMTHDR_RESP_TAG;
enum class OETagID : uint16_t;
enum class RPX_RETCD : int32_t;
enum class UserSkipItemRetCode : int32_t;

// One unit of online work: a request to an institution, and the handling of its response.
//
// In a run an item is marked (on joining a queue), writes its request (PrepareSendData), moves to the
// receive queue (Add), takes its response (ProcessResponse) and reports (AddToSummary). Every operation has
// a default, so a subclass overrides only what its kind of request needs.
class OnlineQItem {
 public:
  OnlineQItem() = default;
  OnlineQItem(const OnlineQItem&) = default;
  OnlineQItem& operator=(const OnlineQItem&) = default;
  virtual ~OnlineQItem() = default;

  // Only marked items are sent.
  virtual void Mark(bool marked) { m_marked = marked; }
  virtual bool IsMarked() const { return m_marked; }

  // For a host that lists the queue: the item's line, opening it, and deleting what it stands for.
  virtual std::string GetWindowItemText() const { return {}; }
  virtual bool Zoom() { return true; }
  virtual void Delete() {}

  virtual uint32_t GetID() const { return m_identity.id; }
  virtual ItemID IdentifyItem() const { return m_identity; }
  virtual ServiceSet IdentifyServices() const;
  virtual AcctRef GetAcctRef() const { return kNoAccount; }
  // Of the item's account; 0 and kNoBankHandle when it has none.
  virtual FID GetFID() const;
  virtual BankHandle GetBankHandle() const;
  virtual ServiceLetter SessionType() const { return m_identity.service; }

  // Whether a session of this user may carry the item.
  virtual bool MatchesSSN(std::string_view /*user_id*/) const { return true; }
  virtual bool MatchesUser(std::string_view user_id) const { return MatchesSSN(user_id); }
  virtual void SetCurrentUser(std::string_view /*user_id*/) {}
  virtual bool MatchesService(SERVICE_TYPE service) const;
  virtual bool MatchesSession(uint16_t handle) const { return handle == m_session_handle; }

  // The TRNUID of the item's request. One is generated the first time that it is needed.
  virtual bool MatchesTransUID(std::string_view uid);
  virtual void SetTransUID(std::string_view uid);
  virtual const OEString& GetTransUID();

  // The OFX tag of the item's request. An item that writes several kinds of request has several.
  virtual bool MatchesMsgID(OETagID tag) const { return tag == m_msg_id; }
  virtual void SetMsgID(OETagID tag) { m_msg_id = tag; }
  virtual OETagID GetMsgID(int /*index*/) const { return m_msg_id; }
  virtual OETagID GetMsgID() const { return m_msg_id; }
  virtual int NumMsgIDs() const { return 1; }
  // Whether the request travels inside an OFX synchronisation request.
  virtual bool NeedsSync() const { return m_needs_sync; }

  virtual bool MatchesAccount(const OEAccount* account) const;
  // Whether the account is set up at that bank; at any bank for kNoBID.
  virtual bool ValidateAccount(const OEAccount* account, BID bid) const;
  // Ends the item without storing anything: the answer to its request was for the account numbered `named`.
  void RefuseAnswerFor(std::string_view named);

  // Reads the item's RPX records. The receive queue decides from the result whether it was processed.
  [[nodiscard]] virtual EBStatus ProcessResponse(RpxRecvBuff& reader);
  // Stores what the OFX response holds, records the download status and marks the item processed. A returned
  // failure of the store or of memory ends the processing of the whole answer; any other concerns this item.
  [[nodiscard]] virtual EBStatus ProcessResponse(OEDataObj& /*response*/) { return EBStatus::kOk; }
  // RPX has no reply to mail: an accepted sign-on means that it arrived, and the item is told so here.
  [[nodiscard]] virtual EBStatus ProcessWithoutReply() { return EBStatus::kNoUsableResponse; }

  // 0 until a session claims the item.
  virtual void SetSessionHandle(uint16_t handle) { m_session_handle = handle; }
  virtual uint16_t GetSessionHandle() const { return m_session_handle; }

  // Stores that the request is about to leave. When that fails, it must not leave.
  [[nodiscard]] virtual bool RecordBeforeSend(std::time_t /*time*/) { return true; }
  // Offer the item's instruction an OFX transaction UID or an RPX id. True when it took it.
  virtual bool AddUniqueID(std::string_view /*uid*/) { return false; }
  virtual bool AddUniqueID(int16_t /*rpx_id*/) { return false; }

  // Whether the request was written into the session's request.
  virtual void FileAdded(bool added) { m_file_added = added; }
  virtual bool IsFileAdded() const { return m_file_added; }
  virtual void MarkProcessed(bool processed) { m_processed = processed; }
  virtual bool IsProcessed() const { return m_processed; }
  virtual void MarkSummarized(bool summarized) { m_summarized = summarized; }
  virtual bool IsSummarized() const { return m_summarized; }
  // Whether the item was made for a response that nobody had asked for.
  virtual void MarkReceivedOnly(bool received_only) { m_received_only = received_only; }
  virtual bool IsReceivedOnly() const { return m_received_only; }

  // Hands the queue whatever is to await the response: by default `self`, which must own this item.
  virtual void Add(RecvQ& queue, std::unique_ptr<OnlineQItem> self);
  // Appends the items that must travel with this one.
  virtual void AppendRelatedItems(OnlineQ& /*queue*/) {}
  virtual void AddToSummary(OnlineSummary& /*summary*/) {}
  virtual void Dump(AppIO& /*out*/) const {}

  // Writes the request and sets the file-added flag; on failure does neither.
  [[nodiscard]] virtual EBStatus PrepareSendData(SendBuff& /*writer*/) { return EBStatus::kOk; }

  // Whether an RPX reply, given as the instruction built from it or as its record, answers this item.
  virtual bool WantsResponse(const OnlineInstruction& /*reply*/) const { return false; }
  virtual bool WantsResponse(const RPX_STMTHDR_RESP_TAG& /*header*/) const { return false; }
  virtual bool WantsResponse(const RPX_INITIAL_CHECK_NUM& /*reply*/) const { return false; }

  virtual void SetDownloadStatus(EBStatus status) { m_download_status = status; }
  virtual EBStatus GetDownloadStatus() const { return m_download_status; }
  // The institution's own words for the last error; null when there was none.
  virtual const OEString* GetFIErrorText() const { return m_fi_error_text ? &*m_fi_error_text : nullptr; }
  // The institution's own status code for that error, which the user quotes to it; 0 when there was none.
  int32_t GetFIErrorCode() const { return m_fi_error_code; }

  virtual bool operator==(const OnlineQItem& other) const { return m_identity == other.m_identity; }

  // Asked before a run, and again just before the request is built. The user decides about invalid items.
  virtual bool IsValidItem() { return true; }
  virtual bool IsStillValidItem() { return true; }
  virtual UserSkipItemRetCode UserSkipItem();

  // Open and close a block of RPX records. False when the record could not be written.
  [[nodiscard]] virtual bool ProcessBeforeBlock(RpxSendBuff& /*writer*/) { return true; }
  [[nodiscard]] virtual bool ProcessAfterBlock(RpxSendBuff& /*writer*/, std::string_view /*block_id*/) {
    return true;
  }

  // True when the item gave the run's error record more detail.
  virtual bool SupplyErrorDetail(SessionError& /*error*/) { return false; }

  bool IsA(OLQUEUE_ITEM_TYPE type) const { return m_identity.type == type; }
  OLQUEUE_ITEM_TYPE GetItemType() const { return m_identity.type; }

  // The number of records in the RPX block that this item closes.
  void SetItemCount(int count) { m_item_count = count; }
  int GetItemCount() const { return m_item_count; }
  SessionDataSrc GetDataSrc() const { return m_data_src; }
  void SetDataSrc(SessionDataSrc source) { m_data_src = source; }
  // Set only while the user is asked about the item in a run that covers several institutions.
  bool GetMultiFISessionValidate() const { return m_multi_fi_session_validate; }
  void SetMultiFISessionValidate(bool multi_fi) { m_multi_fi_session_validate = multi_fi; }
  // Pairs a transaction with the synchronisation request that wraps it. Not owned; only ever compared.
  const OnlineQItem* GetSyncPartner() const { return m_sync_partner; }
  void SetSyncPartner(const OnlineQItem* partner) { m_sync_partner = partner; }
  void SetNeedsSync(bool needs_sync) { m_needs_sync = needs_sync; }

  // Statement and mail items have their own, which a host may call after a run.
  void NotifyClients() const {}

  // The server's time in the last sign-on response, and the time at which the current session began.
  static std::time_t GetHostTime() { return g_hostTime; }
  static std::time_t GetSessionTimeStamp() { return g_sessTimeStamp; }

 protected:
  enum class Sync : bool { kNotNeeded, kNeeded };

  OnlineQItem(OLQUEUE_ITEM_TYPE type, ServiceLetter service, OETagID msg_id, Sync sync);

  void SetItemType(OLQUEUE_ITEM_TYPE type) { m_identity.type = type; }
  // Whether the item has its TRNUID yet, given or generated.
  bool HasTransUID() const { return !m_trans_uid.IsEmpty(); }
  void SetID(uint32_t id) { m_identity.id = id; }

  // The engine's status for an OFX one. An error's message is logged, and kept here and in SessionError.
  EBStatus MapStatus(const OEStatus& status);
  // The same for the status inside a response.
  EBStatus MapStatusOf(const OEDataObj& response);
  // Appends the institution's error text, if there is one, under a heading that names `bank_name`.
  void AddFIErrorToSummary(SummaryList& list, std::string_view bank_name) const;
  // Refuses an OFX answer that names another account than the item's own, as RefuseAnswerFor does. True
  // when it did; an item without an account accepts any.
  bool RefusesAnotherAccount(const OEAccount* named);
  // The summary's entry for such a refusal. False, with nothing added, for an item that made none.
  bool AddAnotherAccountToSummary(OnlineSummary& summary) const;

  // By the host's rules of comparison. An owner that is not known is nobody.
  static bool IsSameUser(std::string_view user_id, const std::optional<std::string>& owner);
  // The end of PrepareSendData, given what the writer answered.
  EBStatus NoteWritten(RPX_RETCD result);
  // The end of ProcessResponse: records the status, marks the item processed and returns the status.
  EBStatus FinishWith(EBStatus status);

  static inline std::time_t g_hostTime = 0;
  static inline std::time_t g_sessTimeStamp = 0;

 private:
  ItemID m_identity;
  uint16_t m_session_handle = 0;
  EBStatus m_download_status = EBStatus::kNoResultYet;
  int m_item_count = 0;
  bool m_marked = false;
  bool m_file_added = false;
  bool m_processed = false;
  bool m_summarized = false;
  bool m_received_only = false;
  bool m_needs_sync = true;
  bool m_multi_fi_session_validate = false;
  OEString m_trans_uid;
  OETagID m_msg_id{};
  const OnlineQItem* m_sync_partner = nullptr;
  std::optional<OEString> m_fi_error_text;
  std::string m_answered_account;  // The number that an answer for another account gave.
  int32_t m_fi_error_code = 0;
  SessionDataSrc m_data_src = SessionDataSrc::eDataSrcDirect;
};

}  // namespace zentor
