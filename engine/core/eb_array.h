// Growable arrays in the host's memory, as the engine's interface passes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace zentor {

// Items of one fixed size, copied as bytes. Adding to a full array, or to one that the host will not let
// grow, is fatal: ask IsFull when the count comes from outside.
class EBArray {
 public:
  static constexpr int16_t kMaxItems = std::numeric_limits<int16_t>::max();

  EBArray(uint32_t item_size, int16_t grow_by);
  EBArray(const EBArray& other);
  EBArray& operator=(const EBArray& other);
  virtual ~EBArray();

  // Changes the item size of an empty array.
  virtual void SetSize(uint32_t item_size);
  // An index outside 0 to the count means the nearer end.
  virtual void InsertAt(const void* item, int32_t index);
  virtual void AddItem(const void* item);
  // Returns `destination`, which is zeroed for an index outside the array.
  virtual void* GetItem(void* destination, int32_t index) const;
  virtual int16_t GetItemCount() const { return m_count; }
  virtual void DeleteAllItems() { m_count = 0; }
  // An index outside the array changes nothing.
  virtual void DeleteItem(int32_t index);

  bool IsEmpty() const { return m_count == 0; }
  bool IsFull() const { return m_count == kMaxItems; }

 private:
  bool Holds(int32_t index) const { return index >= 0 && index < m_count; }
  size_t SizeOf(int32_t items) const { return static_cast<size_t>(items) * m_item_size; }
  [[nodiscard]] bool Resize(int32_t capacity);

  uint8_t* m_block = nullptr;
  int16_t m_count = 0;
  int16_t m_grow_by;
  int16_t m_capacity = 0;
  uint32_t m_item_size;
};

// Pointers to objects that the array does not own.
class EBVoidPtrArray : public EBArray {
 public:
  static constexpr int16_t kDefaultGrowBy = 32;

  explicit EBVoidPtrArray(int16_t grow_by = kDefaultGrowBy) : EBArray(sizeof(void*), grow_by) {}

  void SetSize(uint32_t) override {}
  virtual void InsertPtrAt(const void* pointer, int32_t index) { InsertAt(&pointer, index); }
  virtual void AddPtr(const void* pointer) { InsertPtrAt(pointer, GetItemCount()); }
  // Null for an index outside the array.
  virtual void* GetPtr(int32_t index) const;
  virtual void DeleteAllPtrs() { DeleteAllItems(); }
  virtual void DeletePtr(int32_t index) { DeleteItem(index); }

  void* operator[](int32_t index) const { return GetPtr(index); }

  // The entry as the type that it was added as.
  template <typename T>
  T* Get(int32_t index) const {
    return static_cast<T*>(GetPtr(index));
  }
};

// Pointers to plain objects from operator new, whose storage the array releases on request. No destructor
// runs, and the array's own end releases nothing.
class EBObjPtrArray : public EBVoidPtrArray {
 public:
  using EBVoidPtrArray::EBVoidPtrArray;

  virtual void InsertObjAt(const void* object, int32_t index) { InsertPtrAt(object, index); }
  virtual void AddObj(const void* object) { AddPtr(object); }
  virtual void* GetObj(int32_t index) const { return GetPtr(index); }
  virtual void DeleteAllObjs();
  virtual void DeleteObj(int32_t index);
};

}  // namespace zentor
