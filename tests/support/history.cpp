#include "tests/support/history.h"

#include <rapidcheck/detail/Configuration.h>
#include <rapidcheck/detail/TestMetadata.h>
#include <rapidcheck/detail/TestParams.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <numeric>
#include <sstream>
#include <tuple>
#include <utility>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/host/host.h"
#include "app/host/terminal.h"
#include "engine/directory/branding/ol_brand_list.h"
#include "platform/os/text.h"
#include "tests/support/online_test.h"

namespace zentor::history {

const Customer kAlice{"alice", "tiger123", 1};
const Customer kBob{"bob", "panda456", 2};

const Customer& CustomerNumbered(int number) {
  return number == kBob.number ? kBob : kAlice;
}

std::string Customer::Checking() const {
  return fmt::format("{}000001", number);
}

std::string Customer::Savings() const {
  return fmt::format("{}000002", number);
}

namespace {

constexpr const char* kBankName = "Test Bank";
// The test bank as its branding names it.
constexpr const char* kBrandedBankName = "Zentor Test Bank";
constexpr const char* kBrandedBid = "9500";
constexpr const char* kHubBankName = "Test RPX Bank";
constexpr const char* kHubChecking = "70010001";
constexpr const char* kHubSavings = "70010002";
constexpr const char* kCardServiceName = "Test Card Service";
constexpr const char* kCard = "371449635398431";
// A run that fails for a reason of its own is run again up to this often when a history is settled.
constexpr int kSettlingRuns = 3;
// A step of a folder's set-up is done again up to this often where faults that the bank was ordered to have
// meet it.
constexpr int kSetUpTries = 4;

const char* KindName(Held::Kind kind) {
  return kind == Held::Kind::kPayment ? "payment" : "transfer";
}

std::string Amount(int cents) {
  return fmt::format("{}.{:02}", cents / 100, cents % 100);
}

// 1st to 20th.
std::string Ordinal(int nth) {
  return fmt::format("{}{}", nth, nth == 1 ? "st" : nth == 2 ? "nd" : nth == 3 ? "rd" : "th");
}

// What a check compares: the account, the payee or the account paid into, and the amount. A payment's payee
// is told by its account as well where both give one (SamePayee).
using Terms = std::tuple<Held::Kind, std::string, std::string, std::string>;
Terms TermsOf(const Held& held) {
  return {held.kind, held.from, held.to, held.amount};
}
Terms TermsOf(const Listed& listed) {
  return {listed.kind, listed.from, listed.to, listed.amount};
}

// Whether the account is one of those customers'.
bool IsOfCustomers(const std::string& account, const std::vector<int>& customers) {
  return std::any_of(customers.begin(), customers.end(), [&account](int customer) {
    const Customer& who = CustomerNumbered(customer);
    return account == who.Checking() || account == who.Savings();
  });
}

// Whether two payments, as listed or held, name the same payee by its account as well as its name, where
// both give one: a customer may have payees of one name at other accounts.
bool SamePayee(const std::string& account, const std::string& other) {
  return account.empty() || other.empty() || account == other;
}

template <typename T>
std::string Text(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// The states of a listed instruction that say, truly, that it may stand at the bank as the ledger has it.
bool Covers(const Listed& listed, const Held& held) {
  if (listed.state == "sent") return true;
  if (held.state == "cancelled") return listed.state == "cancelled";
  if (held.state == "failed") return listed.state == "failed";
  return listed.state == "accepted" || listed.state == "processed" || listed.state == "change queued" ||
         listed.state == "cancel queued";
}

// The bank's answers that a run's clashes quote, such as "P2, 7.00 to Gas Co": its server id, then the terms.
std::vector<std::string> QuotedAnswers(const std::string& said) {
  constexpr std::string_view kAnswer = "In the bank's answer: ";
  std::vector<std::string> quoted;
  for (size_t at = said.find(kAnswer); at != std::string::npos; at = said.find(kAnswer, at + 1)) {
    const size_t start = at + kAnswer.size();
    quoted.push_back(said.substr(start, said.find(". ", start) - start));
  }
  return quoted;
}

// Of each answer that QuotedAnswers gives, the amount of the instruction here that holds its server id, where
// the clash names one ("That server id is payment 3 here, 5.00 to Gas Co"); empty where it names none.
std::vector<std::string> AmountsHere(const std::string& said) {
  constexpr std::string_view kAnswer = "In the bank's answer: ";
  constexpr std::string_view kNamed = "That server id is ";
  constexpr std::string_view kHere = " here, ";
  std::vector<std::string> amounts;
  for (size_t at = said.find(kAnswer); at != std::string::npos;) {
    const size_t next = said.find(kAnswer, at + 1);
    const std::string clash = said.substr(at, next == std::string::npos ? std::string::npos : next - at);
    const size_t named = clash.find(kNamed);
    const size_t here = named != std::string::npos ? clash.find(kHere, named) : std::string::npos;
    if (here == std::string::npos) {
      amounts.emplace_back();
    } else {
      const size_t start = here + kHere.size();
      amounts.push_back(clash.substr(start, clash.find_first_of(" ,", start) - start));
    }
    at = next;
  }
  return amounts;
}

std::string Describe(const std::vector<Held>& held, const std::vector<Listed>& listed) {
  std::ostringstream out;
  out << "\nThe bank holds:\n";
  for (const Held& entry : held) out << "  " << entry << "\n";
  out << "The folder lists:\n";
  for (const Listed& entry : listed) out << "  " << entry << "\n";
  return out.str();
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Held& held) {
  out << KindName(held.kind) << " " << held.id << " at " << held.server << " from " << held.from << " to "
      << held.to;
  if (!held.payee_account.empty()) out << " (" << held.payee_account << ")";
  out << " of " << held.amount;
  if (!held.due.empty()) out << " due " << held.due;
  return out << " " << held.state;
}

std::ostream& operator<<(std::ostream& out, const Listed& listed) {
  out << KindName(listed.kind) << " " << listed.id << " from " << listed.from << " to " << listed.to;
  if (!listed.payee_account.empty()) out << " (" << listed.payee_account << ")";
  out << " of " << listed.amount;
  if (!listed.due.empty()) out << " due " << listed.due;
  out << " " << listed.state;
  if (!listed.server_id.empty()) out << " " << listed.server_id;
  return out;
}

std::vector<Held> ReadLedgers(const TestBankProcess& bank) {
  std::vector<Held> held;
  for (const std::string server : {"ofx", "ofx2", "hub"}) {
    for (const std::string& line : bank.Payments(server)) {
      const std::vector<std::string_view> fields = Split(line, '\t');
      if (fields.size() < 6) continue;
      held.push_back({Held::Kind::kPayment, server, std::string(fields[0]), std::string(fields[1]),
                      std::string(fields[2]), std::string(fields[3]), std::string(fields[4]),
                      std::string(fields[5]), fields.size() > 6 ? std::string(fields[6]) : std::string()});
    }
    for (const std::string& line : bank.Transfers(server)) {
      const std::vector<std::string_view> fields = Split(line, '\t');
      if (fields.size() < 5) continue;
      held.push_back({Held::Kind::kTransfer, server, std::string(fields[0]), std::string(fields[1]),
                      std::string(fields[2]), std::string(fields[3]), "", std::string(fields[4]), ""});
    }
  }
  return held;
}

std::string Folder::Pins(const std::string& first) const {
  std::string pins;
  for (const int customer : customers) {
    const Customer& who = CustomerNumbered(customer);
    const std::string pin = std::string(who.pin) + "\n";
    pins = who.id == first ? pin + pins : pins + pin;
  }
  // Alice alone banks at the hub's bank, whose PIN is asked for before the test bank's.
  if (!hub_accounts.empty()) pins = std::string(kAlice.pin) + "\n" + pins;
  return pins;
}

ProcessResult Folder::OnlineAtTerminal() const {
  constexpr std::string_view kPinFor = "PIN for ";
  constexpr std::string_view kGiveUp = "Give up the interrupted request and go on? [y/N] ";
  const std::vector<std::string_view> questions = {kPinFor, kGiveUp, "[y/N] ", "[Y/n] "};
  TerminalSession session(client.CommandLine({"online"}));
  size_t from = 0;
  while (const std::optional<TerminalSession::Place> asked = session.AwaitShown(questions, from)) {
    from = asked->at + questions[asked->which].size();
    if (questions[asked->which] != kPinFor) {
      session.Type(questions[asked->which] == kGiveUp ? "y\n" : "\n");
      continue;
    }
    // "PIN for alice at Test Bank: ", whose user is the first word.
    if (!session.AwaitShown(std::vector<std::string_view>{": "}, from)) break;
    const std::string_view shown = session.Shown().substr(from);
    const std::string_view user = shown.substr(0, shown.find(' '));
    const Customer& who = user == kBob.id ? kBob : kAlice;
    session.Type(std::string(who.pin) + "\n");
  }
  return session.Wait();
}

std::vector<Listed> Folder::List() const {
  std::vector<Listed> listed;
  const auto number = [this](const std::string& reference) {
    const auto found = number_of.find(reference);
    return found != number_of.end() ? found->second : reference;
  };
  std::map<std::string, std::string> payee_accounts;
  const ProcessResult payees = client.Run({"payee", "list"});
  RC_ASSERT(payees.exit_code == 0);
  for (const std::vector<std::string>& row : payees.Rows()) {
    if (row.size() >= 2) payee_accounts[row[0]] = row[1];
  }
  const ProcessResult payments = client.Run({"payment", "list"});
  RC_ASSERT(payments.exit_code == 0);
  for (const std::vector<std::string>& row : payments.Rows()) {
    if (row.size() < 7) continue;
    std::string due = row[4];
    std::erase(due, '-');
    // A folder names a second payee of one name after its account, "Gas Co{999}"; the bank by the name alone.
    const std::string payee = row[2].substr(0, row[2].find('{'));
    // The payee's account is the folder's payee's of that name; one that only the bank knows is named so.
    const auto listed_payee = payee_accounts.find(row[2]);
    std::string account;
    if (listed_payee != payee_accounts.end()) {
      account = listed_payee->second;
    } else if (payee.size() < row[2].size() && row[2].back() == '}') {
      account = row[2].substr(payee.size() + 1, row[2].size() - payee.size() - 2);
    }
    listed.push_back({Held::Kind::kPayment, row[0], number(row[1]), payee, row[3], due, row[5], row[6],
                      std::move(account)});
  }
  const ProcessResult transfers = client.Run({"transfer", "list"});
  RC_ASSERT(transfers.exit_code == 0);
  for (const std::vector<std::string>& row : transfers.Rows()) {
    if (row.size() < 6) continue;
    listed.push_back(
        {Held::Kind::kTransfer, row[0], number(row[1]), number(row[2]), row[3], "", row[5], "", ""});
  }
  return listed;
}

World::World(bool hub, bool branded)
    : m_bank({"--order", "user bob panda456"}), m_hub(hub), m_branded(branded) {}

void World::SetUpHub(Folder& folder) const {
  std::ofstream(folder.client.Folder().PathOf("settings.ini"))
      << "[servers]\nbranding = " << m_bank.Server() << '\n';
  RC_ASSERT(folder.client.Run({"bank", "add", "--bid", "7001"}).exit_code == 0);
  for (const auto& [number, type] :
       {std::pair(kHubChecking, "checking"), std::pair(kHubSavings, "savings")}) {
    const ProcessResult added =
        folder.client.Run({"account", "add", "--bank", kHubBankName, "--user", kAlice.id, "--routing",
                           "011000015", "--number", number, "--type", type, "--bill-pay"});
    RC_ASSERT(added.exit_code == 0);
  }
  RC_ASSERT(folder.client.Run({"bank", "add", "--bid", "7002"}).exit_code == 0);
  const ProcessResult card = folder.client.Run({"account", "add", "--bank", kCardServiceName, "--user",
                                                kAlice.id, "--number", kCard, "--type", "credit-card"});
  RC_ASSERT(card.exit_code == 0);
}

void World::AnswerUnder(Held::Kind kind, const std::string& server_id) {
  m_bank.Order(
      fmt::format("alter {} SRVRTID {}", kind == Held::Kind::kPayment ? "PMTRS" : "INTRARS", server_id));
  m_named_ids.insert(server_id);
}

void World::AlterInquiry() {
  m_bank.Order("rpx-reply IR 50 00009999");
  m_inquiry_altered = true;
}

void World::TellDebit(const std::string& id) {
  m_bank.Order(fmt::format("rpx-insert SH \"{}\"", hub::BillingDebit(id, "1234")));
  m_debits.insert(id);
}

namespace {

// An entry of the ledgers as the checks tell it from others: a server's ids are its own.
std::string KeyOf(const Held& held) {
  return fmt::format("{}|{}|{}|{}|{}|{}|{}|{}", held.server, KindName(held.kind), held.id, held.from, held.to,
                     held.amount, held.due, held.payee_account);
}

std::string ServerOfKey(const std::string& key) {
  return key.substr(0, key.find('|'));
}

}  // namespace

void World::AddFolder(const std::vector<int>& customers, const std::string& gas_account) {
  auto folder = std::make_unique<Folder>();
  folder->customers = customers;
  folder->gas_account = gas_account;
  folder->client.Trust(m_bank);
  // Faults that the bank was ordered to have may meet the set-up, one to a request, which its user then does
  // again.
  const auto set_up = [&folder](const std::vector<std::string>& arguments, const std::string& input = {}) {
    for (int tries = 1; folder->client.Run(arguments, input).exit_code != 0; ++tries) {
      RC_ASSERT(tries < kSetUpTries);
    }
  };
  if (m_branded) {
    std::ofstream(folder->client.Folder().PathOf("settings.ini"))
        << "[servers]\nbranding = " << m_bank.Server() << '\n';
    set_up({"bank", "add", "--bid", kBrandedBid});
  } else {
    set_up({"bank", "add", kBankName, "--url", m_bank.Url()});
  }
  const char* const bank = m_branded ? kBrandedBankName : kBankName;
  for (const int customer : customers) {
    const Customer& who = CustomerNumbered(customer);
    set_up({"account", "add", "--bank", bank, "--user", who.id}, std::string(who.pin) + "\n");
  }
  for (const auto& [name, number] :
       {std::pair<std::string, std::string>("Gas Co", gas_account), {"Water Co", "222"}}) {
    const ProcessResult added = folder->client.Run(PayeeAdd(name, number));
    RC_ASSERT(added.exit_code == 0);
  }
  if (m_hub && std::ranges::count(customers, kAlice.number) > 0) SetUpHub(*folder);
  const ProcessResult accounts = folder->client.Run({"account", "list"});
  RC_ASSERT(accounts.exit_code == 0);
  for (const std::vector<std::string>& row : accounts.Rows()) {
    if (row.size() < 4) continue;
    folder->number_of[row[0]] = row[3];
    folder->reference_of[row[3]] = row[0];
    if (row[3] == kHubChecking || row[3] == kHubSavings || row[3] == kCard) {
      folder->hub_accounts[row[0]] = row[3];
    }
  }
  // A folder made after a move is told only of the server that the bank is at now: what the bank left at
  // another before then, no server tells it.
  if (!m_server_in_use.empty()) {
    m_last_server[m_folders.size()] = m_server_in_use;
    for (const Held& held : ReadLedgers(m_bank)) {
      if (held.server != "hub" && held.server != m_server_in_use) {
        m_left_unseen[m_folders.size()].insert(KeyOf(held));
      }
    }
  }
  m_folders.push_back(std::move(folder));
}

void World::MakeBrandingDue(std::optional<size_t> only) {
  for (const std::unique_ptr<Folder>& folder : m_folders) {
    if (only && folder.get() != &At(*only)) continue;
    std::istringstream in;
    std::ostringstream out;
    Terminal terminal(in, out, out);
    Result<std::unique_ptr<Host>> host =
        Host::Open({folder->client.Folder().Path(), m_bank.CaFile()}, terminal);
    RC_ASSERT(static_cast<bool>(host));
    OlBrandList& brands = OlBrandList::TheOlBrandList();
    for (const BID bid : {BID{9500}, BID{7001}, BID{7002}}) {
      if (OlBrandInfo* brand = brands.GetBrandInfo(bid)) brand->MarkNeedsUpdate(UpdateUrgency::kSoon);
    }
    std::ignore = brands.SaveAllDirty();  // False also where no folder has branding.
  }
}

void World::MoveBank(const std::vector<std::string>& orders) {
  for (size_t folder = 0; folder < m_folders.size(); ++folder) {
    for (const Held& held : ReadLedgers(m_bank)) {
      if (m_seen[folder].count(KeyOf(held)) == 0) m_left_unseen[folder].insert(KeyOf(held));
    }
  }
  m_held_at_move.clear();
  const std::vector<Held> held_now = ReadLedgers(m_bank);
  for (const Held& held : held_now) m_held_at_move.insert(KeyOf(held));
  for (const std::string& order : orders) {
    const std::string server =
        order.find("://") != std::string::npos ? order.substr(order.rfind('/') + 1) : std::string();
    if (order.starts_with("brand url ")) m_branding_server = server;
    if (order.starts_with("brand move-url ")) m_message_server = server;
    if (order.starts_with("brand move ")) m_move_announced = order != "brand move \"\"";
    if (order.starts_with("profile url ")) m_profile_server = server;
    m_bank.Order(order);
  }
  const std::string& profile_at =
      m_move_announced && !m_message_server.empty() ? m_message_server : m_branding_server;
  m_server_in_use = profile_at == "ofx2" ? profile_at : m_profile_server;
  for (auto& [folder, states] : m_seen) {
    std::map<std::string, std::string>& left = m_state_left[folder];
    for (const auto& [key, state] : states) {
      if (const std::string server = ServerOfKey(key); server != "hub" && server != m_server_in_use) {
        left.try_emplace(key, state);
      }
    }
    // A run that failed may have learnt of what it has not seen in one that succeeded, as it stood then:
    // made, if it is cancelled now.
    for (const Held& held : held_now) {
      if (held.server != "hub" && held.server != m_server_in_use && !states.contains(KeyOf(held))) {
        left.try_emplace(KeyOf(held), held.state == "cancelled" ? std::string("scheduled") : held.state);
      }
    }
    std::erase_if(left, [&](const auto& entry) { return ServerOfKey(entry.first) == m_server_in_use; });
  }
  ++m_moves;
  MakeBrandingDue();
}

void World::MoveHubBank(bool to_ofx, bool announced) {
  m_bank.Order(fmt::format("brand protocol {} 7001", to_ofx ? 0 : 1));
  m_bank.Order(announced ? "brand move \"We are moving.\" 7001" : "brand move \"\" 7001");
  MakeBrandingDue();
  m_hub_bank_moved = true;
}

void World::LoseSync(int customer) {
  m_bank.Order(fmt::format("as {} lose-sync", CustomerNumbered(customer).id));
  for (size_t folder = 0; folder < m_folders.size(); ++folder) {
    if (std::ranges::count(At(folder).customers, customer) > 0)
      m_asks_for_everything[folder].insert(customer);
  }
}

void World::BackUp(size_t folder) {
  if (m_backups.size() <= folder) m_backups.resize(folder + 1);
  if (!m_backups[folder]) m_backups[folder] = std::make_unique<TemporaryFolder>();
  CopyFolder(At(folder).client.Folder(), *m_backups[folder]);
  m_moves_at_backup[folder] = m_moves;
  m_seen_at_backup[folder] = {m_seen[folder], m_state_left[folder]};
  m_synchronised_before_backup[folder] = m_synchronised.contains(folder);
}

// A backup made before the folder's first run holds no token: put back, the folder starts afresh.
void World::Restore(size_t folder) {
  RC_ASSERT(folder < m_backups.size() && m_backups[folder] != nullptr);
  CopyFolder(*m_backups[folder], At(folder).client.Folder());
  if (m_moves_at_backup[folder] < m_moves) MakeBrandingDue(folder);
  // What the folder saw since the backup is lost with it: a server that the bank has left since tells it
  // nothing of that.
  std::tie(m_seen[folder], m_state_left[folder]) = m_seen_at_backup[folder];
  if (!m_synchronised_before_backup[folder]) m_synchronised.erase(folder);
}

// A folder that declines a change of provider goes on at the server that it was at, and hears nothing of what
// the bank makes at the one that it moved to, until a run no longer tells of the change.
void World::NoteProviderKept(size_t folder, const ProcessResult& run, bool ran_to_end) {
  const std::string url = m_bank.Url();
  const std::string first_server = url.substr(url.rfind('/') + 1);
  if (run.err.find(fmt::format("{} is moving to another service provider", kBrandedBankName)) !=
          std::string::npos &&
      run.err.find("The old provider is still being used") != std::string::npos) {
    // A folder that has not run since the bank moved before that is still at the server that it was at then,
    // the first one if it has not run at all.
    const auto last = m_last_server.find(folder);
    m_kept_server.try_emplace(folder, last != m_last_server.end() ? last->second : first_server);
  } else if (ran_to_end) {
    m_kept_server.erase(folder);
  }
  if (ran_to_end && run.exit_code == 0) {
    const auto kept = m_kept_server.find(folder);
    const std::string& in_use = kept != m_kept_server.end() ? kept->second : m_server_in_use;
    m_last_server[folder] = in_use.empty() ? first_server : in_use;
  }
}

ProcessResult World::Online(size_t folder, std::optional<int> kill_at, const Model& model) {
  const Folder& at = At(folder);
  std::set<std::string>& gone = m_gone_before[folder];
  const std::set<int>& refreshed = m_asks_for_everything[folder];
  for (const Held& held : ReadLedgers(m_bank)) {
    const bool starts_afresh =
        !m_synchronised.contains(folder) || (IsOfCustomers(held.from, {refreshed.begin(), refreshed.end()}) &&
                                             !m_seen[folder].contains(KeyOf(held)));
    if (!held.IsMade() && starts_afresh) gone.insert(Text(held));
  }
  const size_t requests_before = m_bank.Requests().size();
  // Notes what the run sent to the hub. Its answer to an inquiry that goes out takes the other amount,
  // whether or not the run ends.
  const auto inquired = [&] {
    std::vector<std::string> requests = m_bank.Requests();
    requests.erase(requests.begin(), requests.begin() + static_cast<std::ptrdiff_t>(
                                                            std::min(requests_before, requests.size())));
    m_hub_ids[folder].merge(hub::InstructionIds(requests));
    return std::any_of(requests.begin(), requests.end(), [](const std::string& request) {
      return request.find("\r\nPI") != std::string::npos;
    });
  };
  if (!kill_at) {
    ProcessResult run = at.client.Run({"online"}, at.Pins());
    // What a try that the user makes again told them, before it failed for a reason of its own.
    std::string told_before;
    // An interrupted request's user is asked first, as the prompt says; a user at a terminal reads whose PIN
    // it asks for, where a script that gave them in the usual order tries again.
    for (const int customer : at.customers) {
      const char* const id = CustomerNumbered(customer).id;
      if (run.exit_code == 1 &&
          run.err.find(fmt::format("The last request of {} to", id)) != std::string::npos &&
          run.err.find("(status 332)") != std::string::npos) {
        told_before += run.err;
        run = at.client.Run({"online"}, at.Pins(id));
        break;
      }
    }
    // A bank that moves to another provider takes no payment that was never sent; a user does as the run
    // says, and cancels them before going online again.
    if (run.exit_code == 1 && run.err.find("queued payments cannot move with it") != std::string::npos) {
      const ProcessResult payments = at.client.Run({"payment", "list"});
      for (const std::vector<std::string>& row : payments.Rows()) {
        if (row.size() > 5 && row[5] == "queued") (void)at.client.Run({"payment", "cancel", row[0]});
      }
      told_before += run.err;
      run = at.client.Run({"online"}, at.Pins());
    }
    // A request that only a user at a terminal can settle: one goes there, as the run says.
    if (run.exit_code == 1 &&
        run.err.find("`zentor online`, run on a terminal, settles it") != std::string::npos) {
      told_before += run.err;
      run = at.OnlineAtTerminal();
    }
    if (std::getenv("ZENTOR_HISTORY_LOG") != nullptr)
      std::cerr << "  exit " << run.exit_code << ": " << run.err << "\n";
    if (run.exit_code == 0) m_synchronised.insert(folder);
    NoteProviderKept(folder, run, /*ran_to_end=*/true);
    // A run that says that it sent nothing has the user take every instruction to stand as it stood.
    if (told_before.empty() && run.err.find("Nothing was sent.") != std::string::npos) {
      if (const std::string sent = InstructionSentSince(requests_before); !sent.empty()) {
        RC_FAIL(
            fmt::format("Folder {} said that nothing was sent, and sent {}: {}", folder, sent, Text(run)));
      }
    }
    if (inquired() && m_inquiry_altered) {
      m_inquiry_altered = false;
      // The try that took the hub's answer may be the one that the user made again.
      if (run.exit_code == 0 && told_before.find("(error 365)") == std::string::npos) {
        RC_FAIL(
            fmt::format("Folder {} was told of a payment at another amount by the hub, and said nothing: {}",
                        folder, Text(run)));
      }
    }
    Check(folder, run, model);
    if (run.exit_code == 0) {
      m_asks_for_everything.erase(folder);
      std::map<std::string, std::string>& seen = m_seen[folder];
      const std::map<std::string, std::string> seen_before = std::exchange(seen, {});
      // A run sees the server that the folder banks at: another server's entries it knows as it last saw
      // them, and what that server made since, such as the bank's own payments, which the bank carries out
      // when the run's first request comes, it has not seen.
      const auto kept = m_kept_server.find(folder);
      const std::string& in_use = kept != m_kept_server.end() ? kept->second : m_server_in_use;
      for (const Held& held : ReadLedgers(m_bank)) {
        if (!in_use.empty() && held.server != "hub" && held.server != in_use) {
          if (const auto was = seen_before.find(KeyOf(held)); was != seen_before.end()) seen.insert(*was);
          continue;
        }
        seen[KeyOf(held)] = held.state;
      }
    }
    return run;
  }
  Process run(at.client.CommandLine({"online"}), at.Pins(), {}, Process::Tracing::kOn);
  const bool killed = run.KillAtStep(*kill_at);
  ProcessResult result = run.Wait();
  if (!killed && result.exit_code == 0) m_synchronised.insert(folder);
  if (std::getenv("ZENTOR_HISTORY_LOG") != nullptr)
    std::cerr << "  " << (killed ? "killed" : "not killed") << "\n";
  if (inquired()) m_inquiry_altered = false;
  NoteProviderKept(folder, result, !killed);
  if (!killed) Check(folder, result, model);
  return result;
}

std::string World::InstructionSentSince(size_t requests_before) const {
  const std::vector<std::string> requests = m_bank.Requests();
  for (size_t i = requests_before; i < requests.size(); ++i) {
    for (const char* tag :
         {"<PMTRQ>", "<PMTMODRQ>", "<PMTCANCRQ>", "<PMTINQRQ>", "<INTRARQ>", "<BANKMAILRQ>"}) {
      if (requests[i].find(tag) != std::string::npos) return tag;
    }
  }
  if (requests_before >= requests.size()) return {};
  const std::vector<std::string> since(requests.begin() + static_cast<std::ptrdiff_t>(requests_before),
                                       requests.end());
  return hub::InstructionIds(since).empty() ? std::string() : std::string("an instruction to the hub");
}

void World::Check(size_t folder, const ProcessResult& run, const Model& model,
                  Completeness completeness) const {
  const Folder& at = At(folder);
  const std::vector<Held> all_held = ReadLedgers(m_bank);

  // Nothing is made twice: each customer's ledger holds no more instructions than were queued.
  std::map<std::pair<int, Held::Kind>, int> made;
  for (const Held& held : all_held) {
    for (const Customer* customer : {&kAlice, &kBob}) {
      if (held.from == customer->Checking() || held.from == customer->Savings()) {
        ++made[{customer->number, held.kind}];
      }
    }
  }
  for (const auto& [key, count] : made) {
    const auto queued = model.queued.find(key);
    RC_ASSERT(queued != model.queued.end() && count <= queued->second);
  }
  // No message is taken twice: each has a subject of its own, which mail.tsv names once.
  std::set<std::string> taken;
  for (const std::string& line : m_bank.Mail()) {
    if (const std::string subject = line.substr(line.rfind('\t') + 1); !taken.insert(subject).second) {
      RC_FAIL(fmt::format("The bank took the message \"{}\" twice; folder {} ran last, with {}", subject,
                          folder, Text(run)));
    }
  }
  CheckHub(folder, run);
  if (run.exit_code != 0 && completeness != Completeness::kSettled) return;
  // And after a run that succeeded none of the folder's waits to be sent.
  if (run.exit_code == 0 && model.messages > 0) {
    for (const std::vector<std::string>& row : at.client.Run({"mail", "list"}).Rows()) {
      if (row.at(2) == "queued")
        RC_FAIL(
            fmt::format("After a run that succeeded, folder {} has message {} queued", folder, row.at(0)));
    }
  }

  // Of the folder's customers alone.
  std::vector<Held> held;
  for (const Held& entry : all_held) {
    if (IsOfCustomers(entry.from, at.customers)) held.push_back(entry);
  }
  std::vector<Listed> listed;
  for (Listed& entry : at.List()) {
    if (IsOfCustomers(entry.from, at.customers)) listed.push_back(std::move(entry));
  }
  const std::string shown = Describe(held, listed);

  // The server that the folder banks at now.
  const auto kept = m_kept_server.find(folder);
  const std::string& in_use = kept != m_kept_server.end() ? kept->second : m_server_in_use;

  // A server id names one of a customer's payments at a server: news under one that a payment listed here
  // holds tells nothing of the payment that it names, which is listed as one that may have been made (sent),
  // not as known. Each server numbers its own, so this holds while the bank has not moved.
  if (m_moves == 0) {
    std::map<std::pair<int, std::string>, std::vector<const Listed*>> known_under;
    for (const Listed& entry : listed) {
      if (entry.kind != Held::Kind::kPayment || entry.server_id.empty() || !entry.IsKnown()) continue;
      for (const Customer* customer : {&kAlice, &kBob}) {
        if (entry.from == customer->Checking() || entry.from == customer->Savings()) {
          known_under[{customer->number, entry.server_id}].push_back(&entry);
        }
      }
    }
    for (const auto& [key, entries] : known_under) {
      if (entries.size() > 1) {
        RC_FAIL(fmt::format("Run {} lists payments {} and {} as known under the one server id {}{}", folder,
                            entries[0]->id, entries[1]->id, key.second, shown));
      }
    }
  }

  // A server that the folder has left tells it nothing more: what another folder changed there since, it may
  // list as it last saw it before the move.
  const auto left_seen = m_state_left.find(folder);
  const auto state_left = [&](const Held& entry) -> std::optional<std::string> {
    if (left_seen == m_state_left.end() || in_use.empty() || entry.server == in_use ||
        entry.server == "hub") {
      return std::nullopt;
    }
    const auto was = left_seen->second.find(KeyOf(entry));
    if (was == left_seen->second.end() || was->second == entry.state) return std::nullopt;
    return was->second;
  };
  const auto covers = [&](const Listed& listed_entry, const Held& entry) {
    if (Covers(listed_entry, entry)) return true;
    const std::optional<std::string> was = state_left(entry);
    if (!was) return false;
    Held as_left = entry;
    as_left.state = *was;
    return Covers(listed_entry, as_left);
  };

  // Nothing is shown as made, cancelled or failed where the ledger says otherwise: each row so listed stands
  // for an entry of its own of the same terms and standing (or the standing that it had when the folder left
  // its server), one that gives the payee's account taken first.
  const auto standing = [](const std::string& state) {
    return state == "accepted" || state == "processed" ? std::string("made") : state;
  };
  const auto standing_there = [](const std::string& state) {
    return state != "cancelled" && state != "failed" ? std::string("made") : state;
  };
  const auto stands_as = [&](const Listed& listed_entry, const Held& entry) {
    const std::string shown_as = standing(listed_entry.state);
    if (shown_as == standing_there(entry.state)) return true;
    const std::optional<std::string> was = state_left(entry);
    return was && shown_as == standing_there(*was);
  };
  std::vector<bool> stands_for(held.size(), false);
  std::vector<size_t> known;
  for (size_t i = 0; i < listed.size(); ++i) {
    // A refusal leaves nothing at the bank.
    if (listed[i].IsKnown() && listed[i].state != "failed") known.push_back(i);
  }
  std::vector<bool> stands(listed.size(), false);
  for (const bool both_give_the_account : {true, false}) {
    for (const size_t i : known) {
      for (size_t h = 0; h < held.size() && !stands[i]; ++h) {
        if (stands_for[h] || TermsOf(listed[i]) != TermsOf(held[h]) ||
            !SamePayee(listed[i].payee_account, held[h].payee_account) || !stands_as(listed[i], held[h])) {
          continue;
        }
        if (both_give_the_account && (listed[i].payee_account.empty() || held[h].payee_account.empty())) {
          continue;
        }
        stands[i] = stands_for[h] = true;
      }
    }
  }
  for (const size_t i : known) {
    if (!stands[i]) {
      RC_FAIL(fmt::format("Run {} lists {} as {}, more than the bank holds{}", folder, Text(listed[i]),
                          standing(listed[i].state), shown));
    }
  }

  // What a move left at another server before the folder saw it, what that server made later, and what was
  // gone before its first run, the folder may never hear of.
  const auto left_unseen = m_left_unseen.find(folder);
  const auto gone = m_gone_before.find(folder);
  const auto need_not_list = [&](const Held& entry) {
    const bool made_where_the_bank_left = !in_use.empty() && entry.server != "hub" &&
                                          entry.server != in_use && !m_held_at_move.contains(KeyOf(entry));
    return made_where_the_bank_left || (gone != m_gone_before.end() && gone->second.contains(Text(entry))) ||
           (left_unseen != m_left_unseen.end() && left_unseen->second.count(KeyOf(entry)) > 0);
  };
  // Each instruction that the bank holds is listed, once, with its terms, or flagged as sent.
  // A payment is found first by its server id, every one of them before any by its terms alone, so that one
  // of the same terms at another server does not take its row; and what the folder need not list takes a
  // row of its terms only after the rest, so that it does not take the row of one that the folder must list.
  std::vector<size_t> order(held.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_partition(order.begin(), order.end(), [&](size_t h) { return !need_not_list(held[h]); });
  std::vector<bool> used(listed.size(), false);
  std::vector<bool> found(held.size(), false);
  for (const bool by_server_id : {true, false}) {
    for (const size_t h : order) {
      const Held& entry = held[h];
      for (size_t i = 0; i < listed.size() && !found[h]; ++i) {
        if (used[i] || TermsOf(listed[i]) != TermsOf(entry) ||
            !SamePayee(listed[i].payee_account, entry.payee_account) || !covers(listed[i], entry)) {
          continue;
        }
        if (by_server_id && (entry.kind != Held::Kind::kPayment || listed[i].server_id != entry.id)) continue;
        used[i] = found[h] = true;
      }
    }
  }
  std::vector<const Held*> missing;
  for (size_t h = 0; h < held.size(); ++h) {
    if (!found[h]) missing.push_back(&held[h]);
  }
  // A transfer whose answer the bank repeats unreadably for good cannot be listed by a folder that knows it
  // only from that answer, and the run that ends a settled history says so.
  int unreadable =
      completeness == Completeness::kSettled && run.err.find("could not be read") != std::string::npos
          ? model.unreadable_answers
          : 0;
  // A request that the bank took with other terms than asked, and answered under the server id that it was
  // ordered to give, stays listed as it was asked, sent, for the bank's true answer: the run quotes the
  // bank's side of that clash, with the terms that the ledger holds, and the folder's side is the record.
  const std::vector<std::string> quoted = QuotedAnswers(run.err);
  const auto quotes_terms = [&](const Held& entry) {
    const std::string terms =
        entry.kind == Held::Kind::kPayment ? fmt::format("{} to {}", entry.amount, entry.to) : entry.amount;
    return std::ranges::any_of(quoted, [&](const std::string& answer) {
      const size_t comma = answer.find(", ");
      return comma != std::string::npos && m_named_ids.contains(answer.substr(0, comma)) &&
             answer.substr(comma + 2) == terms;
    });
  };
  const auto left_as_asked = [&](const Held& entry) {
    if (model.reworded == 0 || !quotes_terms(entry)) return false;
    for (size_t i = 0; i < listed.size(); ++i) {
      if (used[i] || listed[i].state != "sent" || listed[i].kind != entry.kind ||
          listed[i].from != entry.from || listed[i].to != entry.to) {
        continue;
      }
      used[i] = true;
      return true;
    }
    return false;
  };
  for (const Held* entry : missing) {
    if (entry->kind == Held::Kind::kTransfer && unreadable > 0) {
      --unreadable;
      continue;
    }
    if (need_not_list(*entry) || left_as_asked(*entry)) continue;
    // Where the bank named another instruction's server id, one of exactly the same terms at the same server
    // cannot be told from that one; another server's is another instruction.
    const bool twin = model.altered_ids > 0 && std::any_of(held.begin(), held.end(), [&](const Held& other) {
                        return &other != entry && other.server == entry->server &&
                               TermsOf(other) == TermsOf(*entry) &&
                               other.payee_account == entry->payee_account && other.due == entry->due;
                      });
    if (!twin) {
      RC_FAIL(fmt::format("After a run that succeeded, folder {} does not list the bank's {}{}", folder,
                          Text(*entry), shown));
    }
  }
}

// At the hub as at the test bank: nothing is shown as known where the hub's lists say otherwise, each
// statement line is stored once, and after a run that succeeded everything that the hub holds is listed.
void World::CheckHub(size_t folder, const ProcessResult& run) const {
  const Folder& at = At(folder);
  if (at.hub_accounts.empty()) return;
  const auto sent = m_hub_ids.find(folder);
  const std::set<std::string> none;
  hub::AccountNumbers accounts = at.hub_accounts;
  if (m_hub_bank_moved) std::erase_if(accounts, [](const auto& account) { return account.second != kCard; });
  const std::vector<std::string> disagreements =
      hub::Disagreements(m_bank, at.client, accounts,
                         run.exit_code != 0 ? hub::Settled::kNo
                         : m_settled        ? hub::Settled::kAll
                                            : hub::Settled::kInstructions,
                         sent != m_hub_ids.end() ? &sent->second : &none);
  if (!disagreements.empty()) {
    std::string lines;
    for (const std::string& line : disagreements) lines += "\n  " + line;
    RC_FAIL(fmt::format("Folder {} disagrees with the hub after a run that exited {}:{}", folder,
                        run.exit_code, lines));
  }
  const size_t debits = hub::BillingDebitsListed(at.client).size();
  if (debits > m_debits.size()) {
    RC_FAIL(fmt::format("Folder {} lists {} billing debits, of which the hub told under {} ids", folder,
                        debits, m_debits.size()));
  }
}

void World::Settle(const Model& model) {
  m_bank.Order("calm");
  m_inquiry_altered = false;
  // A bank that was ordered to answer under another instruction's server id repeats that answer for the
  // TRNUID that it came under, for good: the clash that it makes, naming that id, is one that the bank cannot
  // settle, and the folder must list what the bank holds all the same. A clash that names no such id is the
  // folder's to settle, and so is one whose record here has an amount that the bank never made: only a
  // misstated answer made that record, which gives way to the bank's true answer.
  const auto names_only_ordered_ids = [this](const std::string& said) {
    const std::vector<Held> held = ReadLedgers(m_bank);
    const std::vector<std::string> quoted = QuotedAnswers(said);
    const std::vector<std::string> amounts_here = AmountsHere(said);
    for (size_t i = 0; i < quoted.size(); ++i) {
      const std::string& here = amounts_here.at(i);
      const bool made = here.empty() || std::ranges::any_of(held, [&here](const Held& entry) {
                          return entry.amount == here;
                        });
      if (!m_named_ids.contains(quoted[i].substr(0, quoted[i].find(", "))) || !made) return false;
    }
    return !quoted.empty();
  };
  const auto settled = [&](const ProcessResult& run) {
    const auto says = [&run](std::string_view text) { return run.err.find(text) != std::string::npos; };
    // A run that found its synchronisation lost has yet to ask for everything.
    return run.exit_code == 0 || (run.exit_code == 1 && !says("no longer has every change") &&
                                  ((says("(error 366)") && names_only_ordered_ids(run.err)) ||
                                   (model.unreadable_answers > 0 && says("could not be read"))));
  };
  for (int round = 0; round < 2; ++round) {
    // What one folder settles may be news to another, and a statement brings what the hub made in the last.
    m_settled = round == 1;
    for (size_t folder = 0; folder < m_folders.size(); ++folder) {
      int failed = 0;
      ProcessResult run;
      do {
        run = Online(folder, std::nullopt, model);
      } while (!settled(run) && ++failed < kSettlingRuns);
      if (!settled(run)) {
        RC_FAIL(fmt::format("Folder {} is stuck: {} runs failed, the last with {}", folder, kSettlingRuns,
                            Text(run)));
      }
      if (run.exit_code != 0) Check(folder, run, model, Completeness::kSettled);
    }
  }
}

namespace {

// A step that acts on the world and keeps the model that it leaves, for the settling.
class HistoryStep : public Step {
 public:
  void run(const Model& model, World& world) const final {
    if (std::getenv("ZENTOR_HISTORY_LOG") != nullptr) {
      show(std::cerr);
      std::cerr << "\n";
    }
    Act(model, world);
    world.last_model = nextState(model);
  }

 protected:
  virtual void Act(const Model& model, World& world) const = 0;
};

// One command of `zentor` in a folder, which may be refused (a payment that is too late to change): what
// matters is what the runs then make of it.
class Command : public HistoryStep {
 public:
  Command(size_t folder, std::vector<std::string> arguments)
      : m_folder(folder), m_arguments(std::move(arguments)) {}
  // One that names the folder's accounts by their references, which follow its customers: a history shrunk
  // to other folders before it (one fewer, or one of other customers) would have it name another's.
  Command(const Model& model, size_t folder, std::vector<std::string> arguments)
      : m_folder(folder),
        m_arguments(std::move(arguments)),
        m_customers(model.folders.at(folder).customers) {}

  void checkPreconditions(const Model& model) const override {
    RC_PRE(m_folder < model.folders.size());
    // Apart, since a captured condition evaluates both sides of an ||.
    if (m_customers) RC_PRE(model.folders[m_folder].customers == *m_customers);
  }
  void show(std::ostream& out) const override {
    out << "folder " << m_folder << ": zentor";
    for (const std::string& argument : m_arguments) out << " " << ShellWord(argument);
  }

 protected:
  void Act(const Model& /*model*/, World& world) const override {
    (void)world.At(m_folder).client.Run(m_arguments);
  }
  size_t m_folder;
  std::vector<std::string> m_arguments;
  std::optional<std::vector<int>> m_customers;  // Of the folder, as they were when the step was drawn.
};

// The folder's reference of a customer's account.
std::string Reference(const Model& model, size_t folder, int customer, bool savings) {
  // Accounts are set up in the order of the folder's customers, three each: checking, savings, card.
  const std::vector<int>& customers = model.folders.at(folder).customers;
  const auto at = std::find(customers.begin(), customers.end(), customer);
  return std::to_string(3 * (at - customers.begin()) + (savings ? 2 : 1));
}

class Pay : public Command {
 public:
  Pay(const Model& model, size_t folder, int customer, std::string payee, int cents)
      : Command(model, folder,
                {"payment", "add", "--from", Reference(model, folder, customer, false), "--payee", payee,
                 "--amount", Amount(cents)}),
        m_customer(customer),
        m_cents(cents) {}
  void apply(Model& model) const override {
    ++model.queued[{m_customer, Held::Kind::kPayment}];
    ++model.folders[m_folder].payments;
    model.instructions.push_back({m_folder, m_customer, Held::Kind::kPayment, m_arguments.at(5), m_cents});
  }

 private:
  int m_customer;
  int m_cents;
};

class Transfer : public Command {
 public:
  Transfer(const Model& model, size_t folder, int customer, int cents)
      : Command(model, folder,
                {"transfer", "add", "--from", Reference(model, folder, customer, false), "--to",
                 Reference(model, folder, customer, true), "--amount", Amount(cents)}),
        m_customer(customer),
        m_cents(cents) {}
  void apply(Model& model) const override {
    ++model.queued[{m_customer, Held::Kind::kTransfer}];
    model.instructions.push_back({m_folder, m_customer, Held::Kind::kTransfer, {}, m_cents});
  }

 private:
  int m_customer;
  int m_cents;
};

class Mail : public Command {
 public:
  Mail(const Model& model, size_t folder, int customer)
      : Command(model, folder,
                {"mail", "send", "--account", Reference(model, folder, customer, false), "--subject",
                 fmt::format("Note {}", model.messages + 1), "--body", "Why?"}) {}
  void apply(Model& model) const override { ++model.messages; }
};

// A change, a cancellation or an inquiry of one of the folder's payments, by its id there.
class AboutPayment : public Command {
 public:
  using Command::Command;
  void apply(Model& model) const override {
    if (m_arguments.at(1) == "change") ++model.reworded;
  }
};

// A run of the folder: what it queued may stand at the bank after it, and it has heard of what stood there
// before.
void NoteRun(Model& model, size_t folder) {
  model.folders[folder].last_run = ++model.runs;
  model.folders[folder].hub_payments_run = model.folders[folder].hub_payments;
  model.folders[folder].asked_of_hub = false;
  for (Model::Queued& queued : model.instructions) {
    if (queued.folder == folder && !queued.at_bank_after) queued.at_bank_after = model.runs;
  }
}

// Whether the folder's last run came after the bank held that instruction, or the folder queued it.
bool HasHeardOf(const Model& model, size_t folder, const Model::Queued& queued) {
  return queued.folder == folder ||
         (queued.at_bank_after && model.folders[folder].last_run > *queued.at_bank_after);
}

class Online : public HistoryStep {
 public:
  Online(size_t folder, std::optional<int> kill_at) : m_folder(folder), m_kill_at(kill_at) {}
  void checkPreconditions(const Model& model) const override { RC_PRE(m_folder < model.folders.size()); }
  void apply(Model& model) const override { NoteRun(model, m_folder); }
  void show(std::ostream& out) const override {
    out << "folder " << m_folder << ": zentor online";
    if (m_kill_at) out << ", killed at its step " << *m_kill_at;
  }

 protected:
  void Act(const Model& model, World& world) const override {
    (void)world.Online(m_folder, m_kill_at, model);
  }

 private:
  size_t m_folder;
  std::optional<int> m_kill_at;
};

// An order that shapes the bank's next answers, or the bank's own doing.
class BankOrder : public HistoryStep {
 public:
  BankOrder(std::string order, bool names_server_id, bool rewords, int customer = 0, int cents = 0)
      : m_order(std::move(order)),
        m_names_server_id(names_server_id),
        m_rewords(rewords),
        m_customer(customer),
        m_cents(cents) {}
  void apply(Model& model) const override {
    if (m_names_server_id) ++model.altered_ids;
    // An answer altered before the bank keeps it is the one that it gives again for that TRNUID.
    if (m_order.find("XFERPRCCODE FOO") != std::string::npos) ++model.unreadable_answers;
    if (m_rewords) ++model.reworded;
    if (m_customer == 0) return;
    ++model.queued[{m_customer, Held::Kind::kPayment}];
    model.instructions.push_back(
        {std::nullopt, m_customer, Held::Kind::kPayment, "Gas Co", m_cents, std::optional(model.runs)});
  }
  void show(std::ostream& out) const override { out << "bank: " << m_order; }

 protected:
  void Act(const Model& /*model*/, World& world) const override { world.Bank().Order(m_order); }

 private:
  std::string m_order;
  bool m_names_server_id;
  bool m_rewords;
  int m_customer;
  int m_cents;
};

class LoseSync : public HistoryStep {
 public:
  explicit LoseSync(int customer) : m_customer(customer) {}
  void apply(Model& /*model*/) const override {}
  void show(std::ostream& out) const override {
    out << "bank: as " << CustomerNumbered(m_customer).id << " lose-sync";
  }

 protected:
  void Act(const Model& /*model*/, World& world) const override { world.LoseSync(m_customer); }

 private:
  int m_customer;
};

// Has the bank answer the next new payment or transfer under the server id of one that it made before: the
// `nth` of those that the customer with the most has, counted round. Nothing when neither has one.
class MisnameNextAnswer : public HistoryStep {
 public:
  MisnameNextAnswer(int nth, bool payment) : m_nth(nth), m_payment(payment) {}
  void apply(Model& model) const override { ++model.altered_ids; }
  void show(std::ostream& out) const override {
    out << "bank: alter " << (m_payment ? "PMTRS" : "INTRARS") << " SRVRTID to the id of the "
        << Ordinal(m_nth) << " " << (m_payment ? "payment" : "transfer")
        << " of the customer with the most, counted round";
  }

 protected:
  void Act(const Model& /*model*/, World& world) const override {
    const Held::Kind kind = m_payment ? Held::Kind::kPayment : Held::Kind::kTransfer;
    std::map<int, int> made;
    for (const Held& held : ReadLedgers(world.Bank())) {
      for (const Customer* customer : {&kAlice, &kBob}) {
        if (held.kind == kind && IsOfCustomers(held.from, {customer->number})) ++made[customer->number];
      }
    }
    const int each = std::max(made[kAlice.number], made[kBob.number]);
    if (each == 0) return;
    world.AnswerUnder(kind, fmt::format("{}{}", m_payment ? 'P' : 'X', (m_nth - 1) % each + 1));
  }

 private:
  int m_nth;
  bool m_payment;
};

// A payment or transfer of the terms of one queued before, from a folder of that customer, of its amount or
// another, which the bank may be ordered to answer under the server id that the first one was given where
// what it says tells the two apart (a payee of one name at another account, a due date of the bank's own,
// another amount): one of exactly the same terms under that id cannot be told from the first.
class Twin : public Command {
 public:
  Twin(const Model& model, size_t folder, Model::Queued first, int cents, bool names_first, bool goes_online)
      : Command(model, folder, Arguments(model, folder, first, cents)),
        m_first(std::move(first)),
        m_cents(cents),
        m_names_first(names_first && !IsTwin(model, folder, m_first, cents)),
        m_goes_online(goes_online) {}
  void checkPreconditions(const Model& model) const override {
    Command::checkPreconditions(model);
    RC_PRE(std::ranges::count(model.folders[m_folder].customers, m_first.customer) > 0);
    // What tells the two apart may be a folder's payee, which a shrunk history may have taken away.
    if (m_first.folder) RC_PRE(*m_first.folder < model.folders.size());
    if (m_names_first) RC_PRE(!IsTwin(model, m_folder, m_first, m_cents));
  }
  void apply(Model& model) const override {
    ++model.queued[{m_first.customer, m_first.kind}];
    if (m_first.kind == Held::Kind::kPayment) ++model.folders[m_folder].payments;
    model.instructions.push_back({m_folder, m_first.customer, m_first.kind, m_first.payee, m_cents});
    if (m_names_first) ++model.altered_ids;
    if (m_goes_online) NoteRun(model, m_folder);
  }
  void show(std::ostream& out) const override {
    Command::show(out);
    if (m_names_first) {
      out << ", answered under the server id of the " << Amount(m_first.cents) << " "
          << KindName(m_first.kind) << " of " << CustomerNumbered(m_first.customer).id << " from ";
      if (m_first.folder) {
        out << "folder " << *m_first.folder;
      } else {
        out << "the bank";
      }
      // The first may never have reached the bank (it makes none of its own for a payee that it does not
      // list yet), or share its terms with others.
      out << " (or the latest of its terms that the bank holds)";
    }
    if (m_goes_online) out << "; the folder goes online at once";
  }

 protected:
  void Act(const Model& model, World& world) const override {
    if (m_names_first) {
      const Customer& who = CustomerNumbered(m_first.customer);
      const std::string to = m_first.kind == Held::Kind::kPayment ? m_first.payee : who.Savings();
      // A folder's payment went to its own payee of that name; of several alike, the latest is the likeliest
      // to be the first one.
      const std::string payee_account =
          !m_first.folder || m_first.kind != Held::Kind::kPayment ? std::string()
          : m_first.payee == "Gas Co" ? model.folders.at(*m_first.folder).gas_account
                                      : std::string("222");
      const std::vector<Held> held = ReadLedgers(world.Bank());
      const auto first = std::find_if(held.rbegin(), held.rend(), [&](const Held& entry) {
        return entry.kind == m_first.kind && entry.from == who.Checking() && entry.to == to &&
               entry.amount == Amount(m_first.cents) &&
               (payee_account.empty() || entry.payee_account == payee_account);
      });
      if (first != held.rend()) world.AnswerUnder(m_first.kind, first->id);
    }
    Command::Act(model, world);
    // At once, before another folder's request can take the answer that the bank was ordered to give.
    if (m_goes_online) (void)world.Online(m_folder, std::nullopt, nextState(model));
  }

 public:
  // Whether nothing that the bank says of the two tells them apart: the same amount and, for a payment of
  // two folders, the same account with the payee. A bank's own payment is due on another day than ours.
  static bool IsTwin(const Model& model, size_t folder, const Model::Queued& first, int cents) {
    if (cents != first.cents) return false;
    if (first.kind == Held::Kind::kTransfer) return true;
    if (!first.folder) return false;
    return first.payee != "Gas Co" ||
           model.folders.at(*first.folder).gas_account == model.folders.at(folder).gas_account;
  }

 private:
  static std::vector<std::string> Arguments(const Model& model, size_t folder, const Model::Queued& first,
                                            int cents) {
    const std::string from = Reference(model, folder, first.customer, false);
    if (first.kind == Held::Kind::kPayment) {
      return {"payment", "add", "--from", from, "--payee", first.payee, "--amount", Amount(cents)};
    }
    return {"transfer", "add",        "--from", from, "--to", Reference(model, folder, first.customer, true),
            "--amount", Amount(cents)};
  }

  Model::Queued m_first;
  int m_cents;
  bool m_names_first;
  bool m_goes_online;
};

// A payment that the folder sends at once, which the bank carries out and answers under the TRNUID of the
// payment that it took before, in that answer alone with another amount: the record that such an answer makes
// proves nothing, and gives way once the bank answers ours truly.
class MisnumberedPay : public Pay {
 public:
  using Pay::Pay;
  void apply(Model& model) const override {
    Pay::apply(model);
    NoteRun(model, m_folder);
  }
  void show(std::ostream& out) const override {
    Pay::show(out);
    out << ", answered under the TRNUID of the payment that the bank took before it, with 99.00; the folder "
           "goes online at once";
  }

 protected:
  void Act(const Model& model, World& world) const override {
    world.Bank().Order("misnumber PMTRQ TRNAMT 99.00");
    Pay::Act(model, world);
    (void)world.Online(m_folder, std::nullopt, nextState(model));
  }
};

class AddFolder : public HistoryStep {
 public:
  AddFolder(std::vector<int> customers, std::string gas_account)
      : m_customers(std::move(customers)), m_gas_account(std::move(gas_account)) {}
  void apply(Model& model) const override {
    model.folders.push_back({.customers = m_customers, .gas_account = m_gas_account});
  }
  void show(std::ostream& out) const override {
    out << "a new folder of";
    for (const int customer : m_customers) out << " " << CustomerNumbered(customer).id;
    out << ", whose Gas Co is at " << m_gas_account;
  }

 protected:
  void Act(const Model& /*model*/, World& world) const override {
    world.AddFolder(m_customers, m_gas_account);
  }

 private:
  std::vector<int> m_customers;
  std::string m_gas_account;
};

class BackUp : public HistoryStep {
 public:
  explicit BackUp(size_t folder) : m_folder(folder) {}
  void checkPreconditions(const Model& model) const override { RC_PRE(m_folder < model.folders.size()); }
  void apply(Model& model) const override { model.folders[m_folder].backed_up = true; }
  void show(std::ostream& out) const override { out << "folder " << m_folder << ": backed up"; }

 protected:
  void Act(const Model& /*model*/, World& world) const override { world.BackUp(m_folder); }

 private:
  size_t m_folder;
};

class Restore : public HistoryStep {
 public:
  explicit Restore(size_t folder) : m_folder(folder) {}
  void checkPreconditions(const Model& model) const override {
    // Apart, since a captured condition evaluates both sides of an &&.
    RC_PRE(m_folder < model.folders.size());
    RC_PRE(model.folders[m_folder].backed_up);
  }
  void show(std::ostream& out) const override {
    out << "folder " << m_folder << ": restored from its backup";
  }

 protected:
  void Act(const Model& /*model*/, World& world) const override { world.Restore(m_folder); }

 private:
  size_t m_folder;
};

rc::Gen<size_t> AnyFolder(const Model& model) {
  return rc::gen::inRange<size_t>(0, model.folders.size());
}

// A customer of the folder.
rc::Gen<int> AnyCustomerOf(const Model& model, size_t folder) {
  return rc::gen::elementOf(model.folders.at(folder).customers);
}

rc::Gen<int> AnyCents() {
  // Few amounts, so that instructions of the same terms meet.
  return rc::gen::map(rc::gen::inRange(1, 5), [](int dollars) { return dollars * 100 + 100; });
}

template <typename T>
StepPtr Made(T step) {
  return std::make_shared<const T>(std::move(step));
}

// The answer shapes that the bank can be ordered to give, as orders drawn for a model.
rc::Gen<StepPtr> AnyAnswerShape(const Model& model) {
  using Shape = std::pair<std::string, std::pair<bool, bool>>;  // The order; names a server id; rewords.
  const std::vector<Shape> plain = {
      {"fault drop-after PMTRQ", {false, false}},
      {"fault drop-after INTRARQ", {false, false}},
      {"fault drop-after PMTCANCRQ", {false, false}},
      {"fault drop-after PMTMODRQ", {false, false}},
      {"fault drop-before *", {false, false}},
      {"fault cut PMTRQ", {false, false}},
      {"fault http-500 *", {false, false}},
      {"omit PMTRQ", {false, false}},
      {"omit INTRARQ", {false, false}},
      {"misnumber PMTRQ", {false, false}},
      {"misnumber INTRARQ", {false, false}},
      {"misnumber PMTRQ TRNAMT 99.00", {false, false}},
      {"repeat PMTRQ", {false, false}},
      {"repeat INTRARQ", {false, false}},
      {"refuse PMTRQ 2000", {false, false}},
      {"refuse INTRARQ 2000", {false, false}},
      {"lower-trnuids", {false, false}},
      {"alter INTRARS XFERPRCCODE FOO", {false, false}},
      {"rewrite <XFERPRCCODE>POSTEDON \"\"", {false, false}},
      {"alter PMTRQ TRNAMT 7.00", {false, true}},
  };
  // An answer under another instruction's server id, and one under another's TRNUID with another amount,
  // are the shapes that a copy rule weighs, so they come more often; the latter also as the answer to a
  // payment that a folder sends at once, so that the folder that the answer misleads is the one that hears
  // the bank's true answer next.
  const rc::Gen<StepPtr> misnumbered_pay = rc::gen::mapcat(AnyFolder(model), [model](size_t folder) {
    return rc::gen::apply(
        [model, folder](int customer, std::string payee, int cents) {
          return Made(MisnumberedPay(model, folder, customer, std::move(payee), cents));
        },
        AnyCustomerOf(model, folder), rc::gen::element<std::string>("Gas Co", "Water Co"), AnyCents());
  });
  return rc::gen::weightedOneOf<StepPtr>(
      {{3, rc::gen::map(rc::gen::elementOf(plain),
                        [](const Shape& shape) {
                          return Made(BankOrder(shape.first, shape.second.first, shape.second.second));
                        })},
       {3, rc::gen::apply([](int nth, bool payment) { return Made(MisnameNextAnswer(nth, payment)); },
                          rc::gen::inRange(1, 4), rc::gen::arbitrary<bool>())},
       {1, rc::gen::just(Made(BankOrder("misnumber PMTRQ TRNAMT 99.00", false, false)))},
       {1, misnumbered_pay}});
}

// The folder's reference of alice's account at the hub's bank, which follows the test bank's three of each
// customer.
std::string HubReference(const Model& model, size_t folder, bool savings) {
  return std::to_string(3 * model.folders.at(folder).customers.size() + (savings ? 2 : 1));
}

// The folders that have alice's accounts at the hub's bank.
std::vector<size_t> HubFolders(const Model& model) {
  std::vector<size_t> folders;
  if (!model.hub || model.hub_on_ofx) return folders;
  for (size_t folder = 0; folder < model.folders.size(); ++folder) {
    if (std::ranges::count(model.folders[folder].customers, kAlice.number) > 0) folders.push_back(folder);
  }
  return folders;
}

// A command about alice's accounts at the hub's bank, which a folder has while that bank is at the hub.
class HubCommand : public Command {
 public:
  using Command::Command;
  void checkPreconditions(const Model& model) const override {
    Command::checkPreconditions(model);
    RC_PRE(std::ranges::count(HubFolders(model), m_folder) > 0);
  }
};

// A payment at the hub, which the folder may send at once, so that what is asked of it later is asked of the
// hub.
class HubPay : public HubCommand {
 public:
  HubPay(const Model& model, size_t folder, const std::string& payee, int cents, bool goes_online)
      : HubCommand(model, folder,
                   {"payment", "add", "--from", HubReference(model, folder, false), "--payee", payee,
                    "--amount", Amount(cents)}),
        m_goes_online(goes_online) {}
  void apply(Model& model) const override {
    Model::FolderModel& folder = model.folders[m_folder];
    ++folder.payments;
    ++folder.hub_payments;
    if (m_goes_online) NoteRun(model, m_folder);
  }
  void show(std::ostream& out) const override {
    Command::show(out);
    if (m_goes_online) out << "; the folder goes online at once";
  }

 protected:
  void Act(const Model& model, World& world) const override {
    Command::Act(model, world);
    if (m_goes_online) (void)world.Online(m_folder, std::nullopt, nextState(model));
  }

 private:
  bool m_goes_online;
};

// The folder's id of the `nth` of its payments from alice's checking account at the hub's bank that went out
// and stand, counted from 1 in the order of its list when the step comes, since the bank's own payments that
// news brings take ids among them. Empty where it lists fewer.
std::string HubPaymentId(const World& world, size_t folder, int nth) {
  int seen = 0;
  for (const Listed& listed : world.At(folder).List()) {
    if (listed.kind != Held::Kind::kPayment || listed.from != kHubChecking) continue;
    if (listed.state == "queued" || listed.state == "cancelled" || listed.state == "failed") continue;
    if (++seen == nth) return listed.id;
  }
  return {};
}

class HubTransfer : public HubCommand {
 public:
  HubTransfer(const Model& model, size_t folder, int cents)
      : HubCommand(model, folder,
                   {"transfer", "add", "--from", HubReference(model, folder, false), "--to",
                    HubReference(model, folder, true), "--amount", Amount(cents)}) {}
  void apply(Model& /*model*/) const override {}
};

// A billing debit under one of two ids, which the world keeps track of for its checks.
class HubDebit : public HistoryStep {
 public:
  explicit HubDebit(std::string id) : m_id(std::move(id)) {}
  void apply(Model& /*model*/) const override {}
  void show(std::ostream& out) const override { out << "hub: tells of billing debit " << m_id; }

 protected:
  void Act(const Model& /*model*/, World& world) const override { world.TellDebit(m_id); }

 private:
  std::string m_id;
};

// Questions about some of the folder's payments that the hub was sent, each of one by its place among them: a
// change to another amount, a cancellation or an inquiry, as a user asks several before a run, and after the
// hub's bank has moved as well, when the hub no longer takes them.
struct HubQuestion {
  enum class What { kChange, kCancel, kInquire };
  int nth;
  What what;
  int cents;  // Of a change.
};

class AboutHubPayments : public HistoryStep {
 public:
  AboutHubPayments(size_t folder, std::vector<HubQuestion> questions)
      : m_folder(folder), m_questions(std::move(questions)) {}
  void checkPreconditions(const Model& model) const override { RC_PRE(m_folder < model.folders.size()); }
  void apply(Model& model) const override {
    model.reworded +=
        static_cast<int>(std::ranges::count(m_questions, HubQuestion::What::kChange, &HubQuestion::what));
    if (!m_questions.empty()) model.folders[m_folder].asked_of_hub = true;
  }
  void show(std::ostream& out) const override {
    out << "folder " << m_folder << ": of its payments at the hub,";
    if (m_questions.empty()) out << " none asked of";
    for (const HubQuestion& question : m_questions) {
      out << " the " << Ordinal(question.nth) << " "
          << (question.what == HubQuestion::What::kChange   ? "changed to " + Amount(question.cents)
              : question.what == HubQuestion::What::kCancel ? std::string("cancelled")
                                                            : std::string("inquired"))
          << (&question != &m_questions.back() ? "," : "");
    }
  }

 protected:
  void Act(const Model& /*model*/, World& world) const override {
    for (const HubQuestion& question : m_questions) {
      const std::string id = HubPaymentId(world, m_folder, question.nth);
      if (id.empty()) continue;
      const std::vector<std::string> arguments =
          question.what == HubQuestion::What::kChange
              ? std::vector<std::string>{"payment", "change", id, "--amount", Amount(question.cents)}
              : std::vector<std::string>{
                    "payment", question.what == HubQuestion::What::kCancel ? "cancel" : "inquire", id};
      (void)world.At(m_folder).client.Run(arguments);
    }
  }

 private:
  size_t m_folder;
  std::vector<HubQuestion> m_questions;
};

// An inquiry about a payment at the hub, whose answer names another amount.
class HubInquiry : public AboutHubPayments {
 public:
  HubInquiry(size_t folder, int nth) : AboutHubPayments(folder, {{nth, HubQuestion::What::kInquire, 0}}) {}
  void show(std::ostream& out) const override {
    AboutHubPayments::show(out);
    out << ", which the hub answers with 99.99";
  }

 protected:
  void Act(const Model& model, World& world) const override {
    world.AlterInquiry();
    AboutHubPayments::Act(model, world);
  }
};

// The hub's bank moves to OFX, as its branding says, with a move message or without; or back to the hub.
class MoveHubBank : public HistoryStep {
 public:
  MoveHubBank(bool to_ofx, bool announced) : m_to_ofx(to_ofx), m_announced(announced) {}
  void checkPreconditions(const Model& model) const override {
    RC_PRE(model.hub && model.hub_on_ofx != m_to_ofx);
  }
  void apply(Model& model) const override { model.hub_on_ofx = m_to_ofx; }
  void show(std::ostream& out) const override {
    out << "bank: the hub's bank moves to " << (m_to_ofx ? "OFX" : "the hub")
        << (m_announced ? ", with a move message" : "");
  }

 protected:
  void Act(const Model& /*model*/, World& world) const override { world.MoveHubBank(m_to_ofx, m_announced); }

 private:
  bool m_to_ofx;
  bool m_announced;
};

// The shapes that the hub's answers can be given: replies lost, renumbered, given twice and otherwise, in
// either order; statement details lost or given twice under one number; trailers given twice; requests cut.
rc::Gen<StepPtr> AnyHubAnswerShape() {
  static const std::vector<std::string> kOrders = {
      // clang-format off
      "rpx-fault drop-tr",
      "rpx-fault renumber-tr",
      "rpx-fault drop-fr",
      "rpx-fault drop-sd",
      "rpx-fault twice-tr",
      "rpx-fault twice-tr\nrpx-swap TR",
      "rpx-fault twice-fr",
      "rpx-fault twice-fr\nrpx-swap FR",
      "rpx-fault failed-sr",
      "rpx-fault twin-sd",
      "rpx-fault twin-sd\nrpx-swap SD",
      "rpx-swap TR",
      "rpx-swap FR",
      "rpx-swap SD",
      "rpx-insert ST \"ST70010001              +000100000+00010000025031001\"",
      "fault drop-after =PH7",
      "fault cut =PH7",
      // clang-format on
  };
  // What one answer can say twice of one instruction or line, which each of its shapes does.
  static const std::vector<std::string> kTwice = {"rpx-fault twice-tr\nrpx-swap TR",
                                                  "rpx-fault twice-fr\nrpx-swap FR", "rpx-fault twin-sd",
                                                  "rpx-fault twin-sd\nrpx-swap SD"};
  const auto ordered = [](const std::string& order) { return Made(BankOrder(order, false, false)); };
  return rc::gen::weightedOneOf<StepPtr>(
      {{3, rc::gen::map(rc::gen::elementOf(kOrders), ordered)},
       {2, rc::gen::map(rc::gen::elementOf(kTwice), ordered)},
       {1, rc::gen::map(rc::gen::element<std::string>("000000101", "000000102"),
                        [](const std::string& id) { return Made(HubDebit(id)); })}});
}

// The shapes that the card service's replies can be given: a cycle cut short, a cycle of another card, a
// charge given twice, another charge under a charge's sequence text, an entry whose date is none or that has
// no reference. Each is given once, but for the charge given twice, which stays.
rc::Gen<StepPtr> AnyCardAnswerShape() {
  static const std::vector<std::string> kOrders = {
      "card-fault cut-cycle",      "card-fault other-card", "card-fault repeat-charge",
      "card-fault reuse-sequence", "card-entry date -1",    "card-entry reference \"\"",
  };
  return rc::gen::map(rc::gen::elementOf(kOrders),
                      [](const std::string& order) { return Made(BankOrder(order, false, false)); });
}

}  // namespace

std::vector<StepKind> HubStepKinds() {
  return {
      {"pay at the hub", 5,
       [](const Model& model) -> std::optional<rc::Gen<StepPtr>> {
         const std::vector<size_t> folders = HubFolders(model);
         if (folders.empty()) return std::nullopt;
         return rc::gen::apply(
             [model](size_t folder, const std::string& payee, int cents, bool goes_online) {
               return Made(HubPay(model, folder, payee, cents, goes_online));
             },
             rc::gen::elementOf(folders), rc::gen::element<std::string>("Gas Co", "Water Co"), AnyCents(),
             rc::gen::arbitrary<bool>());
       }},
      {"transfer at the hub", 3,
       [](const Model& model) -> std::optional<rc::Gen<StepPtr>> {
         const std::vector<size_t> folders = HubFolders(model);
         if (folders.empty()) return std::nullopt;
         return rc::gen::apply(
             [model](size_t folder, int cents) { return Made(HubTransfer(model, folder, cents)); },
             rc::gen::elementOf(folders), AnyCents());
       }},
      {"the hub's answer shape", 5,
       [](const Model& model) -> std::optional<rc::Gen<StepPtr>> {
         if (HubFolders(model).empty()) return std::nullopt;
         return AnyHubAnswerShape();
       }},
      {"the card service's answer shape", 2,
       [](const Model& model) -> std::optional<rc::Gen<StepPtr>> {
         if (HubFolders(model).empty()) return std::nullopt;
         return AnyCardAnswerShape();
       }},
      {"about the payments at the hub", 8,
       [](const Model& model) -> std::optional<rc::Gen<StepPtr>> {
         // Also once the hub's bank has moved, when what is asked of the hub's payments goes nowhere.
         std::vector<size_t> folders;
         for (size_t folder = 0; model.hub && folder < model.folders.size(); ++folder) {
           if (model.folders[folder].hub_payments_run > 0) folders.push_back(folder);
         }
         if (folders.empty()) return std::nullopt;
         return rc::gen::mapcat(rc::gen::elementOf(folders), [model](size_t folder) {
           // Of each payment, mostly one, or none, to which a question shrinks.
           const auto count = static_cast<size_t>(model.folders[folder].hub_payments_run);
           return rc::gen::map(
               rc::gen::container<std::vector<std::pair<int, int>>>(
                   count, rc::gen::pair(rc::gen::weightedElement<int>({{1, 0}, {2, 1}, {2, 2}, {2, 3}}),
                                        AnyCents())),
               [folder](const std::vector<std::pair<int, int>>& drawn) {
                 std::vector<HubQuestion> questions;
                 for (size_t nth = 0; nth < drawn.size(); ++nth) {
                   if (drawn[nth].first == 0) continue;
                   questions.push_back({static_cast<int>(nth) + 1,
                                        static_cast<HubQuestion::What>(drawn[nth].first - 1),
                                        drawn[nth].second});
                 }
                 return Made(AboutHubPayments(folder, std::move(questions)));
               });
         });
       }},
      {"the hub's bank moves", 3,
       [](const Model& model) -> std::optional<rc::Gen<StepPtr>> {
         // Once the hub has been sent payments, whose changes, cancellations and inquiries the move strands.
         const bool paid = std::ranges::any_of(
             model.folders, [](const Model::FolderModel& folder) { return folder.hub_payments > 0; });
         if (!model.hub || !paid) return std::nullopt;
         return rc::gen::map(rc::gen::arbitrary<bool>(), [to_ofx = !model.hub_on_ofx](bool announced) {
           return Made(MoveHubBank(to_ofx, announced));
         });
       }},
      // The more often while a folder has questions about the hub's payments that it has not sent yet.
      {"the hub's bank moves to OFX while it is asked", 4,
       [](const Model& model) -> std::optional<rc::Gen<StepPtr>> {
         const bool asked = std::ranges::any_of(
             model.folders, [](const Model::FolderModel& folder) { return folder.asked_of_hub; });
         if (!model.hub || model.hub_on_ofx || !asked) return std::nullopt;
         return rc::gen::map(rc::gen::arbitrary<bool>(),
                             [](bool announced) { return Made(MoveHubBank(true, announced)); });
       }},
      {"an inquiry at the hub", 2,
       [](const Model& model) -> std::optional<rc::Gen<StepPtr>> {
         std::vector<std::pair<size_t, int>> payments;
         for (const size_t folder : HubFolders(model)) {
           for (int nth = 1; nth <= model.folders[folder].hub_payments_run; ++nth)
             payments.emplace_back(folder, nth);
         }
         if (payments.empty()) return std::nullopt;
         return rc::gen::map(rc::gen::elementOf(payments), [](const std::pair<size_t, int>& payment) {
           return Made(HubInquiry(payment.first, payment.second));
         });
       }},
  };
}

std::vector<StepKind> MailStepKinds() {
  return {
      {"mail", 4,
       [](const Model& model) -> std::optional<rc::Gen<StepPtr>> {
         return rc::gen::mapcat(AnyFolder(model), [model](size_t folder) {
           return rc::gen::map(AnyCustomerOf(model, folder),
                               [model, folder](int customer) { return Made(Mail(model, folder, customer)); });
         });
       }},
      // An answer to a message that is lost on the way, or that leaves it out, or that says it twice.
      {"the mail's answer shape", 2,
       [](const Model& /*model*/) -> std::optional<rc::Gen<StepPtr>> {
         return rc::gen::map(
             rc::gen::element<std::string>("fault drop-after BANKMAILRQ", "fault cut BANKMAILRQ",
                                           "fault drop-before *", "fault http-500 *", "omit BANKMAILRQ",
                                           "repeat BANKMAILRQ", "refuse BANKMAILRQ 2000",
                                           "profile recovery N"),
             [](std::string order) { return Made(BankOrder(std::move(order), false, false)); });
       }},
      // A bank that no longer answers a request sent again with its first answer, so that what the TRNUIDs
      // and the synchronisation keep is all that there is.
      {"no file-based recovery", 1,
       [](const Model& /*model*/) -> std::optional<rc::Gen<StepPtr>> {
         return rc::gen::just(Made(BankOrder("profile recovery N", false, false)));
       }},
  };
}

StepPtr OnlineStep(size_t folder) {
  return Made(Online(folder, std::nullopt));
}

std::vector<StepKind> StepKinds() {
  return {
      {"pay", 6,
       [](const Model& model) -> std::optional<rc::Gen<StepPtr>> {
         return rc::gen::mapcat(AnyFolder(model), [model](size_t folder) {
           return rc::gen::apply(
               [model, folder](int customer, std::string payee, int cents) {
                 return Made(Pay(model, folder, customer, std::move(payee), cents));
               },
               AnyCustomerOf(model, folder), rc::gen::element<std::string>("Gas Co", "Water Co"), AnyCents());
         });
       }},
      {"transfer", 4,
       [](const Model& model) -> std::optional<rc::Gen<StepPtr>> {
         return rc::gen::mapcat(AnyFolder(model), [model](size_t folder) {
           return rc::gen::apply(
               [model, folder](int customer, int cents) {
                 return Made(Transfer(model, folder, customer, cents));
               },
               AnyCustomerOf(model, folder), AnyCents());
         });
       }},
      {"about a payment", 3,
       [](const Model& model) -> std::optional<rc::Gen<StepPtr>> {
         return rc::gen::mapcat(AnyFolder(model), [model](size_t folder) -> rc::Gen<StepPtr> {
           const int payments = std::max(model.folders[folder].payments, 1);
           return rc::gen::apply(
               [folder](int id, int what, int cents) {
                 const std::string payment = std::to_string(id);
                 if (what == 0)
                   return Made(
                       AboutPayment(folder, {"payment", "change", payment, "--amount", Amount(cents)}));
                 return Made(AboutPayment(folder, {"payment", what == 1 ? "cancel" : "inquire", payment}));
               },
               rc::gen::inRange(1, payments + 1), rc::gen::inRange(0, 3), AnyCents());
         });
       }},
      {"online", 8,
       [](const Model& model) -> std::optional<rc::Gen<StepPtr>> {
         return rc::gen::apply(
             [](size_t folder, std::optional<int> kill_at) { return Made(Online(folder, kill_at)); },
             AnyFolder(model),
             rc::gen::weightedOneOf<std::optional<int>>(
                 {{3, rc::gen::just(std::optional<int>())},
                  {1, rc::gen::map(rc::gen::inRange(1, 60), [](int step) { return std::optional(step); })}}));
       }},
      {"the terms of another", 3,
       [](const Model& model) -> std::optional<rc::Gen<StepPtr>> {
         if (model.instructions.empty()) return std::nullopt;
         // Mostly one of the last few, which the other folders may not have heard of yet.
         const std::vector<Model::Queued> recent(
             model.instructions.end() -
                 static_cast<std::ptrdiff_t>(std::min<size_t>(3, model.instructions.size())),
             model.instructions.end());
         const rc::Gen<Model::Queued> any = rc::gen::weightedOneOf<Model::Queued>(
             {{3, rc::gen::elementOf(recent)}, {1, rc::gen::elementOf(model.instructions)}});
         const rc::Gen<StepPtr> drawn = rc::gen::mapcat(any, [model](const Model::Queued& first) {
           std::vector<size_t> folders;
           for (size_t folder = 0; folder < model.folders.size(); ++folder) {
             if (std::ranges::count(model.folders[folder].customers, first.customer) > 0) {
               folders.push_back(folder);
             }
           }
           // Mostly of the same amount, and answered under the first one's server id, as a bank's mistake
           // or another folder's instruction that it misnumbered would come.
           return rc::gen::apply(
               [model, first](size_t folder, int cents, bool names_first, bool goes_online) {
                 return Made(Twin(model, folder, first, cents, names_first, goes_online));
               },
               rc::gen::elementOf(folders),
               rc::gen::weightedOneOf<int>({{2, rc::gen::just(first.cents)}, {1, AnyCents()}}),
               rc::gen::weightedOneOf<bool>({{3, rc::gen::just(true)}, {1, rc::gen::just(false)}}),
               rc::gen::arbitrary<bool>());
         });
         // The case that a copy rule weighs most: the bank holds the first one, and a folder that has not
         // heard of it yet, and has nothing else of that kind waiting to go, queues one of its amount that
         // something the bank says tells apart (a payee of that name at another account, the bank's own due
         // date), answered under the first one's id. The news of the first then comes after the twin was
         // stored, as a copy's would.
         std::vector<std::pair<Model::Queued, size_t>> unheard;
         for (const Model::Queued& first : model.instructions) {
           if (!first.at_bank_after) continue;
           for (size_t folder = 0; folder < model.folders.size(); ++folder) {
             const bool waiting = std::ranges::any_of(model.instructions, [&](const Model::Queued& other) {
               return other.folder == folder && other.kind == first.kind && !other.at_bank_after;
             });
             if (std::ranges::count(model.folders[folder].customers, first.customer) > 0 && !waiting &&
                 !HasHeardOf(model, folder, first) && !Twin::IsTwin(model, folder, first, first.cents)) {
               unheard.emplace_back(first, folder);
             }
           }
         }
         if (unheard.empty()) return drawn;
         return rc::gen::weightedOneOf<StepPtr>(
             {{2, drawn},
              {3, rc::gen::apply(
                      [model](const std::pair<Model::Queued, size_t>& pair, bool goes_online) {
                        return Made(
                            Twin(model, pair.second, pair.first, pair.first.cents, true, goes_online));
                      },
                      rc::gen::elementOf(unheard),
                      rc::gen::weightedOneOf<bool>({{3, rc::gen::just(true)}, {1, rc::gen::just(false)}}))}});
       }},
      {"answer shape", 4,
       [](const Model& model) -> std::optional<rc::Gen<StepPtr>> { return AnyAnswerShape(model); }},
      // Each folder of the customer then asks for everything, which the bank answers with what it is still to
      // make: what another folder cancelled meanwhile is left out.
      {"the bank loses a synchronisation", 1,
       [](const Model& /*model*/) -> std::optional<rc::Gen<StepPtr>> {
         return rc::gen::map(rc::gen::element(kAlice.number, kBob.number),
                             [](int customer) { return Made(LoseSync(customer)); });
       }},
      {"the bank's own payment", 1,
       [](const Model& /*model*/) -> std::optional<rc::Gen<StepPtr>> {
         return rc::gen::apply(
             [](int customer, int cents) {
               return Made(BankOrder(
                   fmt::format("as {} payment \"Gas Co\" {}", CustomerNumbered(customer).id, Amount(cents)),
                   false, false, customer, cents));
             },
             rc::gen::element(kAlice.number, kBob.number), AnyCents());
       }},
      {"another folder", 1,
       [](const Model& model) -> std::optional<rc::Gen<StepPtr>> {
         if (model.folders.size() >= 4) return std::nullopt;
         return rc::gen::apply(
             [](std::vector<int> customers, std::string gas) {
               return Made(AddFolder(std::move(customers), std::move(gas)));
             },
             rc::gen::element(std::vector<int>{kAlice.number}, std::vector<int>{kBob.number},
                              std::vector<int>{kAlice.number, kBob.number}),
             rc::gen::element<std::string>("111", "999"));
       }},
      {"back up", 1,
       [](const Model& model) -> std::optional<rc::Gen<StepPtr>> {
         return rc::gen::map(AnyFolder(model), [](size_t folder) { return Made(BackUp(folder)); });
       }},
      {"restore", 1,
       [](const Model& model) -> std::optional<rc::Gen<StepPtr>> {
         std::vector<size_t> backed_up;
         for (size_t folder = 0; folder < model.folders.size(); ++folder) {
           if (model.folders[folder].backed_up) backed_up.push_back(folder);
         }
         if (backed_up.empty()) return std::nullopt;
         return rc::gen::map(rc::gen::elementOf(backed_up),
                             [](size_t folder) { return Made(Restore(folder)); });
       }},
  };
}

// Two folders to start with: alice's and bob's in common, whose Gas Co is at 111, and bob's laptop, whose
// payee of that name is another, at 999.
const struct {
  std::vector<int> customers;
  const char* gas_account;
} kFirstFolders[] = {{{kAlice.number, kBob.number}, "111"}, {{kBob.number}, "999"}};

Model FirstModel(bool hub) {
  Model model;
  for (const auto& folder : kFirstFolders) {
    model.folders.push_back({.customers = folder.customers, .gas_account = folder.gas_account});
  }
  model.hub = hub;
  return model;
}

namespace {

bool g_failure_said = false;  // Of the histories that CheckHistories plays.

}  // namespace

void PlayHistory(const std::vector<StepKind>& kinds, bool hub, bool branded) {
  World world(hub, branded);
  for (const auto& folder : kFirstFolders) world.AddFolder(folder.customers, folder.gas_account);
  const Model first = FirstModel(hub);
  world.last_model = first;
  // A history that fails by the timing of a run may pass when RapidCheck plays it again to print it, which
  // then says only that nothing was thrown; the first failure is said as it came, before the shrinking.
  try {
    rc::state::check(first, world, [&kinds](const Model& model) {
      std::vector<std::pair<size_t, rc::Gen<StepPtr>>> choices;
      size_t total = 0;
      for (const StepKind& kind : kinds) {
        if (std::optional<rc::Gen<StepPtr>> draw = kind.draw(model)) {
          total += kind.weight;
          choices.emplace_back(total, std::move(*draw));
        }
      }
      // Every draw is even, whatever the size, which sets only how long the history is.
      return rc::gen::resize(
          100, rc::gen::mapcat(rc::gen::inRange<size_t>(0, total), [choices](size_t drawn) {
            return std::find_if(choices.begin(), choices.end(),
                                [drawn](const auto& choice) { return drawn < choice.first; })
                ->second;
          }));
    });
    world.Settle(world.last_model);
  } catch (const rc::detail::CaseResult& result) {
    if (result.type == rc::detail::CaseResult::Type::Failure && !g_failure_said) {
      std::cerr << "The first history that failed, as it failed: " << result.description << "\n";
      g_failure_said = true;
    }
    throw;
  }
}

bool CheckHistories(const std::vector<StepKind>& kinds, int count, uint64_t seed, bool hub, bool branded) {
  if (const char* asked = std::getenv("ZENTOR_HISTORIES")) count = std::max(1, LeadingNumber(asked));
  if (const char* asked = std::getenv("ZENTOR_HISTORY_SEED")) seed = std::strtoull(asked, nullptr, 10);
  // RapidCheck prints the seed of its configuration when it first reads it, a random one unless RC_PARAMS
  // names one, and no history plays from it. Where nothing names one it is made the histories' own, and the
  // histories name theirs in any case.
  setenv("RC_PARAMS", fmt::format("seed={}", seed).c_str(), /*overwrite=*/0);
  (void)rc::detail::configuration();
  std::cerr << fmt::format("Playing {} histories from seed {}.\n", count, seed);
  g_failure_said = false;
  rc::detail::TestParams params;
  params.seed = seed;
  // Shrinking replays a failing history many times over; one that is to be read as it came can skip it.
  params.disableShrinking = std::getenv("ZENTOR_HISTORY_NO_SHRINKING") != nullptr;
  params.maxSuccess = count;
  // A history grows with the size, to about this many steps; a step at the hub takes the longer.
  params.maxSize = hub ? 30 : 60;
  rc::detail::TestMetadata metadata;
  // The failure that RapidCheck offers to reproduce at the end is found by this id: each test's own.
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  metadata.id = metadata.description =
      test != nullptr ? fmt::format("{}.{}", test->test_suite_name(), test->name()) : "histories";
  const rc::detail::TestResult result = rc::detail::checkTestable(
      [&kinds, hub, branded] { PlayHistory(kinds, hub, branded); }, metadata, params);
  rc::detail::printResultMessage(result, std::cerr);
  const bool passed = result.template is<rc::detail::SuccessResult>();
  if (!passed) {
    std::cerr << fmt::format(
        "\nThe histories from seed {}; to play them again: ZENTOR_HISTORY_SEED={} "
        "ZENTOR_HISTORIES={}\n",
        seed, seed, count);
  }
  return passed;
}

}  // namespace zentor::history
