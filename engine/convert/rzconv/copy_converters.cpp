// The converters that carry a record's data over as it is. Its key is protected the way the engine seeks it.
#include <algorithm>

#include "engine/convert/rzconv/converters.h"
#include "engine/convert/zel_record_types.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr const char* kPutFailed = "PutRecord failed.";
constexpr const char* kPutFailedWithPrefix = "Error: PutRecord failed.";

class RPXTXID_V2 final : public RecordConverter {
 public:
  RPXTXID_V2() : RecordConverter(zel::kNextPaymentId, "ST_TYPE_EB_RPXTXID_V2", Keys::kPlain) {}

  bool HasTaggedBody() const override { return false; }  // A number.

  bool Convert(ZelContext& context, const RZRecord& record) override {
    if (record.data.size() < sizeof(int32_t)) {
      return context.ZelError("ST_TYPE_EB_RPXTXID_V2 data buffer too small.");
    }
    const auto id = LoadLittleEndian<int32_t>(record.data);
    if (!context.host_store->SetNextRPXId(id)) return context.ZelError("Error storing next payment ID");
    context.ZelLog("   Next payment ID converted with value of %d\n", id);
    if (!context.host.SetNextXferID(*context.host_store, id)) {
      return context.ZelError("Error storing next transfer ID");
    }
    context.ZelLog("   Next transfer ID converted with value of %d\n", id);
    return true;
  }
};

class CopyConverter : public RecordConverter {
 public:
  CopyConverter(RecordType type, std::string_view name, Keys keys, const char* failure)
      : RecordConverter(type, name, keys), m_failure(failure) {}

  bool Convert(ZelContext& context, const RZRecord& record) override {
    if (!Copy(context, record)) return context.ZelError(m_failure);
    context.ZelLog("   Converted.\n");
    return true;
  }

 protected:
  virtual std::string HostKey(ZEB& /*store*/, std::string_view key) const { return std::string(key); }

  bool Copy(ZelContext& context, const RZRecord& record) const {
    const RecordName name{record.name.type, record.name.id, HostKey(*context.bank_store, record.name.key)};
    return context.host_store->PutRecord(name, record.data, ZEB_SEARCH_METHOD::kAdd);
  }

 private:
  const char* m_failure;
};

class RPX_SERVICE_STATUS_V1 final : public CopyConverter {
 public:
  RPX_SERVICE_STATUS_V1()
      : CopyConverter(zel::kServiceStatus, "ST_TYPE_EB_RPX_SERVICE_STATUS_V1", Keys::kScrambled,
                      kPutFailedWithPrefix) {}

  // Its body is only carried over, and the engine never reads it.
  bool HasTaggedBody() const override { return false; }

 private:
  // The engine never reads these, but a key that was worth scrambling is not stored in the clear.
  std::string HostKey(ZEB& store, std::string_view key) const override { return store.EncryptPIIString(key); }
};

// The key is "bank user", or "bank user service" with a service of one digit.
class FIRST_TIME_PIN_V1 final : public CopyConverter {
 public:
  FIRST_TIME_PIN_V1()
      : CopyConverter(RecordType::kOldFirstTimePin, "ST_TYPE_EB_FIRST_TIME_PIN_V1", Keys::kScrambled,
                      kPutFailed) {}

  std::optional<std::string> DecryptKey(ZelContext& context, std::string_view key) const override {
    // A scrambled user can itself end in what looks like a service.
    std::optional<std::string> plain = DecryptWithService(key, ServiceOf(key));
    if (!plain) plain = DecryptWithService(key, {});
    if (!plain) context.ZelLog("   Warning: Pin V1 decryption failed, skipping decryption.\n");
    return plain.value_or(std::string(key));
  }

 private:
  static constexpr size_t kUserDigits = 9;
  static constexpr size_t kScrambledUserLength = kUserDigits + 1;

  // With the blank before it; empty when there is none.
  static std::string_view ServiceOf(std::string_view key) {
    const std::string_view end = Slice(key, key.size() - 2);
    return end.size() == 2 && end[0] == ' ' && IsDigit(end[1]) ? end : std::string_view();
  }

  std::optional<std::string> DecryptWithService(std::string_view key, std::string_view service) const {
    key.remove_suffix(service.size());
    if (key.size() <= kScrambledUserLength) return std::nullopt;
    const size_t blank = key.size() - kScrambledUserLength - 1;
    if (key[blank] != ' ') return std::nullopt;

    const std::optional<std::string> bank = Unscramble(key.substr(0, blank));
    const std::optional<std::string> user = Unscramble(key.substr(blank + 1));
    if (!bank || !user || user->size() != kUserDigits || !IsAllDigits(*user)) return std::nullopt;
    return fmt::format("{} {}{}", *bank, *user, service);
  }

  std::string HostKey(ZEB& store, std::string_view key) const override {
    const std::string_view service = ServiceOf(key);
    key.remove_suffix(service.size());
    const size_t blank = std::min(key.rfind(' '), key.size());
    return fmt::format("{} {}{}", store.EncryptString(key.substr(0, blank), GetRecordType()),
                       store.EncryptString(Slice(key, blank + 1), GetRecordType()), service);
  }
};

// The key is the BID, then the user and perhaps a realm, each right-aligned in a field of its own.
class FIRST_TIME_PIN_V2 final : public CopyConverter {
 public:
  FIRST_TIME_PIN_V2()
      : CopyConverter(RecordType::kPinStatus, "ST_TYPE_EB_FIRST_TIME_PIN_V2", Keys::kScrambled, kPutFailed) {}

  std::optional<std::string> DecryptKey(ZelContext& context, std::string_view key) const override {
    const Fields fields = FieldsOf(key);
    const std::optional<std::string> user = Unscramble(fields.user);
    const std::optional<std::string> realm =
        fields.realm.value_or("").empty() ? "" : Unscramble(*fields.realm);

    const bool valid = fields.whole && fields.bid.size() <= kMaxBidLength &&
                       fields.user.size() <= kMaxUserLength &&
                       fields.realm.value_or("").size() <= kMaxRealmLength && user && IsAllDigits(*user) &&
                       realm && std::ranges::all_of(*realm, IsRealmCharacter);
    if (!valid) {
      context.ZelError("Unable to parse FIRST_TIM_PIN_V2 key.");
      return std::nullopt;
    }
    return fields.realm ? fmt::sprintf("%s %32s %32s", fields.bid, *user, *realm)
                        : fmt::sprintf("%s %32s", fields.bid, *user);
  }

 private:
  static constexpr size_t kFieldWidth = 32;
  static constexpr size_t kLongestKeyWithoutRealm = 64;
  static constexpr size_t kMaxBidLength = 9;
  static constexpr size_t kMaxUserLength = 19;
  static constexpr size_t kMaxRealmLength = 39;

  struct Fields {
    std::string_view bid;
    std::string_view user;
    std::optional<std::string_view> realm;
    bool whole = false;  // No field was cut short.
  };

  static bool IsRealmCharacter(char c) { return IsLetter(c) || IsDigit(c) || c == '-' || c == '+'; }

  static Fields FieldsOf(std::string_view key) {
    Fields fields{.bid = key.substr(0, key.find(' '))};
    std::string_view field = Slice(key, fields.bid.size() + 1, kFieldWidth);
    fields.user = TrimStringLeadingChar(field, ' ');
    if (key.size() > kLongestKeyWithoutRealm) {
      field = Slice(key, fields.bid.size() + 1 + kFieldWidth + 1);
      fields.realm = TrimStringLeadingChar(field, ' ');
    }
    fields.whole = field.size() >= kFieldWidth;
    return fields;
  }

  std::string HostKey(ZEB& store, std::string_view key) const override {
    const Fields fields = FieldsOf(key);
    return store.PinStatusKey(static_cast<BID>(LeadingNumber(fields.bid)), fields.user, fields.realm);
  }
};

// The key is an account key, perhaps followed by more, and the record's id becomes the host's account.
class AccountCopyConverter final : public RecordConverter {
 public:
  AccountCopyConverter(RecordType type, std::string_view name)
      : RecordConverter(type, name, Keys::kScrambled) {}

  std::optional<std::string> DecryptKey(ZelContext& /*context*/, std::string_view key) const override {
    return UnscrambleAccountKey(key);
  }

  bool Convert(ZelContext& context, const RZRecord& record) override {
    const AcctRef account = context.host.LookupAccountMapID(record.name.key);
    if (account == kAccountNotFound) {
      context.ZelLog("   Warning: Unable to find the matching Zentor account.\n");
      return true;
    }
    context.ZelLog("   Found matching Zentor account map entry %ld", account);

    const RecordName name{
        GetRecordType(), ToRecordId(account),
        HostKey(*context.host_store, EBCache::AcctRefToString(account).value_or(record.name.key))};
    const bool stored = context.host_store->PutRecord(name, record.data, ZEB_SEARCH_METHOD::kAdd) ||
                        context.ZelError("Unable to store record.");
    context.ZelLog(stored ? "   Converted.\n" : "\n");
    return stored;
  }

 private:
  std::string HostKey(AppStore& store, std::string_view key) const {
    return GetRecordType() == RecordType::kOldCardInfo ? store.EncryptString(key, GetRecordType())
                                                       : store.EncryptPIIString(key);
  }
};

// The key is an account key or a BID, then a blank and the kind of synchronisation. A token that is lost only
// makes the bank send more, so nothing here stops the run.
class DATASYNC_V1 final : public CopyConverter {
 public:
  DATASYNC_V1()
      : CopyConverter(RecordType::kSyncToken, "ST_TYPE_EB_DATASYNC_V1", Keys::kScrambled, kPutFailed) {}

  std::optional<std::string> DecryptKey(ZelContext& /*context*/, std::string_view key) const override {
    if (key.size() >= kAccountKeyLength) return UnscrambleAccountKey(key);
    std::string plain(key);
    const size_t blank = plain.find(' ');
    if (blank != std::string::npos && blank > kBidLength) plain.erase(kBidLength, blank - kBidLength);
    return plain;
  }

  bool Convert(ZelContext& context, const RZRecord& record) override {
    const std::string_view key = record.name.key;
    const std::string_view first_word = key.substr(0, key.find(' '));
    if (key.empty()) {
      context.ZelLogError("   SKIP: No record key for DATASYNC_V1\n");
    } else if (first_word.size() > kMaxFirstWord) {
      context.ZelLogError("   SKIP: Account ID in (%s) is greater than storage of %d.\n", MaskedKey(key),
                          kMaxFirstWord);
    } else if (LeadingNumber(key.substr(first_word.size())) == kPayeeAlert) {
      context.ZelLog("   Payee Alert detected - NOT Converted.\n");
    } else if (Copy(context, record)) {
      context.ZelLog("   Converted.\n");
    } else {
      LogFailure(context, key);
    }
    return true;
  }

 private:
  static constexpr size_t kBidLength = 4;
  static constexpr size_t kMaxFirstWord = 45;
  static constexpr int32_t kPayeeAlert = 532;

  static void LogFailure(ZelContext& context, std::string_view key) {
    constexpr std::string_view kTypeNames[] = {"Checking",    "Savings",    "Credit Card", "Money Market",
                                               "Credit Line", "Investment", "Unknown"};
    context.ZelLogError("   ERROR: Put Record failed for DATASYNC_V1 on %s\n", MaskedKey(key));
    if (const auto account = EBCache::DecodeAcctRefString(key)) {
      const size_t type = std::min<size_t>(ToNumber(account->type), std::size(kTypeNames) - 1);
      context.ZelLogError("   Note, key contains account type of %s.\n", kTypeNames[type]);
    }
  }

  std::string HostKey(ZEB& store, std::string_view key) const override {
    if (!IsAccountKey(key)) return store.EncryptPIIString(key);
    return store.EncryptPIIString(store.EncryptString(key.substr(0, kAccountKeyLength), GetRecordType())
                                      .append(Slice(key, kAccountKeyLength)));
  }
};

}  // namespace

std::unique_ptr<RecordConverter> NewNextIdConverter() {
  return std::make_unique<RPXTXID_V2>();
}

std::unique_ptr<RecordConverter> NewServiceStatusConverter() {
  return std::make_unique<RPX_SERVICE_STATUS_V1>();
}

std::unique_ptr<RecordConverter> NewSPChangeConverter() {
  return std::make_unique<CopyConverter>(RecordType::kSPChange, "ST_TYPE_EB_OL_SP_CHANGE_V1",
                                         RecordConverter::Keys::kScrambled, kPutFailedWithPrefix);
}

std::unique_ptr<RecordConverter> NewMerchantInfoConverter() {
  return std::make_unique<CopyConverter>(RecordType::kStandardMerchantInfo, "ST_TYPE_EB_STD_MERCH_INFO_V1",
                                         RecordConverter::Keys::kPlain, kPutFailed);
}

std::unique_ptr<RecordConverter> NewFirstTimePinConverter() {
  return std::make_unique<FIRST_TIME_PIN_V1>();
}

std::unique_ptr<RecordConverter> NewPinStatusConverter() {
  return std::make_unique<FIRST_TIME_PIN_V2>();
}

std::unique_ptr<RecordConverter> NewCardInfoConverter() {
  return std::make_unique<AccountCopyConverter>(RecordType::kOldCardInfo, "ST_TYPE_EB_CC_INFO_V4");
}

std::unique_ptr<RecordConverter> NewIntervalConverter() {
  return std::make_unique<AccountCopyConverter>(RecordType::kStatementInterval,
                                                "ST_TYPE_EB_INTERVAL_INFO_V4");
}

std::unique_ptr<RecordConverter> NewCardClosingConverter() {
  return std::make_unique<AccountCopyConverter>(RecordType::kCardClosing, "ST_TYPE_EB_CCCLOSING_V1");
}

std::unique_ptr<RecordConverter> NewSyncTokenConverter() {
  return std::make_unique<DATASYNC_V1>();
}

}  // namespace zentor
