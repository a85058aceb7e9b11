#include "tests/support/Kinds.h"

namespace tilvanego::test {
namespace {

/// Everything that the library shows or says of itself; not the links that it opens.
std::string shown(const TestHost& host) {
  std::string text;
  for (const std::string& event : host.events) {
    if (!event.starts_with("open ")) text += event + "\n";
  }
  return text;
}

TEST(Secrets, AreShownByNoKindOnItsWayOut) {
  for (const Kind& kind : allKinds()) {
    TestHost host;
    kind.start(host, parsedURL("myshop://done"));
    kind.start(host, parsedURL("myshop://done"));
    host.application->reportOldest(false);
    host.loop.runPending();
    const std::string text = shown(host);
    EXPECT_EQ(text.find(secretToken), std::string::npos) << text;
    // The links themselves show notes in debug lines; the description of a request doesn't.
    EXPECT_EQ(host.events.front().find(secretNotes), std::string::npos) << host.events.front();
  }
}

TEST(Secrets, OfACallbackAreShownByNoKind) {
  const std::string card =
      "?clear_pan=4111222233334444&clearTrack2=4111222233334444%3D2912&basic_token=t0ken";
  // They end in each kind of failure, and in none.
  for (const std::string_view rest :
       {"", "&status=whatever", "&status=success", "&status=masked", "&request_id=other",
        R"(&status=success&transactionList=[{"amount":1,"transactionDetails":"4111222233334444"}])",
        "&status=success&transactionList=4111222233334444"}) {
    for (const Kind& kind : allKinds()) {
      const std::string query = card + std::string(rest);
      TestHost host;
      kind.start(host, parsedURL("myshop://done"));
      EXPECT_FALSE(host.sdk->handleCallback(parsedURL("myshop://elsewhere" + query)));
      EXPECT_TRUE(host.sdk->handleCallback(parsedURL("myshop://done" + query)));
      EXPECT_FALSE(host.sdk->handleCallback(parsedURL("myshop://done" + query)));
      const std::string text = shown(host);
      EXPECT_FALSE(text.contains("4111222233334444")) << kind.name << " " << text;
      EXPECT_FALSE(text.contains(secretToken)) << kind.name << " " << text;
    }
  }
}

TEST(Secrets, AreWrittenToAStreamByNoRecord) {
  using testing::PrintToString;
  forEachOperation([]<OperationKind kind>() {
    const auto request = fullRequest<kind>(parsedURL("myshop://till:t0ken@done?basic_token=t0ken"));
    EXPECT_EQ(request.description(), PrintToString(request));
    EXPECT_EQ(request.description(), PrintToString(request.fields()));
    const auto result = operationFunctions<kind>.parse(
        parsedURL("myshop://done?status=success&basic_token=t0ken&clear%5Fpan=4111&clearTrack2=4111%3D2912"
                  "&payload=p4yload&transactionList=%5B%5D"),
        std::nullopt, std::nullopt);
    const std::string text = PrintToString(request) + PrintToString(request.fields()) +
                             PrintToString(result) + PrintToString(*result);
    for (const std::string_view secret :
         {secretToken, secretNotes, std::string_view("4111"), std::string_view("p4yload")}) {
      EXPECT_FALSE(text.contains(secret)) << text;
    }
  });
  EXPECT_EQ(PrintToString(credentials()),
            R"(PaymentCredentials(basicToken: present, accountId: "acc", environment: "PROD"))");
  EXPECT_EQ(
      PrintToString(TilvaneGoTransaction{.amount = 12, .customId = "a\"\nb", .notes = "n0tes"}),
      R"(TilvaneGoTransaction(amount: 12, tip: nil, type: nil, customId: "a\"\nb", customID: nil, )"
      R"(notes: present, transactionDetails: TilvaneGoTransactionDetails(status: nil, description: nil, )"
      R"(transactionId: nil, timestamp: nil, approvedAmount: nil, requestedAmount: nil, authCode: nil, )"
      R"(processorMessage: nil, entryMode: nil, cardBrand: nil, cardLast4: nil)))");
}

TEST(Secrets, AndFieldsAreNotForgedByTheTextsOfARequest) {
  const URL url = parsedURL("myshop://till:PASSWORD@done?basic_token=SECRET");
  const std::string shown = "callbackURL: myshop://till:<redacted>@done?basic_token=<redacted>";
  const std::pair<std::string, std::string> texts[] = {
      {"A-1\nfailure(forged)", R"x("A-1\nfailure(forged)")x"},
      {"A, transactionId: EVIL", R"x("A, transactionId: EVIL")x"},
      {"A\", callbackURL: x", R"x("A\", callbackURL: x")x"},
      {std::string("A\0\x1B[31m\xFF", 8), "\"A\\0\\u{1B}[31m\xEF\xBF\xBD\""},
      {"A\u202EB\u2028C\u0085D\uFEFF \u200D", R"x("A\u{202E}B\u{2028}C\u{0085}D\u{FEFF} )x"
                                              "\u200D\""},
  };
  for (const auto& [text, literal] : texts) {
    EXPECT_EQ(RebootRequest({.requestId = text, .callbackURL = url}).description(),
              "RebootRequest(requestId: " + literal + ", " + shown + ")");
    EXPECT_EQ(testing::PrintToString(
                  SaveRequest({.requestId = text, .callbackURL = url, .currency = "eur", .customId = text})),
              "SaveRequest(requestId: " + literal + ", " + shown +
                  ", currency: \"EUR\", customId: " + literal + ", notes: nil, credentials: nil)");
  }
}

TEST(Results, WriteTheirCaseWithErrorAndResponse) {
  const auto shown = [](std::string_view url) {
    return testing::PrintToString(*TilvaneGo::parseRebootResult(parsedURL(url), "A", std::nullopt));
  };
  const std::string rest = ", responseCode: nil, readerSerial: nil, errorCode: nil, errorMessage: nil)";
  EXPECT_EQ(shown("a:b?status=rebooted"),
            "success(RebootResponse(callbackURL: a:b?status=rebooted, requestId: nil, status: \"rebooted\"" +
                rest + ")");
  EXPECT_EQ(shown("a:b?request_id=B"),
            "failure(requestIdMismatch: \"Reboot callback request ID mismatch. Expected A, received B.\", "
            "RebootResponse(callbackURL: a:b?request_id=B, requestId: \"B\", status: nil" +
                rest + ")");
  EXPECT_EQ(testing::PrintToString(RebootResult(RebootResult::Failure{RebootError::MissingStatus{}, {}})),
            "failure(missingStatus: \"Reboot callback is missing a status.\")");
  EXPECT_EQ(testing::PrintToString(TransactionListError::DecodingFailed{"why"}),
            "decodingFailed: \"Transaction list could not be decoded: why\"");
}

}  // namespace
}  // namespace tilvanego::test
