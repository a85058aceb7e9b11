#include <tilvanego/sandbox/LaunchLink.h>

#include "tests/support/Test.h"
#include "tests/support/TestHost.h"

namespace tilvanego::sandbox {
namespace {

std::string errorOf(const std::string& text) {
  const auto url = URL::parse(text);
  if (!url) return "no URL";
  const auto link = LaunchLink::read(*url);
  return link ? "" : link.error().message;
}

TEST(LaunchLink, HoldsEverythingThatThePaymentAskedFor) {
  test::TestHost host;
  host.sdk->startPayment(
      PaymentRequest({.requestId = " A&1 ",
                      .amount = *Decimal::parse("12.50"),
                      .tip = Decimal(1),
                      .currency = "EUR",
                      .callbackURL = *URL::parse("shop://till:word@done?till=1&x=%26&payload=p#top"),
                      .customId = "",
                      .notes = "100% \u00e9\u001b[2J\u009b2J",
                      .credentials = PaymentCredentials(
                          {.basicToken = "tok+en/=", .accountId = "acc", .environment = "prod"})}),
      [](const PaymentResult&) {});
  const auto link = LaunchLink::read(host.application->openedURLs().at(0));
  ASSERT_TRUE(link) << link.error().message;
  EXPECT_EQ(link->amount(), Decimal::parse("12.5"));
  EXPECT_EQ(link->callbackURL().absoluteString(), "shop://till:word@done?till=1&x=%26&payload=p#top");
  EXPECT_EQ(link->item("basic_token"), "tok+en/=");
  EXPECT_EQ(link->item("custom_id"), "");
  EXPECT_EQ(link->item("CUSTOM_ID"), std::nullopt);
  const std::vector<std::string> shown{
      "payment",
      "request_id:  A&1 ",
      "amount: 12.5",
      "type: sale",
      "currency: EUR",
      "return_url: shop://till:<redacted>@done?till=1&x=%26&payload=<redacted>#top",
      "tip: 1",
      "custom_id: ",
      "notes: 100% \u00e9\\u{1B}[2J\\u{9B}2J",
      "basic_token: hidden",
      "account_id: acc",
      "environment: PROD",
      "require_reader_ready: true"};
  EXPECT_EQ(link->lines(), shown);
}

TEST(LaunchLink, SaysWhyALinkCantBeRead) {
  const std::string reboot = "tilvanego://payment/v1/reboot";
  const std::array<std::array<std::string, 2>, 13> cases{{
      {"other://payment/v1/reboot", R"(the link's scheme is "other", not "tilvanego")"},
      {"tilvanego://pay%07/v1/reboot", R"(the link's host is "pay\u{07}", not "payment")"},
      {"tilvanego://payment", R"(the link's path is "", which names no operation)"},
      {"tilvanego://payment/v1/Reboot", R"(the link's path is "/v1/Reboot", which names no operation)"},
      {"tilvanego://payment/%1b%5D0;x", R"(the link's path is "/\u{1B}]0;x", which names no operation)"},
      {reboot + "?request_id=1&RETURN_URL=a:b", "the link has no return_url"},
      {reboot + "?request_id=1&return_url=", R"(the link's return_url is "", which is no URL: )"},
      {reboot + "?request_id=1&return_url=done", R"(the link's return_url is "done", which has no scheme)"},
      {reboot + "?request_id=%20%0A&return_url=a:b", "the link's request_id is blank"},
      {reboot + "?request_id&return_url=a:b", R"(the link's item "request_id" has no value)"},
      {reboot + "?request_id=%FF&return_url=a:b",
       R"(the link's item "request_id" has a value that is no percent-encoded UTF-8)"},
      {reboot + "?request_id=1&return_url=a:b&request%5Fid=2", R"(the link has "request_id" twice)"},
      {"tilvanego://payment/v1/start?transport=fax", R"(the link's transport is "fax", which is none)"},
  }};
  for (const auto& [text, message] : cases) {
    const std::string error = errorOf(text);
    EXPECT_TRUE(message.ends_with(": ") ? error.starts_with(message) && error != message : error == message)
        << text << "\n gives: " << error;
  }
}

TEST(LaunchLink, IsReadOnlyAsTheHostsLibrarySendsIt) {
  /// Items of a link that are then given in another way, and what is wrong with them.
  using Wrong = std::vector<std::array<std::string_view, 3>>;
  struct Case {
    Operation operation;
    /// Each item that the operation needs, and options.
    std::string_view link;
    std::string_view options;
    Wrong wrong;
  };
  const Wrong credentials{{"basic_token=s3cret", "basic_token=%20", "basic_token is blank"},
                          {"account_id=acc", "account_id=", "account_id is blank"},
                          {"environment=CERT", "environment=cert",
                           R"(environment is "cert", which is none of STAGING, CERT and PROD)"}};
  const Wrong amounts{{"amount=1", "amount=0", R"(amount is "0", which isn't greater than zero)"},
                      {"amount=1", "amount=-1", R"(amount is "-1", which isn't greater than zero)"},
                      {"amount=1", "amount=1abc", R"(amount is "1abc", which is no number)"},
                      {"amount=1", "amount=", "amount is no number"}};
  const Wrong currencies{
      {"currency=EUR", "currency=eur", R"(currency is "eur", which isn't three letters in capitals)"},
      {"currency=EUR", "currency=EURO", R"(currency is "EURO", which isn't three letters in capitals)"}};
  const Wrong transactionIds{{"transaction_id=2", "transaction_id=%09", "transaction_id is blank"}};
  const Wrong other{{"type=sale", "type=refund", R"(type is "refund", which is none of sale, auth and save)"},
                    {"type=sale", "type=SALE", R"(type is "SALE", which is none of sale, auth and save)"},
                    {"tip=0", "tip=-1", R"(tip is "-1", which is less than zero)"},
                    {"tip=0", "tip=x", R"(tip is "x", which is no number)"},
                    {"reader_ready=true", "reader_ready=1",
                     R"(require_reader_ready is "1", which is neither true nor false)"}};
  const auto joined = [](std::initializer_list<Wrong> lists) {
    Wrong all;
    for (const Wrong& list : lists) all.insert(all.end(), list.begin(), list.end());
    return all;
  };
  const std::string_view given = "&basic_token=s3cret&account_id=acc&environment=CERT";
  const std::string refund = "request_id=1&transaction_id=2&return_url=a:b" + std::string(given);
  const std::string fullRefund = "full_refund?" + refund;
  const std::string partialRefund = "refund?amount=1&" + refund;
  const std::array cases{
      Case{Operation::payment,
           "start?request_id=1&amount=1&type=sale&currency=EUR&return_url=a:b&require_reader_ready=true",
           "&tip=0&basic_token=s3cret&account_id=acc&environment=CERT",
           joined({amounts, currencies, credentials, other})},
      Case{Operation::initialization,
           "initialize?requestId=1&return_url=a:b&sourceApplication=&transport=urlScheme",
           "&basicToken=s3cret&accountId=acc&environment=CERT",
           {{"requestId=1", "requestId=%20", "requestId is blank"},
            {"transport=urlScheme", "transport=gzip", R"(transport is "gzip", which isn't urlScheme)"},
            {"basicToken=s3cret", "basicToken=", "basicToken is blank"},
            {"accountId=acc", "accountId=%20", "accountId is blank"},
            credentials.back()}},
      Case{Operation::transactionList,
           "getTransactionList?return_url=a:b",
           "&request_id=1",
           {{"request_id=1", "request_id=", "request_id is blank"}}},
      Case{Operation::fullRefund, fullRefund, "", joined({transactionIds, credentials})},
      Case{Operation::partialRefund, partialRefund, "", joined({transactionIds, amounts, credentials})},
      Case{Operation::capture,
           "capture?request_id=1&transaction_id=2&amount=1.00x&return_url=a:b",
           "",
           {transactionIds.front(),
            {"amount=1.00x", "amount=x1", R"(amount is "x1", which is no number)"},
            {"amount=1.00x", "amount=0.0", R"(amount is "0.0", which isn't greater than zero)"}}},
      Case{Operation::clearData, "clear_data?request_id=1&return_url=a:b", "&amount=1&timeout=30",
           joined({amounts,
                   {{"timeout=30", "timeout=0", R"(timeout is "0", which isn't greater than zero)"},
                    {"timeout=30", "timeout=3.5", R"(timeout is "3.5", which is no whole number)"}}})},
      Case{Operation::reboot, "reboot?request_id=1&return_url=a:b", "", {}},
      Case{Operation::save, "save?request_id=1&return_url=a:b&currency=EUR",
           "&basic_token=s3cret&account_id=acc&environment=CERT", joined({currencies, credentials})},
  };
  static_assert(cases.size() == allCases<Operation>().size());
  for (const auto& [operation, needed, options, wrong] : cases) {
    const std::string start = "tilvanego://payment/v1/";
    const std::string least = start + std::string(needed);
    const auto link = LaunchLink::read(*URL::parse("TilvaneGo://PAYMENT/v1/" + std::string(needed)));
    ASSERT_TRUE(link) << needed << ": " << link.error().message;
    EXPECT_EQ(link->operation(), operation);
    EXPECT_EQ(link->requestId().has_value(), operation != Operation::transactionList) << needed;
    for (std::size_t at = least.find('?'); at != std::string::npos; at = least.find('&', at + 1)) {
      const std::string name = least.substr(at + 1, least.find('=', at) - at - 1);
      EXPECT_EQ(errorOf(std::string(least).insert(at + 1, "x")), "the link has no " + name) << least;
    }
    const std::string full = least + std::string(options);
    EXPECT_EQ(errorOf(full), "");
    for (const auto& [item, by, message] : wrong) {
      std::string changed = full;
      changed.replace(changed.find(item), item.size(), by);
      EXPECT_EQ(errorOf(changed), "the link's " + std::string(message)) << changed;
      EXPECT_FALSE(errorOf(changed).contains("s3cret"));
    }
    if (options.ends_with(given)) {
      EXPECT_EQ(errorOf(least + "&account_id=acc"), "the link has no basic_token");
      EXPECT_EQ(errorOf(least + "&basic_token=t&account_id=acc"), "the link has no environment");
    }
  }
}

TEST(LaunchLink, HasALimitToItsLengthAndItems) {
  const std::string link = "tilvanego://payment/v1/reboot?request_id=1&return_url=a:b&x=";
  const std::string longest = link + std::string(LaunchLink::maxLength - link.size(), 'x');
  EXPECT_EQ(errorOf(longest), "");
  EXPECT_EQ(errorOf(longest + "x"), "the link is longer than 1048576 bytes");
  std::string many = link;
  for (int i = 3; i < 64; ++i) many += "&" + std::to_string(i) + "=";
  EXPECT_EQ(errorOf(many), "");
  EXPECT_EQ(errorOf(many + "&64="), "the link has more than 64 items");
}

}  // namespace
}  // namespace tilvanego::sandbox
