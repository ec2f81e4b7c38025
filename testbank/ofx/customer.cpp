/*
 * Answers one customer's OFX requests from a table that maps a request's tag to the function that
 * carries it out. Answer passes a transaction through Transact, which gives a repeated change its
 * first answer, to CarryOut, which applies the bank's pending refusals and alterations and files
 * changes in a history. Synchronise reads those histories by token and hands the transactions
 * inside its request back to Answer. Obey makes the bank act by itself, mostly through DoUnasked
 * and the same CarryOut. Pending orders, the journal and the last TRNUIDs live in the BankState
 * that customers share.
 */
#include "testbank/ofx/customer.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "platform/os/text.h"

namespace zentor::testbank {
namespace {

using enum OETagID;

// The transaction id of whatever the bank does by itself.
constexpr std::string_view kUnasked = "0";
constexpr size_t kShortestPin = 4;

// No operation below names kRecPmtSyncRq, kRecIntraSyncRq, kStpChkSyncRq or kAcctSyncRq as its
// history, so those histories stay empty and their answers carry token 0.
constexpr std::pair<OETagID, OETagID> kSynchronisations[] = {
    {kPayeeSyncRq, kPayeeSyncRs},     {kPmtSyncRq, kPmtSyncRs},           {kRecPmtSyncRq, kRecPmtSyncRs},
    {kPmtMailSyncRq, kPmtMailSyncRs}, {kIntraSyncRq, kIntraSyncRs},       {kRecIntraSyncRq, kRecIntraSyncRs},
    {kStpChkSyncRq, kStpChkSyncRs},   {kBankMailSyncRq, kBankMailSyncRs}, {kMailSyncRq, kMailSyncRs},
    {kAcctSyncRq, kAcctSyncRs},
};

// The number of the account that a message is from, wherever it names it.
std::string AccountIn(const OEDataObj& message) {
  // The first account or XFERINFO decides, so a transfer yields the account it takes from, not the
  // one it goes to.
  for (const auto& child : message.Children()) {
    if (child->GetType() == kBankAcctFrom || child->GetType() == kCcAcctFrom) {
      return child->TextOf(kAcctId).Str();
    }
    if (child->GetType() == kXferInfo) return AccountIn(*child);
  }
  // The empty account is a history key of its own: payees and general mail name no account,
  // neither in their requests nor in their synchronisations, and so meet there.
  return {};
}

OEDataObj Wrap(OETagID wrapper_tag, std::string_view transaction_id, OfxCode code, const OEDataObj& response,
               std::string_view message = {}) {
  OEDataObj wrapper(wrapper_tag);
  AddStatus(wrapper.Set(kTrnUid, transaction_id), code, message);
  // Without success there is a status and no response, so a caller may pass a response that was
  // never filled in.
  if (code == OfxCode::kSuccess) wrapper.AppendChild(response.Clone());
  return wrapper;
}

// Whatever its code, a refusal comes without the response, and as an error.
OEDataObj Refuse(OETagID wrapper_tag, std::string_view transaction_id, OfxCode code,
                 std::string_view message) {
  OEDataObj wrapper(wrapper_tag);
  AddStatus(wrapper.Set(kTrnUid, transaction_id), code, message, Severity::kError);
  return wrapper;
}

// The aggregate at or below `object` that has the tag; null when there is none.
OEDataObj* FindAggregate(OEDataObj& object, std::string_view tag_name) {
  // The object is tried before its children, so an outer aggregate is found before one of the same
  // tag inside it.
  if (object.GetTagName() == tag_name) return &object;
  for (const auto& child : object.Children()) {
    if (OEDataObj* found = FindAggregate(*child, tag_name)) return found;
  }
  return nullptr;
}

// The aggregate at or below `object` that holds the element; null when none does.
OEDataObj* HolderOf(OEDataObj& object, OETagID element) {
  if (object.ValidateTag(element)) return &object;
  for (const auto& child : object.Children()) {
    if (OEDataObj* holder = HolderOf(*child, element)) return holder;
  }
  return nullptr;
}

// Mail is acknowledged by sending it back.
OfxCode Echo(const OEDataObj& request, OEDataObj& response) {
  // The assignment brings the request's tag along, so the response's own is saved first and put
  // back after.
  const OETagID tag = response.GetType();
  response = request;
  response.SetType(tag);
  return OfxCode::kSuccess;
}

}  // namespace

// One row of the operation table. In and Own take the member function as a template argument,
// which gives the handlers of Ledger, BillPay and Customer the one plain signature that carry_out
// can point to.
struct Customer::Operation {
  template <auto Part, auto Member>
  static OfxCode In(Customer& customer, const OEDataObj& request, OEDataObj& response) {
    return (customer.*Part.*Member)(request, response);
  }
  template <auto Member>
  static OfxCode Own(Customer& customer, const OEDataObj& request, OEDataObj& response) {
    return (customer.*Member)(request, response);
  }

  OETagID request;
  OETagID wrapper;
  OETagID response;
  // Gets a response that has its tag and nothing else; the code it returns decides whether that
  // response is sent.
  OfxCode (*carry_out)(Customer&, const OEDataObj& request, OEDataObj& response);
  OETagID history = kNone;  // For an operation that changes something: the synchronisation that reports it.
};

// Looks at the wrapper's children and not at its own tag, which lets DoUnasked pass a wrapper
// without one. The rows are static, so the returned pointer stays good.
const Customer::Operation* Customer::FindOperation(const OEDataObj& wrapper) {
  constexpr auto kLedger = &Customer::m_ledger;
  constexpr auto kBillPay = &Customer::m_bill_pay;
  // Bank and card statements share a handler and differ in their tags alone. The three payee
  // requests write to one history, as do the three payment requests, so a client learns of
  // additions, changes and removals in the order they happened.
  static constexpr Operation kOperations[] = {
      {kProfRq, kProfTrnRs, kProfRs, Operation::Own<&Customer::SendProfile>},
      {kPinChRq, kPinChTrnRs, kPinChRs, Operation::Own<&Customer::ChangePin>},
      {kAcctInfoRq, kAcctInfoTrnRs, kAcctInfoRs, Operation::In<kLedger, &Ledger::AccountInfo>},
      {kStmtRq, kStmtTrnRs, kStmtRs, Operation::In<kLedger, &Ledger::Statement>},
      {kCcStmtRq, kCcStmtTrnRs, kCcStmtRs, Operation::In<kLedger, &Ledger::Statement>},
      {kStmtEndRq, kStmtEndTrnRs, kStmtEndRs, Operation::In<kLedger, &Ledger::Closing>},
      {kCcStmtEndRq, kCcStmtEndTrnRs, kCcStmtEndRs, Operation::In<kLedger, &Ledger::Closing>},
      {kIntraRq, kIntraTrnRs, kIntraRs, Operation::In<kLedger, &Ledger::Transfer>, kIntraSyncRq},
      {kPayeeRq, kPayeeTrnRs, kPayeeRs, Operation::In<kBillPay, &BillPay::AddPayee>, kPayeeSyncRq},
      {kPayeeModRq, kPayeeTrnRs, kPayeeModRs, Operation::In<kBillPay, &BillPay::ModifyPayee>, kPayeeSyncRq},
      {kPayeeDelRq, kPayeeTrnRs, kPayeeDelRs, Operation::In<kBillPay, &BillPay::DeletePayee>, kPayeeSyncRq},
      {kPmtRq, kPmtTrnRs, kPmtRs, Operation::In<kBillPay, &BillPay::AddPayment>, kPmtSyncRq},
      {kPmtModRq, kPmtTrnRs, kPmtModRs, Operation::In<kBillPay, &BillPay::ModifyPayment>, kPmtSyncRq},
      {kPmtCancRq, kPmtTrnRs, kPmtCancRs, Operation::In<kBillPay, &BillPay::CancelPayment>, kPmtSyncRq},
      {kPmtInqRq, kPmtInqTrnRs, kPmtInqRs, Operation::In<kBillPay, &BillPay::Inquire>},
      {kBankMailRq, kBankMailTrnRs, kBankMailRs, Operation::Own<&Customer::TakeMail>, kBankMailSyncRq},
      {kPmtMailRq, kPmtMailTrnRs, kPmtMailRs, Operation::Own<&Customer::TakeMail>, kPmtMailSyncRq},
      {kMailRq, kMailTrnRs, kMailRs, Operation::Own<&Customer::TakeMail>, kMailSyncRq},
  };
  for (const Operation& operation : kOperations) {
    if (wrapper.ChildOf(operation.request) != nullptr) return &operation;
  }
  return nullptr;
}

// Members are initialised in the order of their declaration: m_pin copies the PIN before
// m_previous_pin moves it away, and m_bill_pay asks a finished ledger for the checking number. The
// bank is held by reference and must outlive the customer. An empty accounts_of would throw if
// called, hence the test.
Customer::Customer(int number, std::string pin, BankState& bank)
    : m_is_anonymous(number == 0),
      m_pin(pin),
      m_previous_pin(std::move(pin)),
      m_bank(bank),
      m_ledger(number, bank.today, bank.journal,
               bank.accounts_of ? bank.accounts_of(number) : std::optional<Ledger::Numbers>()),
      m_bill_pay(m_ledger.CheckingNumber(), bank.today, bank.journal) {}

bool Customer::Answer(const OEDataObj& request, OEDataObj& response_set) {
  if (const Operation* operation = FindOperation(request)) {
    // A copy, so renumbering or changing it below does not touch the answer that Transact
    // remembers.
    OEDataObj answer = Transact(*operation, request);
    const std::string_view tag = request.ChildOf(operation->request)->GetTagName();
    std::string& earlier_id = m_bank.last_transaction_ids[std::string(tag)];
    const std::string own_id = request.TextOf(kTrnUid).Str();
    // A request sent again comes after itself: its answer under that TRNUID is its own, and the order waits
    // for one that came after another.
    if (tag == m_bank.misnumbered && !earlier_id.empty() && earlier_id != own_id) {
      m_bank.misnumbered.clear();
      // With requests 7 and 8 in turn, the answer to 8 goes out as 7. The order is then spent, and
      // a second 8 is answered as 8.
      answer.Set(kTrnUid, earlier_id);
      OEDataObj* holder =
          m_bank.misnumbered_element != kNone ? HolderOf(answer, m_bank.misnumbered_element) : nullptr;
      if (holder != nullptr) {
        holder->Set(m_bank.misnumbered_element, m_bank.misnumbered_value);
      }
    }
    earlier_id = own_id;
    // The transaction has been carried out by now; silence affects the reply alone. If it was a
    // change, sending the same TRNUID again brings the remembered answer.
    if (tag == m_bank.unanswered) {
      m_bank.unanswered.clear();
    } else {
      response_set.AppendChild(answer.Clone());
    }
    if (tag == m_bank.repeated) {
      m_bank.repeated.clear();
      response_set.AppendChild(answer.Clone());
    }
    return true;
  }
  for (const auto& [request_tag, response_tag] : kSynchronisations) {
    if (request.GetType() == request_tag) {
      // The visitor is tested first, so that a request turned down for that reason adds no empty
      // synchronisation to the response set.
      return !m_is_anonymous && Synchronise(request, response_set.AddChild(response_tag));
    }
  }
  return false;
}

OEDataObj Customer::Transact(const Operation& operation, const OEDataObj& wrapper) {
  const OEString& id = wrapper.TextOf(kTrnUid);
  // Looked up before anything is carried out, so a client that lost the answer can repeat its
  // request without paying or adding twice.
  if (const auto known = m_first_answers.find(id.View()); known != m_first_answers.end()) {
    return known->second;
  }
  OEDataObj answer = CarryOut(operation, *wrapper.ChildOf(operation.request), id);
  // Failed changes are remembered too, and a repeat gets the same failure. Operations without a
  // history run afresh each time. Id 0 is left out because unrelated transactions share it.
  if (operation.history != kNone && id != kUnasked) m_first_answers.emplace(id, answer);
  return answer;
}

void Customer::Alter(OEDataObj& object) {
  for (auto alteration = m_bank.alterations.begin(); alteration != m_bank.alterations.end(); ++alteration) {
    OEDataObj* const aggregate = FindAggregate(object, alteration->tag_name);
    OEDataObj* const holder = aggregate != nullptr ? HolderOf(*aggregate, alteration->element) : nullptr;
    // One that has the value already is not the one meant.
    if (holder == nullptr || holder->TextOf(alteration->element) == alteration->value) continue;
    holder->Set(alteration->element, alteration->value);
    // The erase invalidates the iterator, so the loop has to end here. A second alteration that
    // fits waits for the next call.
    m_bank.alterations.erase(alteration);
    return;
  }
}

OEDataObj Customer::CarryOut(const Operation& operation, const OEDataObj& asked,
                             std::string_view transaction_id) {
  OEDataObj request = asked;
  // Comes before the refusal is looked up and the handler runs, so both see the altered request,
  // while `asked` stays as it was sent.
  Alter(request);
  OEDataObj response(operation.response);
  if (m_is_anonymous && operation.request != kProfRq) {
    return Wrap(operation.wrapper, transaction_id, OfxCode::kSignOnInvalid, response);
  }

  const auto refusal =
      std::find_if(m_bank.refusals.begin(), m_bank.refusals.end(),
                   [&request](const auto& candidate) { return candidate.tag_name == request.GetTagName(); });
  const bool refuses = refusal != m_bank.refusals.end();
  // A payment that adds a payee is recognised by the list growing, say from 2 to 3, so the count
  // is taken before the operation runs.
  const size_t payees_before = m_bill_pay.Payees().size();
  const OfxCode code = refuses ? refusal->code : operation.carry_out(*this, request, response);
  if (m_bank.lists_payment_payees && operation.request == kPmtRq &&
      m_bill_pay.Payees().size() > payees_before) {
    // Filed under the empty account, as payee requests are, which is where a payee synchronisation
    // looks.
    m_histories[{kPayeeSyncRq, ""}].transactions.push_back(
        Wrap(kPayeeTrnRs, kUnasked, OfxCode::kSuccess, m_bill_pay.Payees().back()));
  }
  // Reads the refusal's message, so the refusal can be erased only after this.
  OEDataObj answer = refuses ? Refuse(operation.wrapper, transaction_id, code, refusal->message)
                             : Wrap(operation.wrapper, transaction_id, code, response);
  if (refuses) m_bank.refusals.erase(refusal);
  // Comes before the answer is filed, so the history holds the same altered value as the reply.
  Alter(answer);

  // A change that its handler turned down is not filed. One refused by order is filed only if the
  // bank keeps refusals.
  if ((refuses ? m_bank.keeps_refusals : code == OfxCode::kSuccess) && operation.history != kNone) {
    // A cancellation holds an SRVRTID and no account, so payments are filed under the checking
    // number, whichever account they draw on.
    const std::string account =
        operation.history == kPmtSyncRq ? m_ledger.CheckingNumber() : AccountIn(request);
    m_histories[{operation.history, account}].transactions.push_back(answer);
  }
  return answer;
}

bool Customer::Synchronise(const OEDataObj& request, OEDataObj& response) {
  const HistoryKey key{request.GetType(), AccountIn(request)};
  // The reference stays good while embedded transactions add other histories, since a map does not
  // move its entries.
  History& history = m_histories[key];
  // A negative token counts as 0; cast as it stood, it would become a huge size.
  const auto token = static_cast<size_t>(std::max(LeadingNumber(request.TextOf(kToken)), 0));

  // What the client has not seen, as it stands before the transactions that come with this request.
  std::vector<OEDataObj> news;
  // A bank with lite synchronisation reports no history, so a client that starts afresh misses none.
  const bool starts_afresh = token == 0 && !m_bank.profile.HasFullSync();
  if (request.FlagOf(kRefresh) || request.FlagOf(kVarnRefresh)) {
    news = PresentState(key);
    m_refreshed.insert(key);
  } else if ((m_loses_every_sync && !m_refreshed.contains(key)) ||
             (token < history.forgotten && !starts_afresh) || token > history.transactions.size()) {
    // With full synchronisation, 5 transactions and 4 of them forgotten, tokens 0 to 3 are lost, 4
    // and 5 go on, and 6 is lost for lying beyond the history.
    response.Set(kLostSync, "Y");
  } else if (m_bank.profile.HasFullSync() && !request.FlagOf(kTokenOnly)) {
    // Tokens past the end were caught above, so the range is valid: token 3 of 5 sends the last
    // two. A pending replay sends all 5 and is used up here, not by a refresh or a token-only
    // request.
    const size_t first = std::exchange(history.replay, false) ? 0 : token;
    news.assign(history.transactions.begin() + static_cast<ptrdiff_t>(first), history.transactions.end());
  }

  // An embedded transaction whose answer is already among the news must not be answered a second
  // time.
  std::set<OEString> reported;
  for (const OEDataObj& transaction : news) {
    reported.insert(transaction.TextOf(kTrnUid));
    response.AppendChild(transaction.Clone());
  }
  for (const auto& child : request.Children()) {
    if (!child->ValidateTag(kTrnUid)) {
      // A child without a TRNUID is no transaction, such as the account, and goes back as it came.
      response.AppendChild(child->Clone());
    } else if (!reported.contains(child->TextOf(kTrnUid)) && !Answer(*child, response)) {
      return false;
    }
  }
  // Counted after the embedded transactions, so the new token covers them: a history of 5 and one
  // new change in it give 6.
  response.Set(kToken, std::to_string(history.transactions.size()));
  return true;
}

std::vector<OEDataObj> Customer::PresentState(const HistoryKey& key) {
  std::vector<OEDataObj> state;
  if (key.first == kPayeeSyncRq) {
    for (const OEDataObj& payee : m_bill_pay.Payees()) {
      state.push_back(Wrap(kPayeeTrnRs, kUnasked, OfxCode::kSuccess, payee));
    }
  } else if (key == HistoryKey{kPmtSyncRq, m_ledger.CheckingNumber()}) {
    for (const OEDataObj& payment : m_bill_pay.Payments()) {
      state.push_back(Wrap(kPmtTrnRs, kUnasked, OfxCode::kSuccess, payment));
    }
  } else {
    // Transfers and mail never change, so their history is their state.
    state = m_histories[key].transactions;
    // Changes the copies; the history keeps the TRNUIDs that its client knows.
    for (OEDataObj& transaction : state) transaction.Set(kTrnUid, kUnasked);
  }
  return state;
}

OfxCode Customer::SendProfile(const OEDataObj& request, OEDataObj& response) {
  // The dates must be equal, not merely close or later. The code is not success, so Wrap leaves
  // the response out.
  if (request.DateOf(kDtProfUp) == m_bank.profile.updated) return OfxCode::kUpToDate;
  m_bank.profile.Write(response);
  return OfxCode::kSuccess;
}

OfxCode Customer::ChangePin(const OEDataObj& request, OEDataObj& response) {
  const OEString& pin = request.TextOf(kNewUserPass);
  if (pin.Length() < kShortestPin) return OfxCode::kPinNotChanged;
  // HasPin accepts the old PIN during recovery. After 1111 gives way to 2222 both hold there; a
  // further change to 3333 drops 1111.
  m_previous_pin = std::exchange(m_pin, pin.Str());
  response.Set(kUserId, request.TextOf(kUserId)).Set(kDtChanged, m_bank.today);
  return OfxCode::kSuccess;
}

OfxCode Customer::TakeMail(const OEDataObj& request, OEDataObj& response) {
  // Mail about a payment names its account in the payment's details.
  const OEDataObj* payment = request.ChildOf(kPmtInfo);
  const OEDataObj* mail = request.ChildOf(kMail);
  // The count belongs to the bank, so its customers' messages share one run of numbers.
  m_bank.journal.NoteMail(fmt::format("M{}", ++m_bank.mail_count),
                          AccountIn(payment != nullptr ? *payment : request),
                          mail != nullptr ? mail->TextOf(kFrom).View() : "",
                          mail != nullptr ? mail->TextOf(kSubject).View() : "");
  return Echo(request, response);
}

// Goes past Transact, there being no client's TRNUID to remember. The request must have a row in
// the operation table, as the kinds that Obey passes do. Pending refusals and alterations apply
// here too, and the client learns of the result by synchronising.
void Customer::DoUnasked(const OEDataObj& request) {
  OEDataObj wrapper;
  wrapper.AppendChild(request.Clone());
  CarryOut(*FindOperation(wrapper), request, kUnasked);
}

namespace {

// A backslash and an "n" in a mail's words stand for a line break, which an order's line cannot hold.
std::string WithLineBreaks(std::string text) {
  // Each replacement leaves a single character at `at`, so the search goes on right behind it.
  for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) {
    text.replace(at, 2, "\n");
  }
  return text;
}

}  // namespace

bool Customer::Obey(const Order& order, std::string_view user) {
  if (order.Is("post", 3)) {
    const std::optional<OEPrecisionInteger> amount = OEPrecisionInteger::Parse(order.Argument(1));
    const std::optional<int64_t> cents = amount ? amount->Cents() : std::nullopt;
    if (!cents) return order.Refuse(1, "an amount");
    return m_ledger.Post(order.Argument(0), m_bank.today, *cents, order.Argument(2));
  }
  if (order.Is("payee", 2)) {
    OEDataObj request(kPayeeRq);
    OEDataObj& payee =
        request.Set(kPayAcct, order.Argument(1)).AddChild(kPayee).Set(kName, order.Argument(0));
    // The order gives a name and an account number; fixed values fill the other fields that a
    // PAYEE must have.
    payee.Set(kAddr1, "2 Depot Road")
        .Set(kCity, "Salem")
        .Set(kState, "OR")
        .Set(kPostalCode, "97301")
        .Set(kPhone, "5035550100");
    DoUnasked(request);
  } else if (order.Is("payment", 2, 1)) {
    const OEDataObj* const payee = m_bill_pay.FindPayee(order.Argument(0));
    if (payee == nullptr) return false;
    if (!OEPrecisionInteger::Parse(order.Argument(1))) return order.Refuse(1, "an amount");
    OEDataObj request(kPmtRq);
    OEDataObj& info =
        request.AddChild(kPmtInfo).Set(kTrnAmt, order.Argument(1)).Set(kDtDue, m_bank.today.PlusDays(7));
    info.Set(kPayeeLstId, payee->TextOf(kPayeeLstId)).Set(kPayAcct, payee->TextOf(kPayAcct));
    CopyChild(*payee, kPayee, info);
    const std::string from = order.Argument(2, m_ledger.CheckingNumber());
    // Tried before Enrol and DoUnasked, so an account that is turned down ends the order with
    // nothing enrolled or paid.
    if (!m_ledger.AddAccount(info, from)) return false;
    m_bill_pay.Enrol(from);
    DoUnasked(request);
  } else if (order.Is("mail", 2, 1) || order.Is("notice", 2)) {
    // A notice is general mail, about none of the customer's accounts.
    const bool is_notice = order.Is("notice", 2);
    // The tag and the account decide the history: a notice is filed under no account, mail under
    // the one that AddAccount puts into the request.
    OEDataObj request(is_notice ? kMailRq : kBankMailRq);
    if (!is_notice && !m_ledger.AddAccount(request, order.Argument(2, m_ledger.CheckingNumber())))
      return false;
    OEDataObj& mail = request.AddChild(kMail)
                          .Set(kUserId, user)
                          .Set(kDtCreated, m_bank.today)
                          .Set(kFrom, "Customer service");
    mail.Set(kTo, user)
        .Set(kSubject, WithLineBreaks(order.Argument(0)))
        .Set(kMsgBody, WithLineBreaks(order.Argument(1)))
        .Set(kIncImages, "N")
        .Set(kUseHtml, "N");
    DoUnasked(request);
  } else if (order.Is("process", 1)) {
    // The same key that CarryOut uses for payments, so processing and the client's own changes
    // form one sequence.
    History& history = m_histories[{kPmtSyncRq, m_ledger.CheckingNumber()}];
    for (const OEDataObj& change : m_bill_pay.Process(order.Argument(0))) {
      history.transactions.push_back(Wrap(kPmtTrnRs, kUnasked, OfxCode::kSuccess, change));
    }
  } else if (order.Is("forget-payees")) {
    // The histories are left alone, so a synchronisation by token can still report payees that
    // were added before.
    m_bill_pay.ForgetPayees();
  } else if (order.Is("lose-every-sync")) {
    m_loses_every_sync = true;
    // Histories refreshed since an earlier order of this kind count as lost again.
    m_refreshed.clear();
  } else if (order.Is("lose-sync")) {
    // A token equal to the present count is not below it, so a client that has seen everything
    // goes on undisturbed.
    for (auto& [key, history] : m_histories) history.forgotten = history.transactions.size();
  } else if (order.Is("replay")) {
    for (auto& [key, history] : m_histories) history.replay = true;
  } else if (order.Is("open", 1)) {
    const std::optional<int32_t> count = order.Number(0, 0);
    if (!count) return false;
    m_ledger.Open(*count);
  } else {
    return false;
  }
  return true;
}

}  // namespace zentor::testbank
