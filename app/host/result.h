// How the host's operations say that they failed.
#pragma once

#include <string>
#include <utility>
#include <variant>

#include "engine/core/eb_status.h"

namespace zentor {

struct Failure {
  // A sentence that says what happened and what to do. Empty when the user has been told already.
  std::string message;
  // The engine's status, where it gave one.
  EBStatus status = EBStatus::kOk;
  // The request itself was wrong, as opposed to failing when it was carried out.
  bool is_usage = false;
};

inline Failure UsageFailure(std::string message) {
  return {.message = std::move(message), .is_usage = true};
}

// A value, or the reason why there is none.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : m_content(std::move(value)) {}
  Result(Failure failure) : m_content(std::move(failure)) {}

  explicit operator bool() const { return std::holds_alternative<T>(m_content); }

  T& operator*() { return std::get<T>(m_content); }
  const T& operator*() const { return std::get<T>(m_content); }
  T* operator->() { return &**this; }
  const T* operator->() const { return &**this; }
  const Failure& Error() const { return std::get<Failure>(m_content); }

 private:
  std::variant<T, Failure> m_content;
};

// The result of an operation that gives no value.
using Outcome = Result<std::monostate>;
inline constexpr std::monostate kDone;

}  // namespace zentor
