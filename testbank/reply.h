#pragma once

#include <string>

namespace zentor::testbank {

// An HTTP answer, and how much of its body gets through.
struct Reply {
  // With kNone the bank dies before it answers, once its ledger holds the request.
  enum class Delivery { kWhole, kHalf, kDropped, kStalled, kNone };

  static constexpr int kOk = 200;
  static constexpr int kTemporaryRedirect = 307;
  static constexpr int kBadRequest = 400;
  static constexpr int kNotFound = 404;
  static constexpr int kServerError = 500;

  std::string body;
  std::string content_type = "text/plain";
  int status = kOk;
  Delivery delivery = Delivery::kWhole;
};

}  // namespace zentor::testbank
