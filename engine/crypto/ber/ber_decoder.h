// Reads BER. Nothing is copied: the fields point into the input, even after a failure.
#pragma once

#include "engine/crypto/ber/ber_source.h"
#include "engine/crypto/ber/ber_template.h"

namespace zentor {

struct BerHeader {
  uint8_t identifier = 0;
  size_t tag_number_length = 0;
  size_t length = 0;          // Of the header itself.
  size_t content_length = 0;  // 0 when it is indefinite.
  bool indefinite = false;

  size_t Total() const { return length + content_length; }
};

// Also checks that a definite element lies within the input.
BerStatus ctBerParseHeader(ByteSpan input, BerHeader& header);

// Decodes the first element of the input, and gives its length. Bytes after it are no error. A failure
// writes its member path into `path`, which is passed empty.
Output<BerStatus> ctBerDecode(BerTemplate rows, ByteSpan input, BerFields fields,
                              std::string* path = nullptr);
// From a stream, the handlers must use or copy what they are given at once.
Output<BerStatus> ctBerDecode(BerTemplate rows, BerSource& source, BerFields fields,
                              std::string* path = nullptr);

}  // namespace zentor
