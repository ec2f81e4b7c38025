#include "engine/protocol/ofx/ofx_parsing.h"

#include <optional>
#include <string>

#include "engine/core/log_mask.h"
#include "engine/host/app_class.h"
#include "engine/host/conn_log.h"
#include "engine/protocol/ofx/ol_data_obj_factory.h"
#include "platform/ofx/objects/oe_file.h"
#include "platform/ofx/objects/oe_statements.h"
#include "platform/ofx/oe_utility.h"
#include "platform/ofx/text/oe_parse_logger.h"
#include "platform/ofx/text/oe_simple_parser.h"

namespace zentor {
namespace {

EBStatus MapParseStatus(OEParseStatus status) {
  switch (status) {
    case OEParseStatus::kOk:
    case OEParseStatus::kOkWithWarnings: return EBStatus::kOk;
    case OEParseStatus::kOutOfMemory: return EBStatus::kOutOfResources;
    case OEParseStatus::kSyntaxError: return EBStatus::kParseSyntaxError;
    case OEParseStatus::kEndOfData: return EBStatus::kEndOfData;
    case OEParseStatus::kNotOfx: return EBStatus::kParseBadHeader;
    case OEParseStatus::kBadValue: return EBStatus::kParseBadValue;
  }
  return EBStatus::kBufferError;
}

}  // namespace

const OEDataObjFactory& TheOEDataObjFactory() {
  static const OlDataObjFactory own;
  const OEDataObjFactory* hosts = TheAppClass().GetOEDataObjFactory(own.GetVersion());
  return hosts != nullptr ? *hosts : own;
}

EBStatus ParseOFXFile(std::string_view text, OEFile& file) {
  file.SetFactory(TheOEDataObjFactory());
  return MapParseStatus(OESimpleParser().Parse(text, file));
}

// A statement that lacks something is refused alone, by its item, and the rest of the answer is taken.
EBStatus LogMissingElements(const OEDataObj& root) {
  const std::optional<OEMissingElement> missing = OEUtility::FindMissingElement(
      root,
      [](const OEDataObj& object) { return dynamic_cast<const OEGenericStatementRs*>(&object) != nullptr; });
  if (!missing) return EBStatus::kOk;

  const std::string_view tag = OEUtility::TagToString(missing->tag);
  ConnLog(LogLevel::kError, "Not all required fields present. Object: {} missing tag: {}",
          OEUtility::ObjectToString(*missing->object), tag.empty() ? "<unknown tag id>" : tag);
  return EBStatus::kMissingElements;
}

void LogParseDetails() {
  const auto& entries = OEParseLogger::TheOEParseLogger().Entries();
  if (entries.empty()) return;

  ConnLog(LogLevel::kNotice, "* OFX Parser errors:");
  for (const OEParseException& entry : entries) {
    ConnLog(LogLevel::kNotice, "  {}, Tag: {}{}{}{}{}", entry.WarningString(), entry.tag,
            entry.value.empty() ? "" : ", Value: ", LogMask::Received(entry.value),
            entry.container.empty() ? "" : ", Container: ", entry.container);
  }
}

}  // namespace zentor
