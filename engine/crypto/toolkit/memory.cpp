/*
 * Allocates, copies, compares and wipes the toolkit's bytes. WipedObject and CT_MEMORY_ITEM build
 * on these functions so that their memory is overwritten before it is freed.
 */
#include "engine/crypto/toolkit/memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace zentor {

uint8_t* ctMemAlloc(size_t size) {
  // malloc(0) may return null, which callers would take for exhausted memory.
  return static_cast<uint8_t*>(std::malloc(std::max<size_t>(size, 1)));
}

void ctMemFree(uint8_t* block) {
  std::free(block);
}

uint8_t* ctMemRealloc(uint8_t* block, size_t size) {
  auto* resized = static_cast<uint8_t*>(std::realloc(block, std::max<size_t>(size, 1)));
  // A failed realloc leaves the old block allocated, and the caller keeps no pointer to it.
  if (resized == nullptr) ctMemFree(block);
  return resized;
}

void ctMemCopy(MutableBytes to, ByteSpan from) {
  // memcpy must not be given null pointers, even for zero bytes, and an empty view may hold one.
  if (!from.empty()) std::memcpy(to.first(from.size()).data(), from.data(), from.size());
}

void ctMemMove(MutableBytes to, ByteSpan from) {
  if (!from.empty()) std::memmove(to.first(from.size()).data(), from.data(), from.size());
}

void ctMemSet(MutableBytes bytes, uint8_t value) {
  // The compiler cannot know what a volatile pointer calls, so it must keep the call.
  static const volatile auto fill = &std::memset;
  if (!bytes.empty()) fill(bytes.data(), value, bytes.size());
}

int ctMemCompare(ByteSpan a, ByteSpan b) {
  const auto [in_a, in_b] = std::ranges::mismatch(a, b);
  // A prefix compares as equal, so {1, 2} against {1, 2, 3} gives 0; ctItemEqual therefore checks
  // the sizes too.
  return in_a == a.end() || in_b == b.end() ? 0 : *in_a - *in_b;
}

bool ctItemEqual(CT_ITEM a, CT_ITEM b) {
  return a.size() == b.size() && ctMemCompare(a, b) == 0;
}

ByteSpan WithoutLeadingZeros(ByteSpan number) {
  while (!number.empty() && number.front() == 0) number = number.subspan(1);
  return number;
}

void* WipedObject::operator new(size_t size) noexcept {
  return ctMemAlloc(size);
}

void WipedObject::operator delete(void* object, size_t size) {
  auto* block = static_cast<uint8_t*>(object);
  ctWipe(block, size);
  ctMemFree(block);
}

CtError CT_MEMORY_ITEM::Resize(size_t size) {
  if (m_bytes.data() != nullptr && size == m_bytes.size()) return CtError::kOk;
  // Wiped before the realloc, which may move the block and free the old one with its contents
  // still there.
  ctMemSet(m_bytes, 0);
  uint8_t* block = ctMemRealloc(std::exchange(m_bytes, {}).data(), size);
  if (block == nullptr) return CtError::kNoMemory;
  m_bytes = {block, size};
  return CtError::kOk;
}

void CT_MEMORY_ITEM::Release() {
  // Does nothing on an empty item, so a repeated release is harmless.
  ctMemSet(m_bytes, 0);
  ctMemFree(std::exchange(m_bytes, {}).data());
}

}  // namespace zentor
