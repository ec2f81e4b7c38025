// What carries requests and responses: transactions, synchronisations and message sets. Each class serves
// every tag of its kind, so give a new one its tag.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ofx/objects/oe_accounts.h"
#include "platform/ofx/objects/oe_common.h"
#include "platform/ofx/objects/oe_sign_on.h"

namespace zentor {

// Wraps one request or response with the id that matches the two.
class OETransaction : public OEDataObj {
 public:
  using OEDataObj::OEDataObj;

  const OEString& GetTransUserID() const { return TextOf(OETagID::kTrnUid); }
  void SetTransUserID(std::string_view text) { Set(OETagID::kTrnUid, text); }
  const OEString& GetClientCookie() const { return TextOf(OETagID::kCltCookie); }
  void SetClientCookie(std::string_view text) { Set(OETagID::kCltCookie, text); }
  // Null when the bank sent only a status.
  OETransBase* GetActualTrans() const { return ChildOfClass<OETransBase>(); }
  void SetActualTrans(std::unique_ptr<OETransBase> child) { SetChildOfClass(std::move(child)); }
  std::unique_ptr<OETransBase> DisconnectActualTrans() { return DisconnectChild(GetActualTrans()); }
};

class OETransRq : public OETransaction {
 public:
  using OETransaction::OETransaction;

  // The tag of the transaction that wraps a request or a response; kNone when there is none.
  static OETagID MsgIDToTranWrapper(OETagID message);
};

class OETransRs : public OETransaction {
 public:
  using OETransaction::OETransaction;

  const OEStatus& GetStatus() const { return OEStatus::Of(*this); }
  void SetStatus(std::unique_ptr<OEStatus> status) { SetChild(OETagID::kStatus, std::move(status)); }
};

// Asks for, or brings, everything that happened since a token.
template <typename Transaction>
class OESync : public OEDataObj {
 public:
  using OEDataObj::OEDataObj;

  const OEString& GetToken() const { return TextOf(OETagID::kToken); }
  void SetToken(std::string_view text) { Set(OETagID::kToken, text); }
  OEAccount* GetAccount() const { return ChildOfClass<OEAccount>(); }
  void SetAccount(std::unique_ptr<OEAccount> child) { SetChildOfClass(std::move(child)); }
  uint32_t GetNumTrans() const { return CountOfClass<Transaction>(); }
  Transaction* GetTrans(uint32_t index) const { return ChildOfClass<Transaction>(index); }
  std::vector<Transaction*> Transactions() const { return ChildrenOfClass<Transaction>(); }
  void AppendTrans(std::unique_ptr<Transaction> child) { AppendChild(std::move(child)); }
};

class OESyncRq : public OESync<OETransRq> {
 public:
  using OESync<OETransRq>::OESync;

  // The tag of the synchronisation that can wrap a request or a response; kNone when there is none.
  static OETagID MsgIDToSyncWrapper(OETagID message);

  bool GetTokenOnly() const { return FlagOf(OETagID::kTokenOnly); }
  void SetTokenOnly(bool yes) { Set(OETagID::kTokenOnly, yes); }
  bool GetRefresh() const { return FlagOf(OETagID::kRefresh); }
  void SetRefresh(bool yes) { Set(OETagID::kRefresh, yes); }
  bool GetVarnRefresh() const { return FlagOf(OETagID::kVarnRefresh); }
  void SetVarnRefresh(bool yes) { Set(OETagID::kVarnRefresh, yes); }
  bool GetRejectIfMissing() const { return FlagOf(OETagID::kRejectIfMissing); }
  void SetRejectIfMissing(bool yes) { Set(OETagID::kRejectIfMissing, yes); }
  // These two are written only in mail synchronisations.
  bool GetIncludeImages() const { return FlagOf(OETagID::kIncImages); }
  void SetIncludeImages(bool yes) { Set(OETagID::kIncImages, yes); }
  bool GetUseHTML() const { return FlagOf(OETagID::kUseHtml); }
  void SetUseHTML(bool yes) { Set(OETagID::kUseHtml, yes); }
};

class OESyncRs : public OESync<OETransRs> {
 public:
  using OESync<OETransRs>::OESync;

  bool GetLostSync() const { return FlagOf(OETagID::kLostSync); }
  void SetLostSync(bool yes) { Set(OETagID::kLostSync, yes); }
  OEStatus* GetVarnStatus() const { return ChildOf<OEStatus>(OETagID::kVarnStatus); }
  void SetVarnStatus(std::unique_ptr<OEStatus> child) { SetChild(OETagID::kVarnStatus, std::move(child)); }
};

// Transactions and synchronisations are written in the order in which they were attached, except that
// those about payees come before those about payments.
template <typename Transaction, typename Sync>
class OEMessageSet : public OEDataObj {
 public:
  using OEDataObj::OEDataObj;

  uint32_t GetNumTrans() const { return CountOfClass<Transaction>(); }
  Transaction* GetTrans(uint32_t index) const { return ChildOfClass<Transaction>(index); }
  std::vector<Transaction*> Transactions() const { return ChildrenOfClass<Transaction>(); }
  void AppendTrans(std::unique_ptr<Transaction> child) { AppendChild(std::move(child)); }
  uint32_t GetNumSync() const { return CountOfClass<Sync>(); }
  Sync* GetSync(uint32_t index) const { return ChildOfClass<Sync>(index); }
  std::vector<Sync*> Syncs() const { return ChildrenOfClass<Sync>(); }
  void AppendSync(std::unique_ptr<Sync> child) { AppendChild(std::move(child)); }
};

class OEMessageSetRq : public OEMessageSet<OETransRq, OESyncRq> {
 public:
  using OEMessageSet<OETransRq, OESyncRq>::OEMessageSet;

  // The tag by which a profile knows the message set of a request, a response, a transaction or a
  // synchronisation: kBillPayMsgSet for kPmtRq. kNone when there is none.
  static OETagID MsgIDToMsgSetID(OETagID message);

  OESignOnRq* GetSignOnRq() const { return ChildOf<OESignOnRq>(OETagID::kSonRq); }
  void SetSignOnRq(std::unique_ptr<OESignOnRq> child) { SetChild(OETagID::kSonRq, std::move(child)); }
  std::unique_ptr<OESignOnRq> DisconnectSignOnRq() { return DisconnectChild(GetSignOnRq()); }
};

class OEMessageSetRs : public OEMessageSet<OETransRs, OESyncRs> {
 public:
  using OEMessageSet<OETransRs, OESyncRs>::OEMessageSet;

  // The sign-on response is not counted among the transactions.
  OESignOnRs* GetSignOnRs() const { return ChildOf<OESignOnRs>(OETagID::kSonRs); }
  void SetSignOnRs(std::unique_ptr<OESignOnRs> child) { SetChild(OETagID::kSonRs, std::move(child)); }
  std::unique_ptr<OESignOnRs> DisconnectSignOnRs() { return DisconnectChild(GetSignOnRs()); }
};

}  // namespace zentor
