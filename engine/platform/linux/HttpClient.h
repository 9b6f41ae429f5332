#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gx {

/// One HTTP(S) request for `HttpClient`.
struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  /// Follow up to 5 redirects (never from https to http); otherwise a 3xx
  /// answer is the result, with its Location.
  bool followRedirects = true;
  /// "Cookie" header value, sent as given.
  std::string cookies;
};

/// How a request ended. `ok` is false for transport failures: no
/// connection, a certificate that fails the checks, time-out, a body over
/// the cap or a refused redirect; `error` and `errorCode` then say why.
struct HttpResult {
  bool ok = false;
  long status = 0;
  std::string body;
  std::string location;
  std::vector<std::string> setCookies;
  std::string error;
  int errorCode = 0;
};

/// The range every request's time-out is kept in: 1 ms to a day.
constexpr double kMinTimeoutSeconds = 0.001;
constexpr double kMaxTimeoutSeconds = 24 * 60 * 60;

/// Limits and trust for every request of a client.
struct HttpOptions {
  /// PEM file of certificate authorities; empty: the system's.
  std::string caFile;
  size_t bodyCap = 8 * 1024 * 1024;
  /// Whole-request time-out; see `HttpClient::timeoutMilliseconds`.
  double timeoutSeconds = 30;
};

/// The engine's HTTP client: libcurl's multi interface, pumped on the main
/// thread once per frame (or by tests). Completion blocks run inside
/// `pump`, never inside `start`. Peer and host verification are always on.
class HttpClient {
 public:
  using Completion = std::function<void(const HttpResult& result)>;

  static HttpClient* sharedClient();
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Starts a request; returns its id, or 0 with a log line when it cannot
  /// start (then the completion never runs), its time-out among them.
  int start(const HttpRequest& request, const HttpOptions& options, Completion completion);
  /// Stops a request; its completion never runs. Unknown ids are ignored.
  void cancel(int id);
  /// Moves every transfer on and runs the completions of those that ended.
  void pump();
  /// Requests started and not yet completed or cancelled.
  size_t activeCount() const { return m_transfers.size(); }
  /// Pumps until no request is active or `seconds` have passed (tests).
  bool waitAll(double seconds);

  /// The time-out a request runs with, in milliseconds: `seconds` kept
  /// between `kMinTimeoutSeconds` and `kMaxTimeoutSeconds`, so that a tiny value never rounds to 0 (which
  /// means no limit at all) and a huge one never overflows. 0 for NaN, 0 and
  /// negative values: such a request does not start.
  static long timeoutMilliseconds(double seconds);

 private:
  struct Transfer;
  void* m_multi = nullptr;
  int m_nextId = 1;
  std::map<int, std::unique_ptr<Transfer>> m_transfers;
};

}  // namespace gx
