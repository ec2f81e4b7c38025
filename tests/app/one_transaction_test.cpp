// One transaction of an account is one entry whichever road brought it, in whatever form: a generator of
// roads and forms, whose truth is the set of the account's transactions that the bank holds.
//
// CI runs the seeds of kSeeds; ZENTOR_ROAD_CASES=N runs N cases of fresh seeds as well.
#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/host/accounts/host_accounts.h"
#include "app/host/convert/zel_conversion.h"
#include "app/host/import/import_run.h"
#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/protocol/ofx/oe_recv_buff.h"
#include "engine/protocol/rpx/rpx_recv_buff.h"
#include "engine/queue/items/online_q_item_acct_stmt.h"
#include "engine/queue/online_summary.h"
#include "engine/queue/recv_q.h"
#include "engine/queue/send_q.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/values/oe_buffer.h"
#include "tests/support/branded_bank.h"
#include "tests/support/scratch_host.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/zel_file.h"

namespace zentor {
namespace {

constexpr uint16_t kSession = 1;
constexpr int kYear = 2025;
constexpr int kMonth = 3;
// The day of every statement's ledger balance, which a new provider's statement is compared from.
constexpr int kBalanceDay = 10;

// An account of the bank, and the roads that reach it.
enum class Kind { kOfxChecking, kHubChecking, kHubCard };

enum class Road { kSgmlFile, kXmlFile, kQfxFile, kOfxDownload, kNewProvider, kHub, kConversion };

std::string RoadName(Road road) {
  switch (road) {
    case Road::kSgmlFile: return "OFX 1 file";
    case Road::kXmlFile: return "OFX 2 file";
    case Road::kQfxFile: return "QFX file";
    case Road::kOfxDownload: return "OFX download";
    case Road::kNewProvider: return "download from a new provider";
    case Road::kHub: return "hub download";
    case Road::kConversion: return "conversion";
  }
  return "?";
}

bool IsFile(Road road) {
  return road == Road::kSgmlFile || road == Road::kXmlFile || road == Road::kQfxFile;
}

// A transaction as the bank holds it, signed as its user sees it in an OFX statement: what leaves the
// account, or is charged to the card, is negative.
struct Truth {
  int day = 1;  // Of March 2025.
  int64_t cents = -100;
  int check = 0;       // 0 for none.
  int file_shift = 0;  // The bank's web site dates it so many days from its server.
  std::string name;
  std::string fitid;
  std::string new_fitid;  // The new provider's, which may be one that the old one gave another.
  uint16_t sequence = 1;  // The hub's number for it.
};

// How one delivery writes one transaction.
struct Form {
  int date_form = 0;   // Day only, with a time, with seconds and a zone that keeps the day, ...
  int check_form = 0;  // For none: left out, 0 or 000; for one: as it is or zero-padded.
  bool empty_fitid = false;
};

struct Delivery {
  Road road = Road::kSgmlFile;
  bool new_fitids = false;    // The bank's server has moved.
  std::vector<size_t> items;  // Into the truths.
  std::vector<Form> forms;
};

std::string Day(int day) {
  return fmt::format("{:04}{:02}{:02}", kYear, kMonth, day);
}

std::string OfxDate(int day, int form) {
  switch (form % 5) {
    case 0: return Day(day);
    case 1: return Day(day) + "120000";
    case 2: return Day(day) + "235959.999[-5:EST]";
    case 3: return Day(day) + "000001[+9:JST]";
    default: return Day(day) + "083000.000";
  }
}

std::string OfxCheck(int check, int form) {
  if (check == 0) {
    const char* none[] = {"", "0", "000"};
    return none[form % 3];
  }
  return form % 2 == 0 ? std::to_string(check) : fmt::format("{:06}", check);
}

std::string Amount(int64_t cents) {
  return fmt::format("{}{}.{:02}", cents < 0 ? "-" : "", std::llabs(cents) / 100, std::llabs(cents) % 100);
}

class Bank {
 public:
  // The account is the file's where a conversion comes first.
  Bank(Kind kind, const std::vector<Truth>& truths, const Delivery* conversion) : m_kind(kind) {
    if (conversion != nullptr) {
      Convert(truths, *conversion);
      return;
    }
    m_bid =
        kind == Kind::kOfxChecking
            ? BrandedBank{}.Store()
            : BrandedBank{.bid = BID{20002}, .name = "Quay Bank", .protocol = OEVarnRPXFlag::kRpx}.Store();
    const bool card = kind == Kind::kHubCard;
    const Result<AddedAccount> added =
        HostAccounts::Add({.bid = m_bid,
                           .type = card ? EBAccountType::kCreditCard : EBAccountType::kChecking,
                           .routing_number = Routing(),
                           .account_number = Number(),
                           .user_id = "alice"});
    RC_ASSERT(added);
    m_account = added->account;
  }

  AcctRef Account() const { return m_account; }
  Kind GetKind() const { return m_kind; }

  // The account's entries: day and amount, as `transaction list` shows them.
  std::multiset<std::pair<std::string, std::string>> Listed() const {
    std::multiset<std::pair<std::string, std::string>> listed;
    for (const ListedTransaction& entry : HostAccounts::Transactions(m_account)) {
      listed.emplace(
          fmt::format("{:04}{:02}{:02}", entry.posted.Year(), entry.posted.Month(), entry.posted.Day()),
          entry.amount.ToString());
    }
    return listed;
  }

  // What the delivery said it added, and how many it said it had before.
  struct Told {
    int added = 0;
    std::optional<int> duplicates;
  };

  Told Deliver(const std::vector<Truth>& truths, const Delivery& delivery) {
    if (IsFile(delivery.road)) return Import(Ofx(truths, delivery));
    if (delivery.road == Road::kHub) return Download([&] { return Hub(truths, delivery); });
    if (delivery.road == Road::kNewProvider) {
      ZEBBank store;
      RC_ASSERT(store.SetStatementSPChanged(m_account, true));
    }
    return Download([&] { return Ofx(truths, delivery); });
  }

 private:
  std::string Routing() const { return "011000015"; }
  std::string Number() const {
    switch (m_kind) {
      case Kind::kOfxChecking: return "10012345";
      case Kind::kHubChecking: return "70010001";
      case Kind::kHubCard: return "70010003";
    }
    return "";
  }

  std::string Ofx(const std::vector<Truth>& truths, const Delivery& delivery) const {
    const bool xml = delivery.road == Road::kXmlFile;
    const auto element = [&](std::string_view tag, std::string_view text) {
      return xml ? fmt::format("<{0}>{1}</{0}>", tag, text) : fmt::format("<{}>{}\n", tag, text);
    };
    std::string transactions;
    for (size_t i = 0; i < delivery.items.size(); ++i) {
      const Truth& truth = truths[delivery.items[i]];
      const Form& form = delivery.forms[i];
      const std::string check = OfxCheck(truth.check, form.check_form);
      std::string fitid = delivery.new_fitids ? truth.new_fitid : truth.fitid;
      if (form.empty_fitid) fitid.clear();
      const int day = IsFile(delivery.road) ? truth.day + truth.file_shift : truth.day;
      transactions +=
          "<STMTTRN>" + element("TRNTYPE", truth.cents < 0 ? "DEBIT" : "CREDIT") +
          element("DTPOSTED", OfxDate(day, form.date_form)) + element("TRNAMT", Amount(truth.cents)) +
          (fitid.empty() && xml ? "<FITID></FITID>" : element("FITID", fitid)) +
          (check.empty() ? "" : element("CHECKNUM", check)) + element("NAME", truth.name) + "</STMTTRN>";
    }
    const bool card = m_kind == Kind::kHubCard;
    const std::string account = card ? "<CCACCTFROM>" + element("ACCTID", Number()) + "</CCACCTFROM>"
                                     : "<BANKACCTFROM>" + element("BANKID", Routing()) +
                                           element("ACCTID", Number()) + element("ACCTTYPE", "CHECKING") +
                                           "</BANKACCTFROM>";
    const std::string statement = element("CURDEF", "USD") + account + "<BANKTRANLIST>" +
                                  element("DTSTART", Day(1)) + element("DTEND", Day(28)) + transactions +
                                  "</BANKTRANLIST><LEDGERBAL>" + element("BALAMT", "100.00") +
                                  element("DTASOF", Day(kBalanceDay)) + "</LEDGERBAL>";
    const std::string uid = m_uid.empty() ? "1" : m_uid;
    const std::string response =
        card ? "<CREDITCARDMSGSRSV1><CCSTMTTRNRS>" + element("TRNUID", uid) + "<STATUS>" +
                   element("CODE", "0") + element("SEVERITY", "INFO") + "</STATUS><CCSTMTRS>" + statement +
                   "</CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1>"
             : "<BANKMSGSRSV1><STMTTRNRS>" + element("TRNUID", uid) + "<STATUS>" + element("CODE", "0") +
                   element("SEVERITY", "INFO") + "</STATUS><STMTRS>" + statement +
                   "</STMTRS></STMTTRNRS></BANKMSGSRSV1>";
    // A download's sign-on is another item's answer.
    const std::string signon =
        !IsFile(delivery.road)
            ? ""
            : "<SIGNONMSGSRSV1><SONRS><STATUS>" + element("CODE", "0") + element("SEVERITY", "INFO") +
                  "</STATUS>" + element("DTSERVER", Day(28)) + element("LANGUAGE", "ENG") + "<FI>" +
                  element("ORG", "HARBOR") + element("FID", "4321") + "</FI>" +
                  (delivery.road == Road::kQfxFile ? element("INTU.BID", "4321") : "") +
                  "</SONRS></SIGNONMSGSRSV1>";
    if (xml) {
      return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"211\" "
             "SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\n<OFX>" +
             signon + response + "</OFX>\n";
    }
    return "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n"
           "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX>" +
           signon + response + "</OFX>\n";
  }

  std::string Hub(const std::vector<Truth>& truths, const Delivery& delivery) const {
    const bool card = m_kind == Kind::kHubCard;
    const std::string type = card ? "03" : "01";
    std::string records = fmt::format("SH{}{}{:<22}A\r\n", type, Routing(), Number());
    for (const size_t index : delivery.items) {
      const Truth& truth = truths[index];
      // The hub sends a direction and an amount without its sign.
      const char direction = truth.cents < 0 ? 'D' : 'C';
      const std::string day = fmt::format("{:02}{:02}{:02}", kYear % 100, kMonth, truth.day);
      records += fmt::format("SD{:05}{}{}{}{}{:08}{:08}{:<32}{:<65}{:<6}\r\n", truth.sequence,
                             truth.check != 0 ? '5' : '0', day, day, direction, truth.check,
                             std::llabs(truth.cents), truth.name, "", "5411");
    }
    records += fmt::format("ST{:<22}+000010000+000010000{:02}{:02}{:02}{}\r\n", Number(), kYear % 100, kMonth,
                           kBalanceDay, type);
    return records;
  }

  // A ZEL file of the user's register writes its dates, amounts and check numbers in the forms of its
  // version.
  void Convert(const std::vector<Truth>& truths, const Delivery& conversion) {
    const std::string path = m_files.PathOf("register.ZEL");
    {
      ZelFile file(path, "1.16");
      file.AddBrand();
      file.AddAccount();
      for (size_t i = 0; i < conversion.items.size(); ++i) {
        const Truth& truth = truths[conversion.items[i]];
        const Form& form = conversion.forms[i];
        TagBuff body;
        const ONLINE_DATE_TYPE day = PackDate(kYear, kMonth, truth.day);
        switch (form.date_form % 4) {
          case 0: body.Write(3, day); break;
          case 1: body.Write(32, day); break;
          case 2: body.Write(102, OEDateTime(kYear, kMonth, truth.day)); break;
          default: body.Write(103, OEDateTime(kYear, kMonth, truth.day)); break;
        }
        if (form.check_form % 2 == 0) {
          body.Write(19, int32_t{truth.check});
        } else {
          body.Write(110, std::to_string(truth.check));
        }
        body.Write(105, OEPrecisionInteger(std::llabs(truth.cents), 2));
        body.Write(121, static_cast<int16_t>(truth.cents < 0 ? 1 : 0));
        body.Write(106, truth.fitid);
        body.Write(114, truth.name);
        file.AddTransaction(body);
      }
    }
    const Result<ConversionReport> report = ConvertZelFile(m_host.GetHost(), path);
    RC_ASSERT(report);
    const std::vector<AccountSummary> accounts = HostAccounts::List();
    RC_ASSERT(accounts.size() == 1U);
    m_account = accounts[0].item.acct_ref;
    m_bid = EBCache::AcctRefToBID(m_account);
  }

  Told Import(const std::string& text) {
    const Result<ImportReport> report = ImportFile(m_host.GetHost(), m_files.Write("statement.ofx", text));
    RC_ASSERT(report);
    RC_ASSERT(report->accounts.size() == 1U);
    RC_ASSERT(report->accounts[0].account == m_account);
    return {report->accounts[0].added, report->accounts[0].duplicates};
  }

  // The answer is written once the request's TRNUID is known.
  Told Download(const std::function<std::string()>& answer_text) {
    SendQ sent(m_bid);
    sent.SetSessionHandle(kSession);
    RecvQ received;
    received << sent;
    std::unique_ptr<OnlineQItem> item = TheAppClass().NewOnlineQItemAcctStmt(m_account);
    item->SetSessionHandle(kSession);
    m_uid = item->GetTransUID();
    received.Add(std::move(item));
    received.SetDataSrcForQ(SessionDataSrc::eDataSrcDirect);
    const std::string answer = answer_text();
    if (m_kind == Kind::kOfxChecking) {
      const OEBuffer text(answer);
      OERecvBuff reader(text);
      const EBStatus parsed = reader.Parse();
      const EBStatus status = parsed == EBStatus::kOk ? reader.ProcessResponses(received) : parsed;
      if (status != EBStatus::kOk)
        RC_FAIL(fmt::format("The answer was refused: status {}", ToNumber(status)));
    } else {
      RpxRecvBuff reader(AsBytes(answer));
      EBCache::SetBIDcontextForProcessingOFX(m_bid);
      const EBStatus status = received.ProcessResponse(reader);
      EBCache::SetBIDcontextForProcessingOFX(kNoBID);
      if (status != EBStatus::kOk)
        RC_FAIL(fmt::format("The answer was refused: status {}", ToNumber(status)));
    }
    m_uid.clear();
    OnlineSummary summary;
    received.BuildSummary(kSession, summary);
    for (const std::string& line : summary.Errors().GetLines()) RC_FAIL("The run failed: " + line);
    return {summary.GetNewTransactions(), std::nullopt};
  }

  Kind m_kind;
  ScratchHost m_host;
  TemporaryFolder m_files;
  BID m_bid{};
  AcctRef m_account = kNoAccount;
  std::string m_uid;
};

// What the user has been given so far, by the truths' indexes: each transaction that some road brought, and
// that the new provider's comparison does not take for the old provider's.
struct Model {
  Kind kind = Kind::kOfxChecking;
  std::vector<Truth> truths;
  std::vector<bool> delivered;
  std::vector<bool> downloaded;  // By a road of the bank's server, whose day is listed over a file's.
  bool has_balance = false;      // A statement's ledger balance is stored.
  bool moved = false;            // Downloads come from a new provider.

  std::multiset<std::pair<std::string, std::string>> Expected() const {
    std::multiset<std::pair<std::string, std::string>> expected;
    for (size_t i = 0; i < truths.size(); ++i) {
      if (!delivered[i]) continue;
      // The card's bank signs a charge as positive, and it is listed so.
      const int64_t listed = kind == Kind::kHubCard ? -truths[i].cents : truths[i].cents;
      expected.emplace(Day(downloaded[i] ? truths[i].day : truths[i].day + truths[i].file_shift),
                       Amount(listed));
    }
    return expected;
  }
};

std::vector<Road> RoadsTo(const Model& model) {
  // A new provider's FITIDs meet a file's only by the day.
  const bool redated =
      std::ranges::any_of(model.truths, [](const Truth& truth) { return truth.file_shift != 0; });
  if (model.kind == Kind::kOfxChecking && (model.moved || redated)) {
    return {Road::kSgmlFile, Road::kXmlFile, Road::kQfxFile, Road::kOfxDownload};
  }
  if (model.kind == Kind::kOfxChecking && model.moved) {
    return {Road::kSgmlFile, Road::kXmlFile, Road::kQfxFile, Road::kOfxDownload};
  }
  if (model.kind == Kind::kOfxChecking) {
    return {Road::kSgmlFile, Road::kXmlFile, Road::kQfxFile, Road::kOfxDownload, Road::kNewProvider};
  }
  return {Road::kSgmlFile, Road::kXmlFile, Road::kQfxFile, Road::kHub};
}

struct Deliver final : rc::state::Command<Model, Bank> {
  Delivery delivery;

  explicit Deliver(const Model& model) {
    delivery.road = *rc::gen::elementOf(RoadsTo(model));
    // The web site's files keep their FITIDs; the server's downloads are the new provider's.
    delivery.new_fitids =
        delivery.road == Road::kNewProvider || (model.moved && delivery.road == Road::kOfxDownload);
    const size_t count = model.truths.size();
    std::vector<size_t> items = *rc::gen::unique<std::vector<size_t>>(rc::gen::inRange<size_t>(0, count));
    if (items.empty()) items.push_back(*rc::gen::inRange<size_t>(0, count));
    delivery.items = items;
    for (size_t i = 0; i < items.size(); ++i) {
      Form form;
      form.date_form = *rc::gen::inRange(0, 5);
      form.check_form = *rc::gen::inRange(0, 3);
      // Without its FITID a transaction is met by its day, which a file that dates it otherwise cannot give.
      form.empty_fitid = delivery.road == Road::kOfxDownload && model.truths[items[i]].file_shift == 0 &&
                         *rc::gen::weightedElement<bool>({{9, false}, {1, true}});
      delivery.forms.push_back(form);
    }
  }

  // A new provider's statement is compared with what was stored from the day of the last balance on, and
  // what it has of the days before is the old provider's.
  bool IsTakenForTheOldProviders(const Model& model, size_t index) const {
    return delivery.road == Road::kNewProvider && model.has_balance && model.truths[index].day < kBalanceDay;
  }

  // A shrunk case keeps only deliveries that could come in its order.
  void checkPreconditions(const Model& model) const override {
    const std::vector<Road> roads = RoadsTo(model);
    RC_PRE(std::ranges::find(roads, delivery.road) != roads.end());
    RC_PRE(delivery.road != Road::kOfxDownload || delivery.new_fitids == model.moved);
  }

  void apply(Model& model) const override {
    for (const size_t index : delivery.items) {
      if (IsTakenForTheOldProviders(model, index)) continue;
      model.delivered[index] = true;
      if (!IsFile(delivery.road)) model.downloaded[index] = true;
    }
    model.has_balance = true;
    model.moved = model.moved || delivery.road == Road::kNewProvider;
  }

  void run(const Model& model, Bank& bank) const override {
    const size_t before = bank.Listed().size();
    const Bank::Told told = bank.Deliver(model.truths, delivery);
    Model after = model;
    apply(after);
    const auto listed = bank.Listed();
    RC_ASSERT(listed == after.Expected());
    // What it says it added is what it added.
    RC_ASSERT(static_cast<size_t>(told.added) == listed.size() - before);
    if (told.duplicates) RC_ASSERT(told.added + *told.duplicates == static_cast<int>(delivery.items.size()));
  }

  void show(std::ostream& os) const override {
    os << RoadName(delivery.road) << (delivery.new_fitids ? " with the new provider's FITIDs" : "") << ":";
    for (size_t i = 0; i < delivery.items.size(); ++i) {
      const Form& form = delivery.forms[i];
      os << " #" << delivery.items[i] << "(date " << form.date_form << ", check " << form.check_form
         << (form.empty_fitid ? ", no FITID" : "") << ")";
    }
  }
};

void CheckRoads() {
  Model model;
  model.kind = *rc::gen::element(Kind::kOfxChecking, Kind::kHubChecking, Kind::kHubCard);
  const int count = *rc::gen::inRange(1, 6);
  const char* names[] = {"Green Basket Market", "Payroll", "Quay Street Cafe", "City Power", "Cash machine"};
  std::vector<int> new_numbers(static_cast<size_t>(count) + 2);
  std::iota(new_numbers.begin(), new_numbers.end(), 0);
  for (size_t i = new_numbers.size() - 1; i > 0; --i) {
    std::swap(new_numbers[i], new_numbers[*rc::gen::inRange<size_t>(0, i + 1)]);
  }
  for (int i = 0; i < count; ++i) {
    Truth truth;
    truth.day = *rc::gen::inRange(4, 21);
    if (model.kind == Kind::kOfxChecking) truth.file_shift = *rc::gen::element(0, 0, 0, -1, 1, -3, 2);
    truth.cents = *rc::gen::element<int64_t>(-8412, -1234, -6000, 250000, -475, 1100, -1100);
    truth.check = *rc::gen::element(0, 0, 0, 101, 7);
    truth.name = names[i % 5];
    truth.fitid = fmt::format("T{}", 1000 + i);
    truth.new_fitid = fmt::format("T{}", 1000 + new_numbers[static_cast<size_t>(i)]);
    truth.sequence = static_cast<uint16_t>(i + 1);
    model.truths.push_back(truth);
  }
  model.delivered.assign(model.truths.size(), false);
  model.downloaded.assign(model.truths.size(), false);
  // The register of another program may come first, into a new data folder.
  std::optional<Delivery> conversion;
  if (model.kind == Kind::kOfxChecking && *rc::gen::arbitrary<bool>()) {
    conversion.emplace();
    conversion->road = Road::kConversion;
    for (size_t i = 0; i < model.truths.size(); ++i) {
      if (!*rc::gen::arbitrary<bool>()) continue;
      conversion->items.push_back(i);
      conversion->forms.push_back(
          {.date_form = *rc::gen::inRange(0, 4), .check_form = *rc::gen::inRange(0, 2)});
      model.delivered[i] = true;
      model.downloaded[i] = true;
    }
    RC_TAG("conversion");
  }
  Bank bank(model.kind, model.truths, conversion ? &*conversion : nullptr);
  for (size_t i = 0; i < model.truths.size(); ++i) {
    RC_TAG(model.truths[i].day, model.truths[i].cents, model.truths[i].check);
  }
  rc::state::check(model, bank,
                   [](const Model& state) { return rc::state::gen::execOneOfWithArgs<Deliver>()(state); });
}

// Runs the generator from one seed; nullopt when every case held, else what failed and its smallest case.
std::optional<std::string> RunFrom(uint64_t seed, int cases) {
  rc::detail::TestParams params;
  params.seed = seed;
  params.maxSuccess = cases;
  params.maxSize = 8;
  const rc::detail::TestResult result =
      rc::detail::checkTestable(&CheckRoads, rc::detail::TestMetadata{}, params);
  if (result.is<rc::detail::SuccessResult>()) return std::nullopt;
  std::ostringstream shown;
  rc::detail::printResultMessage(result, shown);
  return shown.str();
}

// Fixed, so that CI runs the same cases every time.
constexpr uint64_t kSeeds[] = {1, 2, 3, 5, 8, 13, 21, 34, 55, 89};

TEST(Roads, EveryTransactionIsListedOnceWithItsSignAndEachDeliveryCountsWhatItAdded) {
  for (const uint64_t seed : kSeeds) {
    const std::optional<std::string> failed = RunFrom(seed, 10);
    EXPECT_FALSE(failed) << "seed " << seed << "\n" << failed.value_or("");
  }
  if (const char* cases = std::getenv("ZENTOR_ROAD_CASES")) {
    const uint64_t seed = std::random_device{}();
    const std::optional<std::string> failed = RunFrom(seed, std::atoi(cases));
    EXPECT_FALSE(failed) << "seed " << seed << "\n" << failed.value_or("");
  }
}

}  // namespace
}  // namespace zentor
