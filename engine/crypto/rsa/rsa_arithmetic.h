#pragma once

#include "engine/crypto/exponentiation/mod_exp.h"
#include "engine/crypto/integer/arithmetic.h"

namespace zentor {

// The operations through which an RSA method reaches its arithmetic.
struct RsaArithmetic {
  decltype(&ctModExp) power = nullptr;
  decltype(&ctModExpCrt2) two_prime_power = nullptr;
  decltype(&ctModExpCrt) multi_prime_power = nullptr;
  decltype(&ctModInv) inverse = nullptr;
  decltype(&ctMpMod) remainder = nullptr;
  decltype(&ctMpGcd) gcd = nullptr;
  decltype(&ctModMul) product = nullptr;
};

// The given operations, with the toolkit's own in place of each that is null.
RsaArithmetic ctRsaSetArithmetic(const RsaArithmetic& given = {});

}  // namespace zentor
