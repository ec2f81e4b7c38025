/*
 * Opens, closes and reopens a host on one folder that outlives each of them, and sets its clock.
 */
#include "tests/support/scratch_host.h"

#include <utility>

#include "app/host/interfaces/host_date.h"
#include "platform/os/fatal.h"

namespace zentor {

void ScratchHost::Reopen(const std::string& ca_file) {
  // The old host must let go of the folder before the new one opens it.
  m_host.reset();
  Result<std::unique_ptr<Host>> host = Host::Open({m_folder.Path(), ca_file}, m_terminal);
  if (!host) Fatal(host.Error().message);
  m_host = std::move(*host);
}

// `change` must not call GetHost, as there is no host until Reopen. That Reopen passes no CA file,
// whatever an earlier one was given.
void ScratchHost::WhileClosed(const std::function<void()>& change) {
  m_host.reset();
  change();
  Reopen();
}

void ScratchHost::SetToday(int year, int month, int day) {
  constexpr TimeValue kNoon = 12 * 60 * 60;
  m_host->Clock().SetNow(ONLINE_DATE_TYPEToTime(PackDate(year, month, day)) + kNoon);
}

}  // namespace zentor
