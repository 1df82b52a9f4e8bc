// The update check against HTTPS servers on the loopback address
// (loopback_https_server.py starts them). The certificate of one is added
// to this Wine prefix's trusted roots, as an administrator would add a
// company root: the product's request itself always checks certificates.
#include "app/update/win32/update_check.h"

#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/update/win32/https_get.h"

namespace orvicel::win32 {
namespace {

// Reads a port exported by the server script. An unset variable gives 0, and atoi also gives 0 for
// text that is not a number.
std::uint16_t portFrom(const char* variable) {
  const char* value = std::getenv(variable);
  return value == nullptr ? 0 : static_cast<std::uint16_t>(std::atoi(value));
}

// The server's Unix path as Wine's Z: drive shows it.
std::string windowsPath(std::string path) {
  // Each slash becomes a backslash and Z: is prefixed, so /tmp/a.pem becomes Z:\tmp\a.pem.
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return "Z:" + path;
}

// Adds the PEM certificate at pemPath to the local machine's Root store, so the product's
// certificate check accepts the trusted test server. The first CryptStringToBinaryA call only
// reports the DER size; the second fills a buffer of that size. The function returns false if
// either decode, opening the store, or the add fails.
bool trustCertificate(const std::string& pemPath) {
  std::ifstream file(windowsPath(pemPath), std::ios::binary);
  std::stringstream pem;
  pem << file.rdbuf();
  const std::string text = pem.str();
  DWORD size = 0;
  if (!CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64HEADER, nullptr, &size,
                            nullptr, nullptr)) {
    return false;
  }
  std::string der(size, '\0');
  if (!CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64HEADER,
                            reinterpret_cast<BYTE*>(der.data()), &size, nullptr, nullptr)) {
    return false;
  }
  // CERT_STORE_ADD_REPLACE_EXISTING lets each test's SetUp add the same certificate again without
  // failing.
  HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
  if (root == nullptr) return false;
  const bool added = CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                                                      size, CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
  // The store is closed whether or not the add succeeded.
  CertCloseStore(root, 0);
  return added;
}

class UpdateCheckTest : public testing::Test {
 protected:
  // Every test needs the certificate trusted first. The ASSERTs stop the test when the script set
  // no certificate or the certificate could not be added.
  void SetUp() override {
    const char* cert = std::getenv("ORVICEL_TEST_HTTPS_CERT");
    ASSERT_NE(cert, nullptr) << "run through loopback_https_server.py";
    ASSERT_TRUE(trustCertificate(cert));
  }

  // Builds a query for localhost at the given port and path. Each step may take 2000 ms and the
  // whole check 3000 ms, which keeps the slow-server test below its 5000 ms bound.
  static UpdateQuery query(std::uint16_t port, std::u16string object) {
    UpdateQuery asked;
    asked.server.host = u"localhost";
    asked.server.object = std::move(object);
    asked.port = port;
    asked.stepTimeout = std::chrono::milliseconds(2000);
    asked.totalTimeout = std::chrono::milliseconds(3000);
    return asked;
  }

  const Version own = *Version::parse("5.2.1.6");
  // This is the port whose certificate SetUp trusts; it is 0 if the variable is missing.
  const std::uint16_t trusted = portFrom("ORVICEL_TEST_HTTPS_PORT");
};

TEST_F(UpdateCheckTest, OffersOnlyANewerVersion) {
  struct Case {
    const char16_t* object;
    bool offered;
  };
  const Case cases[] = {
      {u"/newer.txt", true},
      {u"/longer.txt", true},  // a number of two digits and a line before the version
      {u"/pieces.txt", true},  // the body arrives in several reads
      {u"/equal.txt", false},
      {u"/older.txt", false},
      {u"/malformed.txt", false},
      {u"/huge.txt", false},
      {u"/redirect.txt", false},  // redirects are not followed
      {u"/missing.txt", false},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE takes narrow text, so each char16_t of the ASCII path is narrowed one by one.
    SCOPED_TRACE(std::string(c.object, c.object + std::char_traits<char16_t>::length(c.object)));
    EXPECT_EQ(updateAvailable(query(trusted, c.object), own), c.offered);
  }
}

TEST_F(UpdateCheckTest, ReadsTheWholeBodyAndChecksItsSize) {
  // A maxBytes of 512 holds the 18-byte pieces body, while huge.txt is expected to come back as
  // tooLarge rather than cut short.
  HttpsRequest request{.server = u"localhost", .port = trusted, .object = u"/pieces.txt", .agent = u"Orvicel",
                       .maxBytes = 512};
  HttpsResponse response = httpsGet(request);
  EXPECT_EQ(response.outcome, HttpsOutcome::received);
  EXPECT_EQ(response.body, "VERSION: 5.3.0.0\r\n");
  request.object = u"/huge.txt";
  EXPECT_EQ(httpsGet(request).outcome, HttpsOutcome::tooLarge);
  request.object = u"/missing.txt";
  EXPECT_EQ(httpsGet(request).outcome, HttpsOutcome::notFound);
}

TEST_F(UpdateCheckTest, RefusesAServerWhoseCertificateIsNotTrusted) {
  // This server's certificate is never added to the store, so both the update check and the raw
  // request must fail.
  const std::uint16_t untrusted = portFrom("ORVICEL_TEST_UNTRUSTED_PORT");
  ASSERT_NE(untrusted, 0);
  EXPECT_FALSE(updateAvailable(query(untrusted, u"/newer.txt"), own));
  EXPECT_EQ(httpsGet({.server = u"localhost", .port = untrusted, .object = u"/newer.txt", .agent = u"Orvicel", .maxBytes = 512}).outcome,
            HttpsOutcome::unreachable);
}

TEST_F(UpdateCheckTest, ASlowOrAbsentServerEndsWithinTheTimeouts) {
  // A server that holds its reply for 6 s and a port with nothing listening must both end with
  // false within 5000 ms. This holds only if the 3000 ms total timeout is honoured.
  for (const std::uint16_t port : {trusted, portFrom("ORVICEL_TEST_CLOSED_PORT")}) {
    SCOPED_TRACE(port);
    const ULONGLONG started = GetTickCount64();
    EXPECT_FALSE(updateAvailable(query(port, u"/slow.txt"), own));
    EXPECT_LT(GetTickCount64() - started, 5000u) << "the server sleeps 6 s";
  }
}

}  // namespace
}  // namespace orvicel::win32
