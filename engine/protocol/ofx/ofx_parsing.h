// The engine's use of the OFX parser.
#pragma once

#include <string_view>

#include "engine/core/eb_status.h"

namespace zentor {

class OEDataObj;
class OEDataObjFactory;
class OEFile;

// The host's object factory; the engine's own when the host gives none.
const OEDataObjFactory& TheOEDataObjFactory();

// Parses into a new file object, through that factory, and maps the parser's result.
[[nodiscard]] EBStatus ParseOFXFile(std::string_view text, OEFile& file);

// kMissingElements, with a line in the connection log, when the tree lacks a required element.
[[nodiscard]] EBStatus LogMissingElements(const OEDataObj& root);

// Writes what the parser said about the last text to the connection log.
void LogParseDetails();

}  // namespace zentor
