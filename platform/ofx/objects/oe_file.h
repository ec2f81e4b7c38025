// Whole OFX files: the headers, and the <OFX> bodies with their message sets.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ofx/objects/oe_data_obj.h"
#include "platform/ofx/objects/oe_envelopes.h"

namespace zentor {

enum class OEHeader : uint16_t {
  kOfxHeader = 2,
  kData = 3,
  kVersion = 4,
  kSecurity = 5,
  kEncoding = 6,
  kCharset = 7,
  kCompression = 8,
  kOldFileUid = 9,
  kNewFileUid = 10,
};

struct OEHeaderName {
  OEHeader header;
  std::string_view name;
};

// In the order in which they are written.
inline constexpr std::array<OEHeaderName, 9> kOEHeaderNames{{
    {OEHeader::kOfxHeader, "OFXHEADER"},
    {OEHeader::kData, "DATA"},
    {OEHeader::kVersion, "VERSION"},
    {OEHeader::kSecurity, "SECURITY"},
    {OEHeader::kEncoding, "ENCODING"},
    {OEHeader::kCharset, "CHARSET"},
    {OEHeader::kCompression, "COMPRESSION"},
    {OEHeader::kOldFileUid, "OLDFILEUID"},
    {OEHeader::kNewFileUid, "NEWFILEUID"},
}};

// The parser makes everything in a file through the file's factory (SetFactory).
class OEFile : public OEDataObj {
 public:
  using OEDataObj::OEDataObj;

  // Empty when absent. The builder takes only the two file UIDs from here: the other headers describe how
  // the text is written, which is the builder's to say.
  const OEString& GetHeader(OEHeader header) const { return m_headers[IndexOf(header)]; }
  void SetHeader(OEHeader header, std::string_view value) { m_headers[IndexOf(header)] = value; }

  // Whether the file is written as version 103, which a sign-on with a client UID needs. Parsing a file of
  // that version sets it.
  bool IsMFAHeaderRequired() const { return m_mfa_header_required; }
  void SetMFAHeaderRequired(bool required) { m_mfa_header_required = required; }

  std::unique_ptr<OEDataObj> Clone() const override;

 private:
  static size_t IndexOf(OEHeader header) {
    return static_cast<size_t>(header) - static_cast<size_t>(OEHeader::kOfxHeader);
  }

  std::array<OEString, kOEHeaderNames.size()> m_headers;
  bool m_mfa_header_required = false;
};

// One <OFX> body. The sign-on message set is written first, the others in the order in which they were
// attached.
template <typename MessageSet, OETagID kTag>
class OEBody : public OEDataObj {
 public:
  OEBody() : OEDataObj(kTag) {}

  uint32_t GetNumMessageSets() const { return CountOfClass<MessageSet>(); }
  MessageSet* GetMessageSet(uint32_t index) const { return ChildOfClass<MessageSet>(index); }
  std::vector<MessageSet*> MessageSets() const { return ChildrenOfClass<MessageSet>(); }
  MessageSet* FindMessageSet(OETagID tag) const { return ChildOf<MessageSet>(tag); }
  void AppendMessageSet(std::unique_ptr<MessageSet> set) { AppendChild(std::move(set)); }
};

class OERequest : public OEBody<OEMessageSetRq, OETagID::kOfxRq> {};
class OEResponse : public OEBody<OEMessageSetRs, OETagID::kOfxRs> {};

class OEFileRq : public OEFile {
 public:
  OEFileRq() : OEFile(OETagID::kFileRq) {}

  OERequest* GetRequest(uint32_t index = 0) const { return ChildOfClass<OERequest>(index); }
  void SetRequest(std::unique_ptr<OERequest> request) { SetChildOfClass(std::move(request)); }
};

// Nearly always holds one response; some banks put several in one download.
class OEFileRs : public OEFile {
 public:
  OEFileRs() : OEFile(OETagID::kFileRs) {}

  uint32_t GetNumResponses() const { return CountOfClass<OEResponse>(); }
  OEResponse* GetResponse(uint32_t index = 0) const { return ChildOfClass<OEResponse>(index); }
  std::vector<OEResponse*> Responses() const { return ChildrenOfClass<OEResponse>(); }
  void SetResponse(std::unique_ptr<OEResponse> response) { SetChildOfClass(std::move(response)); }
};

}  // namespace zentor
