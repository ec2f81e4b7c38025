// Key objects. A key is set once, in one form; other forms are derived from it when they are asked for.
#pragma once

#include <memory>

#include "engine/crypto/toolkit/object.h"

namespace zentor {

struct CT_KEY : ToolkitObject {};

struct KeyInfoRecord : InfoType {
  // Copies the caller's value into the key and registers it.
  using Set = CtError(CT_KEY& key, const InfoValue& value);
  // Derives this form from those that the key holds.
  using Get = CtError(CT_KEY& key, InfoValue& value);

  constexpr KeyInfoRecord(Set* set_routine, Get* get_routine)
      : InfoType{Kind::kKey}, set(set_routine), get(get_routine) {}

  Set* set;
  Get* get;  // Null when the form cannot be derived.
};

// The raw bytes of a key, as a CT_ITEM.
extern const KeyInfoRecord ctKeyInfoItem;

// Null when memory is exhausted.
std::unique_ptr<CT_KEY> ctCreateKey();
// Wipes the key now, as the end of its owner would later.
void ctDestroyKey(std::unique_ptr<CT_KEY>& key);

CtError ctSetKeyInfo(CT_KEY* key, const InfoType& type, const InfoValue& value);
CtError ctGetKeyInfo(CT_KEY* key, const KeyInfoRecord& record, InfoValue& value);

}  // namespace zentor
