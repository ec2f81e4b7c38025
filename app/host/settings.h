#pragma once

#include <string>
#include <string_view>

#include "app/host/result.h"
#include "platform/ofx/net/oe_callbacks.h"

namespace zentor {

class DataFolder;

// What the data folder's settings.ini says.
struct Settings {
  static constexpr std::string_view kFile = "settings.ini";

  // Writes the file, with every setting explained, when there is none.
  static Result<Settings> Load(const DataFolder& folder);

  // Host names, with a port where one is needed. A server without a name is never contacted.
  std::string branding_server;
  std::string directory_server;
  std::string fi_list_server;
  std::string fi_logging_server;
  std::string customer_logging_server;

  // How the application names itself when it signs on.
  std::string app_id;
  std::string app_version;

  bool fetch_marketing = false;

  // What stands for the removable drive on which a card service delivers.
  std::string card_statement_file;

  LogLevel log_level = LogLevel::kError;
};

}  // namespace zentor
