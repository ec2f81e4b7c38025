// Where each field lies in each RPX record.
//
// Offsets count from the first letter of the record's type. kSize is the fixed part of a record, without the
// CR LF that ends it. Bytes that no field names are blank in a request and ignored in a response.
#pragma once

#include <cstddef>
#include <string_view>

namespace zentor::rpx {

struct Field {
  size_t offset;
  size_t width;

  constexpr size_t End() const { return offset + width; }
};

inline constexpr std::string_view kRecordEnd = "\r\n";
inline constexpr size_t kTypeSize = 2;
inline constexpr size_t kMaxBodyLength = 2160;  // Of a mail.

// The three fields that name an account, wherever they start.
struct AccountFields {
  constexpr explicit AccountFields(size_t offset)
      : type{offset, 2}, routing_number{type.End(), 9}, number{routing_number.End(), 22} {}

  Field type;
  Field routing_number;
  Field number;
};

// A payee's name, address and phone, wherever they start.
struct PayeeFields {
  constexpr explicit PayeeFields(size_t offset)
      : name{offset, 32},
        address1{name.End(), 32},
        address2{address1.End(), 32},
        city{address2.End(), 20},
        state{city.End(), 2},
        postal_code{state.End(), 11},
        phone{postal_code.End(), 10} {}

  Field name;
  Field address1;
  Field address2;
  Field city;
  Field state;
  Field postal_code;
  Field phone;
};

// Requests.

struct Signon {
  static constexpr std::string_view kType = "SO";
  static constexpr Field kUserId{2, 9};
  static constexpr Field kCheckDigit{11, 1};
  static constexpr Field kPin{12, 8};
  static constexpr Field kNewPin{20, 8};
  static constexpr Field kFid{28, 4};
  static constexpr Field kAppId{48, 5};
  static constexpr Field kAppVersion{53, 4};
  static constexpr Field kFormatLevel{57, 3};
  static constexpr Field kService{60, 1};
  static constexpr Field kTime{61, 12};
  static constexpr size_t kSize = 73;

  // The only secret bytes of a request. No copy that is kept may hold them.
  static constexpr Field kSecrets{kPin.offset, kPin.width + kNewPin.width};
};

struct StatementRequest {
  static constexpr std::string_view kType = "DR";
  static constexpr AccountFields kAccount{2};
  static constexpr Field kLastSequenceNumber{35, 5};
  static constexpr size_t kSize = 40;
};

struct TransferRequest {
  static constexpr std::string_view kType = "FT";
  static constexpr Field kTransUid{2, 5};
  static constexpr AccountFields kFrom{7};
  static constexpr AccountFields kTo{40};
  static constexpr Field kAmount{73, 10};
  static constexpr size_t kSize = 83;
};

struct PaymentBlockHeader {
  static constexpr std::string_view kType = "PH";
  static constexpr Field kBlockId{2, 14};
  static constexpr size_t kSize = 16;
};

struct PaymentBlockTrailer {
  static constexpr std::string_view kType = "PS";
  static constexpr Field kBlockId{2, 14};
  static constexpr Field kCount{16, 3};
  static constexpr size_t kSize = 19;
};

struct CheckNumRequest {
  static constexpr std::string_view kType = "CS";
  static constexpr AccountFields kAccount{2};
  static constexpr Field kCheckNumber{35, 4};
  static constexpr size_t kSize = 59;
};

// How the three kinds of payment begin. The answer to a payment begins alike, with a status for the action.
struct Payment {
  static constexpr Field kTransUid{2, 5};
  static constexpr Field kCheckNumber{7, 4};
  static constexpr Field kAction{11, 1};
  static constexpr Field kDate{12, 6};
  static constexpr Field kAmount{18, 8};
};

struct MerchantPayment : Payment {
  static constexpr std::string_view kType = "PR";
  static constexpr Field kMerchantNumber{26, 11};
  static constexpr Field kPayeeAccount{37, 22};
  static constexpr size_t kSize = 59;
};

struct AddressedPayment : Payment {
  static constexpr std::string_view kType = "CR";
  static constexpr PayeeFields kPayee{26};
  static constexpr Field kPayeeAccount{165, 22};
  static constexpr size_t kSize = 187;
};

// Each extension line follows as its text, a CR and its amount.
struct ExtendedPayment : AddressedPayment {
  static constexpr std::string_view kType = "EC";
  static constexpr size_t kLineAmountWidth = 8;
};

struct InquiryRequest {
  static constexpr std::string_view kType = "PI";
  static constexpr Field kBankAccountId{2, 14};
  static constexpr Field kTransUid{16, 5};
  static constexpr Field kCheckNumber{21, 4};
  static constexpr Field kDate{25, 6};
  static constexpr Field kAmount{31, 8};
  static constexpr size_t kSize = 39;
};

// Mail has one layout for both directions. The subject follows the fixed part, then a CR and the body, whose
// lines end with CR.

struct Mail {
  static constexpr Field kUserId{4, 9};
  static constexpr Field kCheckDigit{13, 1};
  static constexpr Field kTime{14, 12};
  static constexpr Field kCustomerName{26, 32};
  static constexpr Field kInstitutionName{58, 32};
  static constexpr size_t kMaxSubjectLength = 60;
};

struct BankMail : Mail {
  static constexpr std::string_view kType = "EMHB";
  static constexpr Field kRoutingNumber{90, 9};
  static constexpr Field kAccountNumber{99, 22};
  static constexpr Field kMessageField{121, 1};
  static constexpr size_t kSize = 122;
};

struct PaymentMail : Mail {
  static constexpr std::string_view kType = "EMPI";
  static constexpr Field kTransUid{90, 5};
  static constexpr Field kCheckNumber{95, 4};
  static constexpr Field kBankAccountId{99, 14};
  static constexpr Field kDate{113, 6};
  static constexpr Field kAmount{119, 8};
  static constexpr Field kMerchantNumber{127, 11};
  static constexpr Field kPayeeAccount{138, 22};
  static constexpr PayeeFields kPayee{160};
  static constexpr size_t kSize = 299;
  static constexpr size_t kMaxSentSubjectLength = 59;
  static constexpr size_t kMaxSentBodyLength = 2158;
};

// Responses.

struct SignonResponse {
  static constexpr std::string_view kType = "LR";
  static constexpr Field kUserId{2, 10};
  static constexpr Field kStatus{12, 1};
  static constexpr Field kFirstTime{13, 12};
  static constexpr Field kSecondTime{25, 12};
};

struct BlockHeaderResponse {
  static constexpr std::string_view kType = "HR";
  static constexpr Field kBlockId{2, 14};
};

struct BlockSummaryResponse {
  static constexpr std::string_view kType = "SR";
  static constexpr Field kBlockId{2, 14};
  static constexpr Field kFirstCount{16, 3};
  static constexpr Field kSecondCount{19, 3};
  static constexpr Field kStatus{22, 1};
};

struct PaymentResponse : Payment {
  static constexpr std::string_view kType = "TR";
  static constexpr Field kStatus = kAction;
  static constexpr Field kErrorCode{26, 2};
};

struct InquiryResponse {
  static constexpr std::string_view kType = "IR";
  static constexpr Field kBankAccountId{2, 14};
  static constexpr Field kTransUid{16, 5};
  static constexpr Field kCheckNumber{21, 4};
  static constexpr Field kTime{25, 12};
  static constexpr Field kStatus{37, 1};
  static constexpr Field kPaymentDate{38, 6};
  static constexpr Field kPostingDate{44, 6};
  static constexpr Field kAmount{50, 8};
};

struct BillingDebit {
  static constexpr std::string_view kType = "BD";
  static constexpr Field kDebitId{2, 9};
  static constexpr Field kBankAccountId{12, 14};
  static constexpr Field kCheckNumber{26, 4};
  static constexpr Field kDate{30, 6};
  static constexpr Field kAmount{36, 8};
  static constexpr Field kPayeeName{55, 32};
  static constexpr Field kMemo{87, 32};
  static constexpr Field kRemark{119, 32};
};

struct CheckNumResponse {
  static constexpr std::string_view kType = "CN";
  static constexpr AccountFields kAccount{2};
  static constexpr Field kCheckNumber{35, 4};
  static constexpr Field kStatus{39, 1};
};

struct StatementHeader {
  static constexpr std::string_view kType = "SH";
  static constexpr AccountFields kAccount{2};
  static constexpr Field kStatus{35, 1};
};

struct StatementDetail {
  static constexpr std::string_view kType = "SD";
  static constexpr Field kSequenceNumber{2, 5};
  static constexpr Field kTransactionType{7, 1};
  static constexpr Field kTransactionDate{8, 6};
  static constexpr Field kPostingDate{14, 6};
  static constexpr Field kDebitCredit{20, 1};
  static constexpr Field kCheckNumber{21, 8};
  static constexpr Field kAmount{29, 8};
  static constexpr Field kName{37, 32};
  static constexpr Field kMemo{69, 65};
  static constexpr Field kSicCode{134, 6};
};

struct StatementTrailer {
  static constexpr std::string_view kType = "ST";
  static constexpr Field kAccountNumber{2, 22};
  static constexpr Field kLedgerBalance{24, 10};
  static constexpr Field kAvailableBalance{34, 10};
  static constexpr Field kBalanceDate{44, 6};
  static constexpr Field kAccountType{50, 2};
  static constexpr size_t kSize = 52;

  // A card's trailer goes on with these.
  static constexpr Field kClosingDate{52, 6};
  static constexpr Field kNextCycleDate{60, 6};
  static constexpr Field kMinimumPaymentDue{66, 10};
  static constexpr Field kPaymentDueDate{76, 6};
  static constexpr Field kOtherAmount{102, 10};
  static constexpr Field kMprPurchase{134, 5};
  static constexpr Field kNominalAprPurchase{139, 5};
  static constexpr Field kAprPurchase{144, 5};
  static constexpr Field kPurchases{266, 10};
  static constexpr Field kCashAdvance{316, 10};
  static constexpr Field kPaymentsAndCredits{376, 10};
  static constexpr Field kFinanceCharge{386, 10};
  static constexpr Field kBalance{396, 10};
  static constexpr size_t kExtendedSize = kBalance.End();
};

struct TransferResponse {
  static constexpr std::string_view kType = "FR";
  static constexpr Field kTransUid{2, 5};
  static constexpr AccountFields kFrom{7};
  static constexpr Field kFromBalance{40, 10};
  static constexpr AccountFields kTo{50};
  static constexpr Field kToBalance{83, 10};
  static constexpr Field kPostingDate{93, 6};
  static constexpr Field kAmount{99, 10};
  static constexpr Field kStatus{109, 1};
};

struct Merchant {
  static constexpr std::string_view kType = "MA";
  static constexpr Field kAction{2, 1};
  static constexpr Field kTransUid{3, 5};
  static constexpr Field kMerchantNumber{8, 11};
  static constexpr Field kDaysToPay{19, 1};
  static constexpr PayeeFields kPayee{20};
  static constexpr Field kPayeeAccount{159, 22};
};

// The text follows the fixed part.
struct Broadcast {
  static constexpr std::string_view kType = "BM";
  static constexpr Field kMessageId{2, 5};
  static constexpr Field kTime{7, 12};
  static constexpr size_t kSize = 19;
};

// A body of any bytes follows the fixed part.
struct Binary {
  static constexpr std::string_view kType = "BI";
  static constexpr Field kLength{13, 10};
  static constexpr size_t kSize = 23;
  static constexpr size_t kMaxRecordSize = 65535;
};

// The lengths that a response record of each text type may have, CR LF included.
struct RecordBounds {
  std::string_view type;
  size_t min;
  size_t max;
};

inline constexpr size_t kLongestRecord = 2521;

inline constexpr RecordBounds kResponseBounds[] = {
    {"HR", 18, 18},   {"SR", 25, 25},   {"LR", 49, 49},   {"TR", 30, 30},   {"IR", 60, 60},
    {"MR", 260, 260}, {"SH", 38, 38},   {"SD", 142, 142}, {"ST", 54, 768},  {"FR", 112, 112},
    {"MA", 183, 183}, {"BD", 153, 153}, {"RP", 74, 74},   {"BM", 22, 621},  {"EM", 126, kLongestRecord},
    {"ER", 50, 1065}, {"PT", 25, 25},   {"P1", 198, 198}, {"P2", 25, 27},   {"P3", 18, 18},
    {"P4", 13, 13},   {"P6", 13, 13},   {"L2", 29, 29},   {"K2", 113, 833}, {"MS", 84, 84},
    {"CN", 62, 62},
};

}  // namespace zentor::rpx
