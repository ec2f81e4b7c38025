#include "platform/ofx/text/oe_simple_parser.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "platform/ofx/objects/oe_file.h"
#include "platform/ofx/text/oe_charset.h"
#include "platform/ofx/text/oe_parse_logger.h"
#include "platform/ofx/text/oe_tree_reader.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr size_t kNotFound = std::string_view::npos;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr int kFirstXmlVersion = 200;

// The value in NAME:value or NAME="value". `upper` is `headers` in upper case.
std::string_view FindHeader(std::string_view headers, std::string_view upper, std::string_view name) {
  const size_t at = upper.find(name);
  if (at == kNotFound) return {};
  const size_t separator = upper.find_first_not_of(' ', at + name.size());
  if (separator == kNotFound || (upper[separator] != ':' && upper[separator] != '=')) return {};

  const size_t begin = std::min(upper.find_first_not_of(" \"'", separator + 1), upper.size());
  size_t end = upper.find_first_of(" \t\r\n\"'?", begin);
  // Headers on one line may have nothing at all between them.
  for (const OEHeaderName& next : kOEHeaderNames) {
    end = std::min(end, upper.find(std::string(next.name) + ':', begin));
  }
  return headers.substr(begin, end - begin);
}

void ReadHeaders(std::string_view preamble, OEFile& file) {
  // An XML declaration has a version and an encoding of its own.
  if (const size_t xml = ToUpper(preamble).find("<?XML"); xml != kNotFound) {
    preamble = Slice(preamble, preamble.find('>', xml));
  }
  const std::string upper = ToUpper(preamble);
  for (const auto& [header, name] : kOEHeaderNames) file.SetHeader(header, FindHeader(preamble, upper, name));
  file.SetMFAHeaderRequired(file.GetHeader(OEHeader::kVersion) == "103");
}

bool HasWholeHeader(const OEFile& file) {
  if (LeadingNumber(file.GetHeader(OEHeader::kVersion)) >= kFirstXmlVersion) return true;
  return std::none_of(kOEHeaderNames.begin(), kOEHeaderNames.end(),
                      [&](const OEHeaderName& each) { return file.GetHeader(each.header).IsEmpty(); });
}

// The character set that the text was read in where the header names another; nullopt where it does not.
std::optional<std::string_view> ReadInOtherCharset(std::string_view preamble, OECharset actual) {
  if (actual == OECharset::kAscii) return std::nullopt;
  const bool says_utf8 = ToUpper(preamble).find("UTF-8") != kNotFound;
  if (actual == (says_utf8 ? OECharset::kUtf8 : OECharset::kWindows1252)) return std::nullopt;
  if (actual == OECharset::kUtf8) return kOEUtf8Name;
  if (actual == OECharset::kWindows1252) return kOEWindows1252Name;
  // Damaged UTF-8 is read as UTF-8, and its stray bytes as Windows-1252.
  return says_utf8 ? kOEWindows1252Name : kOEUtf8Name;
}

// Text in two or four bytes to a character has NULs beside nearly every letter, which no OFX text has.
std::optional<std::string_view> WideCharset(std::string_view text) {
  const auto nuls = [&](size_t count) {
    return static_cast<size_t>(std::count(text.begin(), text.begin() + std::min(text.size(), count), '\0'));
  };
  if (text.size() >= 4 && nuls(4) == 3) return "UTF-32";
  if (text.size() >= 4 && (text.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
                           text.starts_with(std::string_view("\0\0\xFE\xFF", 4)))) {
    return "UTF-32";
  }
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) return "UTF-16";
  if (text.size() >= 2 && nuls(2) == 1) return "UTF-16";
  return std::nullopt;
}

// The names of the character sets that are read: what the bytes show to be UTF-8, and else Windows-1252,
// which holds ISO-8859-1 and ASCII.
constexpr std::string_view kReadableCharsets[] = {
    "",       "NONE",    "1252",     "WINDOWS-1252", "CP1252", "ISO-8859-1", "8859-1", "ISO8859-1",
    "LATIN1", "USASCII", "US-ASCII", "ASCII",        "UTF-8",  "UTF8",       "65001"};

// The header of a text that other bytes than ASCII would be misread in, if it names such a set: an XML
// declaration's encoding from version 200 on, and the CHARSET before.
std::optional<OEParseException> UnreadableCharset(std::string_view preamble, const OEFile& file,
                                                  OECharset actual) {
  if (actual == OECharset::kAscii || actual == OECharset::kUtf8) return std::nullopt;
  const bool xml = LeadingNumber(file.GetHeader(OEHeader::kVersion)) >= kFirstXmlVersion;
  const std::string upper = ToUpper(preamble);
  size_t at = kNotFound;
  std::string_view name = file.GetHeader(OEHeader::kCharset).View();
  if (xml) {
    const size_t declaration = upper.find("<?XML");
    at = declaration == kNotFound ? kNotFound : upper.find("ENCODING", declaration);
    if (at == kNotFound || at > upper.find('>', declaration)) return std::nullopt;
    name = FindHeader(preamble, upper, "ENCODING");
  } else {
    at = upper.find("CHARSET");
  }
  if (std::ranges::find(kReadableCharsets, ToUpper(Trim(name))) != std::end(kReadableCharsets)) {
    return std::nullopt;
  }
  const auto line = static_cast<uint32_t>(1 + std::count(preamble.begin(), preamble.begin() + at, '\n'));
  return OEParseException{OEParseProblem::kUnreadableCharset, line, xml ? "?xml encoding" : "CHARSET",
                          std::string(name)};
}

OEParseStatus StatusOfFailure(OEParseProblem problem) {
  switch (problem) {
    case OEParseProblem::kNotOfx: return OEParseStatus::kNotOfx;
    case OEParseProblem::kUnreadableValue: return OEParseStatus::kBadValue;
    default: return OEParseStatus::kSyntaxError;
  }
}

}  // namespace

OEParseStatus OESimpleParser::Parse(std::string_view text, OEFile& file) const {
  OEParseLogger& log = OEParseLogger::TheOEParseLogger();
  log.Clear();

  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  if (const std::optional<std::string_view> wide = WideCharset(text)) {
    log.Add({OEParseProblem::kUnreadableCharset, 1, "", std::string(*wide)});
    return OEParseStatus::kNotOfx;
  }
  const OECharset charset = DetectCharset(text);
  std::string converted;
  if (charset == OECharset::kWindows1252 || charset == OECharset::kDamagedUtf8) {
    converted = ToUtf8(text, charset);
    text = converted;
  }

  OETreeReader reader(text, log);
  ReadHeaders(reader.Preamble(), file);
  if (!HasWholeHeader(file)) log.Add({OEParseProblem::kIncompleteHeader, 1, "OFX"});
  if (const std::optional<std::string_view> read = ReadInOtherCharset(reader.Preamble(), charset)) {
    log.Add({OEParseProblem::kWrongCharset, 1, "OFX", std::string(*read)});
  }
  if (std::optional<OEParseException> unreadable = UnreadableCharset(reader.Preamble(), file, charset)) {
    log.Add(std::move(*unreadable));
    return OEParseStatus::kNotOfx;
  }

  const OETagID body = file.GetType() == OETagID::kFileRq ? OETagID::kOfxRq : OETagID::kOfxRs;
  if (!reader.ReadBodies(file, body)) {
    file.Remove(body);
    return StatusOfFailure(log.Entries().back().problem);
  }
  return log.Entries().empty() ? OEParseStatus::kOk : OEParseStatus::kOkWithWarnings;
}

}  // namespace zentor
