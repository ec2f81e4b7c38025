/*
 * Takes the text of an OFX request through to the text of its answer, and lets orders change how
 * the bank behaves on the way. Answer checks the grammar, parses, signs the user on, and hands
 * each message to that customer, who writes into the matching response set. The finished text then
 * passes through Alter, and is kept under user and file id so that the same file sent again gets
 * the same answer. Obey sets the flags, texts and lists in the bank and its shared state that
 * later answers read.
 */
#include "testbank/ofx/ofx_bank.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include <fmt/format.h>

#include "platform/ofx/schema/oe_schema.h"
#include "platform/os/text.h"
#include "testbank/clock.h"
#include "testbank/ofx/grammar.h"

namespace zentor::testbank {
namespace {

using enum OETagID;

constexpr std::string_view kAnonymous = "anonymous00000000000000000000000";

// The sign-on set is not listed, because its response exists before the others are looked up. A
// request set that is missing here makes Answer refuse the whole file.
constexpr std::pair<OETagID, OETagID> kMessageSets[] = {
    {kProfMsgsRqV1, kProfMsgsRsV1},       {kSignUpMsgsRqV1, kSignUpMsgsRsV1},
    {kBankMsgsRqV1, kBankMsgsRsV1},       {kCreditCardMsgsRqV1, kCreditCardMsgsRsV1},
    {kBillPayMsgsRqV1, kBillPayMsgsRsV1}, {kEmailMsgsRqV1, kEmailMsgsRsV1},
};

// At noon, a shift of a few hours between time zones leaves the day as it is.
OEDateTime NoonToday() {
  const OEDateTime now = OEDateTime::FromTimeT(BankNow());
  return {now.Year(), now.Month(), now.Day(), 12};
}

// The message set in which the answers to `request_set` go; null for one that the bank does not offer.
OEDataObj* ResponseSet(const OEDataObj& request_set, OEDataObj& body) {
  if (request_set.GetType() == kSignOnMsgsRqV1) return body.ChildOf(kSignOnMsgsRsV1);
  for (const auto& [request_tag, response_tag] : kMessageSets) {
    if (request_set.GetType() == request_tag) return &body.AddChild(response_tag);
  }
  return nullptr;
}

// One set or message that is not offered replaces the whole answer, including the parts already
// built, and nothing is kept for a repeat.
Reply NotOffered(const OEDataObj& request) {
  return {.body = fmt::format("<{}> is not offered.\n", request.GetTagName()), .status = Reply::kBadRequest};
}

}  // namespace

OfxBank::OfxBank(std::string url, const std::string& user, const std::string& pin, Journal& journal,
                 std::function<std::optional<Ledger::Numbers>(int customer)> accounts_of)
    : m_state{.profile = {.url = url},
              .today = NoonToday(),
              .journal = {journal, std::move(url)},
              .accounts_of = std::move(accounts_of)},
      m_first_user(user) {
  // The order gives the numbers: the anonymous user becomes customer 0 and the first real user
  // customer 1.
  AddCustomer(std::string(kAnonymous), std::string(kAnonymous));
  AddCustomer(user, pin);
}

Reply OfxBank::Answer(std::string_view request) {
  // As a server that holds to the grammar does, it says so in HTTP: there is no request to answer in OFX.
  if (std::optional<std::string> fault = FindGrammarFault(request)) {
    return {.body = std::move(*fault), .status = Reply::kBadRequest};
  }
  // Works once: the trigger is cleared before the answer, so the same request sent again is
  // handled as usual. This comes before the sign-on, so the user and the PIN do not matter.
  if (!m_echo_trigger.empty() && request.find(m_echo_trigger) != std::string_view::npos) {
    m_echo_trigger.clear();
    return Echo(request);
  }
  OEFileRq request_file;
  std::string complaint;
  const OEDataObj* const request_body = ReadRequest(request, request_file, complaint);
  if (request_body == nullptr) return {.body = complaint, .status = Reply::kBadRequest};

  // ReadRequest gives a body only when its first set holds a SONRQ, so both steps find one.
  const OEDataObj& sign_on = *request_body->GetChild(0)->ChildOf(kSonRq);
  const OEString& file_id = request_file.GetHeader(OEHeader::kNewFileUid);
  // The user is part of the key, so two users who choose the same file id do not get each other's
  // answers.
  const std::string answer_key = fmt::format("{} {}", sign_on.TextOf(kUserId).View(), file_id.View());
  const auto earlier = m_answers.find(answer_key);
  // The PIN is checked before a kept answer is given out. SignOn is told that the file is a
  // repeat, and passes that on to the customer's PIN check.
  Customer* const customer = SignOn(sign_on, earlier != m_answers.end());
  if (customer != nullptr && earlier != m_answers.end()) return earlier->second;

  OEFileRs file;
  file.SetHeader(OEHeader::kNewFileUid, file_id);
  OEDataObj& body = file.AddChild(kOfxRs);
  OEDataObj& sign_on_set =
      AddSignOn(body, customer != nullptr ? OfxCode::kSuccess : OfxCode::kSignOnInvalid, m_state.today);
  // A refusal holds the sign-on set alone and is not kept, so the same file id with the right PIN
  // is handled afresh.
  if (customer == nullptr) {
    Reply refusal = WriteAnswer(file);
    Alter(refusal.body);
    return refusal;
  }
  sign_on_set.ChildOf(kSonRs)->Set(kDtProfUp, m_state.profile.updated);
  // The cookie goes out once: the exchange empties it. One meant for a certain user waits until
  // that user signs on.
  if (!m_session_cookie.empty() &&
      (m_session_cookie_user.empty() || sign_on.TextOf(kUserId).View() == m_session_cookie_user)) {
    sign_on_set.ChildOf(kSonRs)->Set(kSessCookie, std::exchange(m_session_cookie, {}));
  }

  for (const auto& request_set : request_body->Children()) {
    OEDataObj* const response_set = ResponseSet(*request_set, body);
    if (response_set == nullptr) return NotOffered(*request_set);
    for (const auto& message : request_set->Children()) {
      // The SONRQ is itself a child of the first set and has been answered already. Other messages
      // in that set go to the customer like the rest.
      if (message.get() != &sign_on && !customer->Answer(*message, *response_set)) {
        return NotOffered(*message);
      }
    }
  }

  Reply reply = WriteAnswer(file);
  Alter(reply.body);
  // NONE is how OFX says that a file has no id. Kept after Alter, so a repeat gets the altered
  // text too, without a second use of the rewrites.
  if (m_state.profile.HasFileRecovery() && !file_id.IsEmpty() && file_id != "NONE") {
    m_answers.emplace(answer_key, reply);
  }
  return reply;
}

bool OfxBank::Obey(const Order& order) {
  if (order.Is("profile", 2)) return m_state.profile.Change(order);
  if (order.Is("post", 3)) {
    // Stops at the first customer who accepts the post, so at most one account gets the entry.
    return std::any_of(m_customers.begin(), m_customers.end(),
                       [&order](auto& entry) { return entry.second.Obey(order, entry.first); });
  }
  if (order.Is("as", 2, Order::kAnyMore)) {
    const auto customer = m_customers.find(order.Argument(0));
    return customer != m_customers.end() && customer->second.Obey(order.After(2), customer->first);
  }
  if (order.Is("user", 2)) {
    AddCustomer(order.Argument(0), order.Argument(1));
  } else if (order.Is("refuse", 2, 1)) {
    const std::optional<int32_t> code = order.Number(1, 0);
    if (!code) return false;
    // OfxCode has int32_t beneath it, so a code that the enum does not list can be sent as well.
    m_state.refusals.push_back({order.Argument(0), static_cast<OfxCode>(*code), order.Argument(2)});
  } else if (order.Is("alter", 3)) {
    const OEElement* element = OETagDictionary::TheOETagDictionary().Find(order.Argument(1));
    if (element == nullptr || element->IsAggregate()) return false;
    m_state.alterations.push_back({order.Argument(0), element->tag, order.Argument(2)});
  } else if (order.Is("keep-refusals")) {
    m_state.keeps_refusals = true;
  } else if (order.Is("list-payment-payees")) {
    m_state.lists_payment_payees = true;
  } else if (order.Is("omit", 1)) {
    m_state.unanswered = order.Argument(0);
  } else if (order.Is("misnumber", 1, 2)) {
    m_state.misnumbered = order.Argument(0);
    const OEElement* element = OETagDictionary::TheOETagDictionary().Find(order.Argument(1));
    // Unlike with "alter", an unknown or aggregate element does not fail the order; it is stored
    // as kNone.
    m_state.misnumbered_element = element != nullptr && !element->IsAggregate() ? element->tag : kNone;
    m_state.misnumbered_value = order.Argument(2);
  } else if (order.Is("repeat", 1)) {
    m_state.repeated = order.Argument(0);
  } else if (order.Is("calm")) {
    // Ends the refusals and one-off faults only. The lower-case ids, the extra set, a waiting
    // cookie, the two list and refusal flags, the profile and the date stay as they are.
    m_state.refusals.clear();
    m_state.alterations.clear();
    m_state.unanswered.clear();
    m_state.misnumbered.clear();
    m_state.repeated.clear();
    m_rewrites.clear();
    m_echo_trigger.clear();
  } else if (order.Is("lower-trnuids")) {
    m_lower_transaction_ids = true;
  } else if (order.Is("extra-set", 1)) {
    m_extra_set = order.Argument(0);
  } else if (order.Is("rewrite", 2, 1)) {
    m_rewrites.push_back({order.Argument(0), order.Argument(1), order.Argument(2)});
  } else if (order.Is("echo", 1)) {
    m_echo_trigger = order.Argument(0);
  } else if (order.Is("session-cookie", 1, 1)) {
    m_session_cookie = order.Argument(0);
    m_session_cookie_user = order.Argument(1);
  } else if (order.Is("advance", 1)) {
    // Its calendar, as a real bank's, only goes on.
    const std::optional<int32_t> days = order.Number(0, 0);
    if (!days) return false;
    m_state.today = m_state.today.PlusDays(*days);
  } else {
    // Any other order is for the first user, who is found because the constructor adds that user
    // and customers are not removed.
    return m_customers.at(m_first_user).Obey(order, m_first_user);
  }
  return true;
}

// What some banks do to an answer that a library would not.
void OfxBank::Alter(std::string& answer) {
  constexpr std::string_view kIdStart = "<TRNUID>";
  // Lowers each id up to the next tag or line end: <TRNUID>AB-12 becomes <TRNUID>ab-12. End tags
  // do not match because of their slash.
  for (size_t at = answer.find(kIdStart); m_lower_transaction_ids && at != std::string::npos;
       at = answer.find(kIdStart, at + 1)) {
    for (size_t i = at + kIdStart.size(); i < answer.size() && answer[i] != '<' && answer[i] != '\r'; ++i) {
      answer[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(answer[i])));
    }
  }
  constexpr std::string_view kSignOnEnd = "</SIGNONMSGSRSV1>";
  if (const size_t end = answer.find(kSignOnEnd); !m_extra_set.empty() && end != std::string::npos) {
    answer.insert(end + kSignOnEnd.size(), m_extra_set);
  }
  // Last, so that a rewrite can also match the lowered ids and the extra set.
  Rewrite(answer);
}

// As a bank whose software writes what no library would, in its text rather than in its objects.
void OfxBank::Rewrite(std::string& answer) {
  // Each rewriting changes the first place it matches and is then dropped; one that does not match
  // waits for a later answer. They run in the order given, each on the text that the one before
  // left.
  for (auto rewrite = m_rewrites.begin(); rewrite != m_rewrites.end();) {
    const size_t at = answer.find(rewrite->old_text);
    if (at == std::string::npos || answer.find(rewrite->only_in) == std::string::npos) {
      ++rewrite;
      continue;
    }
    answer.replace(at, rewrite->old_text.size(), rewrite->new_text);
    rewrite = m_rewrites.erase(rewrite);
  }
}

// As a server that quotes, whole, a request that it will not take.
Reply OfxBank::Echo(std::string_view request) const {
  OEFileRs file;
  OEDataObj& sign_on = file.AddChild(kOfxRs).AddChild(kSignOnMsgsRsV1).AddChild(kSonRs);
  AddStatus(sign_on.Set(kDtServer, m_state.today).Set(kLanguage, "ENG"), OfxCode::kGeneralError, request);
  return WriteAnswer(file);
}

void OfxBank::AddCustomer(const std::string& user, const std::string& pin) {
  // The number is the count of customers so far. Adding a known user changes neither the count nor
  // that customer's PIN.
  m_customers.try_emplace(user, static_cast<int>(m_customers.size()), pin, m_state);
}

Customer* OfxBank::SignOn(const OEDataObj& request, bool is_recovery) {
  const auto found = m_customers.find(request.TextOf(kUserId).View());
  if (found == m_customers.end() || !found->second.HasPin(request.TextOf(kUserPass), is_recovery)) {
    return nullptr;
  }
  // The anonymous user needs no CLIENTUID: the profile is what tells a client that one is
  // required.
  const bool lacks_client_uid = m_state.profile.client_uid == "Y" && !request.ValidateTag(kClientUid);
  return lacks_client_uid && found->first != kAnonymous ? nullptr : &found->second;
}

}  // namespace zentor::testbank
