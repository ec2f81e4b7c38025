#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace zentor {

// UTF-8 text as the OFX objects hold it. A null pointer counts as the empty text everywhere.
class OEString {
 public:
  // Texts convert freely in both directions, as they do for std::string.
  // NOLINTBEGIN(google-explicit-constructor)
  OEString() = default;
  OEString(const char* text) : m_text(ViewOf(text)) {}
  OEString(std::string_view text) : m_text(text) {}
  OEString(std::string text) : m_text(std::move(text)) {}
  operator std::string_view() const { return m_text; }
  // NOLINTEND(google-explicit-constructor)

  const char* c_str() const { return m_text.c_str(); }
  std::string_view View() const { return m_text; }
  const std::string& Str() const { return m_text; }
  size_t Length() const { return m_text.size(); }
  bool IsEmpty() const { return m_text.empty(); }

  // Overwrites the bytes before it lets go of them, so that a secret does not stay in memory.
  void Clear();

  OEString& operator+=(char c);
  OEString& operator+=(const char* text) { return *this += ViewOf(text); }
  OEString& operator+=(std::string_view text);

  // True when the texts are EQUAL but for the case of ASCII letters.
  bool strcmpi(std::string_view other) const;

  void MakeUpper();
  void MakeLower();
  void TrimLeadingSpaces();
  void TrimTrailingSpaces();

  // Lends the text as a C buffer with room for at least `length` characters and a NUL. UnlockBuffer ends
  // the loan and takes the length from the first NUL.
  char* LockBuffer(size_t length);
  void UnlockBuffer();

  friend bool operator==(const OEString& a, const OEString& b) = default;
  friend bool operator==(const OEString& a, const char* b) { return a.View() == ViewOf(b); }
  friend bool operator==(const OEString& a, std::string_view b) { return a.View() == b; }
  friend bool operator==(const OEString& a, const std::string& b) { return a.m_text == b; }
  friend std::strong_ordering operator<=>(const OEString& a, const OEString& b) = default;
  friend std::strong_ordering operator<=>(const OEString& a, const char* b) { return a.View() <=> ViewOf(b); }
  friend std::strong_ordering operator<=>(const OEString& a, std::string_view b) { return a.View() <=> b; }
  friend std::strong_ordering operator<=>(const OEString& a, const std::string& b) { return a.m_text <=> b; }

 protected:
  static std::string_view ViewOf(const char* text) { return text != nullptr ? text : ""; }

  std::string m_text;
};

// The number is the length that the standard allows. Banks send longer texts, which are kept whole.
using OEString12 = OEString;
using OEString32 = OEString;
using OEString36 = OEString;
using OEString255 = OEString;
using OEString360 = OEString;

// Overwrites all of the text's storage and leaves it empty.
void WipeText(std::string& text);

}  // namespace zentor
