// RPX response records for tests, written out field by field without the engine's layouts.
#pragma once

#include <string>
#include <string_view>

#include <fmt/core.h>

namespace zentor::rpx_replies {

inline std::string Signon(char status = 'A') {
  return fmt::format("LR1234567897{}250306101500250307091500{:10}\r\n", status, "");
}

inline std::string StatementHeader(std::string_view type, std::string_view number, char status = 'A') {
  return fmt::format("SH{}011000015{:<22}{}\r\n", type, number, status);
}

inline std::string Detail(int sequence, char direction, int cents, std::string_view name, char type = '0',
                          int check_number = 0) {
  return fmt::format("SD{:05}{}250303250304{}{:08}{:08}{:<32}{:<65}{:<6}\r\n", sequence, type, direction,
                     check_number, cents, name, "memo", "5411");
}

// Without its CR LF, so that card fields can follow. A balance is a sign and nine digits.
inline std::string TrailerStart(std::string_view type, std::string_view number, std::string_view balance) {
  return fmt::format("ST{:<22}{}+000000100250306{}", number, balance, type);
}

}  // namespace zentor::rpx_replies
