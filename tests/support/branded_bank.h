// A bank that the engine knows, for tests that need one but no server:
//
//   const BID bid = BrandedBank{}.Store();
#pragma once

#include <memory>
#include <string>

#include "engine/core/eb_types.h"
#include "engine/directory/profiles/ol_profile_rs.h"
#include "platform/ofx/objects/oe_branding.h"

namespace zentor {

// It offers banking, cards, bill pay (four days to pay), transfers and mail, in the realm "MAIN" with full
// synchronisation. Its statements may also be imported.
struct BrandedBank {
  // Stores the branding, the profile and a provider-change record, as adding the bank would.
  BID Store() const;

  // What the branding server and the bank would answer.
  OEVarnBrandData Branding() const;
  std::unique_ptr<OlProfileRs> Profile() const;

  BID bid{20001};
  std::string name = "Harbor Bank";
  std::string org = "HARBOR";
  std::string fid = "4321";
  std::string url = "https://ofx.harbor.example/ofx";
  OEVarnRPXFlag protocol = OEVarnRPXFlag::kOfx;
  std::string provider = "FIRSTPAY";  // Of every service.
  int max_pin_length = 12;
  // Further elements for the bill-pay message set and for the profile, such as "<VARN.RPX>Y".
  std::string bill_pay_extras{};
  std::string profile_extras{};
};

// The profile that the text of a <PROFRS> aggregate holds, or null.
std::unique_ptr<OlProfileRs> ParseProfile(const std::string& text);

}  // namespace zentor
