// Writes DER: the rows' handlers turn the fields into a list of chunks, which is then serialised.
#pragma once

#include <functional>

#include "engine/crypto/ber/ber_template.h"

namespace zentor {

// Takes the whole encoding at once, unless the template has CT_BER_STREAMED rows.
using BerSink = std::function<BerStatus(ByteSpan bytes)>;

// A failure writes its member path into `path`, which is passed empty.
CtError ctBerEncode(BerTemplate rows, BerFields fields, const BerSink& sink, std::string* path = nullptr);
// Refuses a template that streams. `out` is empty after a failure.
CtError ctBerEncode(BerTemplate rows, BerFields fields, SecureBytes& out, std::string* path = nullptr);

// For encode handlers. A chunk is a piece of an element's content, with CT_BER_CHUNKED in the kind of all but
// the last; or CT_BER_RAW; or CT_BER_END. Unless it is copied, the data must outlive the encoding.
void ctBerAddChunk(BerEncoder& encoder, BerKind kind, ByteSpan data, ByteSpan tag_number = {});
void ctBerAddCopiedChunk(BerEncoder& encoder, BerKind kind, ByteSpan data, ByteSpan tag_number = {});

}  // namespace zentor
