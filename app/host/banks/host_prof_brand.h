#pragma once

#include <string>
#include <string_view>

#include "engine/host/app_prof_brand.h"

namespace zentor {

class Host;

// Takes the servers' names from the settings, and keeps the branding server away from local banks.
class HostProfBrand final : public AppProfBrand {
 public:
  // Brackets whatever goes online with one bank. For a local bank there is no branding server meanwhile.
  class Visit {
   public:
    Visit(HostProfBrand& policy, BID bid);
    Visit(const Visit&) = delete;
    Visit& operator=(const Visit&) = delete;
    ~Visit();

    // Whether the bank's profile has been refused because it names another provider.
    bool FoundNewProvider() const { return m_policy.m_found_new_provider; }

   private:
    HostProfBrand& m_policy;
  };

  explicit HostProfBrand(Host& host) : m_host(host) {}

  std::string GetServerHostName(ProductServer server) override;
  // Never, without a branding server: branding would otherwise fall overdue and stop every run.
  int16_t GetBrandingUpdateInterval() override;

  OEString GetSoftwareProductCode() override;
  OEString GetSoftwareVersion() override;
  OEString GetSoftwareOSCode() override;

  EBStatus NewBrandingInfo(const OlBrandDetails& old_details, const OlBrandDetails& new_details,
                           BID bid) override;
  EBStatus NewProfileInfo(const OlProfileRs& old_profile, const OlProfileRs& new_profile, BID bid,
                          std::string_view user_id) override;

  // Each bank has files of its own.
  SPMessageFile SPGetCleanMsgFileName(BID bid) override;
  SPMessageFile SPGetDirtyMsgFileName(BID bid) override;

 private:
  Host& m_host;
  bool m_visiting_local_bank = false;
  bool m_found_new_provider = false;
};

}  // namespace zentor
