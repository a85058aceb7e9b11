#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <tilvanego/network/HTTPCookie.h>
#include <tilvanego/network/TLSOptions.h>
#include <tilvanego/network/TransferMetrics.h>
#include <tilvanego/network/TransportError.h>
#include <tilvanego/network/URLAuthenticationChallenge.h>
#include <tilvanego/network/URLCredentialStorage.h>
#include <tilvanego/network/URLSessionProtocol.h>
#include <tilvanego/values/CaseNames.h>
#include <tilvanego/values/Lifetime.h>

namespace tilvanego::detail {
class SessionLoop;
std::shared_ptr<URLSessionDataTaskProtocol> dataTaskSharing(URLSessionProtocol& session,
                                                            const std::shared_ptr<const URLRequest>& request,
                                                            DataTaskCompletion completionHandler);
}  // namespace tilvanego::detail

namespace [[gnu::visibility("default")]] tilvanego {

/// What a session does with the cookies of its servers.
enum class CookieStorage : std::uint8_t {
  off,      ///< none is stored or sent
  inMemory  ///< they are stored and sent (RFC 6265, as libcurl does) until the end of the session
};

template <>
inline constexpr bool showsCaseNames<CookieStorage> = true;

/// What a session does with the challenges of its servers and proxies that were answered with success.
enum class ChallengeStorage : std::uint8_t {
  off,      ///< each request waits for a challenge before a credential is sent
  inMemory  ///< requests to the same directory and below are sent with an answer at once
};

template <>
inline constexpr bool showsCaseNames<ChallengeStorage> = true;

/// The settings of a session. The defaults suit most programs.
struct URLSessionConfiguration {
  /// The storage in which default handling of a challenge looks for a credential. Null means no storage.
  std::shared_ptr<URLCredentialStorage> credentialStorage = URLCredentialStorage::shared();
  /// The URL of a proxy for all requests, such as "http://user:password@proxy.example:3128". An empty text
  /// means no proxy. `std::nullopt` means the proxy of the environment at the time when the session is
  /// created: `http_proxy`, `https_proxy`, `HTTPS_PROXY`, `all_proxy`, `ALL_PROXY`, with the exceptions of
  /// `no_proxy` or `NO_PROXY`.
  std::optional<std::string> proxy{};
  /// The path of a file with certificates in PEM form that are trusted in addition to the system's; empty for
  /// none. If libcurl's system store is a single file and not a directory, this file replaces it.
  std::string additionalCertificates{};
  /// Read when the session is created. If an option is wrong, each request fails with `invalidTLSOptions`,
  /// and nothing is sent; `TLSOptions::check` tells it before. The session's own copy has no private key, no
  /// passphrase and no text of `certificate`.
  TLSOptions tls{};
  /// Further requests wait for a connection; the wait counts for their `timeoutInterval`. The same number
  /// limits the requests, to any host, that threads send themselves at once. 0 means no limit.
  int maximumConnectionsPerHost = 64;
  /// The largest body of a response in bytes, after decompression; a larger one fails with `bodyTooLarge`. A
  /// body is held in memory whole, so this limits the memory that a server can make a request use.
  /// `URLRequest::maximumBodySize` overrides it for one request; a builder that downloads a file sets no
  /// limit. 0 means no limit.
  std::uint64_t maximumBodySize = std::uint64_t{64} * 1024 * 1024;
  /// The largest head of a response in bytes: status line, header fields, interim responses and trailers
  /// together. A larger one, or more than 1000 fields, fails with `badServerResponse`. 0 means no limit of
  /// the session; libcurl's own limits remain: 100 KiB for one field, 4 KiB for one field of a trailer.
  std::uint64_t maximumHeadSize = std::uint64_t{64} * 1024;
  /// The longest time in seconds from the start of a request to the end of its response, redirects and
  /// challenges included; a longer request fails with `timedOut`. 0 or less means no limit.
  double maximumRequestTime = 24.0 * 60 * 60;
  /// No cookie is kept after the session, in any case.
  CookieStorage cookies = CookieStorage::inMemory;
  /// With `inMemory`, a body isn't sent a second time for a challenge that is known: the session remembers up
  /// to 64 challenges until its end, but no credential. For each task it looks for the credential anew, as if
  /// the challenge had come again, and sends it ahead only to the scheme, host and port of the task's URL. A
  /// challenge whose answer was refused is forgotten. (RFC 7617, section 2.2; RFC 7616, section 3.6)
  ChallengeStorage challenges = ChallengeStorage::off;
  /// Is told of each task and what it took, which responses then tell too. Null means that nothing is
  /// measured.
  std::shared_ptr<TransferObserver> observer{};
};

/// An HTTP session on libcurl: HTTP/1.1 and, where TLS offers it, HTTP/2.
///
/// - Connections are kept open and reused.
/// - Certificates are always verified, against the system's trust store or the authorities of `TLSOptions`.
/// - Bodies in gzip and deflate are decompressed, other bodies are unchanged. "Content-Encoding" and
///   "Content-Length" of the response stay as the server sent them. A body is held in memory whole, unless
///   the request has a sink for it.
/// - Header values that aren't UTF-8 are read as ISO 8859-1.
/// - Cookies are kept in memory until `clearCookies` or the session's end, or not at all (`CookieStorage`).
/// - Up to 20 redirects are followed, to http and https, never from https to http. 303, and 301 and 302 after
///   a POST, change the method to GET and remove the body. "Authorization", "Cookie" and
///   "Proxy-Authorization" aren't sent to another scheme, host or port.
/// - "Content-Length" and "Transfer-Encoding" of a request are ignored: the session sets them.
/// - When a connection is lost, the session itself never repeats a request whose method isn't idempotent
///   (RFC 9110, section 9.2.2).
/// - `URLRequest::timeoutInterval` is the longest time without a byte in either direction; over HTTP/2,
///   without a frame of the request. Connecting counts as one such time, waiting for the first byte of the
///   response as the next.
///
/// Threads: all operations may be called from any thread. The session starts one thread with its first task;
/// completions, the delegate and progress observers run there, without a lock held. A completion must not
/// wait for another task of the same session, but may send one itself: `resumeHere` of a task uses the
/// calling thread for all of this, and connections of its own, which are kept too. After `fork`, the child
/// process must not use the session; it may only destroy it, and no completion runs there. A child that was
/// forked in a callback must not return from it: the process ends after one line on standard error.
///
/// Exit: the process may exit at any time, on any thread, also in a completion. From then on no completion,
/// delegate or observer is called, and unfinished tasks are dropped. A callback that is running then has one
/// second to return before static objects that are older than the process's first task are destroyed.
/// `atexit` handlers that were registered after the first task run before that: sessions still work in them.
/// Another thread that sends a request itself then never returns; on the exiting thread `resumeHere` ends as
/// cancelled.
class URLSession final : public URLSessionProtocol {
 public:
  explicit URLSession(URLSessionConfiguration configuration = {},
                      std::shared_ptr<URLSessionDelegate> delegate = nullptr);
  URLSession(const URLSession&) = delete;
  URLSession& operator=(const URLSession&) = delete;

  /// Cancels the running tasks, and returns when their completions have run, also on threads that send them,
  /// and the session's thread has ended. It doesn't wait once the process exits, nor on the session's own
  /// thread, where a completion may release the last reference: there the tasks end after that completion. A
  /// task that is resumed or cancelled later ends as cancelled too.
  ~URLSession() override;

  [[nodiscard]] const URLSessionConfiguration& configuration() const TILVANEGO_LIFETIMEBOUND;

  /// Returns the cookies that are stored now, in no particular order; none once the process exits. Throws
  /// std::bad_alloc if memory is short.
  [[nodiscard]] std::vector<HTTPCookie> cookies() const;

  /// Deletes the cookies. Tasks that are resumed later send none of them; running tasks may store new ones.
  void clearCookies();

  /// The completion gets an `HTTPURLResponse` and data on success; the data are empty if there is no body. On
  /// failure it gets a `TransportError` and no data, and a response if the head was complete.
  [[nodiscard]] std::shared_ptr<URLSessionDataTaskProtocol> dataTaskFromProtocol(
      const URLRequest& request, DataTaskCompletion completionHandler) override;

 private:
  friend std::shared_ptr<URLSessionDataTaskProtocol> detail::dataTaskSharing(
      URLSessionProtocol&, const std::shared_ptr<const URLRequest>&, DataTaskCompletion);

  std::shared_ptr<detail::SessionLoop> loop_;
};

}  // namespace tilvanego
