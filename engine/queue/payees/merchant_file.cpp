#include "engine/queue/payees/merchant_file.h"

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/host/app_class.h"
#include "engine/host/app_file_class.h"
#include "engine/host/app_io.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/protocol/rpx/rpx_records.h"
#include "engine/queue/instructions/stored_payments.h"
#include "engine/queue/payees/payee_file.h"
#include "engine/store/accounts/eb_user_id_array.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr char kAddMerchant = 'A';
constexpr char kChangeMerchant = 'C';
constexpr char kDeleteMerchant = 'D';
constexpr std::string_view kNoPayment = "99999";
constexpr int32_t kRecordSize = sizeof(_MerchantRPX);

MERCHANT_FILE g_merchant_file;

bool OpenMerchantFileObject(MERCHANT_FILE& file) {
  AppFileClass& names = TheAppFileClass();
  if (!file) file = TheAppClass().NewAppIO(names.GetMerchFileName(), "a+", names.IsMerchFileInExe());
  return file != nullptr;
}

// Every field is text, so the record in memory is the record in the file.
std::optional<_MerchantRPX> ReadRecord(AppIO& file) {
  _MerchantRPX merchant;
  return file.Read(&merchant, kRecordSize, 1) == 1 ? std::optional(merchant) : std::nullopt;
}

// Without a number, the name alone decides. The file is left at the start of the record that was found.
std::optional<_MerchantRPX> FindMerchantRecord(AppIO& file, std::string_view name,
                                               std::optional<std::string_view> number = std::nullopt) {
  if (!file.Seek(0, SeekOrigin::kStart)) return std::nullopt;
  while (const std::optional<_MerchantRPX> merchant = ReadRecord(file)) {
    if (EqualsIgnoreCase(merchant->name.View(), name) &&
        (!number || EqualsIgnoreCase(merchant->merchant_number.View(), *number))) {
      return file.Seek(-kRecordSize, SeekOrigin::kCurrent) ? merchant : std::nullopt;
    }
  }
  return std::nullopt;
}

_MerchantRPX BuildMerchantRecord(const _RawMerchantRPX& raw) {
  _MerchantRPX merchant;
  merchant.name = TrimString(raw.name);
  PutFlatAddress(raw, merchant);
  merchant.days_to_pay = TrimString(raw.days_to_pay);
  merchant.merchant_number = TrimString(raw.merchant_number);
  return merchant;
}

BpPayee MerchantRecToPayee(const _MerchantRPX& merchant) {
  BpPayee payee;
  payee.SetName(merchant.name.View());
  payee.SetStandardName(merchant.name.View());
  payee.SetAddress(WithFlatAddress({}, merchant));
  payee.SetMerchantNumber(merchant.merchant_number.View());
  payee.SetDaysToPay(ReadDays(merchant.days_to_pay.View()));
  return payee;
}

MerchantChange ApplyToFile(AppIO& file, const _RawMerchantRPX& raw) {
  MerchantChange change{.merchant = BuildMerchantRecord(raw), .deleted = raw.action == kDeleteMerchant};
  _MerchantRPX& merchant = change.merchant;
  change.was_known =
      FindMerchantRecord(file, merchant.name.View(), merchant.merchant_number.View()).has_value();
  if (!change.was_known && (change.deleted || !file.Seek(0, SeekOrigin::kEnd))) return change;

  // The payees follow the service even when the list cannot be written.
  const _MerchantRPX written = change.deleted ? _MerchantRPX() : merchant;
  std::ignore = file.Write(&written, kRecordSize, 1);
  if (change.deleted) merchant = {.merchant_number = merchant.merchant_number};
  return change;
}

void TakeMerchantValues(const _MerchantRPX& merchant, BpPayee& payee) {
  PayeeAddress address = WithFlatAddress(payee.GetAddress(), merchant);
  address.phone = payee.GetPhone();
  payee.SetStandardName(merchant.name.View());
  payee.SetDaysToPay(merchant.days_to_pay.IsEmpty() ? kDefaultDaysToPay
                                                    : ReadDays(merchant.days_to_pay.View()));

  if (merchant.name.IsEmpty()) {
    // The merchant is gone, so the payee is the user's own again.
    payee.SetMerchantNumber({});
    payee.SetStandardName(epSetNameRPX(payee.GetName()));
    payee.SetDaysToPay(kDefaultDaysToPay);
    if (const std::optional<EP_PAYEE_ADDR> own = GetExtendedPayeeAddr(payee.GetClientUID())) {
      address = WithFlatAddress(address, *own);
    }
  }
  payee.SetAddress(std::move(address));
}

// True when a payee was changed.
bool UpdateMerchantPayees(const _MerchantRPX& merchant) {
  // Every payee that the user entered has an empty merchant number.
  if (merchant.merchant_number.IsEmpty()) return false;
  bool any_changed = false;
  for (BpPayee& payee : std::vector(ZEBEPay::GetAllCached())) {
    if (payee.GetMerchantNumber() != merchant.merchant_number.View()) continue;
    TakeMerchantValues(merchant, payee);
    any_changed |= UpdatePayeeRecById(payee.GetClientUID(), payee);
  }
  return any_changed;
}

// The service has recognised the payee of a payment as this merchant.
bool LinkPayeeToMerchant(int32_t payee_id, const _MerchantRPX& merchant, std::string_view account, BID bank) {
  const std::optional<BpPayee> before = FindPayeeById(payee_id);
  if (!before) return false;
  const EBUserIDArray users(bank);
  BpPayee payee = *before;
  epCopyMerchantToPayee(merchant, payee, bank, users.GetNumUsers() > 0 ? *users.GetUserID(0) : "");
  payee.SetName(before->GetName());
  payee.SetAccount(TrimString(account).empty() ? before->GetAccount().View() : TrimString(account));
  return UpdatePayeeRecById(payee_id, payee);
}

}  // namespace

bool epOpenMerchantFile() {
  return OpenMerchantFileObject(g_merchant_file);
}

void epCloseMerchantFile() {
  g_merchant_file.reset();
}

std::optional<_MerchantRPX> epGetNextMerchant() {
  if (!epOpenMerchantFile()) return std::nullopt;
  std::optional<_MerchantRPX> merchant = ReadRecord(*g_merchant_file);
  while (merchant && TrimString(merchant->name.View()).empty()) merchant = ReadRecord(*g_merchant_file);
  return merchant;
}

std::optional<BpPayee> epGetMerchantInfo(std::string_view name) {
  if (!epOpenMerchantFile()) return std::nullopt;
  const std::optional<_MerchantRPX> merchant = FindMerchantRecord(*g_merchant_file, name);
  epCloseMerchantFile();
  return merchant ? std::optional(MerchantRecToPayee(*merchant)) : std::nullopt;
}

void epProcessMerchantRec(const _RawMerchantRPX& raw, BID bank) {
  const bool is_known_action =
      raw.action == kAddMerchant || raw.action == kChangeMerchant || raw.action == kDeleteMerchant;
  if (!is_known_action || !epOpenMerchantFile()) return;
  MerchantChange change = ApplyToFile(*g_merchant_file, raw);
  epCloseMerchantFile();

  if (raw.trans_uid != kNoPayment) change.payee_id = GetPayeeIdByRpxTxId(LeadingNumber(raw.trans_uid));
  epUpdatePayeesAfterStdMerchChgs(raw, change, bank);
}

MerchantSearch epFindMerchantForPayee(MERCHANT_FILE& file, BpPayee& payee) {
  payee.SetMerchantNumber({});
  if (!OpenMerchantFileObject(file)) return MerchantSearch::kCannotOpenFile;
  std::optional<_MerchantRPX> merchant = FindMerchantRecord(*file, payee.GetName());
  if (!merchant) merchant = FindMerchantRecord(*file, payee.GetStandardName());
  file.reset();
  if (!merchant) return MerchantSearch::kNoSuchName;

  if (payee.GetAddress1().strcmpi(merchant->address1.View()) &&
      payee.GetAddress2().strcmpi(merchant->address2.View()) &&
      payee.GetCity().strcmpi(merchant->city.View()) && payee.GetState().strcmpi(merchant->state.View())) {
    payee.SetDaysToPay(ReadDays(merchant->days_to_pay.View()));
    payee.SetMerchantNumber(merchant->merchant_number.View());
  }
  return MerchantSearch::kNameFound;
}

void epCopyMerchantToPayee(const _MerchantRPX& merchant, BpPayee& payee, BID bank, std::string_view user_id) {
  payee.SetName(merchant.name.View());
  payee.SetStandardName(bank, user_id, merchant.name.View());
  payee.SetPayeeID(bank, user_id, merchant.merchant_number.View());
  payee.SetMerchantNumber(merchant.merchant_number.View());
  payee.SetDaysToPay(bank, user_id, ReadDays(merchant.days_to_pay.View()));
  payee.SetAccount({});

  BpPayee view;
  view.SetAddress(WithFlatAddress({}, merchant));
  payee.CopyBankView(bank, user_id, view);
  if (!payee.HasOFXPayeeInfo(bank, user_id)) payee.SetAddress(WithFlatAddress(payee.GetAddress(), merchant));
}

void epUpdatePayeesAfterStdMerchChgs(const _RawMerchantRPX& raw, const MerchantChange& change, BID bank) {
  const ScopedPayeeFile file;
  bool any_changed = change.was_known && UpdateMerchantPayees(change.merchant);
  if (!change.deleted && change.payee_id != 0) {
    any_changed |= LinkPayeeToMerchant(change.payee_id, change.merchant, raw.payee_account, bank);
  }
  if (any_changed) TheAppUtil().RefreshPayeeList();
}

}  // namespace zentor
