#include "engine/directory/marketing/image_links.h"

#include <utility>

#include "platform/os/text.h"

namespace zentor {
namespace {

// Each state is the member function that reads the next byte in it.
class ImageScanner {
 public:
  void Read(char c) { (this->*m_state)(c); }
  std::vector<std::string> TakeLinks() { return std::move(m_links); }

 private:
  static bool IsPlain(char c) { return std::string_view(" \"/<=>").find(c) == std::string_view::npos; }

  void Outside(char c) {
    if (c != '<') return;
    m_tag.clear();
    m_state = &ImageScanner::InTagName;
  }

  void InTagName(char c) {
    if (c == ' ') {
      m_attribute.clear();
      m_state = &ImageScanner::InAttributes;
    }
    if (c == '/' && m_tag.empty()) m_state = &ImageScanner::InEndTag;
    if (c == '>') m_state = &ImageScanner::Outside;
    if (IsPlain(c)) m_tag += ToLower(c);
  }

  void InEndTag(char c) {
    if (c == '>' || IsPlain(c)) m_state = &ImageScanner::Outside;
  }

  void InAttributes(char c) {
    if (c == '"' && m_attribute.empty()) m_state = &ImageScanner::InQuotedText;
    if (c == '=') {
      m_value.clear();
      m_state = &ImageScanner::InValue;
    }
    if (c == '>') m_state = &ImageScanner::Outside;
    if (IsPlain(c)) m_attribute += ToLower(c);
  }

  void InQuotedText(char c) {
    if (c == '"') {
      m_state = &ImageScanner::InAttributes;
    } else if (c == '>') {
      m_state = &ImageScanner::Outside;
    } else if (c != '<') {
      m_attribute += c;
    }
  }

  void InValue(char c) {
    if (c == ' ' || c == '>') {
      TakeValue();
      m_state = c == ' ' ? &ImageScanner::InAttributes : &ImageScanner::Outside;
    }
    if (c == '"' && m_value.empty()) m_state = &ImageScanner::InQuotedValue;
    if (IsPlain(c)) m_value += c;
  }

  void InQuotedValue(char c) {
    if (c == '"') {
      m_state = &ImageScanner::InValue;
    } else if (c != '<' && c != '>') {
      m_value += c;
    }
  }

  void TakeValue() {
    if (m_tag == "img" && m_attribute == "src" && m_links.size() < kMaxImageLinks) m_links.push_back(m_value);
    m_attribute.clear();
    m_value.clear();
  }

  void (ImageScanner::*m_state)(char) = &ImageScanner::Outside;
  std::string m_tag;
  std::string m_attribute;
  std::string m_value;
  std::vector<std::string> m_links;
};

}  // namespace

std::vector<std::string> FindImageLinks(std::string_view html) {
  ImageScanner scanner;
  for (const char c : html) scanner.Read(c);
  return scanner.TakeLinks();
}

}  // namespace zentor
