/*
 * Gathers kernel random bytes and machine state in one struct and hashes it with SHA-1. The
 * digest, not the raw material, seeds a FIPS 186 generator. Any failure on the way destroys the
 * generator, which is what IsReady tests.
 */
#include "engine/crypto/wrappers/randgen.h"

#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <ctime>

#include "engine/crypto/digest/digest.h"
#include "engine/crypto/random/random.h"
#include "engine/crypto/wrappers/digest.h"
#include "platform/os/system_state.h"

namespace zentor::SCE {
namespace {

struct SeedMaterial {
  std::array<uint8_t, 32> kernel_random;
  timespec time;
  timespec counter;
  utsname names;
  int64_t free_pages;
  struct statvfs disk;
  pid_t process;
  uid_t user;
};

// Only the kernel's bytes are essential; whatever else cannot be had stays zero.
bool Collect(SeedMaterial& material) {
  clock_gettime(CLOCK_REALTIME, &material.time);
  clock_gettime(CLOCK_MONOTONIC, &material.counter);
  uname(&material.names);
  material.free_pages = sysconf(_SC_AVPHYS_PAGES);
  statvfs("/", &material.disk);
  material.process = getpid();
  material.user = getuid();
  return GetRandomBytes(material.kernel_random);
}

std::optional<SecureBytes> MakeSeed() {
  // The struct is hashed as raw bytes, so it starts zeroed to give a defined value to each field
  // whose call fails.
  SeedMaterial material{};
  Digest digest(ctInfoSHA1);
  // Without the kernel's bytes nothing is hashed and no seed is made.
  const bool absorbed = Collect(material) &&
                        digest.UpdateBytes({reinterpret_cast<const uint8_t*>(&material), sizeof(material)});
  // Runs on success and failure alike, before the digest is finished, so the raw material does not
  // linger on the stack.
  ctWipe(&material);
  return absorbed ? digest.FinishToArray() : std::nullopt;
}

}  // namespace

randgen::randgen() : m_generator(ctCreateAlgorithm()) {
  const std::optional<SecureBytes> seed = MakeSeed();
  // The order matters: the info selects the algorithm, init starts it, and only then can the seed
  // go in. The first test also guards the later use of *seed.
  if (!seed || ctFailed(ctSetAlgorithmInfo(RandomObject(), ctInfoFIPS186Random)) ||
      ctFailed(ctRandomInit(RandomObject(), ctRandomChooser)) ||
      ctFailed(ctRandomUpdate(RandomObject(), *seed))) {
    ctDestroyAlgorithm(m_generator);
  }
}

std::optional<SecureBytes> randgen::Generate(size_t length) {
  SecureBytes bytes(length);
  if (ctFailed(ctGenerateRandomBytes(RandomObject(), bytes))) return std::nullopt;
  return bytes;
}

}  // namespace zentor::SCE
