// The memory that a reader of outside bytes may take for one text: a little for any text, and a few times the
// text's own size beyond it. A statement's tree takes about three times its text, and one of the most terse
// that a bank could send about six. Beyond that a text is mostly separators with little between them, which
// would cost tens of times its size. A reader charges what it makes, and refuses the text once it passes.
#pragma once

#include <cstddef>

namespace zentor {

class ReaderBudget {
 public:
  static constexpr size_t kBytesForAnyText = size_t{1} << 20;
  static constexpr size_t kBytesPerTextByte = 6;

  explicit ReaderBudget(size_t text_size) : m_most(kBytesForAnyText + kBytesPerTextByte * text_size) {}

  // False once all that has been charged passes the budget.
  [[nodiscard]] bool Charge(size_t bytes) {
    m_used += bytes;
    return m_used <= m_most;
  }
  // Gives back what a reader has freed again.
  void Refund(size_t bytes) { m_used -= bytes < m_used ? bytes : m_used; }

 private:
  size_t m_most;
  size_t m_used = 0;
};

}  // namespace zentor
