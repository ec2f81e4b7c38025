/*
 * Puts the engine's block and array calls on malloc, realloc and free. The array calls keep no
 * count or capacity, so the caller tracks both.
 */
#include "app/host/interfaces/host_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zentor {

HostMemory& HostMemory::Instance() {
  // Never destroyed, since objects with static lifetime free their blocks through it.
  static auto* const memory = new HostMemory;
  return *memory;
}

void* HostMemory::Allocate(size_t size) {
  return std::malloc(size);
}

void HostMemory::Free(void* memory) {
  std::free(memory);
}

void* HostMemory::ReallocBlock(void* block, size_t size) {
  // A size of zero is handled apart because what realloc does with it depends on the C library.
  if (size != 0) return std::realloc(block, size);
  Free(block);
  return nullptr;
}

void* HostMemory::InsertArrayItem(void* array, const void* item, size_t item_size, size_t index, size_t count,
                                  size_t /*grow_by*/) {
  auto* const items = static_cast<uint8_t*>(ReallocBlock(array, (count + 1) * item_size));
  // When realloc fails the old array is untouched and still the caller's to free.
  if (items == nullptr) return nullptr;
  // With count 3 and index 1, two items move up; index may equal count, which appends.
  std::memmove(items + (index + 1) * item_size, items + index * item_size, (count - index) * item_size);
  std::memcpy(items + index * item_size, item, item_size);
  return items;
}

void* HostMemory::RemoveArrayItem(void* array, size_t item_size, size_t index, size_t count) {
  auto* const items = static_cast<uint8_t*>(array);
  // Index must be below count, or the unsigned length wraps. The block keeps its size.
  std::memmove(items + index * item_size, items + (index + 1) * item_size, (count - index - 1) * item_size);
  return items;
}

}  // namespace zentor
