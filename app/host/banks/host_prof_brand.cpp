/*
 * Answers the engine's questions about servers, product identity and new records from the host's
 * settings, and falls back on AppProfBrand for the rest. A Visit marks the time in which one bank
 * is fetched, and the answers about the branding server depend on it.
 */
#include "app/host/banks/host_prof_brand.h"

#include <fmt/core.h>

#include "app/host/banks/banks.h"
#include "app/host/host.h"

namespace zentor {

HostProfBrand::Visit::Visit(HostProfBrand& policy, BID bid) : m_policy(policy) {
  m_policy.m_visiting_local_bank = IsLocalBank(bid);
  m_policy.m_found_new_provider = false;
}

// The new-provider flag is left alone, so it can still be read after the visit.
HostProfBrand::Visit::~Visit() {
  m_policy.m_visiting_local_bank = false;
}

std::string HostProfBrand::GetServerHostName(ProductServer server) {
  const Settings& settings = m_host.GetSettings();
  switch (server) {
    // An empty name during a visit to a local bank keeps its BID from being asked about at the
    // branding server.
    case ProductServer::kBranding: return m_visiting_local_bank ? "" : settings.branding_server;
    case ProductServer::kFIDirectory: return settings.directory_server;
    case ProductServer::kFIList: return settings.fi_list_server;
    case ProductServer::kFILogging: return settings.fi_logging_server;
    case ProductServer::kCustomerLogging: return settings.customer_logging_server;
  }
  return {};
}

// Without a branding server nothing could ever be updated, so branding never falls due.
int16_t HostProfBrand::GetBrandingUpdateInterval() {
  return GetBrandingServerURL() ? AppProfBrand::GetBrandingUpdateInterval() : kNeverUpdate;
}

OEString HostProfBrand::GetSoftwareProductCode() {
  return m_host.GetSettings().app_id;
}

OEString HostProfBrand::GetSoftwareVersion() {
  return m_host.GetSettings().app_version;
}

OEString HostProfBrand::GetSoftwareOSCode() {
  return "LINUX";
}

EBStatus HostProfBrand::NewBrandingInfo(const OlBrandDetails& old_details, const OlBrandDetails& new_details,
                                        BID bid) {
  // The user said where a local bank is, and its BID means nothing to anybody else.
  if (IsLocalBank(bid)) return EBStatus::kUnexpectedResponse;
  return AppProfBrand::NewBrandingInfo(old_details, new_details, bid);
}

EBStatus HostProfBrand::NewProfileInfo(const OlProfileRs& old_profile, const OlProfileRs& new_profile,
                                       BID bid, std::string_view user_id) {
  const EBStatus status = AppProfBrand::NewProfileInfo(old_profile, new_profile, bid, user_id);
  // Each profile overwrites the flag, so it tells of the last one judged since the visit began.
  m_found_new_provider = status == EBStatus::kSPNameChanged;
  return status;
}

// BID 123 gives BIDCLN-123.DAT, so each bank has its own message file.
SPMessageFile HostProfBrand::SPGetCleanMsgFileName(BID bid) {
  return {fmt::format("BIDCLN-{}.DAT", ToNumber(bid))};
}

SPMessageFile HostProfBrand::SPGetDirtyMsgFileName(BID bid) {
  return {fmt::format("BIDDRTY-{}.DAT", ToNumber(bid))};
}

}  // namespace zentor
