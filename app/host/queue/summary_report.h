// Tells the user what a run did.
#pragma once

#include "app/host/result.h"

namespace zentor {

class OnlineSummary;
class TagBuff;
class Terminal;

// Prints the sections of a built summary.
void PrintSummary(Terminal& terminal, const TagBuff& items);

// Fails, in the summary's own words, when it holds an error.
Outcome CheckSummary(const OnlineSummary& summary);

// Prints what went well, and then does the same.
Outcome ReportSummary(Terminal& terminal, const OnlineSummary& summary);

}  // namespace zentor
