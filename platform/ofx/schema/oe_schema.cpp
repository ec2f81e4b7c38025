#include "platform/ofx/schema/oe_schema.h"

#include <algorithm>

#include "platform/ofx/schema/oe_schema_tables.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

bool IsEnvelope(OERole role) {
  return role == OERole::kMessageSet || role == OERole::kSync || role == OERole::kTransaction;
}

}  // namespace

bool OEChildRule::MustBeReadable() const {
  const OETagID tag = element->tag;
  return required ||
         (element->kind == OEKind::kAmount && tag != OETagID::kBalAmt && tag != OETagID::kCurRate);
}

const OEChildRule* OEElement::FindChild(OETagID child) const {
  const auto rule = std::find_if(children.begin(), children.end(),
                                 [child](const OEChildRule& each) { return each.element->tag == child; });
  return rule != children.end() ? &*rule : nullptr;
}

const OEChildRule* OEElement::FindChild(std::string_view child_name, const OEChildRule* first) const {
  size_t index = first != nullptr ? static_cast<size_t>(first - children.data()) : 0;
  for (size_t tried = 0; tried < children.size(); ++tried) {
    const std::string_view candidate = children[index].element->name;
    if (candidate.size() == child_name.size() &&
        (candidate == child_name || EqualsIgnoreCase(candidate, child_name))) {
      return &children[index];
    }
    if (++index == children.size()) index = 0;
  }
  return nullptr;
}

const OETagDictionary& OETagDictionary::TheOETagDictionary() {
  static const OETagDictionary dictionary;
  return dictionary;
}

OETagDictionary::OETagDictionary() {
  for (const OELeafRow& row : OELeafTable()) {
    OEElement& leaf = Add(row.tag, row.name);
    leaf.kind = row.kind;
    leaf.max_length = row.max_length;
    leaf.choices = Split(row.choices, ' ');
    std::replace(leaf.choices.begin(), leaf.choices.end(), std::string_view("-"), std::string_view());
  }
  for (const auto& [role, rows] : OEAggregateTables()) {
    for (const OEAggregateRow& row : rows) {
      OEElement& aggregate = Add(row.tag, row.name);
      aggregate.role = role;
      aggregate.make = row.make;
    }
  }

  // Rules point to elements, so they can be made only now that all exist.
  for (const auto& [role, rows] : OEAggregateTables()) {
    for (const OEAggregateRow& row : rows) {
      OEElement& aggregate = *m_by_tag[static_cast<size_t>(row.tag)];
      AddChildRules(aggregate, row.children);
      if (!IsEnvelope(role)) continue;
      for (const OEChildRule& rule : aggregate.children) {
        // A transaction stands in its message set and in a synchronisation; the inner of the two counts.
        if (!rule.element->CarriesRecords()) continue;
        const auto [entry, added] = m_envelope_of.emplace(rule.element->tag, row.tag);
        if (!added && role == OERole::kSync) entry->second = row.tag;
      }
    }
  }
}

OEElement& OETagDictionary::Add(OETagID tag, std::string_view name) {
  const auto index = static_cast<size_t>(tag);
  if (index >= m_by_tag.size()) m_by_tag.resize(index + 1);
  m_by_tag[index] = std::make_unique<OEElement>(OEElement{.tag = tag, .name = name});
  if (!name.empty()) m_by_name.emplace(name, m_by_tag[index].get());
  return *m_by_tag[index];
}

void OETagDictionary::AddChildRules(OEElement& aggregate, std::string_view children) const {
  uint8_t place = 0;
  for (std::string_view names : Split(children, ' ')) {
    if (names == "...") aggregate.open = true;
    if (names.empty() || names == "...") continue;

    const bool repeats = names.ends_with('*');
    const bool required = names.ends_with('!');
    if (repeats || required) names.remove_suffix(1);
    // A misspelt name in the table ends the first test that uses the library.
    for (const std::string_view name : Split(names, '|')) {
      aggregate.children.push_back({m_by_name.at(name), place, repeats, required});
    }
    ++place;
  }
}

const OEElement* OETagDictionary::Find(OETagID tag) const {
  const auto index = static_cast<size_t>(tag);
  return index < m_by_tag.size() ? m_by_tag[index].get() : nullptr;
}

const OEElement* OETagDictionary::Find(std::string_view name) const {
  const auto found = m_by_name.find(ToUpper(name));
  return found != m_by_name.end() ? found->second : nullptr;
}

std::string_view OETagDictionary::GetTagString(OETagID tag) const {
  const OEElement* element = Find(tag);
  return element != nullptr ? element->name : std::string_view();
}

OETagID OETagDictionary::FindEnvelope(OETagID tag, OERole role) const {
  const OEElement* element = Find(tag);
  if (element != nullptr && element->role == role) return tag;
  const auto envelope = m_envelope_of.find(tag);
  return envelope != m_envelope_of.end() ? FindEnvelope(envelope->second, role) : OETagID::kNone;
}

}  // namespace zentor
