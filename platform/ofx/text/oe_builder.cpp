#include "platform/ofx/text/oe_builder.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ofx/objects/oe_file.h"
#include "platform/ofx/oe_utility.h"
#include "platform/ofx/schema/oe_schema.h"
#include "platform/ofx/schema/oe_value_text.h"
#include "platform/ofx/text/oe_charset.h"
#include "platform/ofx/values/oe_buffer.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

class BodyWriter {
 public:
  explicit BodyWriter(OEOutputMode mode) : m_mode(mode) {}

  void WriteAggregate(const OEDataObj& object, const OEElement& element) {
    WriteTag("<", element.name);
    EndLine();
    // The rules of one place follow each other, so a place is written when its first rule comes.
    int written_place = -1;
    for (const OEChildRule& rule : element.children) {
      if (std::exchange(written_place, rule.place) != rule.place) WritePlace(object, element, rule);
    }
    for (const auto& child : object.Children()) {
      const bool unknown_set =
          child->GetType() == OETagID::kUnknownMsgsRq || child->GetType() == OETagID::kUnknownMsgsRs;
      if (unknown_set) WritePlain(child->PlainElements());
    }
    WritePlain(object.PlainElements());
    WriteTag("</", element.name);
    EndLine();
  }

  std::string& Text() { return m_text; }

 private:
  enum class EndTag : bool { kByMode, kAlways };

  void WritePlace(const OEDataObj& object, const OEElement& element, const OEChildRule& first_rule) {
    if (first_rule.element->IsAggregate()) {
      for (const auto& child : object.Children()) {
        const OEChildRule* rule = element.FindChild(child->GetType());
        if (rule != nullptr && rule->place == first_rule.place) WriteAggregate(*child, *rule->element);
      }
      return;
    }
    const OEElement& leaf = *first_rule.element;
    for (const OEField& field : object.Fields()) {
      if (field.tag != leaf.tag) continue;
      std::string text = WriteOEValue(leaf, field.value);
      WriteElement(leaf.name, text, leaf.kind == OEKind::kMarkup ? EndTag::kAlways : EndTag::kByMode);
      WipeText(text);
    }
  }

  // With end tags, since a reader has no schema to tell it where these end.
  void WritePlain(const std::vector<OEPlainElement>& elements) {
    for (const OEPlainElement& plain : elements) {
      if (plain.children.empty()) {
        WriteElement(plain.name, plain.text, EndTag::kAlways);
        continue;
      }
      WriteTag("<", plain.name);
      EndLine();
      WritePlain(plain.children);
      WriteTag("</", plain.name);
      EndLine();
    }
  }

  void WriteElement(std::string_view name, std::string_view text, EndTag end_tag) {
    WriteTag("<", name);
    for (const char c : text) {
      switch (c) {
        case '<': m_text += "&lt;"; break;
        case '>': m_text += "&gt;"; break;
        case '&': m_text += "&amp;"; break;
        default: m_text += c;
      }
    }
    if (end_tag == EndTag::kAlways || m_mode == OEOutputMode::kEndTags) WriteTag("</", name);
    EndLine();
  }

  void WriteTag(std::string_view opener, std::string_view name) { m_text.append(opener).append(name) += '>'; }

  void EndLine() {
    if (m_mode != OEOutputMode::kOneLine) m_text += kLineEnd;
  }

  OEOutputMode m_mode;
  std::string m_text;
};

// Growing a long text costs more than writing it.
size_t EstimateSize(const OEDataObj& object) {
  constexpr size_t kUsualLine = 24;
  size_t size = (object.Fields().size() + 1) * kUsualLine;
  for (const auto& child : object.Children()) size += EstimateSize(*child);
  return size;
}

// Every server reads Windows-1252, so UTF-8 is only for what that cannot hold or could be mistaken for.
OECharset Encode(std::string& body) {
  if (DetectCharset(body) == OECharset::kAscii) return OECharset::kAscii;
  std::string utf8 = ToUtf8(body, OECharset::kDamagedUtf8);
  std::optional<std::string> narrow = ToWindows1252(utf8);
  const bool use_narrow = narrow && DetectCharset(*narrow) == OECharset::kWindows1252;

  body.swap(use_narrow ? *narrow : utf8);
  WipeText(utf8);
  if (narrow) WipeText(*narrow);
  return use_narrow ? OECharset::kWindows1252 : OECharset::kUtf8;
}

bool FitsHeaderLine(std::string_view uid) {
  return std::all_of(uid.begin(), uid.end(), [](char c) {
    return IsLetter(c) || IsDigit(c) || std::string_view("-_.{}").find(c) != std::string_view::npos;
  });
}

std::string_view HeaderValue(const OEFile& file, OEHeader header, OECharset charset) {
  const bool utf8 = charset == OECharset::kUtf8;
  switch (header) {
    case OEHeader::kOfxHeader: return "100";
    case OEHeader::kData: return "OFXSGML";
    case OEHeader::kVersion: return file.IsMFAHeaderRequired() ? "103" : "102";
    case OEHeader::kEncoding: return utf8 ? "UTF-8" : "USASCII";
    case OEHeader::kCharset: return utf8 ? "NONE" : "1252";
    case OEHeader::kOldFileUid:
    case OEHeader::kNewFileUid:
      return file.GetHeader(header).IsEmpty() ? "NONE" : file.GetHeader(header).View();
    case OEHeader::kSecurity:
    case OEHeader::kCompression: break;
  }
  return "NONE";
}

}  // namespace

bool OEBuilder::Build(OEBuffer& out, const OEFile& file) const {
  for (const OEHeader uid : {OEHeader::kOldFileUid, OEHeader::kNewFileUid}) {
    if (!FitsHeaderLine(file.GetHeader(uid))) return false;
  }
  if (!OEUtility::AllRequiredPresent(file)) return false;

  BodyWriter writer(m_mode);
  writer.Text().reserve(EstimateSize(file));
  for (const auto& body : file.Children()) {
    const OEElement* element = OETagDictionary::TheOETagDictionary().Find(body->GetType());
    if (element != nullptr && element->role == OERole::kFile) writer.WriteAggregate(*body, *element);
  }
  if (writer.Text().empty()) return false;

  const OECharset charset = Encode(writer.Text());
  for (const auto& [header, name] : kOEHeaderNames) {
    for (const std::string_view part :
         {name, std::string_view(":"), HeaderValue(file, header, charset), kLineEnd}) {
      out.Write(part);
    }
  }
  out.Write(kLineEnd);
  out.Write(writer.Text());
  WipeText(writer.Text());
  return true;
}

}  // namespace zentor
