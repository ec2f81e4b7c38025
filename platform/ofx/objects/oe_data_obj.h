#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/ofx/schema/oe_tag_id.h"
#include "platform/ofx/values/oe_date_time.h"
#include "platform/ofx/values/oe_precision_integer.h"
#include "platform/ofx/values/oe_string.h"

namespace zentor {

class OEDataObjFactory;

// The value of an element. Flags and enumerations are numbers.
using OEValue = std::variant<OEString, OEDateTime, OETime, OEPrecisionInteger, int64_t>;

struct OEField {
  OETagID tag = OETagID::kNone;
  OEValue value;
};

// Something for which the schema has no place, kept as it was read: a text, or further elements.
struct OEPlainElement {
  std::string name;
  OEString text;
  std::vector<OEPlainElement> children;
};

// One OFX aggregate: its elements' values and the aggregates inside it, which it owns. The typed classes
// are named accessors over this one node, which can also be read and filled by tag:
//
//   OEDataObj& status = response.AddChild(OETagID::kStatus);
//   status.Set(OETagID::kCode, 2000).Set(OETagID::kSeverity, "ERROR");
//
// An absent element reads as empty text, 0, false, an invalid date or null. A text that is read by
// reference lasts until the object next changes. As with a unique_ptr, a const object hands out its
// children for change.
class OEDataObj {
 public:
  explicit OEDataObj(OETagID type = OETagID::kNone) : m_type(type) {}
  virtual ~OEDataObj();

  // Copies are deep. Children are copied with Clone.
  OEDataObj(const OEDataObj& other);
  OEDataObj& operator=(const OEDataObj& other);
  OEDataObj(OEDataObj&&) noexcept = default;
  OEDataObj& operator=(OEDataObj&&) noexcept = default;

  // Takes over the other's tag, elements and children, but nothing that a subclass adds.
  void DeepCopyFrom(const OEDataObj& other) { *this = other; }
  // Takes over the other's message-set version and factory, and none of its content.
  void CopyBaseMembersFrom(const OEDataObj& other);
  // A deep copy, of the class that this object's factory makes for its tag. A subclass that the factory does
  // not make, or that has data of its own, overrides this.
  virtual std::unique_ptr<OEDataObj> Clone() const;

  OETagID GetType() const { return m_type; }
  void SetType(OETagID type) { m_type = type; }
  // The tag as it is written, such as "STMTRS".
  std::string_view GetTagName() const;

  uint16_t GetMsgSetVersion() const { return m_msg_set_version; }
  void SetMsgSetVersion(uint16_t version) { m_msg_set_version = version; }

  // The factory that made this object, else the library's own. It must outlive the object's use.
  const OEDataObjFactory& GetFactory() const;
  void SetFactory(const OEDataObjFactory& factory) { m_factory = &factory; }

  // This object as its own class or a base of it; null when it is none.
  template <typename T>
  T* As() {
    return dynamic_cast<T*>(this);
  }
  template <typename T>
  const T* As() const {
    return dynamic_cast<const T*>(this);
  }

  // Whether the element or aggregate is present, directly in this one.
  bool ValidateTag(OETagID tag) const { return CountOf(tag) != 0; }
  uint32_t CountOf(OETagID tag) const;
  // Removes every element or aggregate with the tag.
  void Remove(OETagID tag);

  // Elements. `index` chooses among the values of an element that repeats.

  const OEString& TextOf(OETagID tag, uint32_t index = 0) const;
  OEDateTime DateOf(OETagID tag) const;
  OETime TimeOf(OETagID tag) const;
  OEPrecisionInteger AmountOf(OETagID tag) const;
  bool FlagOf(OETagID tag) const { return RawNumberOf(tag, 0, 0) == 1; }

  // A number beyond the range of T reads as the nearest one within it.
  template <std::integral T = int32_t>
  T NumberOf(OETagID tag, T absent = 0, uint32_t index = 0) const {
    using Limits = std::numeric_limits<T>;
    return static_cast<T>(std::clamp<int64_t>(RawNumberOf(tag, absent, index), Limits::min(), Limits::max()));
  }

  template <typename Enum>
  Enum ChoiceOf(OETagID tag, Enum absent = {}, uint32_t index = 0) const {
    return static_cast<Enum>(NumberOf(tag, static_cast<std::underlying_type_t<Enum>>(absent), index));
  }

  // Set replaces the element's values and Add appends one. A text is read as the element's own type, so
  // "20240105", "-3.50", "DEBIT" and "Y" all work. Empty text, an invalid date and a value that the element
  // cannot have leave nothing.
  OEDataObj& Set(OETagID tag, OEValue value);
  OEDataObj& Add(OETagID tag, OEValue value);
  template <typename Enum>
  requires std::is_enum_v<Enum> OEDataObj& Set(OETagID tag, Enum choice) {
    return Set(tag, static_cast<int64_t>(choice));
  }
  template <typename Enum>
  requires std::is_enum_v<Enum> OEDataObj& Add(OETagID tag, Enum choice) {
    return Add(tag, static_cast<int64_t>(choice));
  }

  // Every value, in the order in which they were read or set.
  const std::vector<OEField>& Fields() const { return m_fields; }

  // Children: the aggregates inside this one, in the order in which they were read or attached.

  uint32_t GetNumberOfChildren() const { return static_cast<uint32_t>(m_children.size()); }
  // Null past the end.
  OEDataObj* GetChild(uint32_t index) const;
  const std::vector<std::unique_ptr<OEDataObj>>& Children() const { return m_children; }

  // The first child with the tag, when it is a T.
  template <typename T = OEDataObj>
  T* ChildOf(OETagID tag) const {
    return dynamic_cast<T*>(FindChild(tag));
  }

  // The children that are of class T: all of them, or one by its position among them.
  template <typename T>
  std::vector<T*> ChildrenOfClass() const {
    std::vector<T*> found;
    for (const auto& child : m_children) {
      if (T* typed = child->As<T>()) found.push_back(typed);
    }
    return found;
  }
  template <typename T>
  T* ChildOfClass(uint32_t index = 0) const {
    for (const auto& child : m_children) {
      if (T* typed = child->As<T>(); typed != nullptr && index-- == 0) return typed;
    }
    return nullptr;
  }
  template <typename T>
  uint32_t CountOfClass() const {
    return static_cast<uint32_t>(ChildrenOfClass<T>().size());
  }

  // Appends a new, empty aggregate from the factory and returns it.
  OEDataObj& AddChild(OETagID tag);
  // Appends the object, unless it is null.
  void AppendChild(std::unique_ptr<OEDataObj> child);
  // Gives the object the tag and puts it in place of the children that have it. Null only removes them.
  void SetChild(OETagID tag, std::unique_ptr<OEDataObj> child);

  // Hands a child over to the caller. Null when it is not a child of this object.
  template <typename T>
  std::unique_ptr<T> DisconnectChild(T* child) {
    return std::unique_ptr<T>(Release(child).release() != nullptr ? child : nullptr);
  }

  // What the schema has no place for: other vendors' elements, and the inside of investment statements.
  // They are written after everything else.
  const std::vector<OEPlainElement>& PlainElements() const { return m_plain_elements; }
  void AddPlainElement(OEPlainElement element) { m_plain_elements.push_back(std::move(element)); }

 protected:
  // Puts the object in place of the first child of class T.
  template <typename T>
  void SetChildOfClass(std::unique_ptr<T> child) {
    Release(ChildOfClass<T>());
    AppendChild(std::move(child));
  }

 private:
  friend class OETreeReader;  // Appends values that it has already read as their element's type.

  const OEValue* FindValue(OETagID tag, uint32_t index) const;
  int64_t RawNumberOf(OETagID tag, int64_t absent, uint32_t index) const;
  OEDataObj* FindChild(OETagID tag) const;
  std::unique_ptr<OEDataObj> Release(const OEDataObj* child);

  OETagID m_type;
  uint16_t m_msg_set_version = 1;
  const OEDataObjFactory* m_factory = nullptr;
  std::vector<OEField> m_fields;
  std::vector<std::unique_ptr<OEDataObj>> m_children;
  std::vector<OEPlainElement> m_plain_elements;
};

}  // namespace zentor
