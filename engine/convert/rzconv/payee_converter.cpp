#include "engine/convert/rzconv/converters.h"
#include "engine/queue/payees/bp_payee.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// Each value has had two tags over the file's versions.
struct TagPair {
  uint16_t first;
  uint16_t second;
};

constexpr TagPair kIdTags{0, 76};
constexpr TagPair kNameTags{2, 67};
constexpr TagPair kMerchantNumberTags{12, 69};
constexpr size_t kNameWidth = 65;

struct PayeeField {
  std::string ZelNameInfo::*value;
  TagPair tags;
  size_t width;
  const char* missing;
};

constexpr PayeeField kPayeeFields[] = {
    {&ZelNameInfo::address1, {4, 60}, 32, "   Unable to find address 1 in data record.\n"},
    {&ZelNameInfo::address2, {5, 61}, 32, "   Unable to find address 2 in data record.\n"},
    {&ZelNameInfo::city, {6, 63}, 20, "   Error: Unable to find city in data record.\n"},
    {&ZelNameInfo::state, {7, 74}, 2, "   Unable to find state in data record.\n"},
    {&ZelNameInfo::postal_code, {8, 72}, 11, "   Unable to find zip in data record.\n"},
    {&ZelNameInfo::account, {9, 68}, 22, "   Unable to find account in data record.\n"},
    {&ZelNameInfo::phone, {10, 71}, 12, "   Error: Unable to find phone in data record.\n"},
};

std::optional<TagItem> Find(ByteSpan body, TagPair tags) {
  const std::optional<TagItem> item = TagItems(body).Find(tags.first);
  return item ? item : TagItems(body).Find(tags.second);
}

// A payee that servers know has their user IDs, which the file keeps in the clear and the engine does not.
TagBuff WithUserIDsEncrypted(ByteSpan body) {
  BpPayee payee;
  payee.GetBpPayeeBeforeUpgrade(TagItems(body));
  if (payee.GetOfxPayees().empty()) return {body, BytesUse::kCopy};
  TagBuff new_form;
  payee >> new_form;
  return new_form;
}

class PAYEE_RPX_V2 final : public RecordConverter {
 public:
  PAYEE_RPX_V2() : RecordConverter(RecordType::kPayee, "ST_TYPE_EB_PAYEE_RPX_V2", Keys::kPlain) {}

  bool Convert(ZelContext& context, const RZRecord& record) override {
    const std::optional<TagItem> name_item = Find(record.data, kNameTags);
    if (!name_item) return context.ZelError("Unable to find payee name in data record.");
    const std::string_view name = Cut(name_item->Text(), kNameWidth);
    context.ZelLog("   Converting payee \"%s\"\n", name);

    const int32_t id = context.host.LookupOrCreateName(name);
    if (id == 0) {
      context.ZelLog("   Warning:  Unable to match payee name in Zentor.\n");
      return true;
    }
    context.ZelLog("   Found match with ZT name %ld\n", id);

    if (!StorePayee(context, record, id)) return false;
    if (!context.host.SaveNameInfo(id, ReadNameInfo(context, record.data, name))) {
      return context.ZelError("Unable to save payee info in ZT name");
    }
    context.ZelLog("   Converted.\n");
    return true;
  }

 private:
  static bool StorePayee(ZelContext& context, const RZRecord& record, int32_t id) {
    std::optional<std::vector<uint8_t>> body = record.data;
    if (const std::optional<TagItem> old_id = Find(record.data, kIdTags)) {
      body = WithItemReplaced(record.data, old_id->Tag(), kIdTags.first, id);
      if (!body) return context.ZelError("Unable to update TagEPayeePayeeID in data record.");
    } else {
      context.ZelLog("   Unable to find TagEPayeePayeeID in data record.\n");
    }

    const TagBuff stored = WithUserIDsEncrypted(*body);
    const RecordName name{RecordType::kPayee, ToRecordId(id), record.name.key};
    if (stored.IsIntact() && context.host_store->PutRecord(name, stored.Bytes(), ZEB_SEARCH_METHOD::kAdd)) {
      return true;
    }
    context.ZelLog("   Error: PutRecord failed.\n");
    return false;
  }

  static ZelNameInfo ReadNameInfo(ZelContext& context, ByteSpan body, std::string_view name) {
    ZelNameInfo info{.name = std::string(name)};
    for (const PayeeField& field : kPayeeFields) {
      if (const std::optional<TagItem> item = Find(body, field.tags)) {
        info.*field.value = Cut(item->Text(), field.width);
      } else {
        context.ZelLog(field.missing);
      }
    }
    if (!Find(body, kMerchantNumberTags)) {
      context.ZelLog("   Error: Unable to find TagEPayeeMerchNum in data record.\n");
    }
    return info;
  }
};

}  // namespace

std::unique_ptr<RecordConverter> NewPayeeConverter() {
  return std::make_unique<PAYEE_RPX_V2>();
}

}  // namespace zentor
