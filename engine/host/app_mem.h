#pragma once

#include <cstddef>

namespace zentor {

// The host's memory, for the engine's arrays and buffers. Whatever allocates gives null on failure, and
// whatever frees accepts null.
class AppMem {
 public:
  virtual ~AppMem() = default;

  virtual void* Allocate(size_t size) = 0;
  virtual void Free(void* memory) = 0;

  virtual void* AllocBlock(size_t size) = 0;
  // Frees a block from AllocBlock, also after ReallocBlock has moved it.
  virtual void FreeBlock(void* block) = 0;
  // Resizes a block and keeps its leading bytes; a null block is allocated. On failure the old block stays
  // as it was. For a size of 0, null means that the block was freed.
  virtual void* ReallocBlock(void* block, size_t size) = 0;
  // Frees a block that began as ReallocBlock(nullptr, size).
  virtual void FreeReallocBlock(void* block) = 0;

  // Both return the array of `count` items with one more or one less; it may have moved.
  virtual void* InsertArrayItem(void* array, const void* item, size_t item_size, size_t index, size_t count,
                                size_t grow_by) = 0;
  virtual void* RemoveArrayItem(void* array, size_t item_size, size_t index, size_t count) = 0;
};

}  // namespace zentor
