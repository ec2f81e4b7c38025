/*
 * Holds the steps that the bank's services share: reading a request into objects, writing status
 * and sign-on parts, turning an answer into text, and masking PINs. ReadRequest stands at the
 * start of an exchange and WriteAnswer at its end, and both report failure in a form that can be
 * sent as an HTTP reply.
 */
#include "testbank/ofx/ofx_messages.h"

#include <fmt/format.h>

#include "platform/ofx/oe_utility.h"
#include "platform/ofx/text/oe_builder.h"
#include "platform/ofx/text/oe_parse_logger.h"
#include "platform/ofx/text/oe_simple_parser.h"
#include "platform/ofx/values/oe_buffer.h"

namespace zentor::testbank {

using enum OETagID;

void AddStatus(OEDataObj& parent, OfxCode code, std::string_view message, Severity severity) {
  // Codes 0 and 1 are INFO and those above are ERROR, as 2000 is; kError makes even a low code an
  // ERROR.
  const bool error = severity == Severity::kError || code > OfxCode::kUpToDate;
  parent.AddChild(kStatus).Set(kCode, code).Set(kSeverity, error ? "ERROR" : "INFO").Set(kMessage, message);
}

OEDataObj& AddSignOn(OEDataObj& body, OfxCode code, const OEDateTime& now) {
  OEDataObj& set = body.AddChild(kSignOnMsgsRsV1);
  OEDataObj& response = set.AddChild(kSonRs).Set(kDtServer, now).Set(kLanguage, "ENG");
  AddStatus(response, code, code == OfxCode::kSignOnInvalid ? "The user ID or the PIN is wrong." : "");
  return set;
}

void CopyChild(const OEDataObj& source, OETagID tag, OEDataObj& destination) {
  // A clone, so the request keeps its own child.
  if (const OEDataObj* child = source.ChildOf(tag)) destination.SetChild(tag, child->Clone());
}

// The body belongs to `file`, which must live as long as the result is used.
const OEDataObj* ReadRequest(std::string_view text, OEFileRq& file, std::string& complaint) {
  const bool parsed = IsParsed(OESimpleParser().Parse(text, file));
  for (const OEParseException& entry : OEParseLogger::TheOEParseLogger().Entries()) {
    // Text that is too long is let through; the first other problem in the log refuses the
    // request, even if the parser got to the end.
    if (entry.problem == OEParseProblem::kTextTooLong) continue;
    complaint = fmt::format("{}: <{}> in <{}>\n", entry.WarningString(), entry.tag, entry.container);
    return nullptr;
  }
  const OEDataObj* const body = parsed ? file.GetRequest() : nullptr;
  const OEDataObj* const set = body != nullptr ? body->GetChild(0) : nullptr;
  if (set == nullptr || set->ChildOf(kSonRq) == nullptr || !OEUtility::AllRequiredPresent(file)) {
    complaint = "The sign-on or another required element is missing.\n";
    return nullptr;
  }
  return body;
}

Reply WriteAnswer(const OEFileRs& file) {
  OEBuffer text;
  if (!OEBuilder().Build(text, file)) {
    return {.body = "The answer is incomplete.\n", .status = Reply::kServerError};
  }
  return {std::string(text.View()), "application/x-ofx"};
}

std::string WithoutPins(std::string_view request) {
  constexpr std::string_view kTagEnd = "USERPASS>";
  std::string masked;
  for (size_t at; (at = request.find(kTagEnd)) != std::string_view::npos;) {
    // USERPASS> also ends <NEWUSERPASS> and both end tags. After an end tag there is no PIN to
    // mask, so only the tag is copied.
    const bool is_end_tag = request.substr(0, at).ends_with('/') || request.substr(0, at).ends_with("/NEW");
    masked += request.substr(0, at + kTagEnd.size());
    request.remove_prefix(at + kTagEnd.size());
    if (is_end_tag) continue;
    masked += "XXXX";
    // With no tag or line end left, the search gives npos, and the minimum then drops all the
    // rest. <USERPASS>1234< becomes <USERPASS>XXXX<.
    request.remove_prefix(std::min(request.find_first_of("<\r\n"), request.size()));
  }
  return masked.append(request);
}

}  // namespace zentor::testbank
