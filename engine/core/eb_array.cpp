#include "engine/core/eb_array.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <tuple>

#include "engine/host/app_mem.h"
#include "engine/host/globals.h"
#include "platform/os/fatal.h"

namespace zentor {

EBArray::EBArray(uint32_t item_size, int16_t grow_by)
    : m_grow_by(std::max<int16_t>(grow_by, 1)), m_item_size(item_size) {
  if (item_size == 0) return;
  m_block = static_cast<uint8_t*>(TheAppMem().AllocBlock(SizeOf(m_grow_by)));
  if (m_block != nullptr) m_capacity = m_grow_by;
}

EBArray::EBArray(const EBArray& other) : EBArray(other.m_item_size, other.m_grow_by) {
  *this = other;
}

EBArray& EBArray::operator=(const EBArray& other) {
  if (this == &other) return *this;
  m_item_size = other.m_item_size;
  m_grow_by = other.m_grow_by;
  if (!Resize(other.m_capacity)) Fatal("no memory to copy an array");
  m_count = other.m_count;
  std::copy_n(other.m_block, SizeOf(m_count), m_block);
  return *this;
}

EBArray::~EBArray() {
  TheAppMem().FreeBlock(m_block);
}

void EBArray::SetSize(uint32_t item_size) {
  if (!IsEmpty()) return;
  m_item_size = item_size;
  m_capacity = 0;
}

void EBArray::InsertAt(const void* item, int32_t index) {
  if (IsFull()) Fatal("an array is full");
  if (m_count == m_capacity && !Resize(std::min<int32_t>(m_count + m_grow_by, kMaxItems))) {
    Fatal("no memory to grow an array");
  }
  uint8_t* const gap = m_block + SizeOf(std::clamp<int32_t>(index, 0, m_count));
  std::copy_backward(gap, m_block + SizeOf(m_count), m_block + SizeOf(m_count + 1));
  std::copy_n(static_cast<const uint8_t*>(item), m_item_size, gap);
  ++m_count;
}

void EBArray::AddItem(const void* item) {
  InsertAt(item, m_count);
}

void* EBArray::GetItem(void* destination, int32_t index) const {
  if (!Holds(index)) return std::memset(destination, 0, m_item_size);
  return std::memcpy(destination, m_block + SizeOf(index), m_item_size);
}

void EBArray::DeleteItem(int32_t index) {
  if (!Holds(index)) return;
  std::copy(m_block + SizeOf(index + 1), m_block + SizeOf(m_count), m_block + SizeOf(index));
  --m_count;
  // A block that will not shrink is still good.
  if (m_capacity - m_grow_by > m_count) std::ignore = Resize(m_count);
}

bool EBArray::Resize(int32_t capacity) {
  void* const block = TheAppMem().ReallocBlock(m_block, SizeOf(capacity));
  if (block == nullptr && SizeOf(capacity) != 0) return false;
  m_block = static_cast<uint8_t*>(block);
  m_capacity = static_cast<int16_t>(capacity);
  return true;
}

void* EBVoidPtrArray::GetPtr(int32_t index) const {
  void* pointer = nullptr;
  GetItem(&pointer, index);
  return pointer;
}

void EBObjPtrArray::DeleteAllObjs() {
  for (int32_t i = 0; i < GetItemCount(); ++i) ::operator delete(GetObj(i));
  DeleteAllPtrs();
}

void EBObjPtrArray::DeleteObj(int32_t index) {
  ::operator delete(GetObj(index));
  DeletePtr(index);
}

}  // namespace zentor
