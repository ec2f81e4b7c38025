// How texts that come through the hub are read, on the RPX road and the card road alike.
#pragma once

#include <string>
#include <string_view>

namespace zentor {

// Bytes that the hub hands on, in Windows-1252 as requests carry them or in UTF-8, as UTF-8.
std::string FromHub(std::string_view bytes);

// A text field of the hub's: up to a NUL, which ends it, and without its trailing blanks; as UTF-8.
std::string HubText(std::string_view field);

}  // namespace zentor
