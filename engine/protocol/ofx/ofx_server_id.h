// A payment that was made over RPX is known to the OFX side of its bank by its RPX transaction number and
// its check number, joined into one server id.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zentor {

class BpPayment;

struct RpxServerID {
  int32_t trans_uid = 0;
  int32_t check_number = 0;
};

// Five characters each, so (7, 42) is "    700042".
std::string ServerIDFromRpxTransUID(int32_t trans_uid, int32_t check_number);

// The joined id while the payment has an RPX transaction number, else its own server id.
std::string GetOfxServerIDForPayment(const BpPayment& payment);

// An id of 6 to 10 characters ends in a check number. Any other is a transaction number alone.
RpxServerID ParseOfxServerID(std::string_view server_id);

}  // namespace zentor
