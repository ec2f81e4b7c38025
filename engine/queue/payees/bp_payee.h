#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/eb_status.h"
#include "engine/core/eb_types.h"
#include "engine/core/tag_item.h"
#include "engine/queue/payees/payee_address.h"
#include "platform/ofx/objects/oe_enums.h"
#include "platform/ofx/values/oe_string.h"

namespace zentor {

class AppIO;
class OEExtendedPayee;
class OEPayee;
class OEPayeeDeleteRq;
class OEPayeeDeleteRs;
class OEPayeeModifyRq;
class OEPayeeModifyRs;
class OEPayeeRq;
class OEPayeeRs;
class OEPayeeRsBase;
class TagBuff;
struct EP_PAYEE_REC;

// A count of days that nobody has given.
inline constexpr uint16_t kDaysNotSet = 0xFFFF;

// Someone whom the user pays, with one entry for each OFX server and user that knows of them.
//
// An operation that takes a BID and a user ID is about that entry; an empty user ID stands for any user.
// Pointers to entries last until one is added or removed. Nothing here writes the payee file unless its
// comment says so.
class BpPayee {
 public:
  // The request that is still owed to a server. A delete is owed by the payee's deleted flag instead.
  enum class SendStatus : uint16_t {
    kNoAction = 0,
    kAdd = 1,
    kModify = 2,
    kImplicitAdd = 3,  // The server added the payee along with a payment.
  };

  // The payee as one server holds it for one user. An empty text means the payee's own.
  class OfxPayee {
   public:
    OfxPayee() = default;
    OfxPayee(BID bid, std::string_view user_id) : m_bid(bid), m_user_id(user_id) {}

    BID GetBID() const { return m_bid; }
    void SetBID(BID bid) { m_bid = bid; }
    void ReplaceBID(BID bid) { m_bid = bid; }
    const OEString& GetUserID() const { return m_user_id; }
    void SetUserID(std::string_view user_id) { m_user_id = user_id; }
    const OEString12& GetPayeeID() const { return m_ids.payee_id; }
    const OEString12& GetPayeeListID() const { return m_ids.list_id; }

    SendStatus GetSendStatus() const { return m_send_status; }
    void SetSendStatus(SendStatus status) { m_send_status = status; }
    void ClearSendStatus() { m_send_status = SendStatus::kNoAction; }
    void PrepareToAdd() { m_send_status = SendStatus::kAdd; }
    void PrepareToModify() { m_send_status = SendStatus::kModify; }
    void SetAddPending() { m_send_status = SendStatus::kImplicitAdd; }
    bool NeedToAdd() const { return m_send_status == SendStatus::kAdd; }
    bool NeedToModify() const { return m_send_status == SendStatus::kModify; }
    bool NeedToSend() const { return NeedToAdd() || NeedToModify(); }
    bool AddPending() const { return m_send_status == SendStatus::kImplicitAdd; }

    // Forgets the server's name, address and days.
    void ClearAddress();

    // The entry's items within a payee record. Reading stops at the first item that is not an entry's.
    void operator>>(TagBuff& record) const;
    void operator<<(TagItems::Iterator& item);
    // Reads the earlier form, whose user ID is not encrypted.
    void GetBpOfxPayeeBeforeUpgrade(TagItems::Iterator& item);

    void DumpRec(AppIO& out) const;

   private:
    friend class BpPayee;

    // What the server, rather than the user, says about the payee.
    struct ServerValues {
      OEString12 list_id;
      OEString12 payee_id;  // Only a standard payee has one.
      OEPayeeIDScope scope = OEPayeeIDScope::kUser;
      OEString standard_name;
      uint16_t days_to_pay = kDaysNotSet;
      uint16_t days_with = kDaysNotSet;
    };

    bool IsFor(BID bid, std::string_view user_id) const;
    bool IsExactlyFor(BID bid, std::string_view user_id) const;

    ServerValues m_ids;
    OEString m_account;  // Not stored.
    OEString m_name;
    PayeeAddress m_address;
    BID m_bid = kNoBID;
    OEString m_user_id;
    SendStatus m_send_status = SendStatus::kNoAction;
  };

  void CleanData() { *this = {}; }

  // Payees are equal when their ids are.
  bool operator==(const BpPayee& other) const { return m_id == other.m_id; }

  // --- The payee's own values ---

  // The id of the payee's record; 0 until it is stored.
  int32_t GetClientUID() const { return m_id; }
  void SetClientUID(int32_t id) { m_id = id; }
  const OEString& GetName() const { return m_name; }
  void SetName(std::string_view name) { m_name = name; }
  // The name when there is no standard name.
  const OEString& GetStandardName() const { return m_standard_name.IsEmpty() ? m_name : m_standard_name; }
  void SetStandardName(std::string_view name) { m_standard_name = name; }
  const PayeeAddress& GetAddress() const { return m_address; }
  void SetAddress(PayeeAddress address) { m_address = std::move(address); }
  const OEString& GetAddress1() const { return m_address.address1; }
  const OEString& GetAddress2() const { return m_address.address2; }
  const OEString& GetAddress3() const { return m_address.address3; }
  const OEString& GetCity() const { return m_address.city; }
  const OEString& GetState() const { return m_address.state; }
  const OEString& GetCountry() const { return m_address.country; }
  const OEString& GetPostalCode() const { return m_address.postal_code; }
  const OEString& GetPhone() const { return m_address.phone; }
  // The user's account number at the payee.
  const OEString& GetAccount() const { return m_account; }
  void SetAccount(std::string_view account) { m_account = account; }
  const OEString12& GetMerchantNumber() const { return m_merchant_number; }
  void SetMerchantNumber(std::string_view number) { m_merchant_number = number; }
  uint16_t GetDaysToPay() const { return m_days_to_pay; }
  void SetDaysToPay(uint16_t days) { m_days_to_pay = days; }
  // The user deleted the payee, and some server has yet to confirm it.
  bool IsDeleted() const { return m_deleted; }

  // --- One server's view: the entry's value where it has one, else the payee's own ---

  PayeeAddress GetAddress(BID bid, std::string_view user_id) const;
  OEString GetAddress1(BID bid, std::string_view user_id) const { return GetAddress(bid, user_id).address1; }
  OEString GetAddress2(BID bid, std::string_view user_id) const { return GetAddress(bid, user_id).address2; }
  OEString GetAddress3(BID bid, std::string_view user_id) const { return GetAddress(bid, user_id).address3; }
  OEString GetCity(BID bid, std::string_view user_id) const { return GetAddress(bid, user_id).city; }
  OEString GetState(BID bid, std::string_view user_id) const { return GetAddress(bid, user_id).state; }
  OEString GetCountry(BID bid, std::string_view user_id) const { return GetAddress(bid, user_id).country; }
  OEString GetPostalCode(BID bid, std::string_view user_id) const {
    return GetAddress(bid, user_id).postal_code;
  }
  OEString GetPhone(BID bid, std::string_view user_id) const { return GetAddress(bid, user_id).phone; }
  // Falls back to the standard name as it is stored, which may be empty.
  OEString GetName(BID bid, std::string_view user_id) const;
  OEString GetStandardName(BID bid, std::string_view user_id) const;
  OEString GetAccount(BID bid, std::string_view user_id) const;
  // Empty without an entry.
  OEString12 GetPayeeID(BID bid, std::string_view user_id) const;
  OEString12 GetPayeeListID(BID bid, std::string_view user_id) const;
  // These fall back to the server's bill-pay profile. Unset, the first is kDaysNotSet and the second -1.
  uint16_t GetDaysToPay(BID bid, std::string_view user_id) const;
  int16_t GetDaysWith(BID bid, std::string_view user_id) const;
  // The lead days that the server's payment date model counts; nothing for a model that counts none.
  std::optional<int> GetLeadDays(BID bid, std::string_view user_id) const;
  bool HasOfxPayee(BID bid, std::string_view user_id) const { return FindOfxPayee(bid, user_id) != nullptr; }
  // Whether the server holds another name or address than the payee's own.
  bool HasOFXPayeeInfo(BID bid, std::string_view user_id) const;
  // Whether any server knows the payee by a standard payee's identifier.
  bool IsStandardMerchant() const;

  // --- Entries ---

  std::span<const OfxPayee> GetOfxPayees() const { return m_entries; }
  const OfxPayee* FindOfxPayee(BID bid, std::string_view user_id) const;
  OfxPayee* FindOfxPayee(BID bid, std::string_view user_id);
  // A second entry is the backup of the first, kept while a modification is under way.
  const OfxPayee* FindSecondOfxPayee(BID bid, std::string_view user_id) const;
  void BackupOfxPayee(BID bid, std::string_view user_id);
  void DeleteSecondOfxPayee(BID bid, std::string_view user_id);
  // No entry is made for BID 0. The setters below make the entry in the same way.
  OfxPayee* GetOrAddOfxPayee(BID bid, std::string_view user_id);
  bool InitOfxPayee(BID bid, std::string_view user_id) { return GetOrAddOfxPayee(bid, user_id) != nullptr; }
  void AddOfxPayee(OfxPayee entry) { m_entries.push_back(std::move(entry)); }
  void RemoveOfxPayee(BID bid, std::string_view user_id);
  void DeleteAllOfxPayees() { m_entries.clear(); }
  // Removes the entry of exactly that user, if any, and REWRITES the payee's record, or DELETES it when that
  // was the last entry. False when the store failed.
  [[nodiscard]] bool DeleteOfxPayee(BID bid, std::string_view user_id, bool file_is_open = false);
  // That entry's server is another one now, which knows nothing of the payee: the entry forgets the old
  // server's ids and view, and owes the new one an add; a payee that the user deleted loses the entry. Then
  // REWRITES the payee's record, or DELETES it when no entry is left. False when the store failed.
  [[nodiscard]] bool ForgetServerOf(BID bid, std::string_view user_id);

  void SetPayeeID(BID bid, std::string_view user_id, std::string_view payee_id);
  void SetPayeeListID(BID bid, std::string_view user_id, std::string_view list_id);
  void SetDaysToPay(BID bid, std::string_view user_id, uint16_t days);
  void SetStandardName(BID bid, std::string_view user_id, std::string_view name);
  void SetOfxPayeeAddress(BID bid, std::string_view user_id, const OEPayee& payee);
  // Takes the name and address that `other` shows to the same server.
  void CopyBankView(BID bid, std::string_view user_id, const BpPayee& other);
  void ClearSendStatus(BID bid, std::string_view user_id);
  // Only an entry that owed an add becomes kImplicitAdd.
  void SetAddPending(BID bid, std::string_view user_id);

  // --- Before a run: note what is owed to the server of every account. The caller stores the payee. ---

  void PrepareToAdd();
  void PrepareToModify();
  // As PrepareToModify, but the servers' own names and addresses give way to the payee's, after a backup.
  // Standard payees are left alone.
  void PrepareToModifyAll();
  // DELETES the record at once when no server knows the payee, and is false when that fails.
  [[nodiscard]] bool PrepareToDelete();

  // The first two give a payee that has no entry for the server one that owes an add.
  bool NeedToAddAtBank(BID bid, std::string_view user_id);
  bool NeedToModifyAtBank(BID bid, std::string_view user_id);
  bool NeedToDeleteAtBank(BID bid, std::string_view user_id) const;

  // --- OFX objects. A null one changes nothing. ---

  void operator>>(OEPayee& payee) const;
  void FillOEPayeeForBank(OEPayee& payee, BID bid, std::string_view user_id) const;
  // Only a payee without a name is filled.
  void FillFromOEPayee(const OEPayee* payee);
  // Names a second payee of one name after the customer's account with it, "Gas Co{999}", keeping the name
  // as its standard name, so that no list shows it as the first.
  void MakeNameUnique();
  void SetExtendedPayee(const OEExtendedPayee* extended, BID bid, std::string_view user_id);
  void FillPayeeRq(OEPayeeRq& request, BID bid, std::string_view user_id) const;
  void FillPayeeModifyRq(OEPayeeModifyRq& request, BID bid, std::string_view user_id) const;
  void FillPayeeDeleteRq(OEPayeeDeleteRq& request, BID bid, std::string_view user_id) const;
  void MergePayeeRs(const OEPayeeRs& response, BID bid, std::string_view user_id);
  void MergeModifyRs(const OEPayeeModifyRs& response, BID bid, std::string_view user_id);
  void MergeDeleteRs(const OEPayeeDeleteRs& response, BID bid, std::string_view user_id);

  // --- After a run: bring the payee FILE into line with a response ---
  //
  // These are called on a fresh payee that was filled from the response, and so has one entry. `sent` is
  // the item's copy of the payee whose request was answered; it is null when the server speaks unasked. The
  // merge works on that payee as it is stored now, which another user's answer may have changed since.

  struct MergeResult {
    EBStatus status = EBStatus::kOk;
    bool added = false;  // The response's payee became a new one in the file.
  };
  // How a stored entry compares with a server's payee.
  enum class Agreement { kDiffers, kOnlyExtendedValuesDiffer, kAgrees };
  enum class ChangedBy { kThisClientOrTheServer, kAnotherClient };

  // Gives a matching stored payee a new id when its own is outside the host's range. True when it did.
  bool RenumberMatchedPayee(const OEPayeeRs& response);
  // kDiffers also when no stored payee matches.
  Agreement IsNewFromPayeeRs(const OEPayeeRs& response);
  [[nodiscard]] MergeResult ProcessAddRs(BpPayee* sent);
  [[nodiscard]] MergeResult ProcessModifyRs(BpPayee* sent, ChangedBy changed_by);
  [[nodiscard]] EBStatus ProcessDeleteRs(BpPayee* sent);
  // Undoes a refused request. For a refused modification it returns what to tell the user.
  std::optional<std::string> ProcessFailedRs(BpPayee* sent, BID bid, std::string_view user_id) const;

  // The stored payee with this one's list id or, at an RPX-OFX bank, its name, account and address. When
  // there is none but the name is taken, this payee gets a name of its own: "Name{account}".
  std::optional<BpPayee> FindPayeeInFile(BID bid, std::string_view user_id);
  // The same, or else a payee that a server without bill-pay accounts held under that name and address.
  std::optional<BpPayee> FindMatchingPayee(const OEPayeeRs& response, BID bid, std::string_view user_id);
  // Such a payee, with that server's entry moved to `bid`. The first opens the payee file itself.
  static std::optional<BpPayee> ReassignOrphanEntry(const OEPayeeRs& response, BID bid);
  static std::optional<BpPayee> FindOrphanEntry(const OEPayeeRs& response, BID bid);
  // Called on a stored payee.
  Agreement MatchesPayeeRs(const OEPayeeRs& response, BID bid, std::string_view user_id) const;
  // A bank whose list was reset hands a list id out again, and only the payee that it now names may hold it:
  // every other payee of that user at that bank that holds this one's list id loses it and REWRITES its
  // record, so that its next payment names it by name and address. The payee file is open. False when the
  // store failed.
  [[nodiscard]] bool TakeListIDFromOthers(BID bid, std::string_view user_id) const;

  // --- Records ---

  void operator>>(TagBuff& record) const;
  // Reads the current and the older form, as far as the record is intact.
  void operator<<(TagItems record);
  // Reads the form whose user IDs are not encrypted.
  void GetBpPayeeBeforeUpgrade(TagItems record);
  // Reads only the name. False when the record has none.
  [[nodiscard]] bool GetNameFromTagBuff(TagItems record);

  EP_PAYEE_REC ToEPayeeRec() const;
  EP_PAYEE_REC ToEPayeeRecForBank(BID bid, std::string_view user_id) const;
  // Empty fields leave the payee's values as they are.
  void FromEPayeeRec(const EP_PAYEE_REC& record);

  void DumpRec(AppIO& out) const;

 private:
  // The number of entries when there is no such one.
  size_t IndexOfEntry(BID bid, std::string_view user_id, size_t skip = 0) const;
  void RemoveEntryAt(size_t index);
  OfxPayee& AddEntry(BID bid, std::string_view user_id, SendStatus status);
  OfxPayee& EntryOrOneOwingAnAdd(BID bid, std::string_view user_id);
  void SetBankAccount(BID bid, std::string_view user_id, std::string_view account);
  void MergeResponse(const OEPayeeRsBase& response, BID bid, std::string_view user_id);

  std::pair<BID, OEString> RespondingServer() const;
  MergeResult AddAsNewPayee();
  void MergeInto(BpPayee& stored, BID bid, std::string_view user_id) const;
  std::string RestoreEntry(BID bid, std::string_view user_id);

  void ReadRecord(TagItems record, void (OfxPayee::*read_entry)(TagItems::Iterator&));
  void ReadField(const TagItem& item);
  void FillGaps(OfxPayee& entry) const;

  int32_t m_id = 0;
  OEString m_name;
  PayeeAddress m_address;
  OEString m_account;
  OEString m_standard_name;
  OEString12 m_merchant_number;
  uint16_t m_days_to_pay = kDaysNotSet;
  bool m_deleted = false;
  std::vector<OfxPayee> m_entries;
};

}  // namespace zentor
