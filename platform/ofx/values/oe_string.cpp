/*
 * Implements the parts of the string class that change its text or compare it by case.
 */
#include "platform/ofx/values/oe_string.h"

#include <string.h>  // NOLINT(modernize-deprecated-headers): explicit_bzero is not in <cstring>.

#include "platform/os/text.h"

namespace zentor {

// Growing to the full capacity does not reallocate, so the wipe also reaches bytes that a longer,
// earlier text left behind the present end. explicit_bzero is used because a plain memset before
// clear could be optimized away.
void WipeText(std::string& text) {
  text.resize(text.capacity());
  explicit_bzero(text.data(), text.size());
  text.clear();
}

void OEString::Clear() {
  WipeText(m_text);
}

OEString& OEString::operator+=(char c) {
  m_text += c;
  return *this;
}

OEString& OEString::operator+=(std::string_view text) {
  m_text += text;
  return *this;
}

bool OEString::strcmpi(std::string_view other) const {
  return EqualsIgnoreCase(m_text, other);
}

void OEString::MakeUpper() {
  for (char& c : m_text) c = ToUpper(c);
}

void OEString::MakeLower() {
  for (char& c : m_text) c = ToLower(c);
}

void OEString::TrimLeadingSpaces() {
  // For a text of blanks only, the search gives npos and everything is erased.
  m_text.erase(0, m_text.find_first_not_of(' '));
}

void OEString::TrimTrailingSpaces() {
  while (m_text.ends_with(' ')) m_text.pop_back();
}

char* OEString::LockBuffer(size_t length) {
  // The text only grows here, so a smaller `length` does not cut it.
  if (m_text.size() < length) m_text.resize(length);
  return m_text.data();
}

void OEString::UnlockBuffer() {
  // Without a NUL inside the text, its length stays as it is.
  if (const size_t end = m_text.find('\0'); end != std::string::npos) m_text.resize(end);
}

}  // namespace zentor
