/*
 * Answers questions about the machine from the kernel's tables and calls, and from values that the
 * program has set. A memory load that was fixed by SetMemoryLoad takes precedence over
 * /proc/meminfo, and the modifier keys are known only from SetKeyHeld. Both are kept in globals
 * shared by the whole process.
 */
#include "platform/os/system_state.h"

#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/resource.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>

#include "platform/os/files.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

std::optional<int> g_memory_load;
// Indexed by the value of ModifierKey, so a new key there needs a new place here.
std::array<bool, 3> g_keys_held{};

// The number after a label such as "MemTotal:" in one of the kernel's tables.
std::optional<int64_t> NumberAfter(std::string_view table, std::string_view label) {
  const size_t at = table.find(label);
  if (at == std::string_view::npos) return std::nullopt;
  // The kernel pads its values with blanks or tabs and may add a unit: "MemTotal:   16000 kB"
  // gives 16000.
  const std::string_view rest = TrimStringLeading(table.substr(at + label.size()));
  return ParseNumber(rest.substr(0, rest.find_first_of(" \n")));
}

}  // namespace

int GetMemoryLoadPercent() {
  if (g_memory_load) return *g_memory_load;
  const std::string table = ReadWholeFile("/proc/meminfo").value_or("");
  const int64_t total = NumberAfter(table, "MemTotal:").value_or(0);
  // Without this entry all memory counts as available, and the load is 0.
  const int64_t available = NumberAfter(table, "MemAvailable:").value_or(total);
  // With a total of 16000 and 4000 available this is 100 * 12000 / 16000 = 75. Dividing first
  // would give 0.
  return total > 0 ? static_cast<int>(100 * (total - available) / total) : 0;
}

void SetMemoryLoad(std::optional<int> percent) {
  g_memory_load = percent;
}

bool IsKeyHeld(ModifierKey key) {
  return g_keys_held[static_cast<size_t>(key)];
}

void SetKeyHeld(ModifierKey key, bool held) {
  g_keys_held[static_cast<size_t>(key)] = held;
}

bool GetRandomBytes(std::span<uint8_t> out) {
  while (!out.empty()) {
    const ssize_t size = getrandom(out.data(), out.size(), 0);
    if (size < 0 && errno != EINTR) return false;
    // getrandom may give fewer bytes than asked for, so the rest is asked for again.
    if (size > 0) out = out.subspan(static_cast<size_t>(size));
  }
  return true;
}

void KeepCoreFilesOut() {
  const rlimit none{.rlim_cur = 0, .rlim_max = 0};
  setrlimit(RLIMIT_CORE, &none);
  // Some core handlers that the kernel pipes to ignore the limit.
  prctl(PR_SET_DUMPABLE, 0);
}

void BreakIntoDebugger() {
  // The entry is 0 when nothing traces the process. A missing one is an empty optional, which
  // compares as less than 0, so no signal is raised that would end the process.
  if (NumberAfter(ReadWholeFile("/proc/self/status").value_or(""), "TracerPid:") > 0) std::raise(SIGTRAP);
}

}  // namespace zentor
