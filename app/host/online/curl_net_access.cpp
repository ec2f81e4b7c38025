/*
 * Carries OFX exchanges over HTTPS with libcurl and turns each result into an OENetStatus. Post
 * and Get reset the handle, set what is particular to them and pass their headers to Perform,
 * which adds the security and transfer options, runs the exchange and maps its result. The libcurl
 * callbacks get the request back through their data pointer and share its flags and answer with
 * Perform. Whether OnConnected has run decides how a failure is read: before it the bank has seen
 * nothing, after it the bank may have the request.
 */
#include "app/host/online/curl_net_access.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include <curl/curl.h>
#include <fmt/format.h>

#include "platform/ofx/values/oe_buffer.h"

namespace zentor {
namespace {

constexpr uint16_t kDefaultTimeoutSeconds = 180;
constexpr long kMaxConnectSeconds = 30;
// Applies to Get alone. Post leaves redirects at libcurl's default of not following them, so a 302
// answer to a post ends as kUnexpectedHttpStatus.
constexpr long kMaxRedirects = 5;

// TLS 1.3 has forward-secret suites alone. For TLS 1.2 these are the ephemeral key exchanges with
// authenticated encryption, strongest first.
constexpr const char* kTls12Ciphers =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:"
    "ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305:"
    "DHE-RSA-AES128-GCM-SHA256:DHE-RSA-AES256-GCM-SHA384:DHE-RSA-CHACHA20-POLY1305";

constexpr long kHttpOk = 200;
constexpr long kFirstHttpClientError = 400;
constexpr long kFirstHttpServerError = 500;

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

void AddHeader(HeaderList& headers, const char* line) {
  // Appending gives the list's head, which is new only for the first line.
  if (curl_slist* head = curl_slist_append(headers.get(), line); !headers) headers.reset(head);
}

// libcurl has one code for every certificate that it refuses; only its message tells why.
OENetStatus CertificateStatus(std::string_view message) {
  // The tests look for pieces of the message's English wording. A text that matches none of them
  // falls through to kCertificateUntrusted, so an unfamiliar message still counts as a refusal.
  if (message.find("subject name") != std::string_view::npos) return OENetStatus::kCertificateWrongHost;
  if (message.find("expired") != std::string_view::npos ||
      message.find("not yet valid") != std::string_view::npos) {
    return OENetStatus::kCertificateExpired;
  }
  return OENetStatus::kCertificateUntrusted;
}

// These statuses tell the engine that the bank has seen nothing, and that it may drop its saved request.
OENetStatus StatusBeforeSending(CURLcode code, std::string_view message) {
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return OENetStatus::kBadServerAddress;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return OENetStatus::kHostNotFound;
    case CURLE_PEER_FAILED_VERIFICATION: return CertificateStatus(message);
    case CURLE_SSL_CACERT_BADFILE: return OENetStatus::kCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR: return OENetStatus::kSecureConnectionFailed;
    // A timeout at this stage lands here too, as kCannotConnect; the same libcurl code gives
    // kTimedOut once the request may have left.
    default: return OENetStatus::kCannotConnect;
  }
}

OENetStatus StatusAfterSending(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return OENetStatus::kTimedOut;
    case CURLE_GOT_NOTHING: return OENetStatus::kNoAnswer;
    case CURLE_PARTIAL_FILE: return OENetStatus::kAnswerIncomplete;
    case CURLE_RECV_ERROR: return OENetStatus::kConnectionLost;
    // The first code comes when the server announces a length over the limit, the second when
    // OnData refuses a block because the bytes that really came exceed it.
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_WRITE_ERROR: return OENetStatus::kAnswerTooLarge;
    default: return OENetStatus::kSendFailed;
  }
}

// Only 200 counts as success. The server range is tested first because its codes also pass the
// client test: 503 gives kServerUnavailable, 404 kHttpRequestRefused, and 204 or 302
// kUnexpectedHttpStatus.
OENetStatus StatusOfHttpCode(long code) {
  if (code == kHttpOk) return OENetStatus::kOk;
  if (code >= kFirstHttpServerError) return OENetStatus::kServerUnavailable;
  return code >= kFirstHttpClientError ? OENetStatus::kHttpRequestRefused
                                       : OENetStatus::kUnexpectedHttpStatus;
}

}  // namespace

// One libcurl handle with the state of its latest exchange. It keeps a reference to the
// CurlNetAccess that made it, for the settings and callbacks, so it must not outlive that object.
class CurlNetAccess::Request final : public OENetRequest {
 public:
  Request(CurlNetAccess& access, CurlHandle curl) : m_access(access), m_curl(std::move(curl)) {}

  // The server is identified by its certificate chain and its host name alone.
  void AddCertificateID(std::string_view /*id*/) override {}
  void AddDistinguishedName(std::string_view /*name*/) override {}
  // Every exchange sets both up for itself, so that no caller can leave them out.
  bool PrepareTrustedRoots() override { return true; }
  bool PrepareServerCheck() override { return true; }

  void SetTimeout(uint16_t seconds) override { m_timeout = seconds; }
  void SetBypassCache(bool bypass) override { m_bypass_cache = bypass; }
  OENetStatus Post(std::string_view url, const OEBuffer& body) override;
  OENetStatus Get(std::string_view url) override;
  // Only sets a flag; the transfer stops when OnConnected or OnProgress next looks at it. Perform
  // does not clear it, so a cancelled request stays cancelled for later exchanges too.
  void Cancel() override { m_cancelled = true; }

  OENetStatus GetContentLength(uint32_t& length) const override {
    length = static_cast<uint32_t>(m_answer.size());
    return OENetStatus::kOk;
  }
  void ReadAnswer(OEBuffer& answer) const override { answer.Write(m_answer); }
  std::optional<std::string> GetAnswerHeader(std::string_view name) const override;

 private:
  // curl_easy_setopt takes its value as a variadic argument and converts nothing, so the caller
  // must pass exactly the type that the option expects. That is why the calls write 1L, long{...}
  // and curl_off_t{...}: a plain int could be read with the wrong width.
  template <typename Value>
  bool Set(CURLoption option, Value value) {
    return curl_easy_setopt(m_curl.get(), option, value) == CURLE_OK;
  }
  bool SetUpSecurity();
  bool SetUpTransfer(const std::string& url, curl_slist* headers);
  OENetStatus Perform(std::string_view url, HeaderList headers);
  void LogFailure(std::string_view url, std::string_view reason) const;

  static int OnConnected(void* request, char*, char*, int, int);
  static size_t OnData(char* data, size_t size, size_t count, void* request);
  static int OnProgress(void* request, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t);

  CurlNetAccess& m_access;
  CurlHandle m_curl;
  uint16_t m_timeout = kDefaultTimeoutSeconds;
  bool m_bypass_cache = false;
  bool m_cancelled = false;
  // Cleared at the start of Perform and set by OnConnected. It chooses the table that a failure is
  // looked up in.
  bool m_may_have_sent = false;
  // The phase last reported to the host, kept so that a change of phase is announced once and not
  // at every progress call.
  OEOpCode m_phase = OEOpCode::kConnecting;
  std::string m_answer;
  std::array<char, CURL_ERROR_SIZE> m_message{};
};

OENetStatus CurlNetAccess::Request::Post(std::string_view url, const OEBuffer& body) {
  // Drops the options of an earlier exchange on this handle. Without it, a post after a Get would
  // inherit the permission to follow redirects.
  curl_easy_reset(m_curl.get());
  // libcurl keeps the pointer to the body without copying it, which works because the exchange
  // ends before Post returns. The explicit size keeps libcurl from measuring the body as a C
  // string, which would end at its first zero byte.
  if (!Set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{body.GetBufferSize()}) ||
      !Set(CURLOPT_POSTFIELDS, body.GetBufferPtr())) {
    return OENetStatus::kCannotMakeRequest;
  }
  HeaderList headers(nullptr, &curl_slist_free_all);
  AddHeader(headers, "Content-Type: application/x-ofx");
  AddHeader(headers, "Accept: application/x-ofx, */*");
  // A header name with nothing after its colon removes the header that libcurl would otherwise add
  // itself.
  AddHeader(headers, "Expect:");  // Many banks' servers never answer "100 Continue".
  return Perform(url, std::move(headers));
}

OENetStatus CurlNetAccess::Request::Get(std::string_view url) {
  curl_easy_reset(m_curl.get());
  // A redirect may lead to another HTTPS address only; one to plain HTTP fails the exchange.
  if (!Set(CURLOPT_REDIR_PROTOCOLS_STR, "https") || !Set(CURLOPT_MAXREDIRS, kMaxRedirects) ||
      !Set(CURLOPT_FOLLOWLOCATION, 1L)) {
    return OENetStatus::kCannotMakeRequest;
  }
  HeaderList headers(nullptr, &curl_slist_free_all);
  if (m_bypass_cache) AddHeader(headers, "Cache-Control: no-cache");
  return Perform(url, std::move(headers));
}

bool CurlNetAccess::Request::SetUpSecurity() {
  const std::string& ca_file = m_access.m_ca_file;
  // The default certificate directory is switched off along with the default file, or its
  // certificates would be accepted besides those of the given file.
  if (!ca_file.empty() && !(Set(CURLOPT_CAINFO, ca_file.c_str()) && Set(CURLOPT_CAPATH, nullptr))) {
    return false;
  }
  // A host check of 2 requires the certificate to carry the server's name. The TLS version is a
  // minimum, so 1.3 stays possible, and the cipher list governs 1.2 without touching the suites of
  // 1.3.
  return Set(CURLOPT_PROTOCOLS_STR, "https") && Set(CURLOPT_SSL_VERIFYPEER, 1L) &&
         Set(CURLOPT_SSL_VERIFYHOST, 2L) && Set(CURLOPT_SSLVERSION, long{CURL_SSLVERSION_TLSv1_2}) &&
         Set(CURLOPT_SSL_CIPHER_LIST, kTls12Ciphers);
}

// Stops at the first option that libcurl refuses, and Perform then sends nothing. Connecting gets
// the smaller of the whole timeout and 30 seconds: the default of 180 gives 30, a timeout of 20
// gives 20. Progress has to be switched on explicitly, since libcurl otherwise never calls
// OnProgress, and a cancel during the transfer would go unnoticed.
bool CurlNetAccess::Request::SetUpTransfer(const std::string& url, curl_slist* headers) {
  return Set(CURLOPT_URL, url.c_str()) && Set(CURLOPT_HTTPHEADER, headers) &&
         Set(CURLOPT_USERAGENT, m_access.m_user_agent.c_str()) && Set(CURLOPT_FORBID_REUSE, 1L) &&
         Set(CURLOPT_TIMEOUT, long{m_timeout}) &&
         Set(CURLOPT_CONNECTTIMEOUT, std::min<long>(m_timeout, kMaxConnectSeconds)) &&
         Set(CURLOPT_MAXFILESIZE_LARGE, curl_off_t{kMaxAnswerBytes}) &&
         Set(CURLOPT_ERRORBUFFER, m_message.data()) && Set(CURLOPT_PREREQFUNCTION, &OnConnected) &&
         Set(CURLOPT_PREREQDATA, this) && Set(CURLOPT_WRITEFUNCTION, &OnData) &&
         Set(CURLOPT_WRITEDATA, this) && Set(CURLOPT_XFERINFOFUNCTION, &OnProgress) &&
         Set(CURLOPT_XFERINFODATA, this) && Set(CURLOPT_NOPROGRESS, 0L);
}

OENetStatus CurlNetAccess::Request::Perform(std::string_view url, HeaderList headers) {
  m_answer.clear();
  m_may_have_sent = false;
  m_phase = OEOpCode::kConnecting;
  // The temporary string may end with this statement because libcurl copies the URL. It does not
  // copy the header list, so this function owns the list until the transfer is over.
  if (!SetUpSecurity() || !SetUpTransfer(std::string(url), headers.get())) {
    return OENetStatus::kCannotMakeRequest;
  }

  const CURLcode code = curl_easy_perform(m_curl.get());
  m_access.m_last_code = code;
  if (code != CURLE_OK) {
    // Tested before the tables, because a callback that aborts also shows up as a libcurl error
    // and would otherwise be logged and reported as a failed connection or sending.
    if (m_cancelled) return OENetStatus::kCancelled;
    LogFailure(url, m_message.front() != '\0' ? m_message.data() : curl_easy_strerror(code));
    return m_may_have_sent ? StatusAfterSending(code) : StatusBeforeSending(code, m_message.data());
  }

  // libcurl counts an exchange as successful whatever the HTTP status, so the status needs its own
  // check. The body of a refusal stays readable through ReadAnswer.
  long http_code = 0;
  curl_easy_getinfo(m_curl.get(), CURLINFO_RESPONSE_CODE, &http_code);
  if (http_code != kHttpOk) LogFailure(url, fmt::format("HTTP status {}", http_code));
  return StatusOfHttpCode(http_code);
}

// After redirects, the headers are those of the last answer. If a name occurs more than once,
// index 0 takes its first value. The value is copied into the result because the handle owns the
// original.
std::optional<std::string> CurlNetAccess::Request::GetAnswerHeader(std::string_view name) const {
  constexpr int kLastRequest = -1;
  curl_header* header = nullptr;
  if (curl_easy_header(m_curl.get(), std::string(name).c_str(), 0, CURLH_HEADER, kLastRequest, &header) !=
      CURLHE_OK) {
    return std::nullopt;
  }
  return header->value;
}

void CurlNetAccess::Request::LogFailure(std::string_view url, std::string_view reason) const {
  if (m_access.m_log != nullptr) m_access.m_log(fmt::format("{}: {}", url, reason), LogLevel::kError, {});
}

// libcurl calls this once the server is verified, just before the first byte of the request.
int CurlNetAccess::Request::OnConnected(void* request, char*, char*, int, int) {
  Request& self = *static_cast<Request*>(request);
  self.m_may_have_sent = true;
  return self.m_cancelled ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
}

size_t CurlNetAccess::Request::OnData(char* data, size_t size, size_t count, void* request) {
  std::string& answer = static_cast<Request*>(request)->m_answer;
  // The answer never grows past the limit, so the subtraction cannot wrap. With 10 bytes of room
  // left, a block of 10 is taken and one of 11 ends the transfer, which Perform reports as
  // kAnswerTooLarge.
  if (size * count > kMaxAnswerBytes - answer.size()) return CURL_WRITEFUNC_ERROR;
  answer.append(data, size * count);
  return size * count;
}

// Called at least once a second, which gives the host its chance to cancel. The answer's bytes are counted as
// it comes in.
int CurlNetAccess::Request::OnProgress(void* request, curl_off_t received_total, curl_off_t received,
                                       curl_off_t sent_total, curl_off_t sent) {
  Request& self = *static_cast<Request*>(request);
  const OESessionCallback report = self.m_access.m_report;
  // Until the server is verified there is no phase to report, but a cancel still has to work. Any
  // value but 0 makes libcurl abort the transfer.
  if (report == nullptr || !self.m_may_have_sent) return self.m_cancelled ? 1 : 0;

  const auto show = [&self, report](OEOpCode phase, curl_off_t done, curl_off_t total) {
    if (std::exchange(self.m_phase, phase) != phase) report(phase, {});
    OEOpDetails details;
    details.done = static_cast<uint32_t>(done);
    details.total = static_cast<uint32_t>(total);
    report(OEOpCode::kProgress, details);
  };
  // A small request leaves at once, and is still shown as sent before the answer comes in. Its bytes are not
  // counted: it holds the PIN, whose length they would tell.
  if (self.m_phase == OEOpCode::kConnecting || (sent_total > 0 && sent < sent_total)) {
    if (std::exchange(self.m_phase, OEOpCode::kSending) != OEOpCode::kSending) report(OEOpCode::kSending, {});
  }
  // A post whose 500 bytes are all out by the first call reports kSending, then kReceiving with 0
  // bytes done. A get has no body, so sent_total is 0 and kReceiving waits for the first byte of
  // the answer.
  if (received > 0 || (sent_total > 0 && sent >= sent_total))
    show(OEOpCode::kReceiving, received, received_total);
  // Read after the reports, so that a cancel made during one of them takes effect at once.
  return self.m_cancelled ? 1 : 0;
}

OENetStatus CurlNetAccess::Open() {
  // Runs once in the process; each later Open gets the same result, including a failure.
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  m_last_code = initialised;
  return initialised == CURLE_OK ? OENetStatus::kOk : OENetStatus::kCannotInitialize;
}

// Gives null when libcurl cannot make a handle.
std::unique_ptr<OENetRequest> CurlNetAccess::NewRequest() {
  CurlHandle curl(curl_easy_init(), &curl_easy_cleanup);
  return curl ? std::make_unique<Request>(*this, std::move(curl)) : nullptr;
}

}  // namespace zentor
