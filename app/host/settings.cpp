/*
 * Turns the data folder's settings file into a Settings value, first writing the default text
 * there when the file is missing. The user's text and the defaults are both parsed, and each key
 * is looked up in the first and then in the second. Numbers are also checked against a range, and
 * a fault found on the way makes the whole load fail at the end.
 */
#include "app/host/settings.h"

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "app/host/data_folder.h"
#include "platform/os/files.h"
#include "platform/os/ini_file.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// The file that a new data folder gets, and the value of whatever a user's file leaves out.
constexpr std::string_view kDefaults = R"(; Zentor's settings.

[servers]
; Host names, with ":port" where one is needed. A server without a name is never contacted.
branding =
directory =
fi_list =
fi_logging =
customer_logging =

[signon]
; How Zentor names itself to banks: up to five characters, and up to four.
app_id = ZNTR
app_version = 0100

[marketing]
; 1 has `online` also fetch the pages and logos that a branded bank offers.
fetch = 0

[cards]
; The statement file of a card that was added with --statement-file. A relative path starts in this folder.
statement_file = RVDATA

[log]
; What goes into the connection log: 1 errors, 2 notices, 3 milestones, 50 everything.
level = 1
)";

// Reads the user's file over the defaults, and keeps the first fault that it finds in it.
class Reader {
 public:
  explicit Reader(std::string_view text) : m_file(text), m_defaults(kDefaults) {}

  // The fallback works key by key, so a file that holds only a [log] section still yields ZNTR for
  // app_id.
  std::string Text(std::string_view section, std::string_view key) const {
    return m_file.GetString(section, key).value_or(m_defaults.GetString(section, key).value_or(""));
  }

  // A key that was left out takes its default through Text and is no fault. A level of 120 is one,
  // as it lies outside 0 to 99.
  int Number(std::string_view section, std::string_view key, int lowest, int highest) {
    const std::optional<int64_t> number = ParseNumber(Text(section, key));
    if (number && *number >= lowest && *number <= highest) return static_cast<int>(*number);
    if (m_fault.empty()) {
      m_fault =
          fmt::format("\"{}\" under [{}] must be a number from {} to {}", key, section, lowest, highest);
    }
    // Only a placeholder that lets the reading go on: Load returns the fault in place of the
    // settings.
    return lowest;
  }

  const std::string& Fault() const { return m_fault; }

 private:
  IniFile m_file;
  IniFile m_defaults;
  std::string m_fault;
};

}  // namespace

Result<Settings> Settings::Load(const DataFolder& folder) {
  const std::string path = folder.Resolve(kFile);
  std::optional<std::string> text = ReadWholeFile(path);
  // Only a missing file is written. One that exists but cannot be read keeps its contents, and the
  // load fails.
  if (!text && errno == ENOENT && ReplaceFile(path, kDefaults)) text = kDefaults;
  if (!text) {
    return Failure{fmt::format("The settings in {} cannot be read: {}.", path, std::strerror(errno))};
  }

  Reader reader(*text);
  Settings settings;
  settings.branding_server = reader.Text("servers", "branding");
  settings.directory_server = reader.Text("servers", "directory");
  settings.fi_list_server = reader.Text("servers", "fi_list");
  settings.fi_logging_server = reader.Text("servers", "fi_logging");
  settings.customer_logging_server = reader.Text("servers", "customer_logging");
  settings.app_id = reader.Text("signon", "app_id");
  settings.app_version = reader.Text("signon", "app_version");
  // A 2 here is reported as a fault, not taken as on or off.
  settings.fetch_marketing = reader.Number("marketing", "fetch", 0, 1) == 1;

  settings.card_statement_file = reader.Text("cards", "statement_file");
  settings.log_level = static_cast<LogLevel>(reader.Number("log", "level", 0, 99));

  if (!reader.Fault().empty()) return Failure{fmt::format("In {}, {}.", path, reader.Fault())};
  return settings;
}

}  // namespace zentor
