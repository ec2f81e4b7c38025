// The process-wide cache that answers every question about banks and accounts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/eb_types.h"
#include "engine/store/cache/cache_items.h"

namespace zentor {

class OEAccount;
class OlAccountInfo;
class OlBankInfoList;
class OlBillPayMessageSetV1;
class ZEB;
struct BANK_PIN_PARAMS;
enum class OETagID : uint16_t;
enum class RecordType : int16_t;
enum class ONLINE_BANK_FILE_TYPE : int32_t;
enum class ONLINE_COLOR_BITS : int32_t;
enum class ONLINE_ENROLL_JOINT : int32_t;
enum class ONLINE_FUNCTION_ID : int32_t;
enum class ONLINE_LOGO_SIZE : int32_t;

// Each list is built from the store by the first query that needs it, and again after it has been reset.
// Rebuilding the bank-file list also reloads every brand and profile, so a pointer to one of those does not
// outlive a query made while that list is dirty: call InitBankFileList before taking one.
//
// A query never fails loudly. An unknown bank or account gives the query's "none": false, 0, kNoBID,
// kNoBankHandle, nullopt or null. For accounts it is kAccountNotFound, except where kNoAccount is stated.
class EBCache {
 public:
  static constexpr size_t kMaxAccounts = 50;
  static constexpr size_t kMaxBanks = 100;
  static constexpr std::string_view kOwnBillPayBankName = "Zentor Bill Pay";

  // In a search, a text to match; nullopt matches every account.
  using Filter = std::optional<std::string_view>;

  // What an account's reference string says. `routing_or_broker` is the broker ID in the investment form.
  struct AcctRefFields {
    FID fid = 0;
    std::string routing_or_broker;
    EBAccountType type = EBAccountType::kAny;
    std::string account_number;  // With the blanks that fill its field.
  };

  // Where an account is held.
  struct AcctBank {
    std::string bank_name;
    FID fid = 0;
    std::string routing_number;
    std::string broker_id;
  };

  struct ServiceCounts {
    int bill_pay = 0;
    int bank_online = 0;
    int invest_online = 0;

    int Total() const { return bill_pay + bank_online + invest_online; }
  };

  struct Services {
    bool banking = false;
    bool bill_pay = false;
    bool investment = false;
    bool credit_card = false;
  };

  struct AccountInfoSupport {
    bool has_sign_up = false;
    bool lists_accounts = false;
  };

  EBCache() = delete;

  // ---- Building and releasing the lists

  // Each builds its list if that is dirty. False when the store was read and held nothing for it.
  static void InitBankFileList();
  static bool InitBankInfoList();
  static bool InitAcctInfoList();
  static bool InitAcctNameList(std::string_view bank_name);

  // Each drops its list and marks it dirty.
  static void ResetBankFileList();
  static void ResetBankInfoList();
  static void ResetAcctInfoList();
  static void ResetAcctNameList();

  static void SetBankFileListDirtyFlag();
  // Has the next InitBankFileList write the directory to a bank-list store that is still empty.
  static void TransferBankListToNewZEB();
  // Drops all four lists and the set-up's copies of them.
  static void FreeCache();
  // Destroys the brand, profile and BID-request lists.
  static void FreeOlFIInfoCache();

  // ---- The lists themselves. A span or pointer is valid until its list is reset.

  static std::span<const AcctInfoListItem> GetAcctInfoList(bool reset = false);
  // These two always read the store afresh.
  static std::span<const AcctNameListItem> GetAcctNameList(std::string_view bank_name);
  static std::span<const BankInfoListItem> GetBankInfoList();
  static std::optional<BankInfoListItem> GetBankInfoItem(int index);
  // The directory as the bank-list store holds it. Never null.
  static OlBankInfoList* GetOldBankInfoList();
  // The number of banks that have accounts.
  static int GetNumBanksEB();
  // The number of bank handles.
  static int GetNumBanks();

  // ---- From one name of a bank to another. A brand wins over a directory entry.

  static BankHandle MapBIDToHandle(BID bid);
  static BID MapHandleToBID(BankHandle handle);
  static BankHandle MapBankNameToHandle(std::string_view bank_name);
  static BID MapBankNameToBID(std::string_view bank_name);
  static FID MapBIDToFID(BID bid);
  static FID MapHandleToFID(BankHandle handle);
  static FID MapBankNameToFID(std::string_view bank_name);
  static std::optional<std::string> MapBIDToBankName(BID bid);
  static std::optional<std::string> BankNameFromHandle(BankHandle handle);
  static bool MatchBankName(BankHandle handle, std::string_view bank_name);
  static std::optional<std::string> GetNthBankName(int n, bool only_with_bank_online);
  // These four answer from the first account that matches.
  static BID RoutingNumToBID(std::string_view routing_number);
  static BID BrokerIDToBID(std::string_view broker_id);
  static std::optional<std::string> MapBrokerIDToFIName(std::string_view broker_id);
  static std::optional<BID> GetBidFromAcctIndex(int index);

  // ---- The state of a run

  // The bank whose OFX response is being processed; kNoBID between responses.
  static void SetBIDcontextForProcessingOFX(BID bid);
  static BID GetBIDcontextForProcessingOFX();
  // The user whose answer is being processed; empty between responses, and for a file.
  static void SetUserContextForProcessingOFX(std::string_view user_id);
  static const std::string& GetUserContextForProcessingOFX();
  // The address that the session's request goes to and its answer comes from; empty outside a session, and
  // for a file.
  static void SetAddressContextForProcessingOFX(std::string_view url);
  static const std::string& GetAddressContextForProcessingOFX();
  // The TRNUIDs under which the session asked for new payments and transfers that the response being
  // processed does not answer; empty between responses, and for a file.
  static void SetUnansweredContextForProcessingOFX(std::vector<std::string> trans_uids);
  static const std::vector<std::string>& GetUnansweredContextForProcessingOFX();
  static void MigrationInSession(bool running);
  static bool MigrationInSession();
  // True while the host imports a file.
  static bool IsVelmoraMode();

  // The accounts that wait for a refresh, at most 128. Getting them empties the list.
  static void AddToAcctRefsToBeRefreshed(AcctRef account);
  static std::vector<AcctRef> GetAcctsToBeRefreshed();
  static int GetNumberOfAccountsToBeRefreshed();
  static void ResetAcctsToBeRefreshed();

  // Keeps a bank's account listing. False, and `info` is dropped, when one is held for its bank and user.
  static bool SetOlAccountInfo(std::unique_ptr<OlAccountInfo> info);
  static OlAccountInfo* GetOlAccountInfo(BID bid, std::string_view user_id);
  static void DeleteAccountInfoList();

  // ---- Account-reference strings: "FID-routing-type-number" in fixed widths, which keys an account's
  // records. Investment accounts have a longer form with the broker ID. The type picks the form, so each
  // operation here does the same as its `Inv` twin unless it starts from a string.

  static std::string MakeAcctRefString(FID fid, std::string_view routing_number, EBAccountType type,
                                       std::string_view account_number);
  static std::string MakeInvAcctRefString(FID fid, std::string_view broker_id, EBAccountType type,
                                          std::string_view account_number);
  static std::optional<AcctRefFields> DecodeAcctRefString(std::string_view text);
  static std::optional<AcctRefFields> DecodeInvAcctRefString(std::string_view text);
  static std::optional<std::string> AcctRefToString(AcctRef account);
  static std::optional<std::string> InvAcctRefToString(AcctRef account);
  static AcctRef StringToAcctRef(std::string_view text);
  static AcctRef StringToInvAcctRef(std::string_view text);
  // The reference string through the store's EncryptString. A null store stands for the bank store.
  static std::optional<std::string> GetAcctEncDescriptor(ZEB* store, AcctRef account, RecordType type);
  static std::optional<std::string> GetInvAcctEncDescriptor(ZEB* store, AcctRef account, RecordType type);

  // ---- Finding an account by its numbers. The first in list order wins.

  // Equal but for dashes, blanks and case; the second also ignores leading zeros.
  static bool BankAcctNumbersAreEqual(std::string_view a, std::string_view b);
  static bool BankAcctNumbersAreEqualEx(std::string_view a, std::string_view b);

  static AcctRef GetAcctRef(FID fid, Filter routing_number, EBAccountType type,
                            std::string_view account_number, Filter broker_id);
  // Whatever the account's type. kNoAccount when there is none.
  static AcctRef GetFirstAcctRef(BID bid, Filter routing_number, std::string_view account_number,
                                 Filter broker_id);
  // With `any_routing`, neither the routing number nor the broker ID is compared.
  static AcctRef GetFirstAcctRef(BID bid, Filter routing_number, std::string_view account_number,
                                 bool any_routing, Filter broker_id);
  static AcctRef GetFirstAcctRef(Filter routing_number, EBAccountType type, std::string_view account_number,
                                 bool any_routing, Filter broker_id);
  // kNoAccount when there is none.
  static AcctRef GetFirstAcctRefForBank(std::string_view bank_name);
  static AcctRef GetFirstBOLAcctRef(Filter routing_number, EBAccountType type,
                                    std::string_view account_number, Filter broker_id);
  static AcctRef GetFirstBankPOLAcctWithAcctNum(std::string_view account_number);
  // The same, but an account that has a linked cash account gives that one.
  static AcctRef GetFirstPOLAcctWithAcctNum(std::string_view account_number);
  // kNoAccount when there is none.
  static AcctRef IsAccountSetup(BID bid, const OEAccount& account);

  // ---- One account

  static std::optional<AcctInfoListItem> AcctRefToAcctItem(AcctRef account);
  static std::optional<std::string> AcctRefToAcctName(AcctRef account);
  // These three also take a linked cash account for its investment account.
  static BID AcctRefToBID(AcctRef account);
  static BID AcctRefToBPBID(AcctRef account);
  static std::optional<AcctBank> AcctRefToBank(AcctRef account);

  // These six read the account list as it stands: they find nothing until another query has built it.
  static std::optional<std::string> BankAcctNumFromAcctRef(AcctRef account);
  static std::optional<std::string> BankAcctNumFromAcctRefOrCMA(AcctRef account);
  static std::optional<std::string> SSNFromAcctRef(AcctRef account);
  static std::optional<std::string> SSNFromAcctRefOrCMA(AcctRef account);
  static AcctRef GetLinkedCMAAcctRef(AcctRef account);
  static AcctRef GetLinkedInvestAcctRef(AcctRef cash_account);

  // kAny for an unknown account.
  static EBAccountType GetAcctType(AcctRef account);
  static bool IsAcctInvest(AcctRef account);
  static bool IsAcctCreditCard(AcctRef account);
  static bool IsAcctNCTD(AcctRef account);
  static bool IsAcctBankOnline(AcctRef account);
  static bool IsAcctRPXBankOnline(AcctRef account);
  static bool IsVelmoraPreferred(AcctRef account);
  static bool IsExpVelmoraPreferred(AcctRef account);
  static std::optional<std::string> GetTPAccountIdForExpVelmora(AcctRef account);

  // Whether `payer` pays bills from the account; kNoBID asks whether any bank does.
  static bool IsAcctRPXBillPay(AcctRef account, BID payer);
  static bool IsBankAcctRPXBillPay(AcctRef account, BID payer);
  static bool IsAcctBillPayEnabled(AcctRef account, BID payer);
  static bool IsAcctEnabledForSystem(AcctRef account, BID payer);
  static bool IsAcctCheckFree(AcctRef account);
  // Whether `payer` pays bills from an account that is held at another bank.
  static bool IsAlternateBillPayProvider(BID payer, AcctRef account);
  static bool IsInvestAlternateBillPayProvider(BID payer, AcctRef account);

  // ---- The accounts of a bank. BOL is bank online, POL bill pay, INV investment online, EB any of them.

  static int GetNumAcctsEB();
  static ServiceCounts GetNumAcctsByService();
  // From the account list, which includes the accounts that the bank only pays bills from; else from the
  // bank's account-name list.
  static int GetNumAcctsEB(std::string_view bank_name, bool from_account_list);
  static int GetNumAcctsBOL();
  static int GetNumAcctsBOL(BID bid);
  static int GetNumAcctsBOL(std::string_view bank_name);
  static int GetNumAcctsBOLorINV(BID bid);
  static int GetNumAcctsBOLorINV(std::string_view bank_name);
  static int GetNumAcctsINV();
  static int GetNumAcctsINV(BID bid);
  static int GetNumAcctsINV(std::string_view bank_name);
  static int GetNumAcctsPOL();
  static int GetNumAcctsPOL(std::string_view bank_name, Filter ssn = std::nullopt);
  static int GetNumBanksWithBOLAccts();
  static int NumAcctsDirectPreferred(BID bid);

  // Counted from 0; kNoAccount past the end.
  static AcctRef GetNthAcctNumForBank(int n, std::string_view bank_name);
  static AcctRef GetNthAcctNumForBOLorINV(int n, std::string_view bank_name);
  static AcctRef GetNthAcctNumForEB(int n, std::string_view bank_name);
  static AcctRef GetNthPOLAcctNumForBank(int n, std::string_view bank_name);

  static bool AnyElectronicAccts();
  static bool AnyModemAccts();
  static bool AnyAcctsUsingGoodFunds();
  static bool DoesBIDHaveAnyEBInvestAcct(BID bid);
  static bool HasAnyAccountsSetForBillPay(BID bid);
  static bool AcctsExistForSSN(std::string_view ssn, std::string_view bank_name);
  static bool IsAcctNumInUse(std::string_view account_number);
  static bool IsAnyAcctDirectPreferred(BID bid);
  static bool IsAnyAcctVelmoraPreferred(BID bid);
  static bool IsAnyAcctExpVelmoraPreferred(BID bid);

  static std::optional<std::string> BankNameFromInfo(std::string_view routing_number,
                                                     std::string_view account_number);
  static std::optional<std::string> GetBrokerID(std::string_view bank_name);
  static bool IsBankBrokerIDSet(std::string_view bank_name);
  // The user ID of the bank's first account; for a bank without accounts, the host's answer.
  static std::optional<std::string> GetSSNForBank(std::string_view bank_name);
  static bool SSNValidForBank(std::string_view ssn, std::string_view bank_name);

  // For kOwnBillPayBID these three include the accounts that it pays bills from.
  static std::vector<AcctRef> EnumAcctsForBank(BID bid);
  static std::vector<AcctRef> EnumAcctsForSSN(BID bid, std::string_view ssn);
  static std::vector<std::string> EnumSSNForBank(std::string_view bank_name);
  // The bank's accounts that use one of the chosen services. kAny and an empty `ssn` match every account.
  static std::vector<AcctRef> IsServiceInUse(EBAccountType type, bool bank_online, bool bill_pay, BID bid,
                                             std::string_view ssn);

  // ---- How a bank is reached

  static bool IsBankOFX(BankHandle handle);
  static bool IsBankOFX(std::string_view bank_name);
  static bool IsBidOFX(BID bid);
  static bool IsBankRPXOFX(BankHandle handle);
  static bool IsBankRPXOFXForService(BankHandle handle, OETagID message_set);
  // Whether the bank delivers card statements. IsBankFDR knows only of branded banks.
  static bool IsBankZAC(BankHandle handle);
  static bool IsBankZAC(std::string_view bank_name);
  static bool IsBankFDR(BankHandle handle);
  static bool IsBankFDR(std::string_view bank_name);
  static std::optional<ONLINE_ACCESS_METHOD> GetAccessMethodForBank(BID bid);
  static std::optional<ONLINE_ACCESS_METHOD> GetAccessMethodForService(BID bid, ONLINE_SERVICE_TYPE service);
  static std::optional<std::string> INetProcessingURLForService(BID bid, ONLINE_SERVICE_TYPE service);
  static std::optional<std::string> INetProcessingURLForService(BID bid, std::string_view user_id,
                                                                ONLINE_SERVICE_TYPE service);

  // ---- Velmora: statements that the user fetches from the bank's web site. A feature is a response's
  // name, such as "STMTRS"; no features means any.

  static bool IsBankCapableOfVelmora(BID bid, std::span<const std::string_view> features = {});
  static bool IsBankLimitedToVelmora(BID bid, std::span<const std::string_view> features = {});
  static bool IsBrandingVelmoraPreferredB(BID bid);
  static bool IsBrandingVelmoraPreferredS(std::string_view brand_name);
  // The feature's login URL, which may be empty; nullopt when the bank does not offer it.
  static std::optional<std::string> GetVelmoraInfoForFeature(BID bid, std::string_view feature);

  // ---- What a bank offers

  static Services IdentifyServices(BID bid);
  static bool IsBankProfOK(BID bid, std::string_view user_id, bool accept_overdue);
  static bool IsServiceSupported(std::string_view bank_name, ONLINE_SERVICE_TYPE service);
  static bool IsServiceSupportedByBranding(BID bid, ONLINE_SERVICE_TYPE service);
  static bool IsAcctTypeSupportedForService(BankHandle handle, EBAccountType type,
                                            ONLINE_SERVICE_TYPE service);
  static bool IsBankCreditCardOnly(std::string_view bank_name);
  static bool IsBankKnown(std::string_view bank_name, bool search_directory);
  static bool IsFunctionSupported(std::string_view bank_name, ONLINE_SERVICE_TYPE service,
                                  ONLINE_FUNCTION_ID function);
  static bool IsBankEnabledForAnyEmail(BID bid);
  static bool IsBankEnabledForBPEmail(BID bid);
  static bool IsBankEnabledForGeneralEmail(BID bid);
  static bool IsBankEnabledForHBEmail(BID bid);
  static bool IsBankEnabledForBankClosing(BID bid);
  static bool IsBankEnabledForCCClosing(BID bid);
  static bool IsAcctEnabledForClosing(BID bid, AcctRef account);
  static bool IsBankEnabledForIntraTransfers(BID bid);
  static bool IsBankEnabledForScheduledTransfers(BID bid);
  static bool IsBankEnabledForPmtStatusViaMods(BID bid);
  static AccountInfoSupport IsBankEnabledForAccountInfoRequest(BID bid);
  static bool IsBankEnabledForTrading(std::string_view bank_name);
  static PmtDateModel GetPmtDateModel(BID bid);
  static int GetMaxEmailLength(BID bid);
  static int GetMaxEmailLength();

  static const OlBillPayMessageSetV1* GetBillPayProfileForBID(BID bid);
  static std::optional<std::string> GetBrokerIDFromProfile(std::string_view bank_name);
  static std::optional<std::string> GetNthBankRoutingNumFromProfile(std::string_view bank_name, int n);
  static std::optional<std::string> GetTradingURL(BankHandle handle);
  static std::string GetEnrolURLFromBranding(BID bid);

  // ---- Directory attributes. A branded bank answers from its profile, or with a fixed default.

  // `service_letter` is 'B' (banking), 'P' (bill pay) or 'I' (investment).
  static BANK_PIN_PARAMS GetPinParamsByHandle(BankHandle handle, char service_letter);
  // False, leaving the three untouched, for an unknown bank.
  [[nodiscard]] static bool GetServicePinParams(std::string_view bank_name, BANK_PIN_PARAMS& banking,
                                                BANK_PIN_PARAMS& bill_pay, BANK_PIN_PARAMS& investment);
  static bool BankRequiresMultiPin(std::string_view bank_name);
  static bool BankRequiresPinForService(std::string_view bank_name, char service_letter);

  static std::optional<BANK_PROFILE_INFO> GetBankProfileInfo(BankHandle handle);
  static std::optional<std::string> GetBankProperty(std::string_view property, BankHandle handle);
  static std::optional<std::string> GetClientApp(BankHandle handle);
  // The hours between downloads; nullopt for kNoBankHandle.
  static std::optional<uint16_t> GetBankIntervalByHandle(BankHandle handle);
  // The name of the institution that serves card statements.
  static std::string GetBankNameZAC();
  static std::optional<std::string> GetLogoFileName(std::string_view bank_name, ONLINE_LOGO_SIZE size,
                                                    ONLINE_COLOR_BITS colors, ONLINE_BANK_FILE_TYPE type);
  static std::optional<int16_t> GetLogoResID(std::string_view bank_name, ONLINE_LOGO_SIZE size,
                                             ONLINE_COLOR_BITS colors, ONLINE_BANK_FILE_TYPE type);
  static std::optional<std::string> GetLogoTimeStamp(BID bid, ONLINE_LOGO_SIZE size, ONLINE_COLOR_BITS colors,
                                                     ONLINE_BANK_FILE_TYPE type);
  static std::optional<std::string> GetNthRoutingNumForBank(std::string_view bank_name, int n);
  static int GetNumRoutingNumsForBank(std::string_view bank_name);
  static ONLINE_ENROLL_JOINT EnrollJointAcctHandling(std::string_view bank_name);
  static bool EnrollPromptForAllAccts(std::string_view bank_name);
  static bool EnrollPromptForRoutingNum(std::string_view bank_name);
  static bool EnrollRequireBOLForPOL(std::string_view bank_name);
  static bool ShowEMailDisclaimer(std::string_view bank_name);

 private:
  static bool NumAccountsChanged(std::string_view bank_name);
  static int GetNumAcctNames(std::string_view bank_name);
};

}  // namespace zentor
