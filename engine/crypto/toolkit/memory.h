// The toolkit's memory. Whatever may have held a secret is overwritten before it is given back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/crypto/toolkit/status.h"
#include "platform/os/bytes.h"

namespace zentor {

// A byte string that somebody else owns.
using CT_ITEM = ByteSpan;
using MutableBytes = std::span<uint8_t>;

// At least one byte; null when memory is exhausted.
uint8_t* ctMemAlloc(size_t size);
void ctMemFree(uint8_t* block);
// Frees the old block when it fails.
uint8_t* ctMemRealloc(uint8_t* block, size_t size);

// Both write `from` to the start of `to`, which must hold it. Only ctMemMove lets them overlap.
void ctMemCopy(MutableBytes to, ByteSpan from);
void ctMemMove(MutableBytes to, ByteSpan from);
// A fill that the compiler cannot remove.
void ctMemSet(MutableBytes bytes, uint8_t value);
// The difference of the first unequal bytes within the shorter length, or 0.
int ctMemCompare(ByteSpan a, ByteSpan b);
bool ctItemEqual(CT_ITEM a, CT_ITEM b);

template <typename T>
requires std::is_trivially_copyable_v<T>
void ctWipe(T* objects, size_t count = 1) {
  ctMemSet({reinterpret_cast<uint8_t*>(objects), count * sizeof(T)}, 0);
}

// Removes the first `count` elements from a view, and gives them.
template <typename T>
std::span<T> TakeFront(std::span<T>& view, size_t count) {
  return std::exchange(view, view.subspan(count)).first(count);
}

// A big-endian number without its leading zero bytes.
ByteSpan WithoutLeadingZeros(ByteSpan number);

template <typename T>
struct WipingAllocator {
  using value_type = T;

  WipingAllocator() = default;
  template <typename Other>
  WipingAllocator(const WipingAllocator<Other>&) {}

  T* allocate(size_t count) { return std::allocator<T>().allocate(count); }
  void deallocate(T* objects, size_t count) {
    ctWipe(objects, count);
    std::allocator<T>().deallocate(objects, count);
  }
  bool operator==(const WipingAllocator&) const = default;
};

template <typename T>
using SecureVector = std::vector<T, WipingAllocator<T>>;
using SecureBytes = SecureVector<uint8_t>;

// The base of objects that live in the toolkit's memory and are wiped whole when they are deleted. For these,
// std::make_unique gives null when memory is exhausted.
struct WipedObject {
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* object, size_t size);
};

// One owned block of the toolkit's memory.
class CT_MEMORY_ITEM {
 public:
  CT_MEMORY_ITEM() = default;
  CT_MEMORY_ITEM(CT_MEMORY_ITEM&& other) noexcept : m_bytes(std::exchange(other.m_bytes, {})) {}
  CT_MEMORY_ITEM& operator=(CT_MEMORY_ITEM&& other) noexcept {
    std::swap(m_bytes, other.m_bytes);
    return *this;
  }
  ~CT_MEMORY_ITEM() { Release(); }

  // The contents stay only when the size does. After a failure the item is empty.
  CtError Resize(size_t size);
  void Release();
  MutableBytes Bytes() const { return m_bytes; }

 private:
  MutableBytes m_bytes;
};

}  // namespace zentor
