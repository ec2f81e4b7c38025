#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/host/result.h"
#include "engine/session/pin_list.h"

namespace zentor {

class Terminal;

// Asks the user for the PINs of one bank. It remembers them, in memory only, so that a recovery and the run
// after it need each one typed once.
class PinCollector {
 public:
  enum class Change {
    kNever,
    kIfRequired,  // When the bank insists.
    kAlways,
  };

  explicit PinCollector(Terminal& terminal) : m_terminal(terminal) {}

  // Each entry's PIN, followed by its new PIN where it is to be changed. Users are asked in the order of
  // their IDs, which a script can foresee.
  Outcome Collect(PinList& pins, Change change);
  Outcome Collect(PinListItem& entry, Change change);
  // The bank has accepted the entry's PIN, and its new one if it has any; or the entry was asked for ahead of
  // the sessions that need it, and a refusal of it ends the run.
  void Remember(const PinListItem& accepted);

 private:
  // What was typed, overwritten when it is no longer needed.
  struct Secret {
    ~Secret() {
      if (text) WipeText(*text);
    }
    std::string_view View() const { return text ? *text : std::string_view(); }

    std::optional<std::string> text;
  };

  Outcome AskPin(PinListItem& entry);
  Outcome AskNewPin(PinListItem& entry);
  Secret Read(std::string_view what, const PinListItem& entry);

  Terminal& m_terminal;
  std::vector<OlAccessInfo> m_known;
};

}  // namespace zentor
