/*
 * Fetches a short body over HTTPS with WinINet by opening a session, a connection and a request in
 * turn, each owned by an InternetHandle so every early return closes what was opened. Time-outs
 * bound each step, and a deadline taken at the start bounds the whole exchange; that deadline is
 * checked between reads of the body. The body is read only after a 200 status and is refused once
 * its announced or actual length passes maxBytes.
 */
#include "app/update/win32/https_get.h"

#include <wininet.h>

#include <array>
#include <optional>

#include "app/common/win32/wide_chars.h"

namespace orvicel::win32 {

namespace {

constexpr DWORD requestFlags = INTERNET_FLAG_SECURE | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                               INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI |
                               INTERNET_FLAG_NO_AUTH | INTERNET_FLAG_NO_AUTO_REDIRECT;

class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
  ~InternetHandle() {
    if (handle_ != nullptr) InternetCloseHandle(handle_);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HINTERNET handle_;
};

// Set on the request as well as the session: not every WinINet passes the
// session's values down to its requests.
void setTimeouts(HINTERNET handle, std::chrono::milliseconds step) {
  DWORD milliseconds = static_cast<DWORD>(step.count());
  for (const DWORD option :
       {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT}) {
    InternetSetOptionW(handle, option, &milliseconds, sizeof(milliseconds));
  }
}

std::optional<DWORD> numberHeader(HINTERNET request, DWORD query) {
  DWORD value = 0;
  DWORD size = sizeof(value);
  DWORD index = 0;
  // The header is asked for as a number rather than as text; a missing or unreadable header gives
  // none.
  if (!HttpQueryInfoW(request, query | HTTP_QUERY_FLAG_NUMBER, &value, &size, &index)) return std::nullopt;
  return value;
}

HttpsResponse readBody(HINTERNET request, const HttpsRequest& asked, ULONGLONG deadline) {
  HttpsResponse response;
  const std::optional<DWORD> announced = numberHeader(request, HTTP_QUERY_CONTENT_LENGTH);
  // A length announced above the bound is refused before any byte is read.
  if (announced && *announced > asked.maxBytes) {
    response.outcome = HttpsOutcome::tooLarge;
    return response;
  }
  std::array<char, 1024> chunk{};
  while (true) {
    if (GetTickCount64() > deadline) {
      response.outcome = HttpsOutcome::timedOut;
      return response;
    }
    DWORD read = 0;
    if (!InternetReadFile(request, chunk.data(), static_cast<DWORD>(chunk.size()), &read)) {
      response.outcome = HttpsOutcome::cutShort;
      return response;
    }
    if (read == 0) break;
    // This is checked before appending, so the body never holds more than maxBytes.
    if (response.body.size() + read > asked.maxBytes) {
      response.outcome = HttpsOutcome::tooLarge;
      return response;
    }
    response.body.append(chunk.data(), read);
  }
  // A body whose length differs from the announced one, shorter or longer, counts as cut short.
  // Without a Content-Length header, the end of the data is taken as the whole body.
  response.outcome = announced && *announced != response.body.size() ? HttpsOutcome::cutShort : HttpsOutcome::received;
  if (response.outcome != HttpsOutcome::received) response.body.clear();
  return response;
}

}  // namespace

HttpsResponse httpsGet(const HttpsRequest& asked) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(asked.totalTimeout.count());
  // The copies make the texts null-terminated for the wide-character calls.
  const std::u16string agent(asked.agent);
  const std::u16string server(asked.server);
  const std::u16string object(asked.object);
  const InternetHandle session(InternetOpenW(asWide(agent.c_str()), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  // An empty result here and below carries the unreachable outcome.
  if (!session) return {};
  setTimeouts(session.get(), asked.stepTimeout);
  const InternetHandle connection(InternetConnectW(session.get(), asWide(server.c_str()), asked.port, nullptr, nullptr,
                                                   INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection) return {};
  const InternetHandle request(HttpOpenRequestW(connection.get(), L"GET", asWide(object.c_str()), L"HTTP/1.1",
                                                nullptr, nullptr, requestFlags, 0));
  if (!request) return {};
  setTimeouts(request.get(), asked.stepTimeout);
  if (!HttpSendRequestW(request.get(), nullptr, 0, nullptr, 0)) return {};
  // A missing status also compares unequal to 200, so it too reports notFound.
  if (numberHeader(request.get(), HTTP_QUERY_STATUS_CODE) != HTTP_STATUS_OK) {
    return {HttpsOutcome::notFound, {}};
  }
  return readBody(request.get(), asked, deadline);
}

}  // namespace orvicel::win32
