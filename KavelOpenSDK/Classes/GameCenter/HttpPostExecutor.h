#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/CCObject.h"

namespace gx {

/// One asynchronous request of the game-centre client. The finish block gets
/// the body as text (absent when it is not UTF-8) and the HTTP status, for
/// every status; the error block gets transport failures (no connection, a
/// certificate that fails verification, time-out, a body over the cap).
/// Blocks run on the main thread, from the HTTP client's pump.
///
/// Started executors stay in one list until they finish, fail or are
/// cancelled, so `clearAllConnections` can stop them all; play-time
/// statistics requests are left out of that list.
class HttpPostExecutor : public CCObject {
 public:
  using FinishBlock = std::function<void(const std::optional<std::string>& text, int status)>;
  using ErrorBlock = std::function<void(const std::string& message, int code)>;

  /// A GET (the parameters, already form-encoded, after "?") or a form POST
  /// (the parameters as body). Another method logs and sends nothing. The
  /// result is owned by the SDK (retain it to keep it), or null when nothing
  /// started.
  static HttpPostExecutor* postExecuteWithUrlStr(const std::string& url, const std::string& method,
                                                 const std::optional<std::string>& params,
                                                 FinishBlock finish, ErrorBlock error);
  /// A multipart POST of the text fields (except "file") and one PNG file.
  static HttpPostExecutor* postExecuteWithUrlStr(
      const std::string& url, const std::vector<std::pair<std::string, std::string>>& formData,
      const std::string& fileData, FinishBlock finish, ErrorBlock error);
  /// Cancels every listed executor and empties the list.
  static void clearAllConnections();
  /// The executors listed now.
  static size_t listedCount();

  /// Clears both blocks and stops the request; no block runs afterwards.
  void cancelRequest();
  int responseCode() const { return m_responseCode; }

  /// The multipart body for the fields and the file.
  static std::string multipartBody(const std::vector<std::pair<std::string, std::string>>& formData,
                                   const std::string& fileData);

 private:
  HttpPostExecutor(FinishBlock finish, ErrorBlock error);
  /// Starts the request; false when it could not start.
  bool begin(const struct HttpRequest& request, bool listed);
  void finished(const struct HttpResult& result);

  FinishBlock m_finish;
  ErrorBlock m_error;
  int m_responseCode = 0;
  int m_requestId = 0;
  bool m_listed = false;
};

}  // namespace gx
