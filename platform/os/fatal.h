#pragma once

#include <string_view>

namespace zentor {

// Ends the process, for the few conditions under which going on would lose data in silence. Input from
// outside never leads here: whoever reads it checks its counts first.
[[noreturn]] void Fatal(std::string_view reason);

}  // namespace zentor
