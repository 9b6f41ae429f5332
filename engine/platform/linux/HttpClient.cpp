/*
 * Turns each request into a libcurl easy handle held in a Transfer, which owns what libcurl reads
 * and writes while it runs. Starting a request checks it, sets the handle up and adds it to the
 * multi handle under a new id; data moves when pump drives the multi handle, and the body and
 * header callbacks then fill the result. A handle has to leave the multi handle before its
 * Transfer is destroyed. The map of transfers has no lock, so calls on one client must not overlap
 * between threads.
 */
#include "engine/platform/linux/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/WebAddress.h"

namespace gx {

namespace {

constexpr long kMaxRedirects = 5;

// The prefix must be in lower case, since only the text is lowered. The cast keeps bytes over 127
// from reaching tolower as negative values, which is undefined.
bool startsWithNoCase(const std::string& text, const char* prefix) {
  const size_t n = std::char_traits<char>::length(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

long HttpClient::timeoutMilliseconds(double seconds) {
  // The negated test also catches NaN, for which every ordering test is false. Clamping comes
  // before the rounding: 0.0001 s becomes 0.001 and gives 1, 2.5 gives 2500, and infinity gives
  // 86400000.
  if (!(seconds > 0)) return 0;
  return std::lround(std::clamp(seconds, kMinTimeoutSeconds, kMaxTimeoutSeconds) * 1000.0);
}

// libcurl keeps raw pointers to this object, its body and its error buffer, so it must stay at one
// heap address while its handle lives; only the unique_ptr that owns it moves.
struct HttpClient::Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  std::string url;
  size_t bodyCap = 0;
  bool overCap = false;
  HttpResult result;
  Completion completion;
  char errorDetail[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (headers) curl_slist_free_all(headers);
    if (easy) curl_easy_cleanup(easy);
  }

  static size_t onBody(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    const size_t bytes = size * count;
    // Tested before the bytes are added: with a cap of 10 and 8 held, a chunk of 2 fits and one of
    // 3 is refused whole. Returning less than was given makes libcurl end the transfer with a
    // write error, and the flag lets pump name the real cause.
    if (transfer->result.body.size() + bytes > transfer->bodyCap) {
      transfer->overCap = true;
      return 0;
    }
    transfer->result.body.append(data, bytes);
    return bytes;
  }

  static size_t onHeader(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    const std::string line(data, size * count);
    if (line.compare(0, 5, "HTTP/") == 0) {
      // A new response (after a redirect or a 100) starts afresh.
      transfer->result.location.clear();
      transfer->result.setCookies.clear();
      transfer->result.body.clear();
    } else if (startsWithNoCase(line, "location:")) {
      transfer->result.location = trimmed(line.substr(9));
    } else if (startsWithNoCase(line, "set-cookie:")) {
      transfer->result.setCookies.push_back(trimmed(line.substr(11)));
    }
    return size * count;
  }
};

namespace {

// libcurl's text for the code, with its own detail when it gave one (which
// certificate check failed, for one); never the address's query.
std::string failureText(const std::string& url, std::string detail, CURLcode code) {
  std::string text = curl_easy_strerror(code);
  while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
  if (detail.empty() || detail == text) return text;
  // The detail may quote the address, so the part from the first ? or # is cut out of it: a quoted
  // /a?k=1 becomes /a. That part holds at least one character, so each pass shortens the detail
  // and the loop ends.
  const size_t query = url.find_first_of("?#");
  if (query != std::string::npos) {
    const std::string tail = url.substr(query);
    for (size_t at = detail.find(tail); at != std::string::npos; at = detail.find(tail, at)) {
      detail.replace(at, tail.size(), "");
    }
  }
  return text + " (" + detail + ")";
}

}  // namespace

HttpClient* HttpClient::sharedClient() {
  static HttpClient* client = new HttpClient();
  return client;
}

HttpClient::HttpClient() {
  // The static makes the global set-up run once for the process, however many clients are made,
  // and before this client's multi handle is created.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!initialised) CCLog("libcurl could not be initialised");
  m_multi = curl_multi_init();
}

HttpClient::~HttpClient() {
  // Requests still active are dropped here without running their completions.
  for (auto& entry : m_transfers) curl_multi_remove_handle(m_multi, entry.second->easy);
  m_transfers.clear();
  curl_multi_cleanup(m_multi);
}

int HttpClient::start(const HttpRequest& request, const HttpOptions& options, Completion completion) {
  const bool https = startsWithNoCase(request.url, "https://");
  if (!https && !startsWithNoCase(request.url, "http://")) {
    CCLog("HTTP request refused: %s is not an http(s) address", loggedAddress(request.url).c_str());
    return 0;
  }
  const long timeout = timeoutMilliseconds(options.timeoutSeconds);
  if (timeout == 0) {
    CCLog("HTTP request to %s refused: time-out %g s is not a positive number", loggedAddress(request.url).c_str(),
          options.timeoutSeconds);
    return 0;
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->easy = curl_easy_init();
  if (!transfer->easy || !m_multi) {
    CCLog("HTTP request to %s cannot start", loggedAddress(request.url).c_str());
    return 0;
  }
  CURL* easy = transfer->easy;
  transfer->url = request.url;
  transfer->body = request.body;
  transfer->bodyCap = options.bodyCap;
  transfer->completion = std::move(completion);
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str());
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorDetail);
  if (request.followRedirects) {
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
  }
  const std::string method = request.method;
  if (method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // libcurl does not copy this data, so it points at the Transfer's own copy of the body, which
    // outlives the caller's request. The explicit size lets the body hold null bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->body.size()));
  } else if (method != "GET") {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  for (const auto& [name, value] : request.headers) {
    transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
  }
  // No "Expect: 100-continue" round trip for uploads.
  transfer->headers = curl_slist_append(transfer->headers, "Expect:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
  if (!request.cookies.empty()) curl_easy_setopt(easy, CURLOPT_COOKIE, request.cookies.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  // On failure the Transfer is destroyed on return, freeing the handle and the header list, and no
  // id is used up.
  if (curl_multi_add_handle(m_multi, easy) != CURLM_OK) {
    CCLog("HTTP request to %s cannot start", loggedAddress(request.url).c_str());
    return 0;
  }
  const int id = m_nextId++;
  m_transfers[id] = std::move(transfer);
  return id;
}

void HttpClient::cancel(int id) {
  auto it = m_transfers.find(id);
  if (it == m_transfers.end()) return;
  curl_multi_remove_handle(m_multi, it->second->easy);
  m_transfers.erase(it);
}

void HttpClient::pump() {
  if (m_transfers.empty()) return;
  int running = 0;
  curl_multi_perform(m_multi, &running);
  std::vector<std::unique_ptr<Transfer>> finished;
  int waiting = 0;
  while (CURLMsg* message = curl_multi_info_read(m_multi, &waiting)) {
    if (message->msg != CURLMSG_DONE) continue;
    auto it = std::find_if(m_transfers.begin(), m_transfers.end(),
                           [message](const auto& entry) { return entry.second->easy == message->easy_handle; });
    if (it == m_transfers.end()) continue;
    Transfer& transfer = *it->second;
    // The message is no longer valid once its handle leaves the multi handle, so the code is
    // copied before that.
    const CURLcode code = message->data.result;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &transfer.result.status);
    // This speaks for the transport alone: an answer of 404 or 500 is ok too, with its status in
    // the result.
    if (code == CURLE_OK) {
      transfer.result.ok = true;
    } else {
      transfer.result.ok = false;
      transfer.result.errorCode = static_cast<int>(code);
      transfer.result.error = transfer.overCap ? "response body over the size limit"
                                               : failureText(transfer.url, transfer.errorDetail, code);
      CCLog("HTTP request to %s failed: %s", loggedAddress(transfer.url).c_str(),
            transfer.result.error.c_str());
    }
    curl_multi_remove_handle(m_multi, transfer.easy);
    finished.push_back(std::move(it->second));
    m_transfers.erase(it);
  }
  // Completions may start or cancel requests: run them once the lists are settled.
  for (auto& transfer : finished) {
    // The result lives until pump returns, so a completion that needs it later must copy it.
    if (transfer->completion) transfer->completion(transfer->result);
  }
}

bool HttpClient::waitAll(double seconds) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  while (!m_transfers.empty() && std::chrono::steady_clock::now() < deadline) {
    pump();
    // Sleeps until a socket is ready or 10 ms have passed, so the wait can run slightly over its
    // deadline. Requests started by completions are waited for too.
    if (!m_transfers.empty()) curl_multi_poll(m_multi, nullptr, 0, 10, nullptr);
  }
  return m_transfers.empty();
}

}  // namespace gx
