#include "engine/protocol/ofx/ofx_server_id.h"

#include <fmt/printf.h>

#include "engine/queue/instructions/bp_payment.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr size_t kPartWidth = 5;

}  // namespace

std::string ServerIDFromRpxTransUID(int32_t trans_uid, int32_t check_number) {
  return fmt::sprintf("%5ld", trans_uid) + fmt::sprintf("%05ld", check_number);
}

std::string GetOfxServerIDForPayment(const BpPayment& payment) {
  if (payment.GetRPXTransUID() == 0) return payment.GetServerID().Str();
  return ServerIDFromRpxTransUID(static_cast<int32_t>(payment.GetRPXTransUID()), payment.GetCheckNumber());
}

RpxServerID ParseOfxServerID(std::string_view server_id) {
  if (server_id.size() <= kPartWidth || server_id.size() > 2 * kPartWidth) {
    return {LeadingNumber(server_id), 0};
  }
  const size_t split = server_id.size() - kPartWidth;
  return {LeadingNumber(server_id.substr(0, split)), LeadingNumber(server_id.substr(split))};
}

}  // namespace zentor
