// Converts the online-banking data of a ZEL file into the engine's records, one file at a time:
//
//   bool started = false;
//   const bool done = ConvertZELBegin(std::make_unique<MyConverter>(...)) && ConvertZEL(started);
//   ConvertZELEnd();
//
// What a failed run has written stays written, so a host runs it inside a transaction of its store.
#pragma once

#include <memory>

#include "engine/convert/rzconv/czel_converter_if.h"

namespace zentor {

// Opens the file, after ending a conversion that was left open. False when it is missing or unreadable.
[[nodiscard]] bool ConvertZELBegin(std::unique_ptr<CZELConverterIF> host);

// Also true when there was nothing to convert or the user declined: the host's AllDone tells them apart.
// `started` says whether the host's progress display was started.
[[nodiscard]] bool ConvertZEL(bool& started);

// Closes the files and destroys the host's object. False when no conversion was open.
bool ConvertZELEnd();

}  // namespace zentor
