/*
 * Runs CPUID on the first question and answers later ones from the stored family and feature bits.
 */
#include "engine/crypto/toolkit/processor.h"

#include <cpuid.h>
#include <mmintrin.h>

namespace zentor {
namespace {

struct Processor {
  uint32_t family = 4;  // The last without CPUID leaf 1.
  uint32_t features = 0;
};

Processor Probe() {
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return {};
  // Bits 8 to 11 are the base family: an EAX of 0x306A9 gives 6.
  return {.family = eax >> 8 & 0xF, .features = edx};
}

const Processor& ThisProcessor() {
  static const Processor processor = Probe();
  return processor;
}

}  // namespace

bool ProcessorHasFeatures(uint32_t mask) {
  // A zero mask gives true here, while in ClearVectorState it does nothing.
  return (ThisProcessor().features & mask) == mask;
}

uint32_t ProcessorFamily() {
  return ThisProcessor().family;
}

void ClearVectorState(uint32_t mask) {
  // MMX registers share the x87 stack, so floating-point code that follows MMX code needs this.
  if ((ThisProcessor().features & mask) != 0) _mm_empty();
}

}  // namespace zentor
