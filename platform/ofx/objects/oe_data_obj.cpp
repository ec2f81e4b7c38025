#include "platform/ofx/objects/oe_data_obj.h"

#include <optional>

#include "platform/ofx/objects/oe_data_obj_factory.h"
#include "platform/ofx/schema/oe_schema.h"
#include "platform/ofx/schema/oe_value_text.h"

namespace zentor {
namespace {

template <typename T>
T ValueOr(const OEValue* value, T absent = {}) {
  const T* typed = std::get_if<T>(value);
  return typed != nullptr ? *typed : absent;
}

// Whether the value can be kept as it is. Any other is read from its text, which also checks it.
bool IsReady(const OEElement& element, const OEValue& value) {
  switch (element.kind) {
    case OEKind::kText:
      return std::holds_alternative<OEString>(value) && !std::get<OEString>(value).IsEmpty();
    case OEKind::kDate: return ValueOr<OEDateTime>(&value).IsValidDate();
    case OEKind::kAmount: return std::holds_alternative<OEPrecisionInteger>(value);
    default: return false;
  }
}

}  // namespace

OEDataObj::~OEDataObj() {
  for (OEField& field : m_fields) {
    if (field.tag == OETagID::kUserPass || field.tag == OETagID::kNewUserPass) {
      if (auto* pin = std::get_if<OEString>(&field.value)) pin->Clear();
    }
  }
}

OEDataObj::OEDataObj(const OEDataObj& other)
    : m_type(other.m_type),
      m_msg_set_version(other.m_msg_set_version),
      m_factory(other.m_factory),
      m_fields(other.m_fields),
      m_plain_elements(other.m_plain_elements) {
  m_children.reserve(other.m_children.size());
  for (const auto& child : other.m_children) m_children.push_back(child->Clone());
}

OEDataObj& OEDataObj::operator=(const OEDataObj& other) {
  return *this = OEDataObj(other);
}

void OEDataObj::CopyBaseMembersFrom(const OEDataObj& other) {
  m_msg_set_version = other.m_msg_set_version;
  m_factory = other.m_factory;
}

std::unique_ptr<OEDataObj> OEDataObj::Clone() const {
  std::unique_ptr<OEDataObj> copy = GetFactory().NewObject(m_type);
  copy->DeepCopyFrom(*this);
  return copy;
}

std::string_view OEDataObj::GetTagName() const {
  const bool unknown_set = m_type == OETagID::kUnknownMsgsRq || m_type == OETagID::kUnknownMsgsRs;
  if (unknown_set && !m_plain_elements.empty()) return m_plain_elements.front().name;
  return OETagDictionary::TheOETagDictionary().GetTagString(m_type);
}

const OEDataObjFactory& OEDataObj::GetFactory() const {
  return m_factory != nullptr ? *m_factory : OEDataObjFactory::Default();
}

uint32_t OEDataObj::CountOf(OETagID tag) const {
  const auto values = std::count_if(m_fields.begin(), m_fields.end(),
                                    [tag](const OEField& field) { return field.tag == tag; });
  const auto children = std::count_if(m_children.begin(), m_children.end(),
                                      [tag](const auto& child) { return child->m_type == tag; });
  return static_cast<uint32_t>(values + children);
}

void OEDataObj::Remove(OETagID tag) {
  std::erase_if(m_fields, [tag](const OEField& field) { return field.tag == tag; });
  std::erase_if(m_children, [tag](const auto& child) { return child->m_type == tag; });
}

const OEValue* OEDataObj::FindValue(OETagID tag, uint32_t index) const {
  for (const OEField& field : m_fields) {
    if (field.tag == tag && index-- == 0) return &field.value;
  }
  return nullptr;
}

const OEString& OEDataObj::TextOf(OETagID tag, uint32_t index) const {
  static const OEString empty;
  const auto* text = std::get_if<OEString>(FindValue(tag, index));
  return text != nullptr ? *text : empty;
}

OEDateTime OEDataObj::DateOf(OETagID tag) const {
  return ValueOr<OEDateTime>(FindValue(tag, 0));
}

OETime OEDataObj::TimeOf(OETagID tag) const {
  return ValueOr<OETime>(FindValue(tag, 0));
}

OEPrecisionInteger OEDataObj::AmountOf(OETagID tag) const {
  return ValueOr<OEPrecisionInteger>(FindValue(tag, 0));
}

int64_t OEDataObj::RawNumberOf(OETagID tag, int64_t absent, uint32_t index) const {
  return ValueOr(FindValue(tag, index), absent);
}

OEDataObj& OEDataObj::Set(OETagID tag, OEValue value) {
  Remove(tag);
  return Add(tag, std::move(value));
}

OEDataObj& OEDataObj::Add(OETagID tag, OEValue value) {
  const OEElement* element = OETagDictionary::TheOETagDictionary().Find(tag);
  if (element == nullptr) return *this;

  if (IsReady(*element, value)) {
    m_fields.push_back({tag, std::move(value)});
  } else if (std::optional<OEValue> read = ReadOEValue(*element, WriteOEValue(*element, value))) {
    m_fields.push_back({tag, std::move(*read)});
  }
  return *this;
}

OEDataObj* OEDataObj::GetChild(uint32_t index) const {
  return index < m_children.size() ? m_children[index].get() : nullptr;
}

OEDataObj* OEDataObj::FindChild(OETagID tag) const {
  for (const auto& child : m_children) {
    if (child->m_type == tag) return child.get();
  }
  return nullptr;
}

OEDataObj& OEDataObj::AddChild(OETagID tag) {
  return *m_children.emplace_back(GetFactory().NewObject(tag));
}

void OEDataObj::AppendChild(std::unique_ptr<OEDataObj> child) {
  if (child != nullptr) m_children.push_back(std::move(child));
}

void OEDataObj::SetChild(OETagID tag, std::unique_ptr<OEDataObj> child) {
  Remove(tag);
  if (child != nullptr) child->SetType(tag);
  AppendChild(std::move(child));
}

std::unique_ptr<OEDataObj> OEDataObj::Release(const OEDataObj* child) {
  const auto place = std::find_if(m_children.begin(), m_children.end(),
                                  [child](const auto& each) { return each.get() == child; });
  if (place == m_children.end()) return nullptr;
  std::unique_ptr<OEDataObj> released = std::move(*place);
  m_children.erase(place);
  return released;
}

}  // namespace zentor
