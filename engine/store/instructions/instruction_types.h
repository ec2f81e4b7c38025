// What the instruction stores and the instructions themselves both speak of.
#pragma once

#include <cstdint>

#include "engine/core/eb_types.h"
#include "platform/ofx/values/oe_string.h"

namespace zentor {

// The host's identifier of a payment or transfer, and the key of its record.
using RegisterID = uint32_t;
inline constexpr RegisterID kNoRegisterID = 0xFFFFFFFF;

// What one event of an instruction's history stands for.
enum class INSTRUCTION_EVENT_TYPE : int16_t {
  kNone = -1,  // Given to Modify, it rolls back to the last acknowledged event.
  kUserAdd = 1,
  kUserAddReceived = 2,
  kUserInquiry = 3,
  kInquiryReceived = 4,
  kUserChange = 5,
  kChangeReceived = 6,
  kUserDelete = 7,
  kDeleteReceived = 8,
  kRepeatingAddReceived = 9,
  kRepeatingChange = 10,
  kRepeatingDelete = 11,
  kSPChangeDelete = 12,
};

// The bits that sum up where a stored instruction stands. They are worked out anew for each event.
using LocalState = uint16_t;
namespace local_state {
inline constexpr LocalState kAddAcknowledged = 0x001;
inline constexpr LocalState kDeletePending = 0x004;
inline constexpr LocalState kDeleteAcknowledged = 0x008;
inline constexpr LocalState kChangePending = 0x010;
inline constexpr LocalState kInquiryPending = 0x020;
inline constexpr LocalState kAwaitingAnswer = 0x040;  // Sent, and not yet answered.
inline constexpr LocalState kModelChangePending = 0x080;
inline constexpr LocalState kSPChangePending = 0x100;
inline constexpr LocalState kObsolete = 0x200;
// Never stored. In a question to HasTransmittable it stands for an add that has not been answered.
inline constexpr LocalState kAddPending = 0x8000;
}  // namespace local_state

// The bank that answers for an account, and who signs on there.
struct BankUser {
  BID bid = kNoBID;
  OEString user_id;

  friend bool operator==(const BankUser& a, const BankUser& b) = default;
};

// The header of a stored instruction: all that is needed to find it without reading its record.
struct Instruction_Cache {
  RegisterID register_id = kNoRegisterID;
  OEString trans_uid;
  LocalState local_state = 0;
  RegisterID register_id_to = kNoRegisterID;  // Transfers only.
  OEString36 server_id;
  OEString36 model_id;
  AcctRef account = kNoAccount;  // The account from. It tells one bank's identifiers from another's.
  // Of an instruction whose account is not set up here: the session that reported it. Records stored before
  // it was kept hold none.
  BankUser reported_by;
  OEString server_address;  // The address whose ids it holds; empty where that is not known.
};

}  // namespace zentor
