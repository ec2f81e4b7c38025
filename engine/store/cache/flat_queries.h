// The cache's queries as plain functions, for hosts. EBCache describes those that share a name with its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/eb_types.h"

namespace zentor {

bool bpIsAcctBillPayEnabled(uint16_t account);
bool bpIsElecChkAcct(uint16_t account);
bool bpIsAcctElectronic(uint16_t account);
bool bpIsAcctRPXBillPay(uint16_t account);
int bpNumAcctsPOL();
// Whether the bank pays anyone by address and lets the user add payees.
bool bpIsPayAnyProcessor(BankHandle handle);

bool EbAnyElectronicAccts();
bool EbIsAcctNumInUse(std::string_view account_number);

std::optional<std::string> OlEbGetBankBrokerIDFromProfile(std::string_view bank_name);
std::optional<std::string> OlEbGetNthBankRoutingNumFromProfile(std::string_view bank_name, int n);
int OlEbGetNumAcctsBOL();
bool OlEbIsBankBrokerIDSet(std::string_view bank_name);
// True for every card-statement bank, those of the directory included.
bool OlEbIsBankFDR(std::string_view bank_name);
bool OlEbIsBankKnown(std::string_view bank_name);
bool OlEbIsBankOFX(std::string_view bank_name);

// The investment account that a cash account is linked to, or kAccountNotFound.
AcctRef OlGetLinkedAcctRef(AcctRef cash_account);
AcctRef OlGetNthAcctNumForBank(int n, std::string_view bank_name);
AcctRef OlGetNthAcctNumForEB(int n, std::string_view bank_name);
std::optional<std::string> OlGetNthBankName(int n);
std::optional<std::string> OlGetNthRoutingNumForBank(std::string_view bank_name, int n);
int OlGetNumBanks();
int OlGetNumRoutingNumsForBank(std::string_view bank_name);
// The default lead time of the account's bill-pay bank; 4 days when its profile gives none.
uint16_t OlGetPmtDefaultDaysToPay(AcctRef account);
bool OlIsAcctTypeSupportedForService(BankHandle handle, EBAccountType type, ONLINE_SERVICE_TYPE service);
bool OlIsBankProfOK(BID bid, std::string_view user_id, bool accept_overdue);
// Whether the account's bill-pay bank has stopped processing payments for today. False when the bank states
// no cut-off or the host no time zone.
bool OlIsPastProcEndTime(AcctRef account);
std::optional<std::string> OlMapBIDToBankName(BID bid);
BankHandle OlMapBankNameToHandle(std::string_view bank_name);

}  // namespace zentor
