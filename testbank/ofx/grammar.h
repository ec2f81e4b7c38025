// What a bank that checks the OFX grammar makes of a request, before it reads it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zentor::testbank {

// Why a bank that holds to the standard's grammar would refuse the request: a header out of place, text that
// its header names wrongly, an element out of order or missing, or one that the grammar does not know.
// Nothing when it would take it. The grammar is written here from the standard, apart from the OFX library
// that the client and this bank share, so that it catches what that library gets wrong.
std::optional<std::string> FindGrammarFault(std::string_view request);

}  // namespace zentor::testbank
