/*
 * Sets a key once and reads it back in the form asked for. A form that the key lacks is derived by
 * its record's get routine and registered, so later requests find it ready.
 */
#include "engine/crypto/toolkit/key.h"

namespace zentor {
namespace {

CtError SetItem(CT_KEY& key, const InfoValue& value) {
  if (!std::holds_alternative<CT_ITEM>(value)) return CtError::kBadInfo;
  CT_ITEM item = std::get<CT_ITEM>(value);
  // Registered only after the copy succeeds, so a failed copy does not leave the key marked as
  // set.
  if (const CtError error = ctObjAllocCopy(key, item); ctFailed(error)) return error;
  key.Register(ctKeyInfoItem, item);
  return CtError::kOk;
}

}  // namespace

constinit const KeyInfoRecord ctKeyInfoItem{SetItem, nullptr};

std::unique_ptr<CT_KEY> ctCreateKey() {
  return std::make_unique<CT_KEY>();
}

void ctDestroyKey(std::unique_ptr<CT_KEY>& key) {
  key.reset();
}

CtError ctSetKeyInfo(CT_KEY* key, const InfoType& type, const InfoValue& value) {
  // Checked first because the cast below is valid only for key records.
  if (type.kind != InfoType::Kind::kKey) return CtError::kWrongKind;
  if (key == nullptr) return CtError::kBadKeyObject;
  if (!key->infos.empty()) return CtError::kKeyAlreadySet;
  return static_cast<const KeyInfoRecord&>(type).set(*key, value);
}

CtError ctGetKeyInfo(CT_KEY* key, const KeyInfoRecord& record, InfoValue& value) {
  if (key == nullptr) return CtError::kBadKeyObject;
  if (key->infos.empty()) return CtError::kKeyNotSet;
  if (const InfoValue* known = key->Find(record)) {
    value = *known;
    return CtError::kOk;
  }
  // Raw bytes, for example, cannot be derived from another form, as ctKeyInfoItem has no get
  // routine.
  if (record.get == nullptr) return CtError::kWrongKeyInfo;
  if (const CtError error = record.get(*key, value); ctFailed(error)) return error;
  key->Register(record, value);
  return CtError::kOk;
}

}  // namespace zentor
