// The one mask that every text bound for a log passes, sent or received: whatever a protocol masks by its own
// layout, this then blanks the run's PINs and PIN blocks wherever they stand, so that a server that repeats
// them, or a message that quotes them, does not carry them into a log.
#pragma once

#include <string>
#include <string_view>

namespace zentor {

class LogMask {
 public:
  // What stands in the log in place of any PIN. It has a fixed length, so that not even a PIN's length shows.
  static constexpr std::string_view kMask = "XXXX";

  // From now on every log text shows the mask in place of the secret, a PIN or the bytes of a PIN block. An
  // empty secret is ignored.
  static void AddSecret(std::string_view secret);
  // Overwrites and drops the secrets.
  static void ForgetSecrets();

  // A copy of the text with every secret replaced by the mask.
  static std::string Apply(std::string_view text);
};

}  // namespace zentor
