// One HTTPS GET of a short text, with the server's certificate checked
// against the machine's trusted roots (there is no way to turn that off),
// no redirects followed, and every wait bounded: the connection, each send
// and receive, and the whole exchange.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvicel::win32 {

struct HttpsRequest {
  std::u16string_view server;  // host name
  std::uint16_t port = 443;
  std::u16string_view object;  // the path on the server
  std::u16string_view agent;
  std::chrono::milliseconds stepTimeout{5000};  // connecting, each send and each receive
  std::chrono::milliseconds totalTimeout{15000};
  std::size_t maxBytes = 0;  // a longer body is refused
};

enum class HttpsOutcome : std::uint8_t {
  received,     // status 200, the whole body read
  unreachable,  // no connection, a certificate refused, a request that failed
  notFound,     // any status but 200 (redirects included)
  tooLarge,     // the body, or its announced length, exceeds maxBytes
  cutShort,     // the body ended before its announced length, or a read failed
  timedOut,     // the whole exchange took longer than totalTimeout
};

struct HttpsResponse {
  HttpsOutcome outcome = HttpsOutcome::unreachable;
  std::string body;  // only with received
};

HttpsResponse httpsGet(const HttpsRequest& request);

}  // namespace orvicel::win32
