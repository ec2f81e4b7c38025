// What the engine asks of the machine that it runs on.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace zentor {

// The share of memory that is in use, in percent; 0 when the system does not say.
int GetMemoryLoadPercent();
// Fixes that answer, or with nullopt lets the system give it again.
void SetMemoryLoad(std::optional<int> percent);

enum class ModifierKey { kControl, kLeftShift, kRightShift };

// A process without a window sees no keys: one counts as held only after SetKeyHeld.
bool IsKeyHeld(ModifierKey key);
void SetKeyHeld(ModifierKey key, bool held);

// Fills `out` from the kernel's random generator.
[[nodiscard]] bool GetRandomBytes(std::span<uint8_t> out);

// From now to the process's end it writes no core file, which would hold every secret that it has held, and
// other users' processes cannot read its memory. The hard limit cannot be raised again without privilege.
void KeepCoreFilesOut();

// Stops in an attached debugger; does nothing when there is none.
void BreakIntoDebugger();

}  // namespace zentor
