#pragma once

#include <map>

#include "platform/hostlib/host_libraries.h"

namespace zentor {

class Host;

// The application's libraries. Usage metrics go to files in the data folder, and never leave the machine.
class HostServices final : public HostLibraries {
 public:
  explicit HostServices(Host& host) : m_host(host) {}

  void OLDirectPostMetricData(std::string_view text) override;
  std::string ZTGetMetricIniFileName() override;
  std::string GetZTDataIniFileName() override { return ZTGetMetricIniFileName(); }

  // User IDs are kept with the accounts only.
  std::optional<std::string> ZTBGetSSNForBank(uint32_t, std::string_view) override { return std::nullopt; }

  // Numbers of any country are accepted.
  bool ZTOLValidateAccountNum(std::string_view account, std::string_view routing) override;
  bool ZTOLValidateRoutingNum(std::string_view routing) override;

  bool ZTPayeeDeleteNotify(int32_t payee_id) override;
  bool IsPayeeInOLVXOutbox(int32_t payee_id, uint32_t bid, std::string_view user) override;
  int32_t GetNextAutoID(int16_t record_type) override;

  // An import brands its banks itself, and contacts nobody.
  void StartVelmoraBrandingSession(uint32_t) override {}

  ImportAccountChoice ShowNewAccountDialog(const AccountData& account) override;

  // Parameters last for as long as the Host does.
  std::optional<int32_t> ReadValueData(std::string_view name) override;
  bool WriteValueData(std::string_view name, int32_t value) override;

 private:
  Host& m_host;
  std::map<std::string, int32_t, std::less<>> m_parameters;
};

}  // namespace zentor
