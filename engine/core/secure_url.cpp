#include "engine/core/secure_url.h"

#include <string>

#include "engine/host/app_test.h"
#include "engine/host/conn_log.h"
#include "engine/host/globals.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr std::string_view kScheme = "https://";
constexpr size_t kMaxLogLineLength = 99;

// The part between the scheme and the path, where a user name and password would sit before an "@".
std::string_view Authority(std::string_view url) {
  const size_t start = url.find("://");
  if (start == std::string_view::npos) return {};
  const std::string_view rest = url.substr(start + 3);
  return rest.substr(0, rest.find_first_of("/?#"));
}

}  // namespace

EBStatus CheckSecureURL(std::string_view url) {
  if (url.empty()) {
    ConnLog(LogLevel::kNotice, "No address to send to");
    return EBStatus::kMissingUrl;
  }
  if (Authority(url).find('@') != std::string_view::npos) {
    ConnLog(LogLevel::kNotice, "Refused an address that holds a user name or password");
    return EBStatus::kInsecureUrl;
  }
  if (!StartsWithIgnoreCase(url, kScheme) && !TheAppTest().SkipSecureURL()) {
    ConnLog(LogLevel::kNotice, "{}",
            Cut("Sending to an unsecure server: " + ToLower(url), kMaxLogLineLength));
    return EBStatus::kInsecureUrl;
  }
  return EBStatus::kOk;
}

}  // namespace zentor
