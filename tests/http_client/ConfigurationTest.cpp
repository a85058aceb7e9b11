#include <csignal>

#include <tilvanego/http_client/encodings/FormDataEncoding.h>
#include <tilvanego/values/DateFormats.h>
#include <tilvanego/values/SecretNames.h>

#include "tests/http_client/TestClient.h"
#include "tests/support/Threads.h"

namespace tilvanego {
namespace test {
struct Opaque {};
}  // namespace test

template <>
inline constexpr bool hasCustomBuilder<test::Opaque> = true;

namespace test {
namespace {

using Configuration = OstrelTilvanePoiModelsAPIConfiguration;

TEST(Configuration, SharedStartsWithWhatItsCommentSays) {
  const auto& shared = Configuration::shared();
  EXPECT_EQ(Configuration::shared(), shared);
  const auto base = URL::parse(shared->basePath()).value();
  EXPECT_EQ("https://" + base.host().value(), base.absoluteString());
  EXPECT_NE(dynamic_cast<const URLSessionRequestBuilderFactory*>(shared->requestBuilderFactory().get()),
            nullptr);
  EXPECT_EQ(&shared->apiResponseQueue(), &RunLoop::main());
  EXPECT_NE(dynamic_cast<DefaultOpenAPIInterceptor*>(shared->interceptor().get()), nullptr);
  for (const auto& [status, succeeds] :
       {std::pair{199, false}, {200, true}, {299, true}, {300, false}, {-1, false}}) {
    EXPECT_EQ(shared->successfulStatusCodeRange().contains(status), succeeds) << status;
  }
}

// No two fields have the same type, so none can be taken for another.
TEST(Configuration, AFieldIsReadWrittenAndUpdated) {
  const TestClient client({httpResponse(200)});
  Configuration& configuration = *client.configuration;
  configuration.setCredential(URLCredential{"user", "a"});
  configuration.updateCredential([](auto& credential) { credential->password = "b"; });
  EXPECT_EQ(configuration.credential(), (URLCredential{"user", "b"}));
  RunLoop other, another;
  configuration.setApiResponseQueue(other);
  EXPECT_EQ(&configuration.apiResponseQueue(), &other);
  configuration.updateApiResponseQueue([&](MainQueue*& queue) { queue = &another; });
  EXPECT_EQ(&configuration.apiResponseQueue(), &another);
}

TEST(Configuration, AnUpdateMayUseTheConfigurationAgainAndLosesNoOther) {
  const TestClient client({httpResponse(200)});
  client.configuration->setBasePath("");
  inThreads(4, [&](int) {
    for (int i = 0; i < 100; ++i) {
      client.configuration->updateBasePath([&](std::string& path) {
        path += static_cast<char>('a' + client.configuration->basePath().size() % 26);
      });
    }
  });
  const std::string path = client.configuration->basePath();
  ASSERT_EQ(path.size(), 400);
  for (std::size_t i = 0; i < path.size(); ++i) ASSERT_EQ(path[i], 'a' + static_cast<int>(i % 26));
}

TEST(RequestBuilder, TakesHeadersInOrderOfTheirWeight) {
  TestClient client({httpResponse(200)});
  client.configuration->setCustomHeaders({{"A", "configured"}, {"B", "configured"}, {"C", "configured"}});
  auto builder = client.builder<Empty>(
      {.method = "GET", .URLString = "https://host.example/a", .headers = {{"A", "given"}, {"D", "given"}}});
  builder.addHeader("B", "added").addHeader("C", "").addHeader("c", "other");
  EXPECT_EQ(builder->headers(),
            (RequestBuilder::Headers{
                {"A", "configured"}, {"B", "added"}, {"C", "configured"}, {"D", "given"}, {"c", "other"}}));
  // What the configuration gets later reaches the request, but doesn't win over the builder's own.
  client.configuration->setCustomHeaders({{"B", "late"}, {"E", "late"}});
  ASSERT_TRUE(client.run(builder));
  const HTTPHeaders sent = client.session.session->requests().at(0).headers;
  EXPECT_EQ(sent.value("B"), "added");
  EXPECT_EQ(sent.value("E"), "late");
}

TEST(RequestBuilder, TakesTheCredentialWhenItIsMadeOrTold) {
  TestClient client({httpResponse(200)});
  const auto builder = client.builder<Empty>();
  client.configuration->setCredential(URLCredential{"user", "password"});
  EXPECT_EQ(builder->credential(), std::nullopt);
  builder->addCredential();
  EXPECT_EQ(builder->credential(), (URLCredential{"user", "password"}));
  client.configuration->setCredential(std::nullopt);
  builder->addCredential();
  EXPECT_EQ(builder->credential(), std::nullopt);
  builder->setCredential(URLCredential{"other", "a"});
  builder->updateCredential([](auto& credential) { credential->user += "s"; });
  EXPECT_EQ(builder->credential(), (URLCredential{"others", "a"}));
}

/// Sees what it is given while it is made.
class alignas(128) WatchfulBuilder : public RequestBuilder {
 public:
  WatchfulBuilder(Construction construction, std::string name)
      : RequestBuilder(std::move(construction)), seen{std::move(name)} {}
  void addHeaders(const Headers& fields) override {
    seen += " headers:" + std::to_string(fields.size());
    RequestBuilder::addHeaders(fields);
  }
  void addCredential() override { seen += " credential"; }
  std::string seen;
};

TEST(RequestBuilder, AKindOfTheHostsSeesWhatItIsMadeWithAndItsHandleOutlivesIt) {
  const TestClient client({httpResponse(200)});
  client.configuration->setCustomHeaders({{"A", "1"}, {"B", "2"}});
  RequestBuilderArguments arguments{.method = "ANY", .URLString = "no URL"};
  arguments.apiConfiguration = client.configuration;
  arguments.requiresAuthentication = true;
  auto builder = RequestBuilder::make<WatchfulBuilder>(bodyTypeOf<int>(), arguments, "watchful");
  EXPECT_EQ(builder->seen, "watchful headers:2 credential");
  EXPECT_TRUE(builder->requiresAuthentication);
  // The base itself sends nothing.
  auto task = builder->RequestBuilder::execute([](const auto&) { FAIL(); });
  EXPECT_EQ(task, builder->requestTask);
  const std::weak_ptr<RequestBuilder> gone = std::exchange(builder, nullptr);
  EXPECT_TRUE(gone.expired());
  task->cancel();
  const std::weak_ptr<RequestTask> goneToo = std::exchange(task, nullptr);
  EXPECT_TRUE(goneToo.expired()) << "in the builder's block, but not held by weak pointers to that";
}

TEST(Enumerations, WriteTheNamesOfTheirCasesToAStream) {
  const auto shown = [](const auto&... value) { return (... + (testing::PrintToString(value) + ' ')); };
  EXPECT_EQ(shown(OpenAPIInterceptorRetry::dontRetry, BodyKind::other, FormDataError::Reason::noRandomBytes,
                  DownloadException::requestMissingURL, static_cast<DownloadException::Case>(5)),
            "dontRetry other noRandomBytes requestMissingURL 5 ");
  EXPECT_EQ(shown(TransportError::Code::unknown, URLProtectionSpace::AuthenticationMethod::httpDigest,
                  URLAuthenticationResponse::Disposition::rejectProtectionSpace, HTTPMethod::delete_),
            "unknown httpDigest rejectProtectionSpace DELETE ");
  EXPECT_EQ(shown(JSONKind::object, JSONFailure::beyondLimit, json::Reader::Next::failure, Secret::cardData,
                  APIDatePattern::dateOnly, Rounding::down),
            "object beyondLimit failure cardData dateOnly down ");
}

TEST(ErrorResponse, ShowsNeitherBodyNorAddress) {
  TestClient client({httpResponse(401, Data("the token is 4711"))});
  const ErrorResponse error =
      client
          .run(client.builder<Empty>({.method = "GET", .URLString = "https://user:pass@host.example/s3cret"}))
          .error();
  EXPECT_EQ(error.description(), error.what());
  EXPECT_EQ(error.description(),
            "request failed with code 401: the HTTP status says that the request didn't succeed");
}

TEST(DecodableRequestBuilderError, DescribesWhatItHolds) {
  using Cases = DecodableRequestBuilderError;
  const Failure inner = Cases(Cases::EmptyDataResponse());
  EXPECT_EQ(Cases(Cases::GeneralError(inner)).description(), inner.description());
  const JSONError json = CodableHelper().decode<int>(Data("{")).error();
  EXPECT_EQ(Cases(Cases::JsonDecoding{json}).description(), json.description());
}

TEST(FaultsOfTheProgramDeathTest, EndTheProcessWithWhatToMend) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto dies = [](const auto& call, const std::string& words) {
    EXPECT_EXIT(call(), testing::KilledBySignal(SIGABRT), words);
  };
  const auto run = []<typename T>(const std::string& method, RequestBuilder::Headers headers = {},
                                  std::optional<Data> data = Data()) {
    TestClient client({httpResponse(200, std::move(data))});
    (void)client.run(client.builder<T>(
        {.method = method, .URLString = "https://host.example/a", .headers = std::move(headers)}));
  };
  const std::string start = "URLSessionImplementations: Fatal error: ";
  for (const std::string method : {"get", ""}) {
    dies([&] { run.operator()<Empty>(method); }, start + "Unsupported Http method - " + method + "\n");
  }
  for (const std::string type : {"text/plain", "Application/json", ""}) {
    dies([&] { run.operator()<Empty>("POST", {{"Content-Type", type}}); },
         start + "Unsupported Media Type - " + type + "\n");
  }
  dies([&] { run.operator()<Opaque>("GET"); }, start + "Unsupported Response Body Type - .*Opaque\n");
  dies([&] { run.operator()<Data>("GET", {}, std::nullopt); },
       start + "No bytes for the response body type tilvanego::Data");
  TestClient client({httpResponse(200)});
  dies([&] { (void)client.run(RequestBuilderOf<URL>(client.builder<std::string>().pointer())); },
       "Unsupported Response Body Type - tilvanego::URL");
  const auto mixUpKinds = [&] {
    client.configuration->setRequestBuilderFactory(
        std::make_shared<
            RequestBuilderFactoryWithSession<URLSessionRequestBuilder, URLSessionRequestBuilder>>(
            client.session.session));
    (void)client.run<std::string>();
  };
  dies(mixUpKinds, "Unsupported Response Body Type - std::.*basic_string");
  const std::string empty = "TilvaneGo: execute was given an empty completion";
  dies([&] { client.builder<Empty>().execute(RequestBuilderOf<Empty>::Completion()); }, empty);
  dies([&] { client.builder<Empty>()->execute(RequestBuilder::Completion()); }, empty);
  const auto deleted = []<typename Builder>(const Builder& builder) {
    return !requires { builder.execute(nullptr); };
  };
  EXPECT_TRUE(deleted(client.builder<Empty>()) && deleted(*client.builder<Empty>().pointer()));
  const auto constant = []() -> Task<int> { co_return 1; };
  const auto awaitTwice = [&](bool moved) {
    auto task = constant();
    const auto taken = moved ? std::move(task) : constant();
    if (!moved) (void)std::move(task).wait();
    (void)std::move(task).wait();
  };
  for (const bool moved : {false, true})
    dies([&] { awaitTwice(moved); }, "TilvaneGo: a Task is awaited once");
}

}  // namespace
}  // namespace test
}  // namespace tilvanego
