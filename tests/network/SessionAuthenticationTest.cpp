// Basic and Digest, of servers and of proxies, answered by a delegate or by default.
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/network/SessionTest.h"
#include "tests/support/Authentication.h"
#include "tests/support/HTTPMessages.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/NginxServer.h"

using namespace tilvanego;
using namespace tilvanego::test;
using Code = TransportError::Code;
using Scheme = Authenticator::Scheme;
using Method = URLProtectionSpace::AuthenticationMethod;

namespace {

const URLCredential right{std::string(Authenticator::user), std::string(Authenticator::password)};
const URLCredential wrong{"till", "guess"};

// Gives the credential once and rejects afterwards, as the library's own delegate does. Keeps what it was
// asked.
class RecordingDelegate final : public URLSessionDelegate {
 public:
  explicit RecordingDelegate(URLCredential credential) : credential_(std::move(credential)) {}

  URLAuthenticationResponse didReceiveChallenge(const URLSessionConfiguration& /*configuration*/,
                                                const URLSessionDataTaskProtocol& /*task*/,
                                                const URLAuthenticationChallenge& challenge) override {
    using enum URLAuthenticationResponse::Disposition;
    const std::scoped_lock lock(mutex_);
    challenges_.push_back(challenge);
    if (challenge.previousFailureCount > 0) return {rejectProtectionSpace};
    return {useCredential, credential_};
  }
  std::vector<URLAuthenticationChallenge> takeChallenges() {
    const std::scoped_lock lock(mutex_);
    return std::exchange(challenges_, {});
  }

 private:
  const URLCredential credential_;
  std::mutex mutex_;
  std::vector<URLAuthenticationChallenge> challenges_;
};

LoopbackServer::Handler guarded(Scheme scheme, bool isProxy = false) {
  return [authenticator = Authenticator(scheme, isProxy)](const ReceivedRequest& request) {
    return authenticator.admits(request) ? response(200, request.method + " " + request.body)
                                         : authenticator.challenge();
  };
}

class SessionAuthentication : public SessionTest {
 protected:
  void useDelegate(const URLCredential& credential, URLSessionConfiguration configuration = {}) {
    delegate = std::make_shared<RecordingDelegate>(credential);
    useSession(std::move(configuration), delegate);
  }
  std::shared_ptr<RecordingDelegate> delegate;
};

}  // namespace

TEST_F(SessionAuthentication, TheRightPasswordOpensByEachScheme) {
  for (const auto scheme : {Scheme::basic, Scheme::digestMD5, Scheme::digestSHA256}) {
    SCOPED_TRACE(static_cast<int>(scheme));
    const LoopbackServer server(guarded(scheme));
    useDelegate(right);
    for (const std::string path : {"/", "/deeper/path?query=a,b&c=\"d\""}) {
      EXPECT_EQ(send(get(server.url(path))).text(), "GET ");
      EXPECT_EQ(send(post(server.url(path), "body")).text(), "POST body");
    }
    const auto challenges = delegate->takeChallenges();
    ASSERT_FALSE(challenges.empty());
    const auto& space = challenges.front().protectionSpace;
    EXPECT_EQ(space.host, "127.0.0.1");
    EXPECT_EQ(space.port, server.port());
    EXPECT_EQ(space.protocol, "http");
    EXPECT_EQ(space.realm, Authenticator::realm);
    EXPECT_EQ(space.authenticationMethod, scheme == Scheme::basic ? Method::httpBasic : Method::httpDigest);
    EXPECT_FALSE(space.isProxy);
    for (const auto& challenge : challenges) EXPECT_EQ(challenge.previousFailureCount, 0);
  }
}

TEST_F(SessionAuthentication, AWrongPasswordIsTriedOnceAndThe401IsDelivered) {
  for (const auto scheme : {Scheme::basic, Scheme::digestMD5, Scheme::digestSHA256}) {
    SCOPED_TRACE(static_cast<int>(scheme));
    const LoopbackServer server(guarded(scheme));
    useDelegate(wrong);
    const auto outcome = send(post(server.url(), "body"));
    EXPECT_EQ(outcome.status(), 401);
    EXPECT_EQ(outcome.text(), "who is it?");
    EXPECT_FALSE(outcome.error);
    const auto challenges = delegate->takeChallenges();
    ASSERT_EQ(challenges.size(), 2U);
    EXPECT_EQ(challenges[0].previousFailureCount, 0);
    EXPECT_EQ(challenges[1].previousFailureCount, 1);
    const auto requests = server.requests();
    EXPECT_EQ(std::ranges::count_if(
                  requests, [](const auto& request) { return request.header("Authorization").has_value(); }),
              1);
  }
}

TEST_F(SessionAuthentication, WithoutACredentialThe401IsTheAnswer) {
  const LoopbackServer server(guarded(Scheme::digestSHA256));
  const auto outcome = send(get(server.url()));
  EXPECT_EQ(outcome.status(), 401);
  EXPECT_EQ(outcome.text(), "who is it?");
  EXPECT_EQ(server.requests().size(), 1U);
}

TEST_F(SessionAuthentication, DefaultHandlingTakesTheStoragesCredential) {
  const LoopbackServer server(guarded(Scheme::basic));
  URLSessionConfiguration configuration;
  configuration.credentialStorage = std::make_shared<URLCredentialStorage>();
  const URLProtectionSpace space{"127.0.0.1", server.port(), "http", "shop", Method::httpBasic, false};
  configuration.credentialStorage->setDefaultCredential(right, space);
  useSession(configuration);
  EXPECT_EQ(send(get(server.url())).status(), 200);
  configuration.credentialStorage->setDefaultCredential(wrong, space);
  EXPECT_EQ(send(get(server.url())).status(), 401);
}

TEST_F(SessionAuthentication, NginxAgrees) {
  const NginxServer nginx;
  std::ofstream(nginx.files() / "secret") << "inside";
  useDelegate(right);
  EXPECT_EQ(send(get(nginx.url("/private/secret"))).text(), "inside");
  useDelegate(wrong);
  EXPECT_EQ(send(get(nginx.url("/private/secret"))).status(), 401);
}

TEST_F(SessionAuthentication, AProxyIsAskedForEverythingAndAnsweredByItsOwnFields) {
  for (const auto scheme : {Scheme::basic, Scheme::digestMD5, Scheme::digestSHA256}) {
    SCOPED_TRACE(static_cast<int>(scheme));
    const LoopbackServer proxy(guarded(scheme, true));
    URLSessionConfiguration configuration;
    configuration.proxy = proxy.url("");
    useDelegate(right, configuration);
    EXPECT_EQ(send(post("http://shop.invalid/path", "body")).text(), "POST body");
    EXPECT_EQ(proxy.requests().back().target, "http://shop.invalid/path");
    for (const auto& request : proxy.requests()) EXPECT_FALSE(request.header("Authorization"));
    const auto challenges = delegate->takeChallenges();
    ASSERT_FALSE(challenges.empty());
    EXPECT_TRUE(challenges.front().protectionSpace.isProxy);
    EXPECT_EQ(challenges.front().protectionSpace.port, proxy.port());

    useDelegate(wrong, configuration);
    const auto refused = send(get("http://shop.invalid/"));
    EXPECT_EQ(refused.status(), 407);
    EXPECT_EQ(delegate->takeChallenges().size(), 2U);
  }
}

TEST_F(SessionAuthentication, AProxyThatGuardsItsTunnelsEndsTheRequest) {
  const LoopbackServer proxy(guarded(Scheme::basic, true));
  URLSessionConfiguration configuration;
  configuration.proxy = proxy.url("");
  useSession(configuration);
  const auto outcome = send(get("https://shop.invalid/"));
  EXPECT_EQ(outcome.code(), Code::proxyAuthenticationRequired);
  ASSERT_FALSE(proxy.requests().empty());
  EXPECT_EQ(proxy.requests().front().method, "CONNECT");
}

TEST_F(SessionAuthentication, TheUserOfAURLAndEachStoredCredentialGoToTheirOwnServerOnce) {
  const auto guarded = [](int status) {
    return [status, count = 0](const ReceivedRequest& request) mutable {
      if (request.path() == "/here") return redirect("/");
      return response(status, {}, {{"WWW-Authenticate", "Basic realm=\"" + std::to_string(++count) + "\""}});
    };
  };
  const auto seen = [](const LoopbackServer& server) {
    std::vector<std::string> values;
    for (const auto& request : server.requests())
      values.push_back(request.header("Authorization").value_or("-"));
    return values;
  };
  const std::string till = "Basic dGlsbDpzM2NyZXQgcGFzcw==";
  const LoopbackServer other(guarded(401));
  const LoopbackServer server([&, own = guarded(401)](const ReceivedRequest& request) mutable {
    return request.path() == "/away" ? redirect(other.url()) : own(request);
  });
  const auto asTill = [&](const std::string& path) {
    return get("http://till:s3cret%20pass@127.0.0.1:" + std::to_string(server.port()) + path);
  };
  URLSessionConfiguration configuration;
  configuration.credentialStorage = std::make_shared<URLCredentialStorage>();
  useSession(configuration);
  EXPECT_EQ(send(asTill("/here")).status(), 401);
  EXPECT_EQ(seen(server), (std::vector<std::string>{"-", "-", till}));
  EXPECT_EQ(send(get(server.url())).status(), 401);
  EXPECT_EQ(seen(server).back(), "-") << "the next task knows nothing of the last one's user";
  EXPECT_EQ(send(asTill("/away")).status(), 401);
  EXPECT_EQ(seen(other), std::vector<std::string>{"-"});
  for (const auto* realm : {"2", "3", "4"}) {
    configuration.credentialStorage->setDefaultCredential(
        right, {.host = "127.0.0.1", .port = other.port(), .protocol = "http", .realm = realm});
  }
  EXPECT_EQ(send(asTill("/away")).status(), 401);
  EXPECT_EQ(seen(other), (std::vector<std::string>{"-", "-", till}));
}

TEST_F(SessionAuthentication, AServerThatCallsEachAnswerOutOfDateHearsFew) {
  const LoopbackServer server([nonce = 0](const ReceivedRequest&) mutable {
    return response(
        401, {},
        {{"WWW-Authenticate", "Digest realm=\"r\", stale=true, algorithm=MD5, qop=\"auth\", nonce=\"" +
                                  std::to_string(++nonce) + "\""}});
  });
  useSession({});
  const auto outcome = send(get("http://till:s3cret@127.0.0.1:" + std::to_string(server.port()) + "/"));
  EXPECT_EQ(outcome.code(), TransportError::Code::badServerResponse);
  EXPECT_LE(server.requests().size(), 8U);
}

TEST_F(SessionAuthentication, ADelegateThatThrowsRejectsAndOneThatNeverRejectsIsAskedTenTimes) {
  struct Stubborn final : URLSessionDelegate {
    URLAuthenticationResponse didReceiveChallenge(const URLSessionConfiguration&,
                                                  const URLSessionDataTaskProtocol&,
                                                  const URLAuthenticationChallenge& challenge) override {
      failures.push_back(challenge.previousFailureCount);
      if (throws) throw std::runtime_error("no");
      return {URLAuthenticationResponse::Disposition::useCredential, wrong};
    }
    void didEndTask(const URLSessionDataTaskProtocol&) override {
      ++ended;
      throw 1;
    }
    bool throws = false;
    std::vector<int> failures;
    int ended = 0;
  };
  const auto stubborn = std::make_shared<Stubborn>();
  const LoopbackServer server(guarded(Scheme::basic));
  useSession({}, stubborn);
  EXPECT_EQ(send(get(server.url())).status(), 401);
  EXPECT_EQ(stubborn->failures, (std::vector{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  stubborn->throws = true;
  EXPECT_EQ(send(get(server.url())).status(), 401);
  EXPECT_EQ(server.requests().size(), 12U);
  EXPECT_EQ(stubborn->ended, 2);
}
