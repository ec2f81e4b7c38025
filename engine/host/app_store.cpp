#include "engine/host/app_store.h"

namespace zentor {

uint32_t AppStore::GetMaxStorageRecordSize() const {
  return kDefaultMaxRecordSize;
}

std::string AppStore::EncryptString(std::string_view text, RecordType /*type*/) {
  return std::string(text);
}

std::string AppStore::DecryptString(std::string_view text, RecordType /*type*/) {
  return std::string(text);
}

}  // namespace zentor
