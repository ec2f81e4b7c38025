/*
 * Keeps a pointer to the application's libraries without owning them, and stops through Fatal when
 * they are asked for before being installed.
 */
#include "platform/hostlib/host_libraries.h"

#include "platform/os/fatal.h"

namespace zentor {
namespace {

HostLibraries* g_libraries = nullptr;

}  // namespace

void InstallHostLibraries(HostLibraries& libraries) {
  g_libraries = &libraries;
}

HostLibraries& TheHostLibraries() {
  if (g_libraries == nullptr) Fatal("InstallHostLibraries was not called");
  return *g_libraries;
}

}  // namespace zentor
