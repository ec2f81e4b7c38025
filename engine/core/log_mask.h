// The one mask that every text from a bank or hub passes before it is shown or logged. It knows the run's
// PINs, new PINs and PIN blocks, and reads a text as a reader of it would before it looks for them: markup's
// character references (named, decimal and hexadecimal, also escaped once more) and CDATA, UTF-8 or
// Windows-1252 byte by byte, a URL's %xx and +, JSON's \u escapes, full Unicode case folding and one
// normal form, a soft hyphen, or a line break inside a value. A PIN block is also known as hexadecimal
// digits (which may stand apart, with spaces, colons or 0x between them) and as base64.
//
// What holds a secret is blanked whole, so that neither the secret's place nor its length shows, and only
// what a bank or hub wrote or what is a secret's own field is ever blanked: the program's own words and the
// data of a statement, payment or header are left as they are, whatever digits they hold.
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
  // The same for the bytes of a PIN block.
  static void AddPinBlock(std::string_view block);
  // Overwrites and drops the secrets.
  static void ForgetSecrets();

  // Whether the text, read as a reader would, holds a secret. A PIN of digits alone counts only where it is
  // not part of a longer number, a date or an amount.
  static bool Quotes(std::string_view text);

  // A text that a bank or hub wrote, as it may be shown or logged, no longer than `shown_length`: the mask
  // alone when the text quotes a secret, so that cutting it shows no part of one.
  static std::string Received(std::string_view text, size_t shown_length = std::string_view::npos);

  // Lines that a bank or hub wrote: each that quotes a secret becomes the mask. A secret that a line break
  // splits takes both lines.
  static std::string ReceivedLines(std::string_view text);

  // A copy of a marked-up text, sent or received, in which each value of a secret's own field, of a free
  // text (a status message, a mail's subject or body) or of a tag that is not known, and each line of text
  // outside markup but for the headers, is the mask where it quotes a secret. The values of the other known
  // tags (names, memos, numbers, amounts, dates, identifiers) and the header lines are never masked.
  static std::string Markup(std::string_view text);
};

}  // namespace zentor
