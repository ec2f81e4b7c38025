/*
 * Takes what the user typed about a payee, checks it, and stores the payee along with a separate
 * copy of its own address. Creating and changing both go through TakeAndCheck, which edits a
 * BpPayee in memory, so a refusal there leaves the store as it was. The writes then run inside
 * AllOrNothing and report through Stored. Payment code comes in through PayeeNamed and
 * FitPayeeForRpx, which applies the hub's checks once it is known which bank pays.
 */
#include "app/host/payments/payees.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include <fmt/format.h>

#include "app/host/all_or_nothing.h"
#include "app/host/payments/host_instructions.h"
#include "app/host/payments/typed_values.h"
#include "engine/protocol/rpx/rpx_validators.h"
#include "engine/queue/payees/payee_file.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// The lengths that OFX allows.
constexpr size_t kMaxTextLength = 32;
constexpr size_t kMaxStateLength = 5;
constexpr size_t kMaxPostalCodeLength = 11;
// Stricter than the 32 characters that TakeDetails lets through: a number of 25 characters can be
// stored for a payee paid by an OFX bank, but MakeFitForRpx refuses it.
constexpr size_t kMaxRpxNumberLength = 22;

// Works on copies of the name, number and address, and hands them to the payee only after the last
// check has passed, so a failure leaves the payee unchanged. A field that was not typed keeps its
// present value.
Outcome TakeDetails(const PayeeDetails& details, BpPayee& payee) {
  OEString name = payee.GetName();
  OEString number = payee.GetAccount();
  PayeeAddress address = payee.GetAddress();
  struct Field {
    std::string_view label;
    const std::optional<std::string>& typed;
    OEString& value;
    size_t max_length = kMaxTextLength;
  };
  for (const Field& field : std::initializer_list<Field>{
           {"name", details.name, name},
           {"account number", details.number, number},
           {"address", details.address, address.address1},
           {"city", details.city, address.city},
           {"state", details.state, address.state, kMaxStateLength},
           {"postal code", details.postal_code, address.postal_code, kMaxPostalCodeLength},
           {"phone number", details.phone, address.phone}}) {
    if (!field.typed) continue;
    const Result<std::string> line = ReadLine(field.label, *field.typed, field.max_length);
    if (!line) return line.Error();
    field.value = *line;
  }

  // The lookup goes to GetPayeeInfo and not to PayeeNamed because a removed payee that is still
  // stored also holds its name. The payee has its old name until the check is over, so a change of
  // case alone, such as "water" to "Water", may find the payee itself and is not taken for a
  // clash.
  if (name != payee.GetName()) {
    if (const std::optional<BpPayee> other = GetPayeeInfo(name); other && *other != payee) {
      return Failure{fmt::format("There is a payee named \"{}\" already.{}", other->GetName().View(),
                                 other->IsDeleted() ? " It goes once you have been online." : "")};
    }
    payee.SetName(name);
    // MakeFitForRpx checks the standard name, so one that belonged to the old name must not stay
    // behind.
    payee.SetStandardName({});
  }
  payee.SetAccount(number);
  payee.SetAddress(std::move(address));
  return kDone;
}

// The validators work on local strings, and the state, postal code and phone number are copied
// back in the form the checks leave them. That happens only when every need is met, so a refused
// payee keeps its address as it was. The name, street and city are checked but not written back.
Outcome MakeFitForRpx(BpPayee& payee) {
  PayeeAddress address = payee.GetAddress();
  std::string name = payee.GetStandardName().Str();
  std::string street = address.address1.Str();
  std::string city = address.city.Str();
  std::string state = address.state.Str();
  std::string postal_code = address.postal_code.Str();
  std::string phone = address.phone.Str();
  const auto fits = [](RpxFieldError error) { return error == RpxFieldError::kNone; };
  // The whole list is built before the loop begins, so all the checks run, and the user is told of
  // the first unmet need in this order.
  for (const auto& [is_met, need] : std::initializer_list<std::pair<bool, std::string_view>>{
           {fits(olValidateRpxPayee(name, /*capitalize=*/false)), "a name of 3 to 32 characters"},
           {fits(olValidateRpxAddr1(street, /*capitalize=*/false)), "an address of 2 to 32 characters"},
           {fits(olValidateRpxCity(city, /*capitalize=*/false)), "a city of 2 to 20 characters"},
           {fits(olValidateRpxState(state, /*capitalize=*/true)), "the two-letter code of a state"},
           {fits(olValidateRpxZip(postal_code, /*with_dash=*/false)), "a postal code of 5, 9 or 11 digits"},
           {fits(olValidateRpxPhone(phone)), "a phone number of 10 digits"},
           {fits(olValidateRpxAccount(payee.GetAccount())) &&
                payee.GetAccount().Length() <= kMaxRpxNumberLength,
            "an account number of at most 22 characters, and none of / : [ ] ^ |"}}) {
    if (!is_met) {
      return Failure{fmt::format("To pay \"{}\", the bank needs {}.", payee.GetName().View(), need)};
    }
  }
  address.state = state;
  address.postal_code = postal_code;
  address.phone = phone;
  payee.SetAddress(std::move(address));
  return kDone;
}

Outcome TakeAndCheck(const PayeeDetails& details, BpPayee& payee) {
  if (Outcome taken = TakeDetails(details, payee); !taken) return taken;
  std::vector<BID> payers;
  for (const AcctInfoListItem& account : EBCache::GetAcctInfoList()) {
    if (account.bill_pay_bid != kNoBID) payers.push_back(account.bill_pay_bid);
  }
  // With a bank of the other kind as well, the check waits until a payment says which one pays.
  return !payers.empty() && std::ranges::all_of(payers, IsRpxBank) ? MakeFitForRpx(payee) : kDone;
}

// It comes back when a standard merchant that stood in for it is withdrawn.
bool KeepOwnAddress(const BpPayee& payee) {
  EP_PAYEE_ADDR address;
  PutFlatAddress(payee.GetAddress(), address);
  return SetExtendedPayeeAddr(payee.GetClientUID(), address);
}

// A bank that has given the payee no list id cannot be asked to change or delete it.
void TreatUnlistedAsNew(BpPayee& payee) {
  for (const BpPayee::OfxPayee& entry : payee.GetOfxPayees()) {
    if (entry.GetPayeeListID().IsEmpty()) {
      // The ids come from an entry of this same payee, so there is an entry to find. Callers do
      // this before they prepare the payee as a whole for a change or a deletion.
      payee.FindOfxPayee(entry.GetBID(), entry.GetUserID())->PrepareToAdd();
    }
  }
}

bool Rewrite(const BpPayee& payee) {
  // The file object needs a name so that it lives until the update has returned; an unnamed
  // temporary would be gone before the next line.
  const ScopedPayeeFile file;
  return UpdatePayeeRecById(payee.GetClientUID(), payee);
}

PayeeAddress PaidAddress(const BpPayee& payee) {
  // The first bank entry with payee information of its own decides, and later ones are not looked
  // at. Without such an entry the user's own address is shown.
  for (const BpPayee::OfxPayee& entry : payee.GetOfxPayees()) {
    if (payee.HasOFXPayeeInfo(entry.GetBID(), entry.GetUserID())) {
      return payee.GetAddress(entry.GetBID(), entry.GetUserID());
    }
  }
  return payee.GetAddress();
}

}  // namespace

Outcome CreatePayee(Host& host, const PayeeDetails& details) {
  BpPayee payee;
  if (Outcome taken = TakeAndCheck(details, payee); !taken) return taken;
  payee.PrepareToAdd();
  // The address is filed under the payee's client UID, so it is written second, and only if
  // AddPayee succeeded. If either write fails, the whole step reports failure.
  return AllOrNothing(host, [&] { return Stored(AddPayee(payee) && KeepOwnAddress(payee), "payee"); });
}

Outcome ChangePayee(Host& host, std::string_view name, const PayeeDetails& details) {
  Result<BpPayee> payee = PayeeNamed(name);
  if (!payee) return payee.Error();
  // Only the copy that PayeeNamed returned is edited here, so a refusal needs no undoing.
  if (Outcome taken = TakeAndCheck(details, *payee); !taken) return taken;
  TreatUnlistedAsNew(*payee);
  payee->PrepareToModifyAll();
  return AllOrNothing(host, [&] { return Stored(Rewrite(*payee) && KeepOwnAddress(*payee), "payee"); });
}

Outcome RemovePayee(Host& host, std::string_view name) {
  Result<BpPayee> payee = PayeeNamed(name);
  if (!payee) return payee.Error();
  if (IsNeededByWaitingPayment(payee->GetClientUID())) {
    return Failure{fmt::format("A payment to \"{}\" is waiting. Go online or cancel it first.", name)};
  }
  TreatUnlistedAsNew(*payee);
  return AllOrNothing(host, [&] {
    if (!payee->PrepareToDelete()) return Stored(false, "payee");
    // While bank entries remain, the record is written back marked as deleted, and PayeeNamed and
    // ListPayees pass it over from then on. With no entries left there is nothing to write back,
    // and only the address kept aside has to go.
    if (!payee->GetOfxPayees().empty()) return Stored(Rewrite(*payee), "payee");
    ForgetOwnAddress(payee->GetClientUID());
    return Outcome(kDone);
  });
}

std::vector<ListedPayee> ListPayees() {
  std::vector<ListedPayee> payees;
  for (const BpPayee& payee : ZEBEPay::GetAllCached()) {
    if (!payee.IsDeleted()) {
      payees.push_back({payee.GetName().Str(), payee.GetAccount().Str(), PaidAddress(payee)});
    }
  }
  // Upper case serves the comparison only: "bakery" comes before "Water", and both are listed as
  // they were typed.
  std::ranges::sort(payees, {}, [](const ListedPayee& payee) { return ToUpper(payee.name); });
  return payees;
}

Result<BpPayee> PayeeNamed(std::string_view name) {
  std::optional<BpPayee> payee = GetPayeeInfo(Trim(name));
  if (payee && !payee->IsDeleted()) return std::move(*payee);
  return Failure{fmt::format("There is no payee named \"{}\". `zentor payee list` shows them.", name)};
}

bool IsRpxBank(BID bid) {
  return !EBCache::IsBidOFX(bid);
}

Outcome FitPayeeForRpx(BpPayee payee) {
  const PayeeAddress before = payee.GetAddress();
  if (Outcome fit = MakeFitForRpx(payee); !fit) return fit;
  // MakeFitForRpx changes nothing but the address, so comparing addresses shows whether a write is
  // needed. If the state "ny" became "NY", the payee is rewritten; if nothing changed, this
  // succeeds without touching the store.
  return Stored(payee.GetAddress() == before || Rewrite(payee), "payee");
}

bool IsNeededByWaitingPayment(int32_t payee_id) {
  return std::ranges::any_of(HostPayment::LoadAll(), [payee_id](const auto& payment) {
    return payment->GetClientUID() == payee_id && payment->IsWaiting() && !payment->IsCancelPayment() &&
           !payment->IsInquiry();
  });
}

void ForgetOwnAddress(int32_t payee_id) {
  // The key must be built from the same client UID that KeepOwnAddress stores under.
  ZEB().DeleteRecord({RecordType::kExtendedPayeeAddress, ToRecordId(payee_id)});
}

}  // namespace zentor
