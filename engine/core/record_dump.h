// Writing records as text, for the dumps. A dump that cannot be written is not an error.
#pragma once

#include <string_view>

namespace zentor {

class AppIO;
class OEDateTime;
class OEPrecisionInteger;

void LogText(AppIO& file, std::string_view text);
// The text and a NUL, with which the dumps of some record types end each of their pieces.
void LogPiece(AppIO& file, std::string_view text);
// Starts a new, indented line.
void LogIndent(AppIO& file);
// Each writes one labelled field; an empty text or an invalid date is left out.
void LogStringField(AppIO& file, std::string_view label, std::string_view value);
void LogDateField(AppIO& file, std::string_view label, const OEDateTime& date);
void LogAmountField(AppIO& file, std::string_view label, const OEPrecisionInteger& amount);

}  // namespace zentor
