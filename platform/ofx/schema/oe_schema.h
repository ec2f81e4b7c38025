// What the library knows about each tag. It drives the parser, the builder, copying and checking; the facts
// themselves are in oe_leaf_table.cpp and oe_aggregate_table.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ofx/schema/oe_tag_id.h"

namespace zentor {

class OEDataObj;
class OEDataObjFactory;
struct OEElement;

enum class OEKind : uint8_t {
  kAggregate,
  kText,
  kMarkup,
  kDate,
  kDay,  // A date that names a whole day: read as any date, and written as the date alone.
  kTime,
  kAmount,
  kNumber,
  kFlag,
  kChoice,
};

// An aggregate's place in a file, from the outside in.
enum class OERole : uint8_t {
  kFile,
  kMessageSet,
  kSync,
  kTransaction,
  kMessage,
  kRecords,  // A sign-on, a closing, a statement's transaction or the list of them.
  kDetail,   // Any other aggregate, and every element.
};

using OEObjectMaker = std::unique_ptr<OEDataObj> (*)(const OEDataObjFactory&);

// One thing that an aggregate may hold.
struct OEChildRule {
  // Whether a value that cannot be read may be taken for an absent one. An amount (but a balance, which is
  // only shown, or a rate) or a required value would then be wrong.
  bool MustBeReadable() const;

  const OEElement* element = nullptr;
  uint8_t place = 0;  // In wire order. Alternatives share a place.
  bool repeats = false;
  bool required = false;  // Something must fill the place.
};

struct OEElement {
  bool IsAggregate() const { return kind == OEKind::kAggregate; }
  // Whether a reader that passed over it would lose the user's data.
  bool CarriesRecords() const { return role != OERole::kDetail; }

  // Null when the aggregate cannot hold it. A name may be in any case. The search starts at `first`, so it
  // is short for a text that keeps the order.
  const OEChildRule* FindChild(OETagID child) const;
  const OEChildRule* FindChild(std::string_view child_name, const OEChildRule* first) const;

  OETagID tag = OETagID::kNone;
  std::string_view name;
  OEKind kind = OEKind::kAggregate;
  OERole role = OERole::kDetail;

  uint16_t max_length = 0;                // Of a text, by the standard; 0 for any.
  std::vector<std::string_view> choices;  // By number; empty where a number has no name.

  OEObjectMaker make = nullptr;  // Null for a plain OEDataObj.
  std::vector<OEChildRule> children;
  bool open = false;  // It holds more than its rules list, which stays a plain tree.
};

class OETagDictionary {
 public:
  static const OETagDictionary& TheOETagDictionary();

  // Null when there is none. A name may be in any case.
  const OEElement* Find(OETagID tag) const;
  const OEElement* Find(std::string_view name) const;

  // Empty for a number that names nothing.
  std::string_view GetTagString(OETagID tag) const;

  // The aggregate of that role which holds the tag, directly or through transactions and
  // synchronisations; the tag itself when it has the role. kNone when there is none.
  OETagID FindEnvelope(OETagID tag, OERole role) const;

 private:
  OETagDictionary();
  OEElement& Add(OETagID tag, std::string_view name);
  void AddChildRules(OEElement& aggregate, std::string_view children) const;

  std::vector<std::unique_ptr<OEElement>> m_by_tag;
  std::unordered_map<std::string_view, const OEElement*> m_by_name;
  std::unordered_map<OETagID, OETagID> m_envelope_of;
};

}  // namespace zentor
