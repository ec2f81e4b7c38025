// The one mask that every text bound for a log or the screen passes, sent or received: whatever a protocol
// masks by its own layout, this then blanks the run's PINs and PIN blocks in every form in which a server may
// write them back: as typed, escaped as markup escapes them (once, or twice when a request is quoted), in
// Windows-1252, and in upper or lower case. What quotes a secret is blanked whole, so that neither the
// secret's place nor its length shows. A date, an amount, a number or an identifier is the bank's data, and
// is never blanked for holding the same digits as a PIN.
#pragma once

#include <string>
#include <string_view>

namespace zentor {

class LogMask {
 public:
  // What stands in place of whatever quotes a secret. It has a fixed length, so that not even a PIN's length
  // shows.
  static constexpr std::string_view kMask = "XXXX";

  // From now on every text that quotes the secret, a PIN or new PIN as the user typed it, is masked. An empty
  // secret is ignored.
  static void AddSecret(std::string_view secret);
  // The same for the bytes of a PIN block, which are also known written as hexadecimal digits.
  static void AddPinBlock(std::string_view block);
  // Overwrites and drops the secrets.
  static void ForgetSecrets();

  // Whether the text holds a secret in any of its forms. A PIN of digits alone counts only where it is not
  // part of a longer number, a date or an amount.
  static bool Quotes(std::string_view text);

  // A text that a bank wrote, as it may be shown or logged, no longer than `shown_length`: the mask alone
  // when the whole text quotes a secret, so that cutting it shows no part of one.
  static std::string Received(std::string_view text, size_t shown_length = std::string_view::npos);

  // A copy of a log's text, markup or lines, in which every value that quotes a secret is the mask. A value
  // is what stands between two tags, or a line of a text outside markup. The value of a tag that names a
  // date, an amount, a number or an identifier is never masked, nor is anything that quotes no secret.
  static std::string Apply(std::string_view text);
};

}  // namespace zentor
