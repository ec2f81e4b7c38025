#pragma once

#include "engine/host/app_mem.h"

namespace zentor {

// The C library's heap. It has no state, so one object serves every Host and outlives them.
class HostMemory : public AppMem {
 public:
  static HostMemory& Instance();

  void* Allocate(size_t size) override;
  void Free(void* memory) override;
  void* AllocBlock(size_t size) override { return Allocate(size); }
  void FreeBlock(void* block) override { Free(block); }
  void* ReallocBlock(void* block, size_t size) override;
  void FreeReallocBlock(void* block) override { Free(block); }
  void* InsertArrayItem(void* array, const void* item, size_t item_size, size_t index, size_t count,
                        size_t grow_by) override;
  void* RemoveArrayItem(void* array, size_t item_size, size_t index, size_t count) override;
};

}  // namespace zentor
