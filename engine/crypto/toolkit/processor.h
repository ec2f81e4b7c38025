// What the processor can do. It is asked once.
#pragma once

#include <cstdint>

namespace zentor {

// Bits of EDX from CPUID leaf 1.
inline constexpr uint32_t kFeatureMmx = 1U << 23;
inline constexpr uint32_t kFeatureSse = 1U << 25;
inline constexpr uint32_t kFeatureSse2 = 1U << 26;

// True when every feature of the mask is present.
bool ProcessorHasFeatures(uint32_t mask);
// The base family, without its extension.
uint32_t ProcessorFamily();
// Empties the MMX registers if any feature of the mask is present.
void ClearVectorState(uint32_t mask);

}  // namespace zentor
