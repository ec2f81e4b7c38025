/*
 * Fills the table of operations that the RSA methods call, choosing each one separately, so a
 * caller can replace a single operation, such as `power`, and keep the toolkit's functions for the
 * rest.
 */
#include "engine/crypto/rsa/rsa_arithmetic.h"

namespace zentor {

RsaArithmetic ctRsaSetArithmetic(const RsaArithmetic& given) {
  const auto either = [](auto* operation, auto* own) { return operation != nullptr ? operation : own; };
  return {.power = either(given.power, ctModExp),
          .two_prime_power = either(given.two_prime_power, ctModExpCrt2),
          .multi_prime_power = either(given.multi_prime_power, ctModExpCrt),
          .inverse = either(given.inverse, ctModInv),
          .remainder = either(given.remainder, ctMpMod),
          .gcd = either(given.gcd, ctMpGcd),
          .product = either(given.product, ctModMul)};
}

}  // namespace zentor
