#pragma once

#include <optional>
#include <string>

#include <tilvanego/network/URLAuthenticationChallenge.h>
#include <tilvanego/network/URLCredential.h>

namespace tilvanego::detail {

/// A proxy and its credential.
struct Proxy {
  /// In libcurl's syntax, without user and password; empty for no proxy.
  std::string url;
  /// User and password of the URL, for the proxy's first challenge.
  std::optional<URLCredential> credential;

  /// Splits a URL such as "http://user:p%40ss@proxy.example:3128".
  [[nodiscard]] static Proxy from(std::string url);

  bool operator==(const Proxy&) const = default;
};

/// The proxies of a session.
struct Proxies {
  Proxy forHTTP;
  Proxy forHTTPS;
  /// The hosts that are reached without a proxy, in libcurl's syntax.
  std::string exceptions;

  /// Returns the proxies of the configuration, or those of the environment if it has no value.
  [[nodiscard]] static Proxies from(const std::optional<std::string>& configured);
  [[nodiscard]] bool areNone() const { return forHTTP.url.empty() && forHTTPS.url.empty(); }
  [[nodiscard]] const Proxy& forScheme(bool secure) const { return secure ? forHTTPS : forHTTP; }
};

/// Sets host, port, protocol and `isProxy` of the space from the proxy's URL.
void nameProxy(URLProtectionSpace& space, const Proxy& proxy);

}  // namespace tilvanego::detail
