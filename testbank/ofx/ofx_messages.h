// What every OFX service of the test bank does with a request and an answer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ofx/objects/oe_data_obj.h"
#include "platform/ofx/objects/oe_file.h"
#include "testbank/reply.h"

namespace zentor::testbank {

enum class OfxCode : int32_t {
  kSuccess = 0,
  kUpToDate = 1,
  kGeneralError = 2000,
  kAccountNotFound = 2003,
  kSourceNotFound = 2006,
  kDestinationNotFound = 2009,
  kInvalidAmount = 2012,
  kAlreadyCommitted = 2016,
  kAlreadyCancelled = 2017,
  kUnknownServerId = 2018,
  kInvalidPayee = 10501,
  kInsufficientFunds = 10504,
  kInvalidPayeeListId = 10519,
  kSignOnInvalid = 15500,
  kPinNotChanged = 15503,
};

enum class Severity { kByCode, kError };

void AddStatus(OEDataObj& parent, OfxCode code, std::string_view message = {},
               Severity severity = Severity::kByCode);
// Appends the sign-on message set with its response, and gives the set.
OEDataObj& AddSignOn(OEDataObj& body, OfxCode code, const OEDateTime& now);
// Appends a copy of the source's child with that tag, if it has one.
void CopyChild(const OEDataObj& source, OETagID tag, OEDataObj& destination);

// The request's body; or null, with the reason in `complaint`, for one that a strict bank would refuse.
const OEDataObj* ReadRequest(std::string_view text, OEFileRq& file, std::string& complaint);
Reply WriteAnswer(const OEFileRs& file);

// The request with "XXXX" in place of each PIN.
std::string WithoutPins(std::string_view request);

}  // namespace zentor::testbank
