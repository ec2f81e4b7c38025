// Methods do the arithmetic. An algorithm object picks one from its caller's chooser when it is initialised.
#pragma once

#include <memory>
#include <span>

#include "engine/crypto/toolkit/algorithm.h"
#include "engine/crypto/toolkit/key.h"

namespace zentor {

// Digests and generators count as kDecrypt.
enum class CipherDirection { kDecrypt = 0, kEncrypt = 1 };

// Tells a block cipher whether its final step will be asked to remove padding.
enum class ModeFlags : uint32_t { kPlain = 0, kPadded8 = 1, kPadded16 = 3 };

struct MethodSetup {
  InfoValue info;
  InfoValue key;
  CipherDirection direction = CipherDirection::kDecrypt;
  ModeFlags mode = ModeFlags::kPlain;
};

// The state of one method at work. Each family derives the operations of its methods.
class MethodContext : public WipedObject {
 public:
  virtual ~MethodContext() = default;

  virtual MethodStatus Init(const MethodSetup& setup) = 0;
};

struct CT_METHOD {
  const CT_INFO_RECORD* algorithm_type;
  CipherDirection direction;
  const KeyInfoRecord* key_info;  // Null when the method needs no key.
  std::unique_ptr<MethodContext> (*make_context)();
};

template <typename Context>
std::unique_ptr<MethodContext> MakeMethodContext() {
  return std::make_unique<Context>();
}

// The methods that may serve, in order of preference.
using Chooser = std::span<const CT_METHOD* const>;

// Starts the first method of the chooser that implements `type` in the setup's direction and accepts the key.
// When none does, the result is the failure of the last that was tried.
CtError ChooseMethod(Chooser chooser, const CT_INFO_RECORD& type, CT_KEY* key, MethodSetup setup,
                     std::unique_ptr<MethodContext>& context);

// The method that an implementation has chosen; its operations are those of `Family`.
template <typename Family>
class ActiveMethod {
 public:
  CtError Choose(Chooser chooser, const CT_INFO_RECORD& type, CT_KEY* key, const MethodSetup& setup) {
    const CtError error = ChooseMethod(chooser, type, key, setup, m_context);
    m_method = dynamic_cast<Family*>(m_context.get());
    return ctFailed(error) || m_method != nullptr ? error : CtError::kWrongKind;
  }

  // Only after Choose has succeeded.
  Family& operator*() const { return *m_method; }
  Family* operator->() const { return m_method; }

 private:
  std::unique_ptr<MethodContext> m_context;
  Family* m_method = nullptr;
};

}  // namespace zentor
