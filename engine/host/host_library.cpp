/*
 * Passes the engine's requests on to the object that TheHostLibraries returns and hands back its
 * answers. On the way, bank ids and record types become plain numbers, and a payee is reduced to
 * its client UID. OlStrRStrip alone works without that object.
 */
#include "engine/host/host_library.h"

#include "engine/queue/payees/bp_payee.h"
#include "platform/hostlib/host_libraries.h"
#include "platform/os/text.h"

namespace zentor {

void OlPostMetricData(std::string_view text) {
  TheHostLibraries().OLDirectPostMetricData(text);
}
std::string OlGetMetricIniFileName() {
  return TheHostLibraries().ZTGetMetricIniFileName();
}
std::string OlGetDataIniFileName() {
  return TheHostLibraries().GetZTDataIniFileName();
}
std::optional<std::string> OlGetSSNForBank(BID bid, std::string_view bank_name) {
  return TheHostLibraries().ZTBGetSSNForBank(ToNumber(bid), bank_name);
}
bool OlValidateAccountNum(std::string_view account, std::string_view routing) {
  return TheHostLibraries().ZTOLValidateAccountNum(account, routing);
}
bool OlValidateRoutingNum(std::string_view routing) {
  return TheHostLibraries().ZTOLValidateRoutingNum(routing);
}
bool OlPayeeDeleteNotify(int32_t payee_id) {
  return TheHostLibraries().ZTPayeeDeleteNotify(payee_id);
}
bool OlIsPayeeInOLVXOutbox(const BpPayee& payee, BID bid, std::string_view user) {
  return TheHostLibraries().IsPayeeInOLVXOutbox(payee.GetClientUID(), ToNumber(bid), user);
}
int32_t OlGetNextAutoID(RecordType type) {
  return TheHostLibraries().GetNextAutoID(ToNumber(type));
}
void OlStartVelmoraBrandingSession(BID bid) {
  TheHostLibraries().StartVelmoraBrandingSession(ToNumber(bid));
}
std::optional<int32_t> OlReadAppParameter(std::string_view name) {
  // The optional keeps a missing value apart from a stored 0, which has a meaning of its own for
  // kVelmoraProcessingParameter.
  return TheHostLibraries().ReadValueData(name);
}
bool OlWriteAppParameter(std::string_view name, int32_t value) {
  return TheHostLibraries().WriteValueData(name, value);
}
std::string_view OlStrRStrip(std::string_view text, char c, size_t count) {
  // The cut must come first: "12300xx" with '0' and a count of 5 becomes "12300", then "123".
  // Trimming first would stop at the "x" and leave the zeros.
  return TrimStringTrailingChar(Cut(text, count), c);
}

}  // namespace zentor
