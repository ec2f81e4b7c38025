// Listing and accepting an account's transactions.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "app/host/accounts/host_accounts.h"
#include "app/host/host.h"
#include "app/host/store/database.h"
#include "engine/core/dates.h"
#include "engine/core/tag_buff.h"
#include "engine/host/app_class.h"
#include "engine/host/app_io.h"
#include "engine/host/app_ui.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/store/transactions/bank_trans_list.h"
#include "engine/store/transactions/trans_keys.h"
#include "engine/store/zeb.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

using TransPointers = std::vector<BankTrans*>;

bool IsImported(const BankTrans* transaction) {
  return transaction->GetTxSource() == SessionDataSrc::eDataSrcBrowser;
}

// The list's items with their signs, the accepted ones first.
TransPointers SignedItemsOf(const BankTransList& list) {
  TransPointers items;
  for (int i = 0; i < list.GetNumTrans(); ++i) {
    BankTrans* item = list.GetMinTrans(i);
    item->SetTransactionAmount(item->GetSignedAmount());
    items.push_back(item);
  }
  std::stable_partition(items.begin(), items.end(),
                        [](const BankTrans* item) { return item->IsProcessed(); });
  return items;
}

// The items' amounts have their signs.
std::string Particulars(const BankTrans& transaction) {
  return transaction.Particulars(transaction.GetTransactionAmount());
}

// Which of the FITIDs are those of downloads elsewhere in the account.
using DownloadedElsewhere =
    std::function<std::unordered_set<std::string_view>(const std::unordered_set<std::string_view>&)>;

// Whether each import is the twin of a download. Each uses a download up, so among equal imports the first
// are the twins.
std::vector<bool> TwinsOf(ZEB& store, AcctRef account, const TransPointers& imports) {
  BankTransList matcher(account);
  matcher.SetTxSource(SessionDataSrc::eDataSrcBrowser);
  std::vector<bool> twins;
  for (const BankTrans* item : imports) twins.push_back(matcher.IsTranStoredForOtherSrc(store, *item));
  return twins;
}

// The FITIDs of equal imports of which only some are twins: which ones are depends on their order.
std::unordered_set<std::string_view> UndecidedFitids(const TransPointers& imports,
                                                     const std::vector<bool>& twins,
                                                     const std::unordered_set<std::string_view>& known) {
  std::map<std::string, std::pair<bool, bool>> outcomes;
  for (size_t i = 0; i < imports.size(); ++i) {
    auto& [some_twin, some_not] = outcomes[Particulars(*imports[i])];
    (twins[i] ? some_twin : some_not) = true;
  }
  std::unordered_set<std::string_view> undecided;
  for (const BankTrans* item : imports) {
    const auto [some_twin, some_not] = outcomes[Particulars(*item)];
    if (some_twin && some_not && !known.contains(item->GetFITId())) undecided.insert(item->GetFITId());
  }
  return undecided;
}

// Drops each imported transaction that was also downloaded. The download counts as accepted if the import
// was. Where `items` is only part of the account, `elsewhere` finds the downloads of the rest.
TransPointers WithoutImportedTwins(ZEB& store, AcctRef account, TransPointers items,
                                   const DownloadedElsewhere* elsewhere = nullptr) {
  const auto first_import = std::stable_partition(items.begin(), items.end(), std::not_fn(IsImported));
  const TransPointers imports_as_read(first_import, items.end());
  items.erase(first_import, items.end());

  // Among equal purchases, the one with a downloaded FITID is the twin.
  std::unordered_set<std::string_view> fitids;
  for (const BankTrans* download : items) fitids.insert(download->GetFITId());
  const auto twin_order = [&] {
    TransPointers imports = imports_as_read;
    std::stable_partition(imports.begin(), imports.end(),
                          [&](const BankTrans* item) { return fitids.contains(item->GetFITId()); });
    return imports;
  };
  TransPointers imports = twin_order();
  std::vector<bool> twins = TwinsOf(store, account, imports);
  if (elsewhere != nullptr && !imports.empty()) {
    if (const auto undecided = UndecidedFitids(imports, twins, fitids); !undecided.empty()) {
      fitids.merge((*elsewhere)(undecided));
      imports = twin_order();
      twins = TwinsOf(store, account, imports);
    }
  }

  std::map<std::string, int> accepted_twins;
  TransPointers kept;
  for (size_t i = 0; i < imports.size(); ++i) {
    if (!twins[i]) {
      kept.push_back(imports[i]);
    } else if (imports[i]->IsProcessed()) {
      ++accepted_twins[Particulars(*imports[i])];
    }
  }
  for (BankTrans* download : items) {
    const auto twins_found = accepted_twins.find(Particulars(*download));
    if (twins_found != accepted_twins.end() && twins_found->second-- > 0) download->MarkProcessed();
  }
  items.insert(items.end(), kept.begin(), kept.end());
  return items;
}

// Older files have some transactions with a date of their own and none from the bank.
OEDateTime DayOf(const BankTrans& transaction) {
  return transaction.ListedDay();
}

auto ListOrder(const ListedTransaction& entry) {
  const OEDateTime& posted = entry.posted;
  // Shorter first puts FITIDs that are numbers in the order of their values.
  return std::tuple(posted.Year(), posted.Month(), posted.Day(), posted.GetTimeT(), entry.fitid.size(),
                    std::string_view(entry.fitid));
}

// Reads a record into the list as the engine reads an account's transactions.
void AppendStored(BankTransList& list, const StoredRecord& record) {
  BankTrans* transaction = list.NewTransaction();
  if (transaction == nullptr) return;
  transaction->SetAcctRef(list.GetAcctRef());
  transaction->SetTagBuff(record.body);
  transaction->ConvertToMinInfo();
  std::ignore = list.PutCurrTrans();
  TheAppUI().ProgressTick();
}

// Lists the items of one list, or of one day, in listed order. False when `take` stopped it.
bool ListItems(ZEB& store, const BankTransList& list, bool new_only,
               const std::function<bool(ListedTransaction&&)>& take,
               const DownloadedElsewhere* elsewhere = nullptr) {
  const AcctRef account = list.GetAcctRef();
  const bool sent_reversed = ChargesArePositive(account);
  std::vector<ListedTransaction> listed;
  for (const BankTrans* item : WithoutImportedTwins(store, account, SignedItemsOf(list), elsewhere)) {
    if (new_only && item->IsProcessed()) continue;
    listed.push_back({.account = account,
                      .posted = DayOf(*item),
                      .amount = item->GetTransactionAmount(),
                      .fitid = item->GetFITId().Str(),
                      .name = item->GetName().Str(),
                      .memo = item->GetMemo().Str(),
                      .accepted = item->IsProcessed()});
    if (sent_reversed) listed.back().amount.Negate();
  }
  std::stable_sort(listed.begin(), listed.end(),
                   [](const auto& a, const auto& b) { return ListOrder(a) < ListOrder(b); });
  return std::ranges::all_of(listed, [&](ListedTransaction& entry) { return take(std::move(entry)); });
}

constexpr size_t kDays = 1 << 16;

// What listing needs of a stored transaction.
BankTrans Stored(const StoredRecord& record) {
  BankTrans transaction(kNoAccount);
  transaction.SetTagBuff(record.body);
  transaction.ConvertToMinInfo();
  return transaction;
}

// What a transaction's key says after the account's text: " state source day", the day in five digits.
std::optional<ONLINE_DATE_TYPE> KeyedDay(std::string_view key, std::string_view account_text) {
  constexpr std::string_view kStates = "01";
  constexpr std::string_view kSources = "0123";
  constexpr size_t kDigits = 5;
  if (!key.starts_with(account_text)) return std::nullopt;
  key.remove_prefix(account_text.size());
  if (key.size() < 5 + kDigits || key[0] != ' ' || kStates.find(key[1]) == std::string_view::npos ||
      key[2] != ' ' || kSources.find(key[3]) == std::string_view::npos || key[4] != ' ') {
    return std::nullopt;
  }
  const std::optional<int64_t> day = ParseNumber(key.substr(5, kDigits));
  if (!day || *day < 0 || *day >= static_cast<int64_t>(kDays)) return std::nullopt;
  return static_cast<ONLINE_DATE_TYPE>(*day);
}

// The days that the account's keys of that state (or of any) hold, in listed order: those under which every
// transaction is listed on that day, and those under which one is listed on another. A key's day has a year
// of only seven bits, and a transaction without a posting date is keyed to none but listed by its own date.
// Nullopt where a key holds no day.
struct KeyedDays {
  std::vector<ONLINE_DATE_TYPE> own;
  std::vector<ONLINE_DATE_TYPE> mixed;
};

std::optional<KeyedDays> ListedDays(ZEB& store, const TransKeys& keys, TxMatchValue state) {
  const std::string account_text = keys.Exact(TxMatchValue::kAny, {});
  std::vector<bool> present(kDays);
  std::vector<bool> mixed(kDays);
  for (const StoredRecord& record : store.Walk(keys.Under(state))) {
    const std::optional<ONLINE_DATE_TYPE> day = KeyedDay(record.name.key, account_text);
    if (!day) return std::nullopt;
    const OEDateTime listed = DayOf(Stored(record));
    present[ToNumber(*day)] = true;
    if (std::tuple(listed.Year(), listed.Month(), listed.Day()) !=
        std::tuple(YearOf(*day), MonthOf(*day), DayOf(*day))) {
      mixed[ToNumber(*day)] = true;
    }
  }
  KeyedDays days;
  for (size_t day = 0; day < kDays; ++day) {
    if (present[day]) (mixed[day] ? days.mixed : days.own).push_back(static_cast<ONLINE_DATE_TYPE>(day));
  }
  for (std::vector<ONLINE_DATE_TYPE>* each : {&days.own, &days.mixed}) {
    std::sort(each->begin(), each->end(), [](ONLINE_DATE_TYPE a, ONLINE_DATE_TYPE b) {
      return std::tuple(YearOf(a), MonthOf(a), DayOf(a)) < std::tuple(YearOf(b), MonthOf(b), DayOf(b));
    });
  }
  return days;
}

// The entries of the days whose keys also hold transactions listed on another day, each held until its turn
// comes. Past a part of kHeldInMemory they go to files of the data folder, which have a name only until they
// are open, a sorted part to each, and come back merged; equal entries keep the order in which they came.
// Where no file can be written they stay in memory, as a smaller store's do.
class HeldEntries {
 public:
  void Add(ListedTransaction&& entry) {
    m_entries.push_back(std::move(entry));
    if (m_entries.size() == HostAccounts::kHeldInMemory && m_spills) Spill();
  }

  // Once every entry is in. Then only the three below.
  void Sort() {
    SortInMemory();
    for (Part& part : m_parts) {
      part.failed = !part.file->Seek(0, SeekOrigin::kStart);
      Advance(part);
    }
  }

  // The next in turn, or null at the end. Of equal ones, those of earlier parts come first, and those still
  // in memory came last.
  ListedTransaction* Next() {
    ListedTransaction* first = m_next < m_entries.size() ? &m_entries[m_next] : nullptr;
    m_first_part = nullptr;
    for (auto part = m_parts.rbegin(); part != m_parts.rend(); ++part) {
      if (part->current && (first == nullptr || !(ListOrder(*first) < ListOrder(*part->current)))) {
        first = &*part->current;
        m_first_part = &*part;
      }
    }
    return first;
  }

  // Passes over the one that Next gave.
  void Pop() {
    if (m_first_part != nullptr) {
      Advance(*m_first_part);
    } else {
      ++m_next;
    }
  }

  // Whether a part could not be read back, so that some entries are missing.
  bool Failed() const {
    return std::ranges::any_of(m_parts, [](const Part& part) { return part.failed; });
  }

 private:
  static constexpr std::string_view kFileName = "held-entries";
  enum class Tag : uint16_t { kAccount = 1, kPosted, kAmount, kFitid, kName, kMemo, kAccepted };

  struct Part {
    std::unique_ptr<AppIO> file;
    size_t left = 0;
    std::optional<ListedTransaction> current;
    bool failed = false;
  };

  void SortInMemory() {
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const auto& a, const auto& b) { return ListOrder(a) < ListOrder(b); });
  }

  void Spill() {
    SortInMemory();
    std::unique_ptr<AppIO> file = TheAppClass().NewAppIO(kFileName, "w+b", /*in_exe_dir=*/true);
    if (file) std::ignore = TheAppUtil().DeleteFile(kFileName);
    m_spills = file && std::ranges::all_of(m_entries, [&](const auto& entry) { return Write(*file, entry); });
    if (!m_spills) return;
    m_parts.push_back({std::move(file), m_entries.size()});
    m_entries.clear();
  }

  static bool Write(AppIO& file, const ListedTransaction& entry) {
    TagBuff body;
    body.Write(Tag::kAccount, int32_t{entry.account});
    body.Write(Tag::kPosted, entry.posted);
    body.Write(Tag::kAmount, entry.amount);
    body.Write(Tag::kFitid, entry.fitid);
    body.Write(Tag::kName, entry.name);
    body.Write(Tag::kMemo, entry.memo);
    body.Write(Tag::kAccepted, int16_t{entry.accepted});
    const ByteSpan bytes = body.Bytes();
    const auto size = static_cast<uint32_t>(bytes.size());
    return body.IsIntact() && file.Write(&size, sizeof size, 1) == 1 &&
           file.Write(bytes.data(), 1, bytes.size()) == bytes.size();
  }

  static void Advance(Part& part) {
    part.current.reset();
    if (part.failed || part.left == 0) return;
    --part.left;
    uint32_t size = 0;
    std::vector<uint8_t> bytes;
    part.failed = part.file->Read(&size, sizeof size, 1) != 1;
    if (!part.failed) bytes.resize(size);
    part.failed = part.failed || part.file->Read(bytes.data(), 1, size) != size;
    if (part.failed) return;
    ListedTransaction& entry = part.current.emplace();
    int16_t accepted = 0;
    bool read = true;
    for (const TagItem& item : TagItems(bytes)) {
      const auto take = [&](auto& field) { read &= item.Read(field) == TAGBUFF_RETCD::kOk; };
      switch (item.Tag<Tag>()) {
        case Tag::kAccount: take(entry.account); break;
        case Tag::kPosted: take(entry.posted); break;
        case Tag::kAmount: take(entry.amount); break;
        case Tag::kFitid: take(entry.fitid); break;
        case Tag::kName: take(entry.name); break;
        case Tag::kMemo: take(entry.memo); break;
        case Tag::kAccepted: take(accepted); break;
      }
    }
    entry.accepted = accepted != 0;
    part.failed = !read;
    if (part.failed) part.current.reset();
  }

  std::vector<ListedTransaction> m_entries;  // Those that no file holds, sorted by Sort.
  size_t m_next = 0;
  std::vector<Part> m_parts;
  Part* m_first_part = nullptr;  // Whose entry Next gave; none for one in memory.
  bool m_spills = true;
};

}  // namespace

std::vector<ListedTransaction> HostAccounts::Transactions(AcctRef account, bool new_only) {
  std::vector<ListedTransaction> listed;
  ForEachTransaction(account, new_only, [&](ListedTransaction&& entry) {
    listed.push_back(std::move(entry));
    return true;
  });
  return listed;
}

// A day's transactions lie under one prefix in each state and source, and the twins of an import are among
// them, so the account is listed a day at a time. The few days whose keys also hold transactions listed on
// another day are listed first and held, each of their transactions until its turn comes. Only where a key
// holds no day is the account listed whole. Only the days of new transactions can list a new one: a twin
// marks its download accepted, never new, and is of its day.
bool HostAccounts::ForEachTransaction(AcctRef account, bool new_only,
                                      const std::function<bool(ListedTransaction&&)>& take) {
  ZEB store;
  const std::optional<TransKeys> keys = TransKeys::For(store, account);
  const std::optional<KeyedDays> days =
      keys ? ListedDays(store, *keys, new_only ? TxMatchValue::kNew : TxMatchValue::kAny) : std::nullopt;
  if (!days) {
    BankTransList list(account);
    list.ReadTransactionsFromStorage(store, /*new_only=*/false);
    return ListItems(store, list, new_only, take);
  }
  // The account is read again for each question, which only equal imports on a day with fewer equal
  // downloads ask.
  const DownloadedElsewhere elsewhere = [&](const std::unordered_set<std::string_view>& wanted) {
    std::unordered_set<std::string_view> found;
    for (const StoredRecord& record : store.Walk(keys->Under(TxMatchValue::kAny))) {
      const BankTrans item = Stored(record);
      if (const auto fitid = wanted.find(item.GetFITId()); fitid != wanted.end() && !IsImported(&item)) {
        found.insert(*fitid);
      }
    }
    return found;
  };
  const auto list_day = [&](ONLINE_DATE_TYPE day, const std::function<bool(ListedTransaction &&)>& to) {
    BankTransList list(account);
    for (const TxMatchValue state : kStoredTxStates) {
      for (const SessionDataSrc source : kEverySessionDataSrc) {
        for (const StoredRecord& record : store.Walk(keys->Under(state, {source, day}))) {
          AppendStored(list, record);
        }
      }
    }
    return ListItems(store, list, new_only, to, &elsewhere);
  };

  // Without an import among them, a day's transactions are listed each on its own, so they are read a part
  // at a time, in the order in which the whole day would list them: the accepted first.
  const auto list_day_in_parts = [&](ONLINE_DATE_TYPE day,
                                     const std::function<bool(ListedTransaction &&)>& to) {
    constexpr int kPerPart = 1000;
    ZEB walked;
    auto part = std::make_unique<BankTransList>(account);
    const auto list_part = [&] {
      const bool going_on = ListItems(store, *part, new_only, to, &elsewhere);
      part = std::make_unique<BankTransList>(account);
      return going_on;
    };
    for (const TxMatchValue state : {TxMatchValue::kProcessed, TxMatchValue::kNew}) {
      if (new_only && state == TxMatchValue::kProcessed) continue;
      for (const SessionDataSrc source : kEverySessionDataSrc) {
        for (const StoredRecord& record : walked.Walk(keys->Under(state, {source, day}))) {
          AppendStored(*part, record);
          if (part->GetNumTrans() == kPerPart && !list_part()) return false;
        }
      }
    }
    return list_part();
  };
  const auto holds_imports = [&](ONLINE_DATE_TYPE day) {
    return std::ranges::any_of(kStoredTxStates, [&](TxMatchValue state) {
      return store.FindRecord(keys->Under(state, {SessionDataSrc::eDataSrcBrowser, day}));
    });
  };

  HeldEntries held;
  const auto hold = [&](ListedTransaction&& entry) {
    held.Add(std::move(entry));
    return true;
  };
  for (const ONLINE_DATE_TYPE day : days->mixed) {
    if (!(holds_imports(day) ? list_day(day, hold) : list_day_in_parts(day, hold))) return false;
  }
  held.Sort();
  const auto take_held_before = [&](const ListedTransaction* entry) {
    for (ListedTransaction* next = held.Next();
         next != nullptr && (entry == nullptr || ListOrder(*next) < ListOrder(*entry)); next = held.Next()) {
      if (!take(std::move(*next))) return false;
      held.Pop();
    }
    return true;
  };
  const auto take_in_turn = [&](ListedTransaction&& entry) {
    return take_held_before(&entry) && take(std::move(entry));
  };
  for (const ONLINE_DATE_TYPE day : days->own) {
    if (!list_day(day, take_in_turn)) return false;
  }
  return take_held_before(nullptr) && !held.Failed();
}

// Every record of the account, less the imported ones that a download twins. Which of several equal imports
// is the twin does not change how many are.
std::optional<size_t> HostAccounts::CountTransactions(Host& host, AcctRef account) {
  ZEB store;
  const std::optional<TransKeys> keys = TransKeys::For(store, account);
  if (!keys) return 0;
  const RecordQuery every = keys->Under(TxMatchValue::kAny);
  const std::optional<int64_t> stored = host.GetDatabase().CountByKey(every.type, *every.key, every.match);
  if (!stored) return std::nullopt;

  BankTransList matcher(account);
  matcher.SetTxSource(SessionDataSrc::eDataSrcBrowser);
  ZEB imports;
  int64_t twinned = 0;
  for (const TxMatchValue state : kStoredTxStates) {
    for (const StoredRecord& record :
         imports.Walk(keys->FromSource(state, SessionDataSrc::eDataSrcBrowser))) {
      BankTrans item(account, record.body);
      item.SetTransactionAmount(item.GetSignedAmount());
      if (matcher.IsTranStoredForOtherSrc(store, item)) ++twinned;
    }
  }
  if (!host.GetDatabase().Health()) return std::nullopt;
  return static_cast<size_t>(*stored - twinned);
}

// A batch at a time, so that the account is never in memory all at once. An accepted record leaves the keys
// of new ones, so each batch is the first of those that are left; a record that stayed would come again, so
// no more batches are read than there were new records.
Result<size_t> HostAccounts::Accept(Host& host, AcctRef account) {
  constexpr int kPerBatch = 1000;
  const Failure failed{"The transactions could not be accepted, and are as they were."};
  size_t count = 0;
  if (!ForEachTransaction(account, /*new_only=*/true, [&](ListedTransaction&&) {
        ++count;
        return true;
      })) {
    return failed;
  }
  Transaction transaction(host.GetDatabase());
  ZEB store;
  const std::optional<TransKeys> keys = TransKeys::For(store, account);
  if (!keys) return count;  // The store has no transaction of an account that the cache does not know.
  const RecordQuery new_ones = keys->Under(TxMatchValue::kNew);
  const std::optional<int64_t> stored =
      host.GetDatabase().CountByKey(new_ones.type, *new_ones.key, new_ones.match);
  if (!stored) return failed;
  for (int64_t left = *stored;;) {
    BankTransList batch(account);
    for (const StoredRecord& record : store.Walk(new_ones)) {
      AppendStored(batch, record);
      if (batch.GetNumTrans() == kPerBatch) break;
    }
    if (batch.GetNumTrans() == 0) break;
    left -= batch.GetNumTrans();
    if (left < 0) return failed;
    for (int i = 0; i < batch.GetNumTrans(); ++i) batch.GetTrans(i)->MarkProcessed();
    if (!batch.UpdateTransactionsInStorage(BankTransList::kEveryTransaction)) return failed;
  }
  if (!host.GetDatabase().Health()) return failed;
  if (const Outcome committed = transaction.Commit(); !committed) return committed.Error();
  return count;
}

}  // namespace zentor
