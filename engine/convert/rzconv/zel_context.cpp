#include "engine/convert/rzconv/zel_context.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/convert/rzconv/record_converter.h"
#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/transactions/bank_trans_list.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

struct FileVersion {
  std::string_view key;
  int index;
  bool scrambled;
};

constexpr FileVersion kFileVersions[] = {
    {"1.2", 1, false},  {"1.5", 2, true},   {"1.9", 3, true},
    {"1.11", 4, false}, {"1.12", 5, false}, {"1.13", 6, true},
    {"1.14", 7, true},  {"1.15", 8, true},  {"1.16", ZelContext::kNewestVersionIndex, true},
};

constexpr size_t kMaxBankMapEntries = 128;
constexpr size_t kMaxLogText = 1023;
constexpr size_t kBytesPerDumpLine = 16;

// A store would create the file if it were missing.
std::unique_ptr<RZStore> OpenExisting(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored) ? std::make_unique<RZStore>(path) : nullptr;
}

}  // namespace

ZelContext::ZelContext(CZELConverterIF& converter_host)
    : host(converter_host),
      main_store(OpenExisting(host.GetFileName())),
      fi_list_store(OpenExisting(host.GetZFIFileName())),
      host_store(TheAppClass().NewAppStore()),
      bank_store(TheAppClass().NewZEBBank()),
      transactions(TheAppClass().NewBankTransList(kNoAccount)) {}

ZelContext::~ZelContext() {
  if (started) host.EndWorking();
}

bool ZelContext::IsUsable() const {
  return main_store && main_store->IsOpen() && (!fi_list_store || fi_list_store->IsOpen()) && host_store &&
         bank_store && transactions;
}

bool ZelContext::SetVersion(std::string_view version) {
  const auto* row = std::ranges::find(kFileVersions, version, &FileVersion::key);
  const bool known = row != std::end(kFileVersions);
  version_index = known ? row->index : 0;
  scrambled |= known && row->scrambled;
  return known;
}

void ZelContext::AddBankMapEntry(BankMapEntry entry) {
  if (bank_map.size() == kMaxBankMapEntries) {
    ZelLogError("ERROR: BankMapTable Array Limits Reached - remaining branding records ignored.\n");
    return;
  }
  bank_map.push_back(std::move(entry));
}

bool ZelContext::StorePendingTransactions() {
  if (transactions->GetNumTrans() == 0) return true;
  // The file is the user's own register, which holds each transaction once, however alike two are.
  transactions->AddEveryTransactionToStorage(*bank_store);
  const bool stored = !transactions->HasStoreFailed();
  // The next batch is of the same account, until a transaction of another moves the list on.
  transactions = TheAppClass().NewBankTransList(transactions->GetAcctRef());
  return (stored && transactions) || ZelError("Unable to write transaction list to ZT file.");
}

void ZelContext::Write(LogEntryType type, std::string_view text) const {
  host.Log(type, Cut(text, kMaxLogText));
}

bool ZelContext::ZelError(std::string_view text) {
  if (!error_signalled) host.SignalError();
  error_signalled = true;
  ZelLogError("ERROR: %s\n", text);
  return false;
}

void ZelContext::ZelHexDump(ByteSpan data) const {
  if (!host.KeepsDiagnostics()) return;
  for (size_t start = 0; start < data.size(); start += kBytesPerDumpLine) {
    std::string digits;
    std::string characters;
    for (const char byte : Slice(AsText(data), start, kBytesPerDumpLine)) {
      digits += fmt::format("{:02x} ", static_cast<uint8_t>(byte));
      const bool doubled = byte == '\\' || byte == '%';
      characters.append(doubled ? 2 : 1, byte >= ' ' && byte <= '~' ? byte : '.');
    }
    ZelLog("   %-54s%s\n", digits, characters);
  }
}

std::string MaskedKey(std::string_view key) {
  std::string masked;
  if (IsAccountKey(key)) {
    masked = key.substr(0, kAccountKeyNumberOffset);
    key.remove_prefix(kAccountKeyNumberOffset);
  }
  for (const std::string_view word : Split(key, ' ')) masked += MaskAllButLastFour(word) + ' ';
  masked.pop_back();
  return Printable(masked);
}

}  // namespace zentor
