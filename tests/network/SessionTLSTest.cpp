// What a session asks of a server over TLS, and how it identifies itself.
#include <cstdio>

#include "tests/network/SessionTest.h"
#include "tests/support/NginxServer.h"

using namespace tilvanego;
using namespace tilvanego::test;
using Code = TransportError::Code;

namespace {

// Those of TLS 1.2 and 1.3 alone, and one whose certificate has expired.
constexpr std::size_t older = 0;
constexpr std::size_t newer = 1;
constexpr std::size_t expired = 2;
// These ask for the certificate of a client; the second redirects to the first.
constexpr std::size_t asking = 3;
constexpr std::size_t redirecting = 4;

class SessionTLS : public SessionTest {
 protected:
  static void SetUpTestSuite() {
    nginx = std::make_unique<NginxServer>(MoreServers{
        .commands = R"(
exec 2>/dev/null
pin() { openssl pkey -in "$1" -pubout -outform DER | openssl dgst -sha256 -binary | openssl base64 -A; }
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -batch -subj /CN=till -keyout till.key -out till.pem
openssl pkcs8 -topk8 -in till.key -passout pass:s3cret -out encrypted.key
openssl ec -in till.key -aes128 -passout pass:s3cret -out older.key
cat till.pem encrypted.key > both.pem
openssl req -new -key here.key -batch -subj /CN=here -addext subjectAltName=IP:127.0.0.1 -out here.csr
expire() { openssl x509 -req -in here.csr -copy_extensions copyall -key here.key "$@" -out expired.pem; }
expire -days -1 || expire -not_before 20240101000000Z -not_after 20240102000000Z  # newer versions know the latter only
pin here.key > here.pin
openssl req -x509 -newkey rsa:512 -nodes -batch -subj /CN=weak -keyout weak.pem >> weak.pem
mkfifo pipe
head -c 2000000 /dev/zero > large
pin till.key > till.pin
)",
        .servers = {
            "ssl_protocols TLSv1.2;", "ssl_protocols TLSv1.3;", "ssl_certificate expired.pem;",
            "ssl_protocols TLSv1.2 TLSv1.3; ssl_verify_client optional; ssl_client_certificate till.pem; "
            "location = /who { return 200 \"$ssl_client_verify $ssl_client_s_dn\"; }",
            "ssl_verify_client on; ssl_client_certificate till.pem; "
            "location = /away { return 307 https://127.0.0.1:$arg_port/who; } "
            "location = /here { return 307 /hello; }"}});
  }
  static void TearDownTestSuite() { nginx.reset(); }

  static std::string path(const std::string& name) { return nginx->directory() / name; }
  static std::string content(const std::string& name) { return contentOf(path(name)); }
  // Trusts the servers.
  static TLSOptions trusting() { return {.authorities = {.file = path("here.pem")}}; }

  static TLSOptions identified(const PEM& key,
                               const std::function<std::optional<std::string>()>& passphrase = {}) {
    return {.authorities = {.file = path("here.pem")},
            .certificate = {.file = path("till.pem")},
            .privateKey = key,
            .passphrase = passphrase};
  }
  static std::optional<std::string> right() { return "s3cret"; }
  static std::optional<std::string> wrong() { return "guess"; }

  TaskOutcome sendWith(const TLSOptions& options, const std::string& url) {
    useSession({.tls = options});
    return send(get(url));
  }

  static std::unique_ptr<NginxServer> nginx;
};
std::unique_ptr<NginxServer> SessionTLS::nginx;

}  // namespace

TEST_F(SessionTLS, AServerMustSpeakTheLowestVersion) {
  auto options = trusting();
  EXPECT_EQ(sendWith(options, nginx->moreURL(older, "/hello")).text(), "hello\n");
  options.lowestVersion = TLSVersion::v1_3;
  EXPECT_EQ(sendWith(options, nginx->moreURL(older, "/hello")).code(), Code::secureConnectionFailed);
  EXPECT_EQ(sendWith(options, nginx->moreURL(newer, "/hello")).text(), "hello\n");
}

TEST_F(SessionTLS, OwnAuthoritiesAreTrustedAsAFileOrATextAndNoOthers) {
  const auto url = nginx->secureURL("/hello");
  EXPECT_EQ(sendWith(trusting(), url).text(), "hello\n");
  EXPECT_EQ(sendWith({.authorities = {.text = content("till.pem") + content("here.pem")}}, url).text(),
            "hello\n");
  EXPECT_EQ(sendWith({.authorities = {.file = path("till.pem")}}, url).code(),
            Code::serverCertificateUntrusted);
  EXPECT_EQ(
      sendWith({.authorities = {.file = path("expired.pem")}}, nginx->moreURL(expired, "/hello")).code(),
      Code::serverCertificateUntrusted);
}

TEST_F(SessionTLS, AServerMustHaveOneOfThePinnedKeys) {
  const auto url = nginx->secureURL("/hello");
  auto options = trusting();
  options.pinnedKeys = {content("till.pin"), content("here.pin")};
  EXPECT_EQ(sendWith(options, url).text(), "hello\n");
  options.pinnedKeys = {content("till.pin")};
  const auto refused = sendWith(options, url);
  EXPECT_EQ(refused.code(), Code::serverKeyNotPinned);
  EXPECT_TRUE(refused.error->description().contains("none of tls.pinnedKeys"))
      << refused.error->description();
  // The certificate is checked all the same.
  EXPECT_EQ(sendWith({.pinnedKeys = {content("here.pin")}}, url).code(), Code::serverCertificateUntrusted);
}

TEST_F(SessionTLS, TheClientsCertificateIsShownToTheRequestsServerAlone) {
  const auto url = nginx->moreURL(asking, "/who");
  EXPECT_EQ(sendWith(trusting(), url).text(), "NONE ");
  EXPECT_EQ(sendWith(identified({.file = path("till.key")}), url).text(), "SUCCESS CN=till");
  EXPECT_EQ(sendWith(identified({.text = content("encrypted.key")}, right), url).text(), "SUCCESS CN=till");
  EXPECT_EQ(session->configuration().tls.privateKey, PEM());
  EXPECT_FALSE(session->configuration().tls.passphrase);
  EXPECT_EQ(sendWith(identified({.file = path("older.key")}, right), url).text(), "SUCCESS CN=till");
  auto both = identified({.file = path("both.pem")}, right);
  both.certificate = both.privateKey;
  EXPECT_EQ(sendWith(both, url).text(), "SUCCESS CN=till");

  EXPECT_EQ(send(get(nginx->moreURL(redirecting, "/here"))).text(), "hello\n");
  const auto port = URL::parse(url)->port().value();
  EXPECT_EQ(send(get(nginx->moreURL(redirecting, "/away?port=" + std::to_string(port)))).text(), "NONE ");
  EXPECT_EQ(sendWith(trusting(), nginx->moreURL(redirecting, "/hello")).status(), 400);
}

TEST_F(SessionTLS, ARefusedCertificateIsToldAlsoIfTheConnectionIsResetBeforeTheRequest) {
  const auto command = "cd " + path("") + R"( && exec python3 -c '
import socket, ssl
refusing = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
refusing.load_cert_chain("here.pem", "here.key")
refusing.verify_mode = ssl.CERT_REQUIRED
server = socket.create_server(("127.0.0.1", 0))
print(server.getsockname()[1], flush=True)
for _ in range(20):
  try: refusing.wrap_socket(server.accept()[0], server_side=True)
  except OSError: pass')";
  FILE* const server = popen(command.c_str(), "r");
  int port = 0;
  ASSERT_EQ(fscanf(server, "%d", &port), 1);
  const auto url = "https://127.0.0.1:" + std::to_string(port) + "/";
  for (int time = 0; time < 20; ++time) {
    const auto refused = sendWith(identified({.file = path("till.key")}), url);
    EXPECT_EQ(refused.code(), Code::clientCertificateRefused) << refused.error->description();
  }
  EXPECT_EQ(pclose(server), 0);
}

TEST_F(SessionTLS, WrongOptionsAreToldByNameAndNothingIsSent) {
  auto damaged = content("here.pem");
  damaged.at(damaged.size() / 2) = '*';
  // Never decrypted, so what is encrypted doesn't matter.
  const PEM rc4{.text =
                    "-----BEGIN ENCRYPTED PRIVATE KEY-----\n"
                    "MC8wGwYKKoZIhvcNAQwBATANBAhzYWx0c2FsdAIBAQQQeHh4eHh4eHh4eHh4eHh4eA==\n"
                    "-----END ENCRYPTED PRIVATE KEY-----\n"};
  const PEM des{.text =
                    "-----BEGIN EC PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\n"
                    "DEK-Info: DES-CBC,0011223344556677\n\neHh4eHh4eHg=\n-----END EC PRIVATE KEY-----\n"};
  struct Case {
    TLSOptions options;
    std::string message;
  };
  for (const auto& [options, message] : {
           Case{{.authorities = {.text = "issuer"}}, "tls.authorities has no certificate in PEM form"},
           Case{{.authorities = {.text = content("till.pem") + damaged}},
                "tls.authorities has a damaged certificate, number 2"},
           Case{{.authorities = {.text = "a", .file = "b"}}, "tls.authorities has a text and names a file"},
           Case{{.authorities = {.file = path("missing.pem")}},
                "missing.pem\", which can't be read: No such file"},
           Case{{.authorities = {.file = path("")}}, ", which is no regular file"},
           Case{{.authorities = {.file = path("pipe")}}, ", which is no regular file"},
           Case{{.authorities = {.text = std::string(2'000'000, 'x')}},
                "tls.authorities is longer than 1 MiB"},
           Case{{.authorities = {.file = path("large")}}, "large\", which is longer than 1 MiB"},
           Case{{.authorities = {.file = "\x1B" + std::string(500, 'x')}},
                "names the file \"\\u{1B}" + std::string(199, 'x') + "\"..., which can't be read: "},
           Case{{.authorities = {.file = path("till.pem") + '\0'}}, "names a file by a text with NUL"},
           Case{identified({.file = content("till.key")}),
                "tls.privateKey names a file by a PEM text: set text"},
           Case{{.certificate = {.file = path("till.pem")}}, "tls.certificate needs its private key"},
           Case{{.privateKey = {.file = path("till.key")}}, "tls.privateKey needs its certificate"},
           Case{identified({.file = path("here.key")}),
                "tls.privateKey isn't the key of the first certificate"},
           Case{identified({.file = path("till.pem")}, right), "tls.privateKey has no private key"},
           Case{identified({.file = path("encrypted.key")}),
                "tls.privateKey is encrypted: set tls.passphrase"},
           Case{identified({.file = path("encrypted.key")}, wrong),
                "tls.privateKey isn't opened by the passphrase"},
           Case{identified({.file = path("older.key")}, wrong),
                "tls.privateKey isn't opened by the passphrase"},
           Case{{.certificate = {.file = path("weak.pem")}, .privateKey = {.file = path("weak.pem")}},
                "tls.certificate isn't one that OpenSSL uses for TLS on this system: ee key too small"},
           Case{identified(rc4, right), "tls.privateKey has an encryption that OpenSSL no longer reads"},
           Case{identified(des, right), "tls.privateKey has an encryption that OpenSSL no longer reads"},
           Case{identified({.file = path("older.key")}, []() -> std::optional<std::string> { throw 1; }),
                "tls.passphrase gave no passphrase"},
           Case{identified({.file = path("older.key")}, [] { return std::optional(std::string(1024, 'x')); }),
                "tls.passphrase is longer than 1023 bytes"},
           Case{{.pinnedKeys = {content("here.pin"), "c2hvcnQ="}}, "tls.pinnedKeys has an entry, number 2"},
       }) {
    const auto checked = options.check();
    ASSERT_FALSE(checked) << message;
    EXPECT_EQ(checked.error().code, Code::invalidTLSOptions);
    EXPECT_TRUE(checked.error().message.contains(message)) << message << " / " << checked.error().message;
    const auto outcome = sendWith(options, nginx->url("/hello"));
    EXPECT_EQ(outcome.code(), Code::invalidTLSOptions);
    EXPECT_EQ(outcome.error->description(), checked.error().description());
  }
  EXPECT_TRUE(trusting().check());
  useSession({.additionalCertificates = path("here.pem"), .tls = trusting()});
  EXPECT_EQ(send(get(nginx->secureURL("/hello"))).code(), Code::invalidTLSOptions);
}
