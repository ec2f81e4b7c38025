// PINs of every kind, and the forms in which a bank or hub may write one back while a reader can still read
// it: for the mask's tests, whose oracle is that no form of a PIN is left anywhere.
#pragma once

#include <rapidcheck.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zentor {

// The characters of a UTF-8 text.
std::u32string Decoded(const std::string& text);

// As markup escapes a text: & < > only, as most writers do, or with quotes too.
std::string Escaped(const std::string& text, bool quotes);

// One form in which a writer may give a PIN back; `write` gives nothing where the PIN cannot take it.
struct Form {
  const char* name;
  std::function<std::optional<std::string>(const std::string&)> write;
  bool well_formed_in_markup = true;  // Whether a bank's marked-up answer can hold it as it is.
  // Whether it runs over lines, of which a PIN that is read in one part alone blanks only that part.
  bool breaks_lines = false;
};

// As typed, escaped once or twice, by references of each kind, in CDATA, URL-encoded, JSON-escaped, in the
// other case, decomposed, with a soft hyphen or a line break in it, and in Windows-1252.
const std::vector<Form>& Forms();

// PINs of 4 to 32 characters of every kind: what escapes, encodes or folds, words and numbers that the
// protocol and the program use, and digits alone.
rc::Gen<std::string> Pins();

}  // namespace zentor
