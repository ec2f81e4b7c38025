#include "platform/ofx/oe_utility.h"

#include <algorithm>
#include <random>

#include <fmt/core.h>

#include "platform/ofx/objects/oe_data_obj.h"
#include "platform/ofx/schema/oe_schema.h"

namespace zentor {
namespace {

// The text of a value of that element that the object has none of, since it could not be read.
const OEPlainElement* UnreadableIn(const OEDataObj& object, const OEElement& element) {
  if (element.IsAggregate() || object.ValidateTag(element.tag)) return nullptr;
  const auto& plain = object.PlainElements();
  const auto found = std::ranges::find(plain, element.name, &OEPlainElement::name);
  return found != plain.end() ? &*found : nullptr;
}

// The first alternative of the first required place that nothing fills.
std::optional<OETagID> FindEmptyPlace(const OEDataObj& object) {
  const OEElement* aggregate = OETagDictionary::TheOETagDictionary().Find(object.GetType());
  if (aggregate == nullptr) return std::nullopt;

  for (const OEChildRule& rule : aggregate->children) {
    if (!rule.required || object.ValidateTag(rule.element->tag)) continue;
    // A value that cannot be read is not missing: FindUnreadableValue finds it.
    const auto fills_place = [&](const OEChildRule& other) {
      return other.place == rule.place &&
             (object.ValidateTag(other.element->tag) || UnreadableIn(object, *other.element) != nullptr);
    };
    if (std::none_of(aggregate->children.begin(), aggregate->children.end(), fills_place)) {
      return rule.element->tag;
    }
  }
  return std::nullopt;
}

}  // namespace

OEString OEUtility::GenerateTransactionID() {
  std::random_device random;
  std::string digits = fmt::format("{:08X}{:08X}{:08X}{:08X}", random(), random(), random(), random());
  digits.front() = "ABCDEF"[static_cast<unsigned char>(digits.front()) % 6];
  // In the shape of a UUID, which is what banks expect.
  for (const size_t dash : {8, 13, 18, 23}) digits.insert(dash, 1, '-');
  return digits;
}

std::optional<OEMissingElement> OEUtility::FindMissingElement(const OEDataObj& root) {
  return FindMissingElement(root, [](const OEDataObj&) { return false; });
}

std::optional<OEMissingElement> OEUtility::FindMissingElement(
    const OEDataObj& root, const std::function<bool(const OEDataObj&)>& answers_itself) {
  if (const std::optional<OETagID> tag = FindEmptyPlace(root)) return OEMissingElement{&root, *tag};
  for (const auto& child : root.Children()) {
    if (answers_itself(*child)) continue;
    if (auto missing = FindMissingElement(*child, answers_itself)) return missing;
  }
  return std::nullopt;
}

std::optional<OEUnreadableValue> OEUtility::FindUnreadableValue(const OEDataObj& root) {
  if (const OEElement* aggregate = OETagDictionary::TheOETagDictionary().Find(root.GetType())) {
    for (const OEChildRule& rule : aggregate->children) {
      if (!rule.MustBeReadable()) continue;
      if (const OEPlainElement* text = UnreadableIn(root, *rule.element)) {
        return OEUnreadableValue{std::string(rule.element->name), text->text.Str()};
      }
    }
  }
  for (const auto& child : root.Children()) {
    if (auto unreadable = FindUnreadableValue(*child)) return unreadable;
  }
  return std::nullopt;
}

std::string_view OEUtility::TagToString(OETagID tag) {
  return OETagDictionary::TheOETagDictionary().GetTagString(tag);
}

std::string OEUtility::ObjectToString(const OEDataObj& object) {
  return fmt::format("<{}>", object.GetTagName());
}

}  // namespace zentor
