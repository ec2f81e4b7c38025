/*
 * Reads the institution directory line by line into an OlBankInfoList and stores it when its text
 * has changed. LoadList tries the update source first and the built-in one second, and ReadInto
 * feeds each line both to a running checksum and to a DirectoryBuilder. The builder keeps pointers
 * to the bank, service and function that are open, which decide where the next heading and
 * property belong. The checksum becomes the stored list's time stamp, so an unchanged text costs
 * no write.
 */
#include "app/host/banks/host_bank_list_mgr.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>

#include "engine/core/ol_crc32.h"
#include "engine/core/text_lines.h"
#include "engine/directory/institutions/ol_bank_info_list.h"
#include "engine/host/app_class.h"
#include "engine/host/conn_log.h"
#include "engine/store/cache/bank_file_source.h"
#include "engine/store/cache/zeb_b_list.h"

namespace zentor {
namespace {

// Hands each line to the record that it belongs to.
class DirectoryBuilder {
 public:
  explicit DirectoryBuilder(OlBankInfoList& list) : m_list(list) {}

  void Read(std::string_view line) {
    if (line.starts_with('[')) {
      // Any heading ends the open function. If Open then gives null, the lines below are ignored
      // until a heading that fits.
      m_function = nullptr;
      m_record = Open(line);
    } else if (const auto property = txtln_tuple(line); property && m_record != nullptr) {
      // The record takes the property before its attributes do, because a type line must be in
      // place before ProvideAttributes can know of any.
      m_record->SetProperty(property->key, property->value);
      if (EBNestedObject* attributes = Attributes()) attributes->SetProperty(property->key, property->value);
    }
  }

 private:
  EBNestedObject* Open(std::string_view heading) {
    const auto is = [heading](std::string_view name) { return EqualsIgnoreCase(heading, name); };
    if (is("[Bank]")) return OpenBank();
    if (m_bank == nullptr) return nullptr;
    if (is("[Service]")) return m_service = m_bank->services.AddNew();
    if (is("[Function]") && m_service != nullptr) return m_function = m_service->functions.AddNew();
    // Goes to the open service if there is one, else to the bank. A second [PIN] for the same
    // owner replaces the first, since emplace starts afresh.
    if (is("[PIN]")) return &(m_service != nullptr ? m_service->pin_info : m_bank->pin_info).emplace();
    if (is("[Logo]")) return m_bank->logos.AddNew();
    if (is("[Routing]")) return m_bank->routing_numbers.AddNew();
    return nullptr;
  }

  OlBankInfo* OpenBank() {
    auto bank = std::make_unique<OlBankInfo>();
    m_bank = bank.get();
    // Without this, a [PIN] or [Function] of the new bank would land in the last service of the
    // bank before.
    m_service = nullptr;
    // The list takes ownership, and m_bank stays valid because only the pointer moves, not the
    // bank.
    m_list.AddItem(std::move(bank));
    return m_bank;
  }

  // A service or function has attributes once its type is known to have any.
  EBNestedObject* Attributes() const {
    if (m_record == m_function) return m_function->ProvideAttributes();
    if (m_record == m_service) return m_service->ProvideAttributes();
    return nullptr;
  }

  OlBankInfoList& m_list;
  OlBankInfo* m_bank = nullptr;
  OlBankServiceInfo* m_service = nullptr;
  OlBankFunctionInfo* m_function = nullptr;
  EBNestedObject* m_record = nullptr;
};

// Gives a checksum of the text.
uint32_t ReadInto(OlBankInfoList& list, std::unique_ptr<BankFileSource> source) {
  DirectoryBuilder builder(list);
  uint32_t checksum = 0;
  // A null source ends the loop at once and leaves the list empty and the checksum 0.
  while (const auto line = source ? source->GetNextLine() : std::nullopt) {
    // Taken before trimming, so a change in blanks alone also causes a new write.
    checksum = OlCRC32::Update(checksum, AsBytes(*line));
    builder.Read(Trim(*line));
  }
  return checksum;
}

// The list's time stamp holds the checksum of the text that was stored.
bool StoreIfChanged(OlBankInfoList& list, uint32_t checksum) {
  // Always eight digits: a checksum of 255 gives "000000ff".
  const std::string stamp = fmt::format("{:08x}", checksum);
  ZEBBList store;
  if (store.GetListTimeStamp() == stamp) return true;
  const CachedTransactions all_or_nothing;
  // The stamp is set only after the list was written, so a failed write is tried again at the next
  // load.
  return list.WriteToZEB(OlBankInfoList::Entries::kAll) && store.SetListTimeStamp(stamp);
}

}  // namespace

std::unique_ptr<OlBankInfoList> HostBankListMgr::LoadList() {
  auto list = std::make_unique<OlBankInfoList>();
  uint32_t checksum = ReadInto(*list, TheAppClass().NewBankFileSourceUpdate());
  // An update source that exists but holds no bank falls back as well, and its checksum is
  // replaced along with it.
  if (list->GetEntries().empty()) checksum = ReadInto(*list, TheAppClass().NewBankFileSourceInit());
  list->SortByStatus();
  // An empty list is never stored, so it cannot wipe a good directory. A failed write is only
  // logged, and the caller still gets the list.
  if (!list->GetEntries().empty() && !StoreIfChanged(*list, checksum)) {
    ConnLog(LogLevel::kError, "The institution directory could not be stored");
  }
  return list;
}

}  // namespace zentor
