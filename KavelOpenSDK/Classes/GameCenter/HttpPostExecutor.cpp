/*
 * Sends the game centre's HTTP requests and reports each outcome through one of two blocks. Both
 * postExecuteWithUrlStr overloads build a request and pass it to begin, which starts it on the
 * shared HttpClient; the result comes back to finished. An executor keeps itself alive by counted
 * references: one for the running request and one for its place in the shared list. finished and
 * cancelRequest give those references back, using m_requestId and m_listed as markers of what is
 * still held.
 */
#include "KavelOpenSDK/Classes/GameCenter/HttpPostExecutor.h"

#include <algorithm>

#include "KavelOpenSDK/Classes/KVSDKSettings.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/HttpClient.h"

namespace gx {

namespace {

// Used for both the body's separators and the Content-Type header, which have to agree for the
// parts to be found.
const char kBoundary[] = "AaB03x";

// The vector is created on first use and never destroyed, so it stays usable while other statics
// are torn down at exit. Each pointer in it stands for one retained reference.
std::vector<HttpPostExecutor*>& executors() {
  static auto* list = new std::vector<HttpPostExecutor*>();
  return *list;
}

// Strict check: the lead byte sets the length and the smallest code point allowed for it, then six
// bits are added per continuation byte. E0 80 80 gives 0, below 0x800, and is refused as overlong;
// ED A0 80 gives 0xD800, a surrogate, and is refused too. Empty text passes.
bool isUtf8(const std::string& text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    uint32_t min = 0;
    uint32_t point = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = 2, min = 0x80, point = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3, min = 0x800, point = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4, min = 0x10000, point = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + length > n) return false;
    for (size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    if (point < min || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

HttpPostExecutor::HttpPostExecutor(FinishBlock finish, ErrorBlock error)
    : m_finish(std::move(finish)), m_error(std::move(error)) {}

HttpPostExecutor* HttpPostExecutor::postExecuteWithUrlStr(const std::string& url,
                                                          const std::string& method,
                                                          const std::optional<std::string>& params,
                                                          FinishBlock finish, ErrorBlock error) {
  if (url.empty()) return nullptr;
  HttpRequest request;
  // Makes the method case-insensitive, so "get" and "Post" are accepted.
  const std::string verb = upper(method);
  if (verb == "POST") {
    request.method = "POST";
    request.url = url;
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    if (params) request.body = *params;
  } else if (verb == "GET") {
    request.method = "GET";
    // The "?" is added without looking at the URL, so an address that already has a query has to
    // come with absent parameters.
    request.url = params ? url + "?" + *params : url;
  } else {
    CCLog("request method setting error! must be post or get!");
    return nullptr;
  }
  const std::string& base = KVSDKSettings::shared().gameApiBase;
  // rfind from position 0 can match only at the start, which makes this a prefix test. The
  // empty-base guard keeps a bare "stat/playtime" from counting as a match.
  const bool statistics = !base.empty() && url.rfind(base + "stat/playtime", 0) == 0;
  auto* executor = new HttpPostExecutor(std::move(finish), std::move(error));
  executor->autorelease();
  return executor->begin(request, !statistics) ? executor : nullptr;
}

std::string HttpPostExecutor::multipartBody(
    const std::vector<std::pair<std::string, std::string>>& formData, const std::string& fileData) {
  const std::string start = std::string("--") + kBoundary;
  std::string body;
  for (const auto& [name, value] : formData) {
    // The name "file" is reserved for the image part appended after the loop.
    if (name == "file") continue;
    body += start + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n";
    body += value + "\r\n";
  }
  body += start + "\r\n";
  body += "Content-Disposition: form-data; name=\"file\"; filename=\"KavelGameSDKshare.png\"\r\n";
  body += "Content-Type: image/png\r\n\r\n";
  body += fileData;
  // The trailing dashes mark the end of the multipart body: "--AaB03x--".
  body += "\r\n" + start + "--";
  return body;
}

HttpPostExecutor* HttpPostExecutor::postExecuteWithUrlStr(
    const std::string& url, const std::vector<std::pair<std::string, std::string>>& formData,
    const std::string& fileData, FinishBlock finish, ErrorBlock error) {
  if (url.empty()) return nullptr;
  HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.body = multipartBody(formData, fileData);
  request.headers.emplace_back("Content-Type", std::string("multipart/form-data; boundary=") + kBoundary);
  // Needs the finished body, so it has to come after multipartBody.
  request.headers.emplace_back("Content-Length", std::to_string(request.body.size()));
  auto* executor = new HttpPostExecutor(std::move(finish), std::move(error));
  executor->autorelease();
  return executor->begin(request, true) ? executor : nullptr;
}

// On success a listed executor holds three references: the creating one, already given to the
// autorelease pool, one for the request and one for the list. An unlisted one has no list
// reference and lives on the request's alone once the pool drains.
bool HttpPostExecutor::begin(const HttpRequest& request, bool listed) {
  // The request holds one reference until it ends.
  retain();
  m_requestId = HttpClient::sharedClient()->start(
      request, KVSDKSettings::shared().httpOptions(), [this](const HttpResult& result) {
        finished(result);
        release();
      });
  // Id 0 means nothing was started, so the request's reference is given back here.
  if (m_requestId == 0) {
    release();
    return false;
  }
  if (listed) {
    retain();
    executors().push_back(this);
    m_listed = true;
  }
  return true;
}

void HttpPostExecutor::finished(const HttpResult& result) {
  // Zeroed before a block runs: if the block calls cancelRequest, that call must not release the
  // request's reference, which the completion lambda releases afterwards.
  m_requestId = 0;
  m_responseCode = static_cast<int>(result.status);
  // Blocks are taken first: one may start or cancel other requests.
  FinishBlock finish = std::move(m_finish);
  ErrorBlock error = std::move(m_error);
  m_finish = nullptr;
  m_error = nullptr;
  // Keeps the object alive while the list's reference goes and a block runs.
  retain();
  if (m_listed) {
    auto& list = executors();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    m_listed = false;
    release();
  }
  if (result.ok) {
    // An HTTP error status such as 404 also arrives here as long as the transfer succeeded; a body
    // that is not UTF-8 is passed as absent text.
    if (finish) finish(isUtf8(result.body) ? std::optional<std::string>(result.body) : std::nullopt,
                       m_responseCode);
  } else if (error) {
    error(result.error, result.errorCode);
  }
  release();
}

// Each reference is released only while its marker is set, so a repeated call, or one after the
// request has ended, releases nothing twice. The outer retain and release keep the object valid
// until the last line.
void HttpPostExecutor::cancelRequest() {
  m_finish = nullptr;
  m_error = nullptr;
  retain();
  if (m_requestId != 0) {
    HttpClient::sharedClient()->cancel(m_requestId);
    m_requestId = 0;
    release();  // the request's reference
  }
  if (m_listed) {
    auto& list = executors();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    m_listed = false;
    release();  // the list's reference
  }
  release();
}

void HttpPostExecutor::clearAllConnections() {
  std::vector<HttpPostExecutor*> listed;
  // Emptying the shared list first means that nothing done during the loop can alter the vector
  // being walked.
  listed.swap(executors());
  for (HttpPostExecutor* executor : listed) {
    // With the mark cleared, cancelRequest skips its own list handling, and the list's reference
    // is released once, below.
    executor->m_listed = false;
    executor->cancelRequest();
    executor->release();
  }
}

size_t HttpPostExecutor::listedCount() { return executors().size(); }

}  // namespace gx
