#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <tilvanego/network/TransportError.h>
#include <tilvanego/network/URLAuthenticationChallenge.h>
#include <tilvanego/network/URLCredentialStorage.h>
#include <tilvanego/network/URLSessionProtocol.h>

namespace tilvanego::detail {
class SessionLoop;
}

/// How a session goes about its requests. The defaults suit a program without wishes.
struct URLSessionConfiguration {
  /// Where default handling of a challenge, and a delegate that asks for it, find credentials; none: nowhere.
  std::shared_ptr<URLCredentialStorage> credentialStorage = URLCredentialStorage::shared();
  /// The URL of a proxy for every request, such as "http://user:password@proxy.example:3128"; empty: no
  /// proxy. None: the environment decides, as it is when the session is made: `http_proxy`, `https_proxy`,
  /// `HTTPS_PROXY`, `all_proxy`, `ALL_PROXY`, and the exceptions in `no_proxy` or `NO_PROXY`.
  std::optional<std::string> proxy{};
  /// A file with certificates in PEM form that are trusted beside the system's; empty: none. Needs a libcurl
  /// whose system store has a directory; where it is a single file, this file takes its place.
  std::string additionalCertificates{};
  /// Requests beyond wait for a connection, and the wait counts for their `timeoutInterval`. 0: no limit.
  int maximumConnectionsPerHost = 64;
  /// Bytes of an answer's body, after decompression; a larger one fails with `bodyTooLarge`. The body is held
  /// in memory whole, so this bounds what a server can make a request cost. A request may say otherwise, and
  /// a builder's does that downloads a file. 0: no limit.
  std::uint64_t maximumBodySize = std::uint64_t{64} * 1024 * 1024;
  /// Bytes of an answer's status line and header fields, together with those of interim answers before and of
  /// trailers behind it; more fail with `badServerResponse`, and so do more than 1000 fields. 0: no limit of
  /// the session's; libcurl still has its own, of 100 KiB for a field.
  std::uint64_t maximumHeadSize = std::uint64_t{64} * 1024;
  /// Seconds from the start of a request to the end of its answer, redirects and challenges included; a
  /// longer one fails with `timedOut`. A day ends what a server drags on for ever, and no honest transfer.
  /// What isn't positive sets no limit.
  double maximumRequestTime = 24.0 * 60 * 60;
};

/// The library's own transport: HTTP/1.1 and, where TLS offers it, HTTP/2, on libcurl.
///
/// Connections are kept and used again. Certificates are always verified, against the system's trust store.
/// Bodies in gzip and deflate arrive decompressed, others as they came; the "Content-Encoding" and
/// "Content-Length" fields stay as the server sent them. Cookies live in memory, as long as the session or
/// until `clearCookies`. Redirects are followed (up to 20, http
/// and https, never from https to http); 303, and 301 and 302 for a POST, turn the method into GET and drop
/// the body; another scheme, host or port gets no "Authorization", "Cookie" or "Proxy-Authorization" field.
/// "Content-Length" and "Transfer-Encoding" are the session's: those of a request are left out. A request
/// that isn't idempotent by its method (RFC 9110, section 9.2.2) is never sent a second time by the session
/// itself when its connection is lost.
///
/// `timeoutInterval` is the longest time without a byte in either direction; connecting counts as one such
/// time, waiting for the first byte as the next. What isn't a positive number sets no limit.
///
/// A body is held in memory whole. Header values that are no UTF-8 are read as ISO 8859-1.
///
/// Threads: all operations may be called from any thread. The session has one thread of its own, from its
/// first task on; completions, delegate and progress observers run there, without a lock held. A completion
/// that waits for another task of the same session waits for ever. A process that forks must not use the
/// session in the child, where it may only be destroyed, and nothing is told.
///
/// The process may exit at any moment, on any thread, also from a completion. From then on no completion,
/// delegate or observer is called: the tasks under way are dropped. What is running at that moment gets a
/// second to return, before the program's static objects go that are older than the process's first task. An
/// `atexit` handler that was registered since runs earlier: what it does with a session still tells.
class URLSession final : public URLSessionProtocol {
 public:
  explicit URLSession(URLSessionConfiguration configuration = {},
                      std::shared_ptr<URLSessionDelegate> delegate = nullptr);
  URLSession(const URLSession&) = delete;
  URLSession& operator=(const URLSession&) = delete;

  /// Cancels the tasks in flight, and returns when their completions have run and the thread has ended; as
  /// soon as the process exits, without. On
  /// the session's own thread (a completion may drop the last reference) it returns at once, and the rest
  /// happens when the completion has returned. A task that is resumed or cancelled afterwards ends as
  /// cancelled too.
  ~URLSession() override;

  [[nodiscard]] const URLSessionConfiguration& configuration() const;

  /// Forgets the cookies, and what memory keeps of the header fields of earlier requests. Tasks that are
  /// resumed afterwards send no earlier cookie; those in flight may bring new ones.
  void clearCookies();

  /// The response is an `HTTPURLResponse`. On success there are data, empty if there is no body; beside a
  /// failure, which is a `TransportError`, there are none, but there is a response if its head had come.
  std::shared_ptr<URLSessionDataTaskProtocol> dataTaskFromProtocol(
      const URLRequest& request, DataTaskCompletion completionHandler) override;

 private:
  std::shared_ptr<detail::SessionLoop> loop_;
};

}  // namespace tilvanego::detail

namespace [[gnu::visibility("default")]] tilvanego {
