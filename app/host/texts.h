// The reference host's English texts.
#pragma once

#include <optional>
#include <string_view>

#include "engine/host/text_id.h"

namespace zentor {

// The text with its fields and placeholders unfilled, valid for the life of the program. Nothing for an id
// that the engine never asks for.
[[nodiscard]] std::optional<std::string_view> FindText(TextId id);

}  // namespace zentor
