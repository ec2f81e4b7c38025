#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ofx/schema/oe_tag_id.h"
#include "platform/ofx/values/oe_string.h"

namespace zentor {

class OEDataObj;

struct OEMissingElement {
  const OEDataObj* object = nullptr;
  OETagID tag = OETagID::kNone;
};

struct OEUnreadableValue {
  std::string element;  // Its name, as "TRNAMT".
  std::string text;
};

class OEUtility {
 public:
  // A random identifier for a TRNUID or a file UID: at most 36 characters, and a letter first, so that it
  // is never taken for a number.
  static OEString GenerateTransactionID();

  // Whether the tree holds all that the engine cannot do without. That is far less than the standard asks.
  static bool AllRequiredPresent(const OEDataObj& root) { return !FindMissingElement(root); }
  static std::optional<OEMissingElement> FindMissingElement(const OEDataObj& root);
  // The same, but for the objects that `answers_itself` holds to check their own, which are not searched.
  static std::optional<OEMissingElement> FindMissingElement(
      const OEDataObj& root, const std::function<bool(const OEDataObj&)>& answers_itself);
  // The first value that the tree needs and that the parser kept as text, since it could not be read.
  static std::optional<OEUnreadableValue> FindUnreadableValue(const OEDataObj& root);

  // "STMTRS" for kStmtRs; empty for a number that names nothing.
  static std::string_view TagToString(OETagID tag);
  // Names the object for a log, as "<STMTRS>". It shows no values.
  static std::string ObjectToString(const OEDataObj& object);
};

}  // namespace zentor
