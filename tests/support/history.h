// Whole histories of a customer's banking, drawn at random and played through the real `zentor` and
// `zentor-testbank`, with the bank's ledgers as the truth that every folder's lists are checked against.
//
// A history is a RapidCheck state machine: each step is a command that acts on the world (the running bank
// and the data folders) and on the model (what the steps need to know to draw the next ones). The steps come
// from a registry that a test may extend with kinds of its own (StepKinds), and the model and the world carry
// what more servers or roads need beside what is here. A failing history is shrunk and printed as its steps,
// with the seed that drew it.
#pragma once

#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/hub_ledgers.h"
#include "tests/support/programs.h"

namespace zentor::history {

// A customer of the test bank: alice is its first, bob one that the world adds.
struct Customer {
  const char* id;
  const char* pin;
  int number;  // The bank numbers the customer's accounts after it.

  std::string Checking() const;
  std::string Savings() const;
  bool operator==(const Customer& other) const { return number == other.number; }
};
extern const Customer kAlice;
extern const Customer kBob;
const Customer& CustomerNumbered(int number);

// One instruction as a ledger of the bank holds it now.
struct Held {
  enum class Kind { kPayment, kTransfer };
  Kind kind;
  std::string server;  // The last part of its server's path: "ofx", "ofx2" or "hub". Each numbers its own.
  std::string id;
  std::string from;  // The account's number at the bank.
  std::string to;    // The payee's name, or the number of the account that a transfer goes to.
  std::string amount;
  std::string due;  // A payment's, as YYYYMMDD.
  std::string state;
  std::string payee_account;  // The customer's account with the payee, where the bank knows it.

  // Made, or about to be: anything but cancelled or failed.
  bool IsMade() const { return state != "cancelled" && state != "failed"; }
  friend std::ostream& operator<<(std::ostream& out, const Held& held);
};

// What the bank's ledgers hold: every payment and transfer that its servers carried out, as it stands now,
// server by server.
std::vector<Held> ReadLedgers(const TestBankProcess& bank);

// One instruction as a folder lists it.
struct Listed {
  Held::Kind kind;
  std::string id;    // The folder's own.
  std::string from;  // The account's number at the bank.
  std::string to;    // As in Held.
  std::string amount;
  std::string due;
  std::string state;          // As `payment list` or `transfer list` shows it.
  std::string server_id;      // Of a payment; a transfer's is not listed.
  std::string payee_account;  // Of a payment, as the folder's payee of that name has it, where it has one.

  // Listed as made, cancelled or failed: what only a reply that says so may set.
  bool IsKnown() const {
    return state == "accepted" || state == "processed" || state == "cancelled" || state == "failed";
  }
  friend std::ostream& operator<<(std::ostream& out, const Listed& listed);
};

// A data folder of one customer or two, as a user keeps it.
struct Folder {
  ZentorClient client;
  std::vector<int> customers;                       // By number, in the order of their user IDs.
  std::map<std::string, std::string> number_of;     // The account's reference here, to its number.
  std::map<std::string, std::string> reference_of;  // And back.
  std::string gas_account;                          // The account with Gas Co that its payee has.
  hub::AccountNumbers hub_accounts;                 // Alice's at the hub's bank and card service.

  // The PINs of its customers, one to a line, in the order in which a run asks for them: the customer whose
  // request was interrupted, if any, first, then the others in the order of their user IDs.
  std::string Pins(const std::string& interrupted = {}) const;
  // Runs `zentor online` at a terminal, as a user there does who reads each question: a PIN is given for the
  // user that it is asked for, an interrupted request that the run cannot settle is given up, and every
  // other question gets its default, as a script's does.
  ProcessResult OnlineAtTerminal() const;
  std::vector<Listed> List() const;
};

// What the steps draw on: known without running anything.
struct Model {
  struct FolderModel {
    std::vector<int> customers;
    std::string gas_account;  // The customer's account with Gas Co that its payee has.
    bool backed_up = false;
    int payments = 0;           // How many rows `payment list` may have, at most.
    int hub_payments = 0;       // How many of those were queued at the hub's bank,
    int hub_payments_run = 0;   // and how many of them a run of the folder came after.
    bool asked_of_hub = false;  // Whether it has asked something of them since its last run.
    int last_run = 0;           // The number of its last run among all the folders' runs, or 0.
  };
  std::vector<FolderModel> folders;
  // How many instructions of each customer and kind were queued anywhere, the bank's own included.
  std::map<std::pair<int, Held::Kind>, int> queued;
  // The terms of each payment and transfer from a customer's checking account that was queued, in order,
  // which a later step may meet: where (none for the bank's own), whose, to which payee (none for a transfer
  // to the savings account) and how much.
  struct Queued {
    std::optional<size_t> folder;
    int customer;
    Held::Kind kind;
    std::string payee;
    int cents;
    // The number of the run after which the bank may hold it: its folder's next run, or the last run before
    // the bank made its own. A folder whose last run came before has not heard of it.
    std::optional<int> at_bank_after = std::nullopt;
  };
  std::vector<Queued> instructions;
  int runs = 0;  // How many runs the folders have had, killed or not.
  // How many answers the bank was ordered to give under another instruction's server id, and how many
  // instructions a change or an altered request may have given other terms than were queued.
  int altered_ids = 0;
  int reworded = 0;
  // How many answers the bank was ordered to give unreadably, which it repeats for their TRNUIDs for good.
  int unreadable_answers = 0;
  // Every folder of alice's has her accounts at the hub's bank as well, after the test bank's.
  bool hub = false;
  // How many messages were queued anywhere, each with a subject of its own.
  int messages = 0;
  // The hub's bank has moved to OFX, where its payments and transfers are no longer the hub's.
  bool hub_on_ofx = false;
};

// The running bank and the folders, which the steps act on and the checks read.
class World {
 public:
  // With `hub`, alice's folders have her accounts at the hub's bank as well; with `branded`, every folder
  // has the test bank from its branding rather than from its address.
  explicit World(bool hub = false, bool branded = false);

  TestBankProcess& Bank() { return m_bank; }
  Folder& At(size_t folder) { return *m_folders.at(folder); }
  const Folder& At(size_t folder) const { return *m_folders.at(folder); }
  size_t FolderCount() const { return m_folders.size(); }
  // A new folder of those customers, with the bank, their accounts, and the payees Gas Co and Water Co.
  void AddFolder(const std::vector<int>& customers, const std::string& gas_account);
  // Has every folder, or only that one, ask for the branding of each of its banks at its next run, as when a
  // day has passed.
  void MakeBrandingDue(std::optional<size_t> only = std::nullopt);
  // Gives the bank the orders that move it to another of its servers, or back, and has the branding due. What
  // the ledgers hold then that a folder had not seen at its last run that succeeded stays at the server that
  // the bank leaves, whose news the folder may never get: a folder need not list it, nor what that server
  // makes later. The server is the last part of the address that the orders name.
  void MoveBank(const std::vector<std::string>& orders);
  // Has the branding move the hub's bank to OFX or back, with a move message or without. From then on the
  // hub's lists are the truth for the card service alone, since the OFX server makes what it is sent.
  void MoveHubBank(bool to_ofx, bool announced);
  // Has the bank lose the customer's synchronisation: each of the customer's folders then asks for
  // everything, and is told nothing of what was cancelled or failed before, which it need not list unless it
  // saw it before.
  void LoseSync(int customer);
  void BackUp(size_t folder);
  // A folder put back from a backup made before a move asks for the branding at its next run, as the days
  // since the backup have passed for it too.
  void Restore(size_t folder);
  // Orders the bank to answer the next new payment or transfer under that server id, as it then does for good
  // for that request's TRNUID: the clashes that name it are what only the bank can settle.
  void AnswerUnder(Held::Kind kind, const std::string& server_id);
  // Orders the hub to answer the next inquiry with another amount than the payment's, which the run that
  // takes that answer must tell of.
  void AlterInquiry();
  // Orders the hub's service to tell of a billing debit under that id, which is one however often it does.
  void TellDebit(const std::string& id);

  // Runs `zentor online` in the folder, killing it at that step of its run if one is given; then checks.
  ProcessResult Online(size_t folder, std::optional<int> kill_at, const Model& model);
  // The check after each run that ended: nothing is made twice, nothing is shown as known where the ledgers
  // say otherwise, and after a run that succeeded, or one that ends a settled history with what only the
  // bank can settle, the folder lists each instruction that the ledgers hold of its customers.
  enum class Completeness { kRun, kSettled };
  void Check(size_t folder, const ProcessResult& run, const Model& model,
             Completeness completeness = Completeness::kRun) const;
  // Ends a history as a user who has it settled would: the bank is calmed, and each folder goes online
  // until a run succeeds, within a few; each of those must settle what it can, and then every check holds.
  void Settle(const Model& model);

  Model last_model;  // As the last step left it.

 private:
  void SetUpHub(Folder& folder) const;
  // The first kind of instruction, payment, transfer, question or message, that the bank was sent after the
  // first `requests_before` requests; empty where none was.
  std::string InstructionSentSince(size_t requests_before) const;
  void CheckHub(size_t folder, const ProcessResult& run) const;
  void NoteProviderKept(size_t folder, const ProcessResult& run, bool ran_to_end);

  TestBankProcess m_bank;
  bool m_hub;
  bool m_branded;
  bool m_inquiry_altered = false;
  bool m_hub_bank_moved = false;
  std::set<std::string> m_named_ids;  // The server ids that the bank was ordered to answer under.
  // Of each folder, the ledgers' entries as its runs that succeeded saw them, with their states: those of the
  // server that it banks at as the last one did, another's as the last one there did; and those that a move
  // left at another server before it saw them.
  std::map<size_t, std::map<std::string, std::string>> m_seen;
  std::map<size_t, std::set<std::string>> m_left_unseen;
  // The OFX server that the last move sent the bank to, and what the ledgers held then. What another server
  // made since (the bank's own instructions, which the test bank's first server makes wherever the bank is,
  // or those of a folder that has not yet heard of the move) is at a server that the bank has left, which a
  // folder that moved never hears from again: it need not list it.
  std::string m_server_in_use;
  std::set<std::string> m_held_at_move;
  // Of each folder that was told that its bank is moving to another provider and that the old one is still
  // used, as a script declines the change, the server that it stays at while it does; and of each folder, the
  // server that its last run that succeeded banked at.
  std::map<size_t, std::string> m_kept_server;
  std::map<size_t, std::string> m_last_server;
  // What the orders named last, as the server that each address is: the branding's address, the move
  // message's own (none without a message), and the one that the first server's profile names. The second
  // server's profile names itself. A folder follows the branding, or the message's own address, to a
  // profile, and the bank is used where that profile says.
  std::string m_branding_server = "ofx";
  std::string m_message_server;
  bool m_move_announced = false;
  std::string m_profile_server = "ofx";
  // Of each folder, of the entries at a server that the bank has left since, the state that the folder saw
  // before the bank left, which it may list still: that server never tells it of what became of them later,
  // such as what another folder that had not heard of the move did there.
  std::map<size_t, std::map<std::string, std::string>> m_state_left;
  bool m_settled = false;          // Every folder has had a run that succeeded since the bank was calmed.
  std::set<std::string> m_debits;  // The ids under which the hub's service told of billing debits.
  std::map<size_t, std::set<std::string>> m_hub_ids;  // Of the instructions that each folder sent the hub.
  // Of each folder, the instructions that the ledgers held as cancelled or failed before its first run that
  // succeeded, which the synchronisation that a new folder starts with does not tell of; a run that failed
  // may have ended before it.
  std::map<size_t, std::set<std::string>> m_gone_before;
  std::set<size_t> m_synchronised;  // The folders that have had a run that succeeded.
  // Of each folder whose bank lost a customer's synchronisation since its last run that succeeded, those
  // customers.
  std::map<size_t, std::set<int>> m_asks_for_everything;
  std::map<size_t, bool> m_synchronised_before_backup;
  std::vector<std::unique_ptr<Folder>> m_folders;
  std::vector<std::unique_ptr<TemporaryFolder>> m_backups;  // One for each folder, made on first use.
  int m_moves = 0;                                          // How often the bank has moved.
  std::map<size_t, int> m_moves_at_backup;                  // Of each folder's backup.
  // Of each folder's backup, the entries that the folder had seen then, and their states at servers left.
  std::map<size_t, std::pair<std::map<std::string, std::string>, std::map<std::string, std::string>>>
      m_seen_at_backup;
};

using Step = rc::state::Command<Model, World>;
using StepPtr = std::shared_ptr<const Step>;

// One kind of step: how often it is drawn, and how it is drawn for a model; nothing when it cannot be.
struct StepKind {
  const char* name;
  size_t weight;
  std::function<std::optional<rc::Gen<StepPtr>>(const Model&)> draw;
};
// The kinds that every history draws from; a test may append its own.
std::vector<StepKind> StepKinds();
// A run of `zentor online` in the folder that is not killed, for a test's step that has a folder go online
// in the midst of it.
StepPtr OnlineStep(size_t folder);
// Messages about a customer's checking account, which the checks find once each in the bank's mail.tsv, and
// the shapes of the bank's answers to them.
std::vector<StepKind> MailStepKinds();
// Those of the hub's road, for a history whose world has it: payments and transfers of alice's accounts at
// the hub's bank, and the shapes of the hub's answers.
std::vector<StepKind> HubStepKinds();

// The model that every history starts from: alice and bob in one folder, and bob alone in another, with the
// hub's accounts of alice where the world has them.
Model FirstModel(bool hub = false);

// Plays one history drawn from those kinds on a new world, with the hub or without, with the test bank
// from its branding or from its address, and settles it.
void PlayHistory(const std::vector<StepKind>& kinds, bool hub = false, bool branded = false);

// Checks the histories as RapidCheck does, `count` of them from `seed`, and says which failed. The
// environment may ask for more: ZENTOR_HISTORIES (how many) and ZENTOR_HISTORY_SEED;
// ZENTOR_HISTORY_NO_SHRINKING reports the first failing history as it was drawn.
bool CheckHistories(const std::vector<StepKind>& kinds, int count, uint64_t seed, bool hub = false,
                    bool branded = false);

}  // namespace zentor::history
