#pragma once

#include <string>
#include <vector>

#include "app/host/result.h"

namespace zentor {

class Host;

struct ConversionReport {
  bool converted = false;  // False when the file held nothing to convert.
  int accounts = 0;
  int payees = 0;
  // The errors in the file that the conversion passed over, such as a synchronisation token that is too long
  // to keep, each a line for the user.
  std::vector<std::string> warnings;
};

// Converts a ZEL file, with the "FILIST.ZFI" and the ".RPX" merchant file beside it, into a data folder that
// has no accounts or payees yet. It works on copies and in one transaction: a failure, or Ctrl-C, changes
// nothing.
Result<ConversionReport> ConvertZelFile(Host& host, const std::string& path);

}  // namespace zentor
