// How a session and its tasks begin and end, and who is told.
#include <future>
#include <thread>

#include <tilvanego/network/URLSession.h>

#include "tests/support/AllocationCount.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Test.h"

using namespace tilvanego;
using namespace tilvanego::test;
using Code = TransportError::Code;

namespace {

URLRequest get(const std::string& url) {
  URLRequest request;
  request.url = URL::parse(url).value();
  return request;
}

std::unique_ptr<URLSession> direct(std::shared_ptr<URLSessionDelegate> delegate = nullptr) {
  URLSessionConfiguration configuration;
  configuration.proxy = "";
  return std::make_unique<URLSession>(std::move(configuration), std::move(delegate));
}

// A task whose end can be waited for.
struct Ending {
  Ending(URLSession& session, const URLRequest& request)
      : task(session.dataTaskFromProtocol(request, [told = told](std::optional<Data>,
                                                                 const URLResponsePointer& response,
                                                                 std::optional<Failure> error) {
          const auto* cause = error ? error->as<TransportError>() : nullptr;
          const auto* http = dynamic_cast<const HTTPURLResponse*>(response.get());
          told->set_value({cause ? std::optional(cause->code) : std::nullopt, http ? http->statusCode() : 0});
        })) {}

  struct Told {
    std::optional<Code> code;
    int status = 0;
  };
  std::shared_ptr<std::promise<Told>> told = std::make_shared<std::promise<Told>>();
  std::future<Told> result = told->get_future();
  std::shared_ptr<URLSessionDataTaskProtocol> task;
};

ServerResponse hello(const ReceivedRequest&) { return response(200, "hello"); }
ServerResponse held(const ReceivedRequest&) { return silence(); }

}  // namespace

TEST(SessionLife, ATaskThatComesAfterItsSessionEndsAsCancelled) {
  const LoopbackServer server(hello);
  auto session = direct();
  Ending used(*session, get(server.url()));
  used.task->resume();
  EXPECT_EQ(used.result.get().status, 200);

  Ending resumed(*session, get(server.url()));
  Ending cancelled(*session, get(server.url()));
  session.reset();
  resumed.task->resume();
  cancelled.task->cancel();
  EXPECT_EQ(resumed.result.get().code, Code::cancelled);
  EXPECT_EQ(cancelled.result.get().code, Code::cancelled);
  EXPECT_EQ(server.requests().size(), 1U);
}

TEST(SessionLife, ATaskThatIsDroppedBeforeItsStartTellsNobody) {
  const auto session = direct();
  auto told = std::make_shared<int>(0);
  session->dataTaskFromProtocol(get("http://127.0.0.1:1/"), [told](auto&&...) { ++*told; }).reset();
  EXPECT_EQ(*told, 0);
  EXPECT_EQ(told.use_count(), 1);
}

TEST(SessionLife, ACompletionMayDropTheLastReferenceToItsSession) {
  const LoopbackServer server([](const ReceivedRequest& request) {
    return request.path() == "/held" ? held(request) : hello(request);
  });
  auto session = std::shared_ptr<URLSession>(direct());
  std::vector<std::unique_ptr<Ending>> others;
  for (int i = 0; i < 3; ++i) {
    others.push_back(std::make_unique<Ending>(*session, get(server.url("/held"))));
    others.back()->task->resume();
  }
  server.waitForRequests(3);

  std::promise<void> dropped;
  const auto task =
      session->dataTaskFromProtocol(get(server.url()), [&dropped, held = session](auto&&...) mutable {
        held.reset();
        dropped.set_value();
      });
  session.reset();
  task->resume();
  dropped.get_future().get();
  for (const auto& other : others) EXPECT_EQ(other->result.get().code, Code::cancelled);
}

TEST(SessionLife, ACompletionMayStartTheNextTaskAndCancelItsOwn) {
  const LoopbackServer server(hello);
  const auto session = direct();
  std::promise<int> ended;
  std::shared_ptr<URLSessionDataTaskProtocol> first;
  first = session->dataTaskFromProtocol(get(server.url()), [&](auto&&...) {
    first->cancel();
    first->resume();
    session
        ->dataTaskFromProtocol(get(server.url()),
                               [&](auto, const URLResponsePointer& response, auto) {
                                 const auto& http = dynamic_cast<const HTTPURLResponse&>(*response);
                                 ended.set_value(http.statusCode());
                               })
        ->resume();
  });
  first->resume();
  EXPECT_EQ(ended.get_future().get(), 200);
  EXPECT_EQ(server.connectionCount(), 1U);
}

TEST(SessionLife, MoreTasksThanConnectionsAllEnd) {
  const LoopbackServer server(hello);
  URLSessionConfiguration configuration;
  configuration.proxy = "";
  configuration.maximumConnectionsPerHost = 2;
  URLSession session(configuration);
  std::vector<std::unique_ptr<Ending>> tasks;
  for (int i = 0; i < 100; ++i) tasks.push_back(std::make_unique<Ending>(session, get(server.url())));
  for (const auto& each : tasks) each->task->resume();
  for (const auto& each : tasks) EXPECT_EQ(each->result.get().status, 200);
  EXPECT_LE(server.connectionCount(), 2U);
}

TEST(SessionLife, AnyAllocationMayFailWhileARequestIsUnderWay) {
  const LoopbackServer other([](const ReceivedRequest&) { return response(200, std::string(100'000, 'x')); });
  const LoopbackServer server([&](const ReceivedRequest& request) {
    if (request.path() != "/") return redirect(other.url());
    return request.header("Authorization")
               ? redirect("/on")
               : response(401, "who?", {{"WWW-Authenticate", "Basic realm=\"r\""}});
  });
  auto session = direct();
  auto request = get("http://till:pass@127.0.0.1:" + std::to_string(server.port()) + "/");
  request.httpMethod = "POST";
  request.httpBody = Data(std::string_view("body"));
  bool failed = true;
  std::size_t next = 0;
  for (; failed; ++next) {
    std::promise<void> ended;
    int status = 0;
    std::optional<Failure> failure;
    const auto task = session->dataTaskFromProtocol(
        request,
        [&](std::optional<Data>&&, const URLResponsePointer& response, std::optional<Failure>&& error) {
          failed = failAllocation(0) == 0;
          if (const auto* http = dynamic_cast<const HTTPURLResponse*>(response.get()))
            status = http->statusCode();
          failure = std::move(error);
          failAllocation(next + 1);
          ended.set_value();
        });
    task->resume();
    ended.get_future().get();
    const auto* cause = failure ? failure->as<TransportError>() : nullptr;
    EXPECT_TRUE(cause ? cause->code == Code::unknown : status == 200) << next << ": " << status;
  }
  EXPECT_GT(next, 20U);
  // The session is as good as before.
  Ending after(*session, get(other.url()));
  session->dataTaskFromProtocol(get(other.url()), [](auto&&...) { failAllocation(0); })->resume();
  after.task->resume();
  EXPECT_EQ(after.result.get().status, 200);
}

TEST(SessionLifeDeathTest, ACompletionThatThrowsEndsTheProcessByName) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto throwing = [] {
    const auto session = direct();
    const auto task = session->dataTaskFromProtocol(
        get("http://127.0.0.1:1/"), [](auto&&...) { throw std::runtime_error("in a completion"); });
    task->cancel();
    std::promise<void>().get_future().wait();
  };
  EXPECT_DEATH(throwing(), "the completion of a URL session task threw std::runtime_error");
}
