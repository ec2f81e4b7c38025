// The reference host's banks. Each is a branding record: from the branding server, or made here ("local") for
// a bank that is known only by its URL or by its statement files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/host/result.h"
#include "engine/core/eb_types.h"

namespace zentor {

inline constexpr BID kFirstLocalBID{40000};

constexpr bool IsLocalBank(BID bid) {
  return bid >= kFirstLocalBID;
}

// How a bank names itself. Any of the three may be empty.
struct BankIdentity {
  bool HasFI() const { return !org.empty() || !fid.empty(); }

  std::string org;
  std::string fid;
  std::string bank_id;  // Its routing number, which tells banks apart that give no ORG or FID.
};

struct Bank {
  BID bid = kNoBID;
  std::string name;
  std::string url;  // Where its profile comes from; empty for a bank that is only imported from.
  BankIdentity identity;
};

// Whether the bank has an address to go online at. A bank that was made here for statement files has none,
// and neither its accounts nor any that are added there can go online.
bool HasAddress(const Bank& bank);
// What to tell of a bank that has none.
std::string NoAddressText(const Bank& bank);

// In the order of their BIDs.
std::vector<Bank> ListBanks();
std::optional<Bank> FindBank(BID bid);
// By its name, in any case.
std::optional<Bank> FindBank(std::string_view name);
// The same for a name that the user gave.
Result<Bank> BankNamed(std::string_view name);
// The bank that a statement file comes from: the one with its ORG and FID, or where either side has none, the
// local one that was made for its bank id.
std::optional<Bank> FindBank(const BankIdentity& identity);

// By one of these banks, or by one in the institution directory.
bool IsBankNameTaken(std::string_view name);
// The name, made printable and cut to fit, with a number after it if it is taken.
std::string UnusedBankName(std::string_view wanted);

// Stores a local bank, under an unused name and a BID that has never been used. Its FID is in the keys of its
// accounts' records and never changes. Nothing when it could not be stored.
[[nodiscard]] std::optional<Bank> CreateLocalBank(std::string_view name, const BankIdentity& identity,
                                                  std::string_view url = {});
// For an import: the file's bank, which is made and named after its ORG or bank id if there is none.
[[nodiscard]] std::optional<Bank> FindOrCreateBank(const BankIdentity& identity);

}  // namespace zentor
