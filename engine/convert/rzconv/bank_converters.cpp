// The converters of brands and accounts.
#include <algorithm>
#include <set>
#include <string>

#include "engine/convert/rzconv/converters.h"
#include "engine/convert/zel_record_types.h"
#include "engine/directory/branding/ol_bid_request_list.h"
#include "engine/directory/branding/ol_brand_details.h"
#include "engine/store/accounts/et_setup.h"
#include "engine/store/accounts/setup_record.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

enum class BrandTag : uint16_t { kDetails = 1, kBID = 2 };

constexpr size_t kAccountNumberWidth = 27;
constexpr size_t kBankNameWidth = 67;

// A ZEL file has an account's personal data in the clear, and the engine's store has them encrypted.
template <typename Transform>
TagBuff WithPersonalData(ByteSpan body, Transform transform) {
  TagBuff copy;
  for (const TagItem& item : TagItems(body)) {
    const auto tag = item.Tag<SetupTag>();
    if (tag == SetupTag::kSSN || tag == SetupTag::kRoutingNumber || tag == SetupTag::kAccountNumber) {
      copy.Write(tag, transform(item.Text()));
    } else {
      copy.Write(item);
    }
  }
  return copy;
}

// As the user knows the account, with only the end of its number.
std::string DescribeAccount(std::string_view name, std::string_view number) {
  std::string account = fmt::format("\"{}\"", Printable(name));
  if (!number.empty()) account += fmt::format(" ({})", Printable(MaskAllButLastFour(number)));
  return account;
}

// Notes an account's key. Two records of one account would make two accounts that share every other record,
// so the second is an error, reported, and false.
bool TakeOnce(ZelContext& context, std::set<std::string>& keys, const std::string& key, std::string_view name,
              std::string_view number) {
  if (keys.insert(key).second) return true;
  return context.ZelError(fmt::format("It has the account {} twice.", DescribeAccount(name, number)));
}

// A brand that cannot be read is passed over.
class OL_BRAND_V1 final : public RecordConverter {
 public:
  OL_BRAND_V1() : RecordConverter(RecordType::kBrand, "ST_TYPE_EB_OL_BRAND_V1", Keys::kScrambled) {}

  RZStore& GetStore(ZelContext& context) const override {
    return !context.HasNewestLayout() && context.fi_list_store ? *context.fi_list_store : *context.main_store;
  }

  bool Convert(ZelContext& context, const RZRecord& record) override {
    const auto pass_over = [&](const char* reason) {
      context.ZelLog(reason);
      return true;
    };
    const TagItems items(record.data);
    const std::optional<TagItem> details_item = items.Find(BrandTag::kDetails);
    const std::optional<TagItem> bid_item = items.Find(BrandTag::kBID);
    BID bid = kNoBID;
    if (!details_item) return pass_over("   Unable to find branding data.\n");
    if (details_item->Data().empty()) return pass_over("   Unable to read branding data.\n");
    if (!bid_item) return pass_over("   Unable to find brand detail data.\n");
    if (bid_item->Read(bid) != TAGBUFF_RETCD::kOk) return pass_over("   Unable to read brand detail data.\n");

    OlBrandDetails details;
    TagBuff details_body(details_item->Data(), BytesUse::kBorrow);
    details.RestoreFromTagBuff(details_body);
    context.AddBankMapEntry(
        {.bid = bid, .is_ofx = details.GetVarnRPXFlag() == OEVarnRPXFlag::kOfx, .fid = details.GetFID()});

    if (context.HasNewestLayout()) MoveBrand(context, record);
    if (OlBIDRequestList::Exists()) OlBIDRequestList::TheOlBIDRequestList().AddBID(bid);
    return true;
  }

 private:
  static void MoveBrand(ZelContext& context, const RZRecord& record) {
    const bool listed = !context.fi_list_store ||
                        context.fi_list_store->PutRecord(record.name, record.data, ZEB_SEARCH_METHOD::kAdd);
    const bool stored =
        context.host_store->PutRecord(record.name, record.data, ZEB_SEARCH_METHOD::kReplaceById);
    if (listed && stored) {
      context.ZelLog("   Info: Record successfully moved to old file location.\n");
    } else {
      context.ZelError("Unable to move branding record.");
    }
    context.needs_degrade = true;
    context.ZelLog("   Info: Korvel 2001 record downgrade setup in progress.\n");
  }
};

class AccountRecordConverter : public RecordConverter {
 public:
  using RecordConverter::RecordConverter;

  bool NotifyPostConvert(ZelContext& context) override {
    if (context.investment_skipped) context.host.ShowInvestAcctError();
    return true;
  }

 protected:
  static void LogAccount(ZelContext& context, const RZRecord& record) {
    context.ZelLog("   Converting information for Korvel account %ld\n", record.name.id);
  }
};

// Writes an account of the newest layout back into the file in the older one, for BANK_INFO_V4 to read.
class BANK_INFO_V5 final : public AccountRecordConverter {
 public:
  BANK_INFO_V5() : AccountRecordConverter(zel::kNewAccountSetup, "ST_TYPE_EB_BANK_INFO_V5", Keys::kPlain) {}

  bool Convert(ZelContext& context, const RZRecord& record) override {
    LogAccount(context, record);
    const AcctSetupInfo setup =
        ZEBBank::ReadOldAcctSetupInfo(static_cast<AcctRef>(record.name.id), record.data);

    TagBuff encrypted;
    const std::optional<std::string> plain_key =
        EtSetup::EbWriteAccount(setup, encrypted, MapToBank(context, setup));
    if (plain_key && !TakeOnce(context, m_keys, *plain_key, setup.account_name, setup.account_number)) {
      return false;
    }
    const TagBuff plain = WithPersonalData(
        encrypted.Bytes(), [&](std::string_view text) { return context.bank_store->DecryptPIIString(text); });
    std::optional<std::string> key = plain_key;
    std::vector<uint8_t> body(plain.Bytes().begin(), plain.Bytes().end());
    if (key && context.scrambled) {
      key = ScrambleKey(*key, RecordType::kAccountSetup);
      ScrambleRecordData(body, kZelRecordKey);
    }
    if (!key || !plain.IsIntact()) return context.ZelError("Unable to write record.");
    context.ZelLog("   Record successfully setup.\n");
    context.ZelLog("   Unencrypted Key: %s.\n", MaskedKey(*plain_key));
    context.ZelLog("   Decrypted Key: %s.\n", Printable(MaskAllButLastFour(*key)));

    RZStore& store = *context.main_store;
    const bool written = store.PutRecord({RecordType::kAccountSetup, record.name.id, *key}, body,
                                         ZEB_SEARCH_METHOD::kReplaceByKey) &&
                         store.PutRecord(record.name, body, ZEB_SEARCH_METHOD::kReplaceByIdAndKey);
    context.ZelLog(written ? "   Record successfully downgraded to previous version.\n"
                           : "   Record unable to be downgraded to previous version.\n");
    return written;
  }

 private:
  // Notes the account in its bank's map entry, and gives the bank's FID; 0 without an entry.
  static FID MapToBank(ZelContext& context, const AcctSetupInfo& setup) {
    const auto entry = std::ranges::find(context.bank_map, setup.bid, &BankMapEntry::bid);
    if (entry == context.bank_map.end()) return 0;
    entry->accounts[EBCache::MakeAcctRefString(entry->fid, setup.routing_number, setup.account_type,
                                               setup.account_number)] =
        DescribeAccount(setup.account_name, setup.account_number);
    if (entry->bank_name.empty()) entry->bank_name = Printable(setup.bank_name);
    entry->account_type = setup.account_type;
    if (!setup.account_number.empty()) entry->account_number = setup.account_number;
    if (!setup.routing_number.empty()) entry->routing_number = setup.routing_number;
    return entry->fid;
  }

  std::set<std::string> m_keys;  // Of the accounts written.
};

class BANK_INFO_V4 final : public AccountRecordConverter {
 public:
  BANK_INFO_V4()
      : AccountRecordConverter(RecordType::kAccountSetup, "ST_TYPE_EB_BANK_INFO_V4", Keys::kScrambled) {}

  bool Convert(ZelContext& context, const RZRecord& record) override {
    LogAccount(context, record);
    const AcctRef account = context.host.KvlAccntRefToZTAccntNum(record.name.id);
    if (account == kAccountNotFound) {
      context.ZelLog("   Warning: Unable to find the matching Zentor account\n");
      return true;
    }
    context.ZelLog("   Found matching Zentor account %ld\n", account);

    const TagItems items(record.data);
    std::string name;
    EBAccountType type{};
    if (!ReadRequired(context, items, SetupTag::kAccountName, "BI_ACCT_NAME", name) ||
        !ReadRequired(context, items, SetupTag::kAccountType, "BI_BANK_ACCT_TYPE", type)) {
      return false;
    }
    if (type == EBAccountType::kInvestment) {
      context.investment_skipped = true;
      context.ZelLog("   Online investment account information not saved.\n");
      return true;
    }

    std::string number;
    if (!ReadRequired(context, items, SetupTag::kAccountNumber, "BI_CARD_ID", number)) return false;
    const std::optional<TagItem> bank_name = items.Find(SetupTag::kBankName);
    if (!bank_name) return context.ZelError("Error: Unable to find bank name in data record.");

    std::vector<uint8_t> body = record.data;
    const std::optional<BID> bid = SettleBID(context, body, Cut(bank_name->Text(), kBankNameWidth));
    if (!bid) return false;
    const std::string key = HostAccountKey(record.name.key, *bid);
    return TakeOnce(context, m_keys, key, name, number) && StoreAccount(context, account, key, body) &&
           EnableAccount(context, account, Cut(number, kAccountNumberWidth), *bid);
  }

 private:
  template <typename Value>
  static bool ReadRequired(ZelContext& context, const TagItems& items, SetupTag tag, std::string_view label,
                           Value& value) {
    const std::optional<TagItem> item = items.Find(tag);
    if (!item) return context.ZelError(fmt::format("Unable to find {} in data record.", label));
    return item->Read(value) == TAGBUFF_RETCD::kOk ||
           context.ZelError(fmt::format("Unable to read {} from data record.", label));
  }

  // The bank's BID here wins over the one in the file, and replaces it in the body.
  static std::optional<BID> SettleBID(ZelContext& context, std::vector<uint8_t>& body,
                                      std::string_view bank_name) {
    BID old_bid = kNoBID;
    if (!TagItems(body).Find(SetupTag::kBID)) {
      context.ZelLog("   No BID in data record\n");
    } else if (!ReadRequired(context, TagItems(body), SetupTag::kBID, "BID", old_bid)) {
      return std::nullopt;
    }
    const BID new_bid = EBCache::MapBankNameToBID(bank_name);
    context.ZelLog("   Bank name: %s  Old BID %u\n", bank_name, ToNumber(old_bid));
    context.ZelLog("   Korvel BID = %u\n", ToNumber(new_bid));
    if (old_bid == kNoBID) return new_bid;
    if (new_bid == kNoBID || new_bid == old_bid) return old_bid;

    auto changed = WithItemReplaced(body, SetupTag::kBID, SetupTag::kBID, new_bid);
    if (!changed) {
      context.ZelError("Unable to change BID in data record.");
      return old_bid;
    }
    body = std::move(*changed);
    return new_bid;
  }

  // The engine seeks an account under the FID that its bank has here, which need not be the file's.
  static std::string HostAccountKey(const std::string& key, BID bid) {
    const FID fid = EBCache::MapBIDToFID(bid);
    const std::optional<EBCache::AcctRefFields> fields = EBCache::DecodeAcctRefString(key);
    if (fid == 0 || !fields) return key;
    return EBCache::MakeAcctRefString(fid, fields->routing_or_broker, fields->type, fields->account_number);
  }

  static bool StoreAccount(ZelContext& context, AcctRef account, std::string_view key, ByteSpan body) {
    const auto encrypt = [&](std::string_view text) { return context.bank_store->EncryptPIIString(text); };
    const RecordName name{RecordType::kAccountSetup, ToRecordId(account), encrypt(key)};
    if (!context.bank_store->Save(name, WithPersonalData(body, encrypt), ZEB_SEARCH_METHOD::kAdd)) {
      return context.ZelError("Unable to write record.");
    }
    ++context.accounts_written;
    context.ZelLog("   Online information written.\n");
    return true;
  }

  static bool EnableAccount(ZelContext& context, AcctRef account, std::string_view number, BID bid) {
    if (!context.host.EnableAccountOLInfo(account, number, bid)) {
      return context.ZelError("Unable to enable online information in Zentor account.");
    }
    context.ZelLog("   Account information stored.\n");
    return true;
  }

  std::set<std::string> m_keys;  // Of the accounts stored.
};

}  // namespace

std::unique_ptr<RecordConverter> NewBrandConverter() {
  return std::make_unique<OL_BRAND_V1>();
}

std::unique_ptr<RecordConverter> NewAccountDowngrader() {
  return std::make_unique<BANK_INFO_V5>();
}

std::unique_ptr<RecordConverter> NewAccountConverter() {
  return std::make_unique<BANK_INFO_V4>();
}

}  // namespace zentor
