#pragma once

#include <vector>

#include "app/host/banks/banks.h"
#include "app/host/result.h"

namespace zentor {

class Host;

struct OnlineOptions {
  bool change_pin = false;
};

// The banks that have an account to download or to pay bills from.
std::vector<Bank> ListOnlineBanks();

// Finishes what was interrupted, sends all that waits for the bank, downloads its statements and prints the
// summary. It fails unless every part of that worked.
Outcome GoOnline(Host& host, const Bank& bank, const OnlineOptions& options);

}  // namespace zentor
