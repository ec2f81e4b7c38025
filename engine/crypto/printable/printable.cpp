/*
 * Converts between bytes and base64 text in pieces of any size, holding an unfinished group in the
 * object between calls. Encoding collects three bytes and writes four characters; decoding
 * collects four alphabet indexes and writes up to three bytes. Both directions share one buffer
 * and one count, so a run must start with init and keep to one direction. The exported functions
 * reach this state through Dispatch.
 */
#include "engine/crypto/printable/printable.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/crypto/toolkit/dispatch.h"

namespace zentor {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
// The place of '=' in kAlphabet, one past the 64 values that six bits can hold.
constexpr uint8_t kPadIndex = 64;
constexpr std::string_view kWhiteSpace = "\r\n \t";
constexpr size_t kGroupBytes = 3;
constexpr size_t kGroupCharacters = 4;

class PrintableImplementation final : public AlgorithmImplementation {
 public:
  CtError Init() {
    m_count = 0;
    return CtError::kOk;
  }

  CtOutput EncodeUpdate(MutableBytes text, ByteSpan data) {
    // Counts bytes left from earlier calls: 2 waiting and 5 new make two groups, so 8 characters,
    // with 1 byte left over. The test comes before any byte is taken in, so the call can be
    // repeated with more room.
    const size_t length = (m_count + data.size()) / kGroupBytes * kGroupCharacters;
    if (length > text.size()) return {CtError::kOutputTooSmall, length};
    for (const uint8_t byte : data) {
      if (m_count >= kGroupBytes) return {CtError::kNotInitialised};  // It was decoding.
      m_pending[m_count++] = byte;
      if (m_count == kGroupBytes) EncodeGroup(TakeFront(text, kGroupCharacters));
    }
    return {CtError::kOk, length};
  }

  CtOutput EncodeFinal(MutableBytes text) {
    if (m_count == 0) return {};
    if (text.size() < kGroupCharacters) return {CtError::kOutputTooSmall, kGroupCharacters};
    EncodeGroup(text);
    return {CtError::kOk, kGroupCharacters};
  }

  CtOutput DecodeUpdate(MutableBytes data, ByteSpan text) {
    size_t length = 0;
    for (const char character : AsText(text)) {
      if (kWhiteSpace.find(character) != std::string_view::npos) continue;
      const size_t index = kAlphabet.find(character);
      if (index == std::string_view::npos) return {CtError::kBadInput, length};
      // A full group is decoded only once another character follows. That proves it isn't the
      // last, so padding in it is an error.
      if (m_count == kGroupCharacters) {
        if (CharactersBeforePad() != kGroupCharacters) return {CtError::kBadInput, length};
        length += kGroupBytes;
        if (data.size() < kGroupBytes) return {CtError::kOutputTooSmall, length};
        DecodeGroup(TakeFront(data, kGroupBytes));
      }
      m_pending[m_count++] = static_cast<uint8_t>(index);
    }
    return {CtError::kOk, length};
  }

  CtOutput DecodeFinal(MutableBytes data) {
    if (m_count == 0) return {};
    if (m_count != kGroupCharacters) return {CtError::kBadInputLength};
    // One character carries six bits, too few for a byte. Two, three or four give one, two or
    // three bytes.
    if (CharactersBeforePad() < 2) return {CtError::kBadInput};
    const size_t length = CharactersBeforePad() - 1;
    if (length > data.size()) return {CtError::kOutputTooSmall, length};
    DecodeGroup(data.first(length));
    return {CtError::kOk, length};
  }

 private:
  // Searches all four places, so it is meaningful only for a full group; otherwise it could find
  // entries of an earlier one. Gives 4 if there is no padding.
  size_t CharactersBeforePad() const { return std::ranges::find(m_pending, kPadIndex) - m_pending.begin(); }

  void EncodeGroup(MutableBytes text) {
    uint32_t bits = 0;
    // Missing bytes count as zero, and n bytes need n + 1 characters; the rest become '='. The
    // single byte 0x4D gives 0x4D0000, so indexes 19 and 16, and the text "TQ==".
    for (size_t i = 0; i < kGroupBytes; ++i) bits = bits << 8 | (i < m_count ? m_pending[i] : 0);
    for (size_t i = 0; i < kGroupCharacters; ++i) {
      text[i] = kAlphabet[i <= m_count ? bits >> (18 - 6 * i) & 0x3F : kPadIndex];
    }
    m_count = 0;
  }

  void DecodeGroup(MutableBytes data) {
    uint32_t bits = 0;
    // The mask turns the padding index 64 into zero bits. The size of `data` decides how many
    // bytes are written, so padding never reaches the output.
    for (const uint8_t index : m_pending) bits = bits << 6 | (index & 0x3F);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(bits >> (16 - 8 * i));
    m_count = 0;
  }

  std::array<uint8_t, kGroupCharacters> m_pending{};  // Bytes, or indexes into the alphabet.
  size_t m_count = 0;
};

std::unique_ptr<AlgorithmImplementation> MakePrintable(const CT_INFO_RECORD&, CT_ALGORITHM&) {
  return std::make_unique<PrintableImplementation>();
}

}  // namespace

constinit const CT_INFO_RECORD ctInfoPrintable{{SetWithoutValue, MakePrintable}};

CtError ctEncodeInit(CT_ALGORITHM* object) {
  return DispatchInit<PrintableImplementation>(object, [](auto& self) { return self.Init(); });
}

CtOutput ctEncodeUpdate(CT_ALGORITHM* object, MutableBytes text, ByteSpan data) {
  return Dispatch<PrintableImplementation>(object, [&](auto& self) { return self.EncodeUpdate(text, data); });
}

CtOutput ctEncodeFinal(CT_ALGORITHM* object, MutableBytes text) {
  return Dispatch<PrintableImplementation>(object, [&](auto& self) { return self.EncodeFinal(text); });
}

CtError ctDecodeInit(CT_ALGORITHM* object) {
  // Init just clears the count, which suits both directions.
  return ctEncodeInit(object);
}

CtOutput ctDecodeUpdate(CT_ALGORITHM* object, MutableBytes data, ByteSpan text) {
  return Dispatch<PrintableImplementation>(object, [&](auto& self) { return self.DecodeUpdate(data, text); });
}

CtOutput ctDecodeFinal(CT_ALGORITHM* object, MutableBytes data) {
  return Dispatch<PrintableImplementation>(object, [&](auto& self) { return self.DecodeFinal(data); });
}

}  // namespace zentor
