/*
 * Builds a fixed table of functions that respell a UTF-8 PIN, and a random source of PINs to feed
 * them. The forms either walk the PIN character by character, through Decoded and PerCharacter, or
 * work on its bytes, as Escaped does; which of the two matters as soon as a PIN leaves ASCII. A
 * form that cannot apply to a PIN, or would change nothing, may give nothing instead of a text.
 * Malformed UTF-8 ends the process in Decoded, so callers must pass well-formed text.
 */
#include "tests/support/pin_forms.h"

#include <utf8proc.h>

#include <cstdlib>

#include <fmt/format.h>

#include "platform/ofx/text/oe_charset.h"

namespace zentor {
// Takes one code point per turn and moves on by the bytes it used, so that ß counts as one
// character though it fills two bytes. An empty text gives an empty result.
std::u32string Decoded(const std::string& text) {
  std::u32string decoded;
  for (size_t at = 0; at < text.size();) {
    utf8proc_int32_t c = 0;
    const utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                                static_cast<utf8proc_ssize_t>(text.size() - at), &c);
    // A step of zero would loop forever and a negative one is an error code, so neither may reach
    // the addition below.
    if (n <= 0) std::abort();
    decoded += static_cast<char32_t>(c);
    at += static_cast<size_t>(n);
  }
  return decoded;
}

namespace {

std::string Encoded(char32_t c) {
  std::string text;
  if (!AppendUtf8(text, c)) std::abort();
  return text;
}

// Calls `each` once per code point, in order, which the form that counts its characters relies on.
// Going by bytes would write ä as two references, 195 and 164, instead of the one, 228.
template <typename Each>
std::string PerCharacter(const std::string& pin, Each each) {
  std::string written;
  for (const char32_t c : Decoded(pin)) written += each(c);
  return written;
}

}  // namespace

// One pass over the input, so the ampersands it writes are not escaped again; escaping twice takes
// two calls. Bytes above ASCII pass through unchanged, which lets it serve Windows-1252 text as
// well as UTF-8.
std::string Escaped(const std::string& text, bool quotes) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += quotes ? "&quot;" : "\""; break;
      case '\'': escaped += quotes ? "&apos;" : "'"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

namespace {

std::string CaseMapped(const std::string& pin, bool upper) {
  return PerCharacter(pin, [upper](char32_t c) -> std::string {
    // The library maps one character to one, but ß becomes two letters here: Straße1x gives
    // STRASSE1X, one character longer than the PIN.
    if (upper && c == U'\u00DF') return "SS";
    const auto mapped = upper ? utf8proc_toupper(static_cast<utf8proc_int32_t>(c))
                              : utf8proc_tolower(static_cast<utf8proc_int32_t>(c));
    return Encoded(static_cast<char32_t>(mapped));
  });
}

// The width is a minimum, filled with zeros: 9 at width 2 gives 09, and E4 at width 4 gives 00E4.
std::string Hex(uint32_t value, int width) {
  return fmt::format("{:0{}X}", value, width);
}

}  // namespace

const std::vector<Form>& Forms() {
  // Built on the first call and kept, so the reference stays valid. The PIN as typed is marked as
  // not well formed, since a bare & or < in it would break the markup around it.
  static const std::vector<Form> forms = {
      {"as typed", [](const std::string& pin) { return pin; }, false},
      {"escaped", [](const std::string& pin) { return Escaped(pin, false); }},
      {"escaped with quotes", [](const std::string& pin) { return Escaped(pin, true); }},
      {"escaped twice", [](const std::string& pin) { return Escaped(Escaped(pin, false), false); }},
      {"decimal references",
       [](const std::string& pin) {
         return PerCharacter(pin, [](char32_t c) { return fmt::format("&#{};", static_cast<uint32_t>(c)); });
       }},
      {"hex references",
       [](const std::string& pin) {
         return PerCharacter(pin,
                             [](char32_t c) { return fmt::format("&#x{:x};", static_cast<uint32_t>(c)); });
       }},
      {"references escaped once more",
       [](const std::string& pin) {
         // Only the ampersand of each reference changes, so a reader has to unescape twice to get
         // the character back.
         return Escaped(
             PerCharacter(pin, [](char32_t c) { return fmt::format("&#{};", static_cast<uint32_t>(c)); }),
             false);
       }},
      {"named and numeric mixed",
       [](const std::string& pin) {
         // The count starts anew for each PIN. Odd characters are written by name or plainly and
         // even ones as hex with a capital X, so "ab" gives a plain a and then a reference to 62.
         size_t i = 0;
         return PerCharacter(pin, [&i](char32_t c) -> std::string {
           if (++i % 2 == 0) return fmt::format("&#X{:X};", static_cast<uint32_t>(c));
           if (c == U'\u00E4') return "&auml;";
           if (c == U'\u00F6') return "&ouml;";
           if (c == U'\u00DF') return "&szlig;";
           return Escaped(Encoded(c), true);
         });
       }},
      {"CDATA",
       [](const std::string& pin) {
         std::string inside = pin;
         // A "]]>" in the PIN would end the section early, so it is split over two sections. The
         // replacement holds "]]>" itself, two characters in, so the search goes on 12 further,
         // past it; otherwise the loop would never end.
         for (size_t at = inside.find("]]>"); at != std::string::npos; at = inside.find("]]>", at + 12))
           inside.replace(at, 3, "]]]]><![CDATA[>");
         return "<![CDATA[" + inside + "]]>";
       }},
      {"URL-encoded",
       [](const std::string& pin) {
         std::string written;
         for (const char c : pin) {
           // Encoding goes by bytes here, so ä becomes %C3%A4. Without the cast a negative char
           // would widen to eight hex digits. A blank becomes +, and a + in the PIN becomes %2B,
           // so the two stay apart.
           const auto byte = static_cast<uint8_t>(c);
           const bool plain =
               (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
           written += plain ? std::string(1, c) : byte == ' ' ? "+" : "%" + Hex(byte, 2);
         }
         return written;
       }},
      {"JSON-escaped",
       [](const std::string& pin) {
         return PerCharacter(pin, [](char32_t c) -> std::string {
           if (c == '"' || c == '\\') return std::string("\\") + static_cast<char>(c);
           if (c < 0x80 && c != '<' && c != '&' && c != '>') return std::string(1, static_cast<char>(c));
           if (c < 0x10000) return "\\u" + Hex(c, 4);
           // Characters beyond four hex digits need a surrogate pair. For U+1F600, v is F600: its
           // upper bits, 3D, give D83D, and its lower ten, 200, give DE00.
           const char32_t v = c - 0x10000;
           return "\\u" + Hex(0xD800 + (v >> 10), 4) + "\\u" + Hex(0xDC00 + (v & 0x3FF), 4);
         });
       }},
      {"upper case", [](const std::string& pin) { return Escaped(CaseMapped(pin, true), false); }},
      {"lower case", [](const std::string& pin) { return Escaped(CaseMapped(pin, false), false); }},
      {"decomposed",
       [](const std::string& pin) -> std::optional<std::string> {
         // The library allocates the result, which is copied into `written` before it is freed. An
         // ä comes out as a plain a followed by a combining mark.
         utf8proc_uint8_t* nfd = utf8proc_NFD(reinterpret_cast<const utf8proc_uint8_t*>(pin.c_str()));
         if (nfd == nullptr) return std::nullopt;
         std::string written = Escaped(reinterpret_cast<const char*>(nfd), false);
         std::free(nfd);
         return written;
       }},
      {"with a soft hyphen",
       [](const std::string& pin) {
         std::u32string decoded = Decoded(pin);
         std::string written;
         // The hyphen goes before the middle character, counted in characters so that it never
         // splits one: "ab12" has it between b and 1.
         for (size_t i = 0; i < decoded.size(); ++i)
           written += (i == decoded.size() / 2 ? "\u00AD" : "") + Encoded(decoded[i]);
         return Escaped(written, false);
       }},
      {"with a line break in it",
       [](const std::string& pin) {
         // Halved before escaping, so the break cannot fall inside an entity. Of five characters,
         // two stand before it and three after.
         const std::u32string decoded = Decoded(pin);
         std::string first;
         std::string second;
         for (size_t i = 0; i < decoded.size(); ++i)
           (i < decoded.size() / 2 ? first : second) += Encoded(decoded[i]);
         return Escaped(first, false) + "\r\n" + Escaped(second, false);
       },
       true, true},
      {"line breaks for blanks",
       [](const std::string& pin) -> std::optional<std::string> {
         if (pin.find(' ') == std::string::npos) return std::nullopt;
         std::string written = Escaped(pin, false);
         // Escaping adds no blanks, so just the PIN's own are replaced. The search resumes two on,
         // after the inserted break.
         for (size_t at = written.find(' '); at != std::string::npos; at = written.find(' ', at + 2))
           written.replace(at, 1, "\r\n");
         return written;
       },
       true, true},
      {"in Windows-1252",
       [](const std::string& pin) -> std::optional<std::string> {
         const std::optional<std::string> narrow = ToWindows1252(pin);
         // A PIN of ASCII alone has the same bytes in both encodings and would only repeat the
         // escaped form.
         if (!narrow || *narrow == pin) return std::nullopt;
         return Escaped(*narrow, false);
       }},
  };
  return forms;
}

rc::Gen<std::string> Pins() {
  const std::vector<std::string> pieces = {
      "a",      "Z",       "q",      "7",          "0",       "\"",     "'",
      "&",      "<",       ">",      "]]>",        "%",       "%41",    "+",
      "\\",     "\\u0041", " ",      ":",          ";",       "#",      "&amp;",
      "\u00e4", "\u00d6",  "\u00df", "\u00e9",     "\u0131",  "\u0130", "\u043f\u0430\u0440",
      "\u03a3", "\u00c5",  "\u20ac", "\U0001F600", "x\u0301", "INFO",   "NONE",
      "1252",   "Bank",    "CHECK",  "ERROR",      "USD",     "ENG",    "alice"};
  // All of these pass the filter below. The last one holds "]]>" twice, which takes the CDATA
  // form's loop through a second turn.
  const std::vector<std::string> whole = {"5001",
                                          "0100",
                                          "8431",
                                          "2000",
                                          "2026",
                                          "0001",
                                          "INFO",
                                          "NONE",
                                          "1252",
                                          "Bank",
                                          "CHECK 5001",
                                          "ti\"g&er1",
                                          "o'neil99",
                                          "Stra\u00dfe1x",
                                          "\u043f\u0430\u0440\u043e\u043b\u044c12",
                                          "tig&er<1",
                                          "P\u00e4ssw\u00f6rd9",
                                          "tiger 12",
                                          "a]]>b]]>"};
  // Any number of pieces may be joined, none included; the filter below drops results that are too
  // short or too long.
  const auto joined = rc::gen::map(rc::gen::container<std::vector<std::string>>(rc::gen::elementOf(pieces)),
                                   [](const std::vector<std::string>& parts) {
                                     std::string pin;
                                     for (const std::string& part : parts) pin += part;
                                     return pin;
                                   });
  // The upper bound of inRange is exclusive, hence the one past '9'.
  const auto digits =
      rc::gen::map(rc::gen::container<std::string>(rc::gen::inRange('0', static_cast<char>('9' + 1))),
                   [](std::string pin) { return pin; });
  return rc::gen::suchThat(rc::gen::oneOf(rc::gen::elementOf(whole), joined, digits),
                           [](const std::string& pin) {
                             // Length is counted in characters: three Cyrillic letters are too
                             // short although they fill six bytes. It is tested first, so front
                             // and back are never asked of an empty text.
                             const size_t length = Decoded(pin).size();
                             return length >= 4 && length <= 32 && pin.front() != ' ' && pin.back() != ' ' &&
                                    pin.find("  ") == std::string::npos;
                           });
}

}  // namespace zentor
