// The network as the engine sees it. The host implements both classes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ofx/net/oe_callbacks.h"

namespace zentor {

class OEBuffer;

// The largest OFX file that is read, from a bank or from disk. Parsing takes many times its size in memory.
inline constexpr size_t kMaxOfxFileBytes = size_t{64} << 20;

enum class OENetStatus : int32_t {
  kOk = 0,
  kNoNetwork = 1,
  kNotOpen = 2,
  kCannotInitialize = 3,
  kSendFailed = 4,
  kAnswerIncomplete = 5,
  kNoAnswer = 6,
  kTimedOut = 7,
  kCannotMakeRequest = 8,
  kConnectionLost = 9,
  kConnectionReset = 10,
  kHttpRequestRefused = 14,
  kAnswerTooLarge = 15,

  // These make the engine drop its saved request. Give them only when no byte of it can have left.
  kHostNotFound = 16,
  kCannotConnect = 17,
  kSecureConnectionFailed = 18,
  kBadServerAddress = 19,
  kCertificateUntrusted = 21,
  kCertificateExpired = 22,
  kCertificateWrongHost = 23,

  kCancelled = 26,
  kServerUnavailable = 27,
  kUnexpectedHttpStatus = 28,
};

// One HTTP exchange. It must not outlive the OENetAccess that made it.
class OENetRequest {
 public:
  virtual ~OENetRequest() = default;

  // What the server's certificate is expected to match, where a profile or a brand says so.
  virtual void AddCertificateID(std::string_view id) = 0;
  virtual void AddDistinguishedName(std::string_view name) = 0;

  // The two preparation steps. The engine sends when either gives true.
  [[nodiscard]] virtual bool PrepareTrustedRoots() = 0;
  [[nodiscard]] virtual bool PrepareServerCheck() = 0;

  virtual void SetTimeout(uint16_t seconds) = 0;
  // Asks for the server's own copy rather than a cached one.
  virtual void SetBypassCache(bool bypass) = 0;

  // These return once the answer has arrived.
  [[nodiscard]] virtual OENetStatus Post(std::string_view url, const OEBuffer& body) = 0;
  [[nodiscard]] virtual OENetStatus Get(std::string_view url) = 0;
  // Ends a Post or Get in progress. It may be called from the session callback.
  virtual void Cancel() = 0;

  [[nodiscard]] virtual OENetStatus GetContentLength(uint32_t& length) const = 0;
  // Appends the answer's whole body.
  virtual void ReadAnswer(OEBuffer& answer) const = 0;
  // The value of one of the answer's headers, by its name in any case.
  virtual std::optional<std::string> GetAnswerHeader(std::string_view name) const = 0;
};

// One connection, for the length of a run.
class OENetAccess {
 public:
  virtual ~OENetAccess() = default;

  virtual void SetUserAgent(std::string_view user_agent) = 0;
  // The host's own settings text, handed back to it.
  virtual void SetHostString(std::string_view text) = 0;
  virtual void SetLogCallback(OELogCallback callback) = 0;
  virtual void SetSessionCallback(OESessionCallback callback) = 0;

  [[nodiscard]] virtual OENetStatus Open() = 0;
  [[nodiscard]] virtual OENetStatus Close() = 0;

  // Destroying the request releases it.
  virtual std::unique_ptr<OENetRequest> NewRequest() = 0;

  // A value that the host gave with the run, handed back to it.
  virtual void SetOpenParameter(uintptr_t parameter) = 0;
  // A number that tells more about the last failure, such as the transport's own error code.
  virtual uint32_t GetErrorDetail() const = 0;
};

}  // namespace zentor
