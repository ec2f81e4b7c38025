#include "engine/core/log_mask.h"

#include <algorithm>
#include <vector>

#include "platform/ofx/values/oe_string.h"

namespace zentor {
namespace {

std::vector<std::string>& Secrets() {
  static std::vector<std::string> secrets;
  return secrets;
}

}  // namespace

void LogMask::AddSecret(std::string_view secret) {
  std::vector<std::string>& secrets = Secrets();
  if (secret.empty() || std::find(secrets.begin(), secrets.end(), secret) != secrets.end()) return;
  secrets.emplace_back(secret);
  // The longest first, so that a PIN that holds another is masked whole.
  std::sort(secrets.begin(), secrets.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
}

void LogMask::ForgetSecrets() {
  for (std::string& secret : Secrets()) WipeText(secret);
  Secrets().clear();
}

std::string LogMask::Apply(std::string_view text) {
  std::string masked(text);
  for (const std::string& secret : Secrets()) {
    size_t at = masked.find(secret);
    if (at == std::string::npos) continue;
    std::string rest = std::move(masked);
    masked.clear();
    size_t copied = 0;
    for (; at != std::string::npos; at = rest.find(secret, copied)) {
      masked.append(rest, copied, at - copied).append(kMask);
      copied = at + secret.size();
    }
    masked.append(rest, copied);
    WipeText(rest);
  }
  return masked;
}

}  // namespace zentor
