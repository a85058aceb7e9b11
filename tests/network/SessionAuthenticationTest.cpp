// Basic and Digest, of servers and of proxies, answered by a delegate or by default.
#include <atomic>

#include "tests/network/SessionTest.h"
#include "tests/support/Authentication.h"

using namespace tilvanego;
using namespace tilvanego::test;
using Code = TransportError::Code;
using Method = URLProtectionSpace::AuthenticationMethod;

namespace {

const URLCredential right{"till", "s3cret pass"};
const URLCredential wrong{"till", "guess"};

// Keeps what it was asked.
struct RecordingDelegate final : URLSessionDelegate {
  using Answer = std::function<URLAuthenticationResponse(int previousFailures)>;
  explicit RecordingDelegate(Answer itsAnswer) : answer(std::move(itsAnswer)) {}
  // Gives the credential once and rejects afterwards, as the library's own delegate does.
  explicit RecordingDelegate(const URLCredential& credential)
      : answer([credential](int previousFailures) -> URLAuthenticationResponse {
          using enum URLAuthenticationResponse::Disposition;
          if (previousFailures > 0) return {rejectProtectionSpace};
          return {useCredential, credential};
        }) {}

  URLAuthenticationResponse didReceiveChallenge(const URLSessionConfiguration& /*configuration*/,
                                                const URLSessionDataTaskProtocol& /*task*/,
                                                const URLAuthenticationChallenge& challenge) override {
    challenges.push_back(challenge);
    return answer(challenge.previousFailureCount);
  }
  void didEndTask(const URLSessionDataTaskProtocol& /*task*/) override {
    ++ended;
    throw 1;
  }

  const Answer answer;
  // The session's thread's until the session has ended what it was asked for.
  std::vector<URLAuthenticationChallenge> challenges;
  int ended = 0;
};

using SessionAuthentication = SessionTest;

}  // namespace

TEST_F(SessionAuthentication, TheRightPasswordOpensAndAWrongOneIsTriedOnce) {
  for (const bool isProxy : {false, true}) {
    for (const auto scheme : {Scheme::basic, Scheme::digestMD5, Scheme::digestSHA256}) {
      SCOPED_TRACE((isProxy ? "proxy " : "server ") + std::to_string(static_cast<int>(scheme)));
      const LoopbackServer server(guarded(scheme, isProxy));
      URLSessionConfiguration configuration;
      if (isProxy) configuration.proxy = server.url("");
      const std::string start = isProxy ? "http://shop.invalid" : server.url("");
      auto delegate = std::make_shared<RecordingDelegate>(right);
      useSession(configuration, delegate);
      for (const std::string path : {"/", "/deeper/path?query=a,b&c=\"d\""}) {
        EXPECT_EQ(send(get(start + path)).text(), "GET ");
        EXPECT_EQ(send(post(start + path, "body")).text(), "POST body");
      }
      EXPECT_TRUE(server.requests().back().target.starts_with(isProxy ? start + "/deeper" : "/deeper"));
      ASSERT_FALSE(delegate->challenges.empty());
      for (const auto& challenge : delegate->challenges) {
        EXPECT_EQ(
            challenge.protectionSpace,
            (URLProtectionSpace{"127.0.0.1", server.port(), "http", "shop",
                                scheme == Scheme::basic ? Method::httpBasic : Method::httpDigest, isProxy}));
        EXPECT_EQ(challenge.previousFailureCount, 0);
      }

      const std::size_t before = server.requests().size();
      delegate = std::make_shared<RecordingDelegate>(wrong);
      useSession(configuration, delegate);
      const auto refused = send(post(start + "/", "body"));
      EXPECT_EQ(refused.status(), isProxy ? 407 : 401);
      EXPECT_EQ(refused.text(), "who is it?");
      EXPECT_FALSE(refused.error);
      const auto& challenges = delegate->challenges;
      ASSERT_EQ(challenges.size(), 2U);
      EXPECT_EQ(challenges[0].previousFailureCount, 0);
      EXPECT_EQ(challenges[1].previousFailureCount, 1);
      const auto requests = server.requests();
      const auto tries = std::count_if(
          requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end(), [&](const auto& request) {
            return request.header(isProxy ? "Proxy-Authorization" : "Authorization").has_value();
          });
      EXPECT_EQ(tries, 1);
      for (const auto& request : requests) {
        EXPECT_FALSE(request.header(isProxy ? "Authorization" : "Proxy-Authorization"));
      }
    }
  }
}

TEST_F(SessionAuthentication, DefaultHandlingTakesTheStoragesCredential) {
  const LoopbackServer server(guarded(Scheme::basic));
  const auto storage = std::make_shared<URLCredentialStorage>();
  const URLProtectionSpace space{"127.0.0.1", server.port(), "http", "shop", Method::httpBasic, false};
  useSession({.credentialStorage = storage});
  const auto unanswered = send(get(server.url()));
  EXPECT_EQ(unanswered.status(), 401);
  EXPECT_EQ(unanswered.text(), "who is it?");
  EXPECT_EQ(server.requests().size(), 1U);
  storage->setDefaultCredential(right, space);
  EXPECT_EQ(send(get(server.url())).status(), 200);
  storage->setDefaultCredential(wrong, space);
  EXPECT_EQ(send(get(server.url())).status(), 401);
}

TEST_F(SessionAuthentication, AProxyThatGuardsItsTunnelsIsAnsweredOrEndsTheRequest) {
  for (const auto scheme : {Scheme::basic, Scheme::digestMD5, Scheme::digestSHA256}) {
    for (const bool isAnswered : {false, true}) {
      const LoopbackServer proxy(guarded(scheme, true));
      useSession({.proxy = proxy.url("")}, isAnswered ? std::make_shared<RecordingDelegate>(right) : nullptr);
      auto request = get("https://[::1]/path");
      request.headers.setValue("Authorization", "Bearer s3cret");
      request.headers.setValue("Proxy-Authorization", "Basic own");
      // The proxy is no TLS server.
      EXPECT_EQ(send(request).code(),
                isAnswered ? Code::secureConnectionFailed : Code::proxyAuthenticationRequired);
      const auto requests = proxy.requests();
      ASSERT_EQ(requests.size(), isAnswered ? 2U : 1U);
      EXPECT_EQ(requests.back().method + " " + requests.back().target, "CONNECT [::1]:443");
      EXPECT_EQ(requests.back().header("Authorization"), std::nullopt);
      EXPECT_EQ(requests.front().header("Proxy-Authorization"), "Basic own");
    }
  }
}

TEST_F(SessionAuthentication, TheBodyOfAProxyThatRefusesATunnelIsNotAwaited) {
  const LoopbackServer proxy([](const ReceivedRequest& request) -> ServerResponse {
    if (request.header("Proxy-Authorization")) return response(403);
    return {headOf(407, {{"Proxy-Authenticate", "Basic"}, {"Content-Length", "99999999999"}}) + "x",
            End::silence};
  });
  useSession({.proxy = proxy.url("")}, std::make_shared<RecordingDelegate>(right));
  EXPECT_EQ(send(get("https://shop.invalid/")).code(), Code::cannotConnectToHost);
  EXPECT_EQ(proxy.requests().size(), 2U);
}

TEST_F(SessionAuthentication, TheUserOfAProxysURLIsForItsChallengeAndReplacesTheHostsOwnField) {
  for (const auto scheme : {Scheme::basic, Scheme::digestMD5}) {
    const LoopbackServer proxy(guarded(scheme, true));
    useSession({.proxy = "http://till:s3cret%20pass@127.0.0.1:" + std::to_string(proxy.port())});
    auto request = get("http://shop.invalid/a?b#c");
    request.headers.setValue("Proxy-Authorization", "Basic own");
    EXPECT_EQ(send(request).text(), "GET ");
    const auto requests = proxy.requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests.front().header("Proxy-Authorization"), "Basic own");
    EXPECT_EQ(std::ranges::count(requests.back().headers, "Proxy-Authorization",
                                 [](const auto& field) { return field.first; }),
              1);
    useSession({});
    request.url = URL::parse(proxy.url()).value();
    EXPECT_EQ(send(request).status(), 407);
    EXPECT_EQ(proxy.requests().back().header("Proxy-Authorization"), std::nullopt) << "no proxy";
    if (scheme == Scheme::basic) continue;
    const auto field = requests.back().header("Proxy-Authorization").value_or("");
    EXPECT_TRUE(field.contains("uri=\"" + requests.back().target + '"')) << field;
  }
}

TEST_F(SessionAuthentication, TheUserOfAURLAndEachStoredCredentialGoToTheirOwnServerOnce) {
  const auto asking = [](int status) {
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
  const LoopbackServer other(asking(401));
  const LoopbackServer server([&, own = asking(401)](const ReceivedRequest& request) mutable {
    return request.path() == "/away" ? redirect(other.url()) : own(request);
  });
  const auto asTill = [&](const std::string& path) {
    return get("http://till:s3cret%20pass@127.0.0.1:" + std::to_string(server.port()) + path);
  };
  const auto storage = std::make_shared<URLCredentialStorage>();
  useSession({.credentialStorage = storage});
  EXPECT_EQ(send(asTill("/here")).status(), 401);
  EXPECT_EQ(seen(server), (std::vector<std::string>{"-", "-", till}));
  EXPECT_EQ(send(get(server.url())).status(), 401);
  EXPECT_EQ(seen(server).back(), "-") << "the next task knows nothing of the last one's user";
  EXPECT_EQ(send(asTill("/away")).status(), 401);
  EXPECT_EQ(seen(other), std::vector<std::string>{"-"});
  for (const auto* realm : {"2", "3", "4"}) {
    storage->setDefaultCredential(
        right, {.host = "127.0.0.1", .port = other.port(), .protocol = "http", .realm = realm});
  }
  EXPECT_EQ(send(asTill("/away")).status(), 401);
  EXPECT_EQ(seen(other), (std::vector<std::string>{"-", "-", till}));
}

TEST_F(SessionAuthentication, AStaleNonceIsRenewedOnceAndASameOneIsARefusal) {
  const auto asTill = [](const LoopbackServer& server) {
    return get("http://till:s3cret@127.0.0.1:" + std::to_string(server.port()) + "/");
  };
  for (const bool changes : {true, false}) {
    const LoopbackServer server([changes, nonce = 0](const ReceivedRequest&) mutable {
      if (changes) ++nonce;
      return response(401, "out of date",
                      {{"WWW-Authenticate", "Digest realm=\"r\", stale=true, qop=auth, nonce=\"" +
                                                std::to_string(nonce) + "\""}});
    });
    const auto outcome = send(asTill(server));
    EXPECT_EQ(outcome.status(), 401);
    EXPECT_EQ(outcome.text(), "out of date");
    EXPECT_EQ(server.requests().size(), changes ? 3U : 2U);
  }
}

TEST_F(SessionAuthentication, ADigestIsForOneTargetAndLeavesNoRequestOfItsOwnServer) {
  const LoopbackServer other(guarded(Scheme::digestMD5));
  const LoopbackServer server([&, own = guarded(Scheme::digestMD5)](const ReceivedRequest& request) {
    const auto allowed = own(request);
    if (!request.header("Authorization") || allowed.bytes.contains(" 401 ")) return allowed;
    return request.path() == "/" ? redirect("/on?a=b") : redirect(other.url());
  });
  auto request = get("http://till:s3cret%20pass@127.0.0.1:" + std::to_string(server.port()) + "/");
  request.headers.setValue("Authorization", "Bearer refused");
  EXPECT_EQ(send(request).status(), 401);
  ASSERT_EQ(server.requests().size(), 3U);
  EXPECT_TRUE(server.requests().at(2).header("Authorization")->contains("uri=\"/on?a=b\""));
  ASSERT_EQ(other.requests().size(), 1U);
  EXPECT_EQ(other.requests().front().header("Authorization"), std::nullopt);
}

TEST_F(SessionAuthentication, ADelegateThatThrowsRejectsAndOneThatNeverRejectsIsAskedTenTimes) {
  bool throws = false;
  const auto stubborn = std::make_shared<RecordingDelegate>([&](int) -> URLAuthenticationResponse {
    if (throws) throw std::runtime_error("no");
    return {URLAuthenticationResponse::Disposition::useCredential, wrong};
  });
  const LoopbackServer server(guarded(Scheme::basic));
  useSession({}, stubborn);
  EXPECT_EQ(send(get(server.url())).status(), 401);
  ASSERT_EQ(stubborn->challenges.size(), 10U);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(stubborn->challenges.at(static_cast<std::size_t>(i)).previousFailureCount, i);
  throws = true;
  EXPECT_EQ(send(get(server.url())).status(), 401);
  EXPECT_EQ(server.requests().size(), 12U);
  EXPECT_EQ(stubborn->ended, 2);
}

namespace {

const URLSessionConfiguration remembering{.challenges = ChallengeStorage::inMemory};

std::vector<std::string> answersSeenBy(const LoopbackServer& server) {
  std::vector<std::string> values;
  for (const auto& request : server.requests())
    values.push_back(request.header("Authorization").value_or("-"));
  return values;
}

ServerResponse asking(const std::string& challenge) {
  return response(401, "who is it?", {{"WWW-Authenticate", challenge}});
}

}  // namespace

TEST_F(SessionAuthentication, AKnownChallengeIsAnsweredAheadSoThatABodyIsSentOnce) {
  for (const bool isProxy : {false, true}) {
    for (const auto scheme : {Scheme::basic, Scheme::digestSHA256}) {
      const LoopbackServer server(guarded(scheme, isProxy));
      auto configuration = remembering;
      if (isProxy) configuration.proxy = server.url("");
      const std::string start = isProxy ? "http://shop.invalid" : server.url("");
      useSession(configuration, std::make_shared<RecordingDelegate>(right));
      for (const auto* path : {"/a/b", "/a/c", "/a/c/d?e"}) {
        EXPECT_EQ(send(post(start + path, "body")).text(), "POST body");
      }
      const auto requests = server.requests();
      ASSERT_EQ(requests.size(), 4U) << "only the first was challenged";
      const auto* const name = isProxy ? "Proxy-Authorization" : "Authorization";
      EXPECT_EQ(requests.back().header(name)->contains("nc=00000003"), scheme != Scheme::basic);
      if (isProxy) continue;
      std::size_t next = requests.size();
      for (const auto* beside : {"/f", "/a/../g", "/a/%2e%2E/x/h", "/a/x/.%2e/.."}) {
        useSession(configuration, std::make_shared<RecordingDelegate>(right));
        EXPECT_EQ(send(get(start + "/a/./x/../b")).status(), 200);
        EXPECT_EQ(send(get(start + beside)).status(), 200);
        EXPECT_FALSE(server.requests().at(next + 2).header(name)) << beside;
        next += 4;
      }
      auto own = get(start + "/a/b");
      own.headers.setValue("Authorization", "Bearer own");
      EXPECT_EQ(send(own).status(), 200);
      EXPECT_EQ(server.requests().at(next).header(name), "Bearer own");
    }
  }
}

TEST_F(SessionAuthentication, AnAnswerThatIsRefusedLaterIsNotRepeatedButAForgottenNonceIs) {
  const std::string basic = R"(Basic realm="r")";
  const auto digest = [](int nonce) {
    return R"(Digest realm="r", qop=auth, nonce=")" + std::to_string(nonce) + '"';
  };
  struct Case {
    std::string first, later;
    std::size_t answers;
  };
  for (const auto& [first, later, answers] :
       {Case{basic, basic, 1}, Case{digest(1), digest(1), 1}, Case{digest(1), digest(2), 2}}) {
    std::atomic<bool> isRevoked = false;
    const LoopbackServer server([&](const ReceivedRequest& request) {
      if (isRevoked) return asking(later);
      return request.header("Authorization") ? response(200) : asking(first);
    });
    useSession(remembering, std::make_shared<RecordingDelegate>(right));
    EXPECT_EQ(send(get(server.url())).status(), 200);
    isRevoked = true;
    EXPECT_EQ(send(get(server.url())).status(), 401);
    EXPECT_EQ(server.requests().size(), 2 + answers);
    EXPECT_NE(answersSeenBy(server).back(), "-");
    EXPECT_EQ(send(get(server.url())).status(), 401);
    EXPECT_EQ(answersSeenBy(server).at(2 + answers), "-") << "the challenge is forgotten";
    isRevoked = false;
    EXPECT_EQ(send(get(server.url())).status(), 200);
  }
}

TEST_F(SessionAuthentication, AnAnswerAheadIsForTheTasksOwnUserServerAndRealm) {
  const std::string till = "Basic dGlsbDpzM2NyZXQgcGFzcw==";
  const LoopbackServer other(guarded(Scheme::basic));
  const LoopbackServer server([&, asked = 0](const ReceivedRequest& request) mutable {
    const bool isInner = request.path() == "/a/b/x";
    if (!request.header("Authorization") || (isInner && ++asked == 1)) {
      return asking(isInner ? R"(Basic realm="inner")" : R"(Basic realm="outer")");
    }
    return request.path() == "/a/away" ? redirect(other.url("/a/x")) : response(200);
  });
  const auto asTill = [&](const LoopbackServer& host, const std::string& path) {
    return get("http://till:s3cret%20pass@127.0.0.1:" + std::to_string(host.port()) + path);
  };
  useSession(remembering);
  EXPECT_EQ(send(asTill(other, "/a/x")).status(), 200);
  EXPECT_EQ(send(asTill(server, "/a/x")).status(), 200);
  EXPECT_EQ(send(get(server.url("/a/x"))).status(), 401) << "a task of no user";
  EXPECT_EQ(answersSeenBy(server), (std::vector<std::string>{"-", till, "-"}));
  EXPECT_EQ(send(asTill(server, "/a/away")).status(), 401);
  EXPECT_EQ(answersSeenBy(server).back(), till);
  EXPECT_EQ(answersSeenBy(other), (std::vector<std::string>{"-", till, "-"}));
  // The answer for the outer realm isn't a refused one for the inner.
  EXPECT_EQ(send(asTill(server, "/a/b/x")).status(), 200);
  EXPECT_EQ(server.requests().size(), 6U);
}
