// Whatever the parser accepts and the builder writes must parse again, and then be written the same way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ofx/objects/oe_file.h"
#include "platform/ofx/text/oe_builder.h"
#include "platform/ofx/text/oe_simple_parser.h"
#include "platform/ofx/values/oe_buffer.h"
#include "platform/os/bytes.h"

namespace zentor {
namespace {

template <typename File>
void ParseBuildParse(std::string_view text, OEOutputMode mode) {
  OEBuilder builder;
  builder.SetOutputMode(mode);

  File first;
  OEBuffer first_text;
  // Input that the parser refuses or the builder cannot write ends the run quietly. From here on
  // the text is the builder's own, so any refusal is an error.
  if (!IsParsed(OESimpleParser().Parse(text, first)) || !builder.Build(first_text, first)) return;

  File second;
  OEBuffer second_text;
  if (!IsParsed(OESimpleParser().Parse(first_text.View(), second))) std::abort();
  // Building from a clone also tests Clone: an element lost in the copy would make the two texts
  // differ below.
  if (!builder.Build(second_text, *second.Clone()->template As<File>())) std::abort();
  if (second_text.View() != first_text.View()) std::abort();
}

}  // namespace
}  // namespace zentor

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zentor;
  constexpr OEOutputMode kModes[] = {OEOutputMode::kStandard, OEOutputMode::kEndTags, OEOutputMode::kOneLine};
  // The length picks the mode, so an input replays the same way: 7 bytes give 7 % 3 = 1, kEndTags.
  const OEOutputMode mode = kModes[size % std::size(kModes)];
  ParseBuildParse<OEFileRs>(AsText({data, size}), mode);
  ParseBuildParse<OEFileRq>(AsText({data, size}), mode);
  return 0;
}
