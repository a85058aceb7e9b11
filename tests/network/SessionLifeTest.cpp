// How a session and its tasks begin and end, and who is told.
#include <future>

#include "tests/network/SessionTest.h"
#include "tests/support/AllocationCount.h"

using namespace tilvanego;
using namespace tilvanego::test;
using Code = TransportError::Code;
using SessionLife = SessionTest;
using SessionLifeDeathTest = SessionTest;

namespace {

ServerResponse hello(const ReceivedRequest& request) {
  return request.path() == "/held" ? silence : response(200, "hello");
}

}  // namespace

TEST_F(SessionLife, ATaskThatComesAfterItsSessionEndsAsCancelled) {
  const LoopbackServer server(hello);
  EXPECT_EQ(send(get(server.url())).status(), 200);
  const Send resumed(*session, get(server.url()));
  const Send cancelled(*session, get(server.url()));
  session.reset();
  resumed.task().resume();
  cancelled.task().cancel();
  EXPECT_EQ(resumed.outcome().code(), Code::cancelled);
  EXPECT_EQ(cancelled.outcome().code(), Code::cancelled);
  EXPECT_EQ(server.requests().size(), 1U);
}

TEST_F(SessionLife, ATaskThatIsDroppedBeforeItsStartTellsNobody) {
  auto told = std::make_shared<int>(0);
  session->dataTaskFromProtocol(get("http://127.0.0.1:1/"), [told](auto&&...) { ++*told; }).reset();
  EXPECT_EQ(*told, 0);
  EXPECT_EQ(told.use_count(), 1);
}

TEST_F(SessionLife, ACompletionMayDropTheLastReferenceToItsSession) {
  const LoopbackServer server(hello);
  auto shared = std::shared_ptr<URLSession>(std::move(session));
  std::vector<std::unique_ptr<Send>> others;
  for (int i = 0; i < 3; ++i) {
    others.push_back(std::make_unique<Send>(*shared, get(server.url("/held"))));
    others.back()->task().resume();
  }
  server.waitFor(&Counts::requests, 3);
  std::promise<void> dropped;
  const auto task =
      shared->dataTaskFromProtocol(get(server.url()), [&dropped, held = shared](auto&&...) mutable {
        held.reset();
        dropped.set_value();
      });
  shared.reset();
  task->resume();
  dropped.get_future().get();
  for (const auto& other : others) EXPECT_EQ(other->outcome().code(), Code::cancelled);
}

TEST_F(SessionLife, ACompletionMayStartTheNextTaskAndCancelItsOwn) {
  const LoopbackServer server(hello);
  Send* first = nullptr;
  Send* next = nullptr;
  first = &make(get(server.url()), [&] {
    first->task().cancel();
    first->task().resume();
    next = &start(get(server.url()));
  });
  first->task().resume();
  EXPECT_EQ(first->outcome().text(), "hello");
  EXPECT_EQ(next->outcome().text(), "hello");
  first->task().cancel();
  first->task().resume();
  EXPECT_EQ(first->outcome().text(), "hello");
  EXPECT_EQ(server.connectionCount(), 1U);
}

TEST_F(SessionLife, MoreTasksThanConnectionsAllEnd) {
  const LoopbackServer server(hello);
  useSession({.maximumConnectionsPerHost = 2});
  std::vector<Send*> sends;
  for (int i = 0; i < 100; ++i) sends.push_back(&start(get(server.url())));
  for (const auto* each : sends) EXPECT_EQ(each->outcome().status(), 200);
  EXPECT_LE(server.connectionCount(), 2U);
}

TEST_F(SessionLife, AnyAllocationMayFailWhileARequestIsUnderWay) {
  const LoopbackServer other([](const ReceivedRequest&) { return response(200, std::string(100'000, 'x')); });
  const LoopbackServer server([&](const ReceivedRequest& request) {
    if (request.path() != "/") return redirect(other.url());
    return request.header("Authorization")
               ? redirect("/on")
               : response(401, "who?", {{"WWW-Authenticate", "Basic realm=\"r\""}});
  });
  const auto request = post("http://till:pass@127.0.0.1:" + std::to_string(server.port()) + "/", "body");
  for (const std::size_t inARow : {1U, 2U, 20U}) {
    bool failed = true;
    std::size_t next = 0;
    for (; failed; ++next) {
      std::promise<TaskOutcome> ended;
      const auto task =
          session->dataTaskFromProtocol(request, [&](auto&& data, auto&& response, auto&& error) {
            failed = failAllocation(0) == 0;
            TaskOutcome outcome{std::move(data), response, std::move(error), {}};
            failAllocation(next + 1, inARow);
            ended.set_value(std::move(outcome));
          });
      task->resume();
      const auto outcome = ended.get_future().get();
      EXPECT_TRUE(outcome.error ? outcome.code() == Code::unknown : outcome.status() == 200)
          << inARow << " from " << next << ": " << outcome.status();
    }
    EXPECT_GT(next, 20U);
    session->dataTaskFromProtocol(get(other.url()), [](auto&&...) { failAllocation(0); })->resume();
    EXPECT_EQ(send(get(other.url())).status(), 200) << "the session is as good as before";
  }
}

TEST_F(SessionLifeDeathTest, ACompletionThatThrowsEndsTheProcessByName) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto throwing = [this] {
    const auto task = session->dataTaskFromProtocol(
        get("http://127.0.0.1:1/"), [](auto&&...) { throw std::runtime_error("in a completion"); });
    task->cancel();
    std::promise<void>().get_future().wait();
  };
  EXPECT_DEATH(throwing(), "the completion of a URL session task threw std::runtime_error");
}
