#pragma once

#include <optional>
#include <string>

#include <tilvanego/network/URLAuthenticationChallenge.h>
#include <tilvanego/network/URLCredential.h>

namespace tilvanego::detail {

/// A proxy and who asks it.
struct Proxy {
  /// As libcurl reads it, without user and password; empty for none.
  std::string url;
  /// What stood in the URL; sent without being asked for, as Basic.
  std::optional<URLCredential> credential;

  /// Takes the user and password out of a URL such as "http://user:p%40ss@proxy.example:3128".
  [[nodiscard]] static Proxy from(std::string url);

  bool operator==(const Proxy&) const = default;
};

/// Which proxy carries which requests.
struct Proxies {
  Proxy forHTTP;
  Proxy forHTTPS;
  /// Hosts that are reached without, as libcurl reads them.
  std::string exceptions;

  /// As the configuration says, or the environment as it is now.
  [[nodiscard]] static Proxies from(const std::optional<std::string>& configured);
  [[nodiscard]] const Proxy& forScheme(bool secure) const { return secure ? forHTTPS : forHTTP; }
};

/// Fills in who the proxy is.
void nameProxy(URLProtectionSpace& space, const Proxy& proxy);

}  // namespace tilvanego::detail
