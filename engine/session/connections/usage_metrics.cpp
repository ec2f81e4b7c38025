#include "engine/session/connections/usage_metrics.h"

#include <array>
#include <optional>
#include <string_view>
#include <tuple>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "engine/core/dates.h"
#include "engine/host/host_library.h"
#include "engine/queue/items/online_q_item_pmt.h"
#include "engine/queue/online_q.h"
#include "platform/os/ini_file.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr size_t kMaxSettingLength = 2048;
constexpr std::string_view kFirstTimeKey = "FirstTimeOLSetup";

// In the order in which they are reported.
enum class Counter {
  kStatements,
  kNewPayments,
  kBankEmail,
  kPaymentEmail,
  kInquiries,
  kCancellations,
  kModifications,
  kTransfers,
  kCount,
};

Counter PaymentCounter(const OnlineQItemPmt& payment) {
  if (payment.IsCancelPayment()) return Counter::kCancellations;
  return payment.IsPaymentMod() ? Counter::kModifications : Counter::kNewPayments;
}

std::optional<Counter> CounterOf(const OnlineQItem& item) {
  switch (item.GetItemType()) {
    case OLQUEUE_ITEM_TYPE::kAccountStatement: return Counter::kStatements;
    case OLQUEUE_ITEM_TYPE::kPayment: return PaymentCounter(static_cast<const OnlineQItemPmt&>(item));
    case OLQUEUE_ITEM_TYPE::kBankEmail: return Counter::kBankEmail;
    case OLQUEUE_ITEM_TYPE::kPaymentEmail: return Counter::kPaymentEmail;
    case OLQUEUE_ITEM_TYPE::kPaymentInquiry: return Counter::kInquiries;
    case OLQUEUE_ITEM_TYPE::kTransfer:
    case OLQUEUE_ITEM_TYPE::kIntraTransfer:
    case OLQUEUE_ITEM_TYPE::kHostCounted: return Counter::kTransfers;
    default: return std::nullopt;
  }
}

std::string ReadSetting(const IniFile& file, std::string_view section, std::string_view key) {
  return std::string(Cut(file.GetString(section, key).value_or(""), kMaxSettingLength));
}

}  // namespace

std::string CountItemsForMetrics(const OnlineQ* queue) {
  std::array<unsigned, ToNumber(Counter::kCount)> counts{};
  if (queue != nullptr) {
    for (const auto& item : *queue) {
      const std::optional<Counter> counter = item->IsMarked() ? CounterOf(*item) : std::nullopt;
      if (counter) ++counts[static_cast<size_t>(*counter)];
    }
  }
  return fmt::format("{:03}", fmt::join(counts, ", "));
}

void PostSuccessMetrics(BID bank, const std::string& item_counts) {
  const std::string data_path = OlGetDataIniFileName();
  IniFile data = IniFile::Load(data_path);

  const std::string key = "EAID_" + std::to_string(ToNumber(bank));
  if (const std::string value = ReadSetting(data, "Main", key); !value.empty()) {
    OlPostMetricData(fmt::sprintf("%s=%s?OASUM=%s", key, value, item_counts));
  }

  const std::string signups = ReadSetting(IniFile::Load(OlGetMetricIniFileName()), "Online", "SignupTimes");
  if (!signups.empty()) OlPostMetricData(signups);

  if (data.GetInt("Online", kFirstTimeKey) == 1) {
    OlPostMetricData(fmt::sprintf("BID=%u?First_Success_Session=%s", ToNumber(bank), GetDateString()));
    data.SetString("Main", kFirstTimeKey, "2");
    std::ignore = data.Save(data_path);  // A metric must not fail a session.
  }
  OlPostMetricData(fmt::sprintf("Success_on_BID=%lu", ToNumber(bank)));
}

void PostFailureMetrics(BID bank) {
  OlPostMetricData(fmt::sprintf("Fail_on_BID=%lu", ToNumber(bank)));
}

}  // namespace zentor
