/*
 * Turns an SDK error into a text report, keeps it in a local file and, at a limited rate, posts it
 * to the feedback service. The file is written first, so a report that is not posted is still on
 * disk. Posting takes up to three requests, each started from the reply to the one before: the
 * report itself, then the attachment, then the link that ties the two together. A shared exchange
 * object carries the address, the attachment and the comment id along that chain. Text travels to
 * and from the service in GB 18030.
 */
#include "KavelOpenSDK/Classes/Logger/SDKExceptionLogger.h"

#include <cxxabi.h>
#include <iconv.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <json/json.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "KavelOpenSDK/Classes/APIObject/KVMediaMessage.h"
#include "KavelOpenSDK/Classes/KVBundleInfo.h"
#include "KavelOpenSDK/Classes/KVSDKScreen.h"
#include "KavelOpenSDK/Classes/KVSDKSettings.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/HttpClient.h"
#include "engine/platform/linux/OwnerOnlyFile.h"

namespace gx {

namespace {

const char kSdkVersion[] = "2.2";
// Must not occur inside an attachment, or the receiver would end the part there.
const char kUploadBoundary[] = "---------------------------147378yjzmmhywcltrlf6641449";
constexpr int64_t kReportIntervalSeconds = 60;
// This is 10 MiB and exclusive: a picture of exactly 10485760 bytes is left out, while the report
// still goes.
constexpr size_t kAttachmentLimit = 10485760;

std::function<int64_t()>& clockFunction() {
  static std::function<int64_t()> clock;
  return clock;
}

std::function<void()>& beforeRename() {
  static std::function<void()> hook;
  return hook;
}

int64_t nowSeconds() {
  if (clockFunction()) return clockFunction()();
  // A steady clock, so setting the device's time neither blocks reports nor lets them through
  // early.
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

/// Text converted between encodings with iconv; none when it cannot be.
std::optional<std::string> convert(const std::string& text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // A character takes at most four bytes in either encoding and at least one in the input, so four
  // times the size is enough; 10 input bytes get 56.
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  const size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // An invalid or cut-off sequence fails the whole conversion; no partial text is returned.
  if (done == static_cast<size_t>(-1)) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

// Text that cannot be converted becomes an empty string, so its form field is sent without a
// value.
std::string toGb18030(const std::string& utf8) {
  return convert(utf8, "GB18030", "UTF-8").value_or(std::string());
}

std::string fromGb18030(const std::string& bytes) {
  return convert(bytes, "UTF-8", "GB18030").value_or(std::string());
}

/// GB 18030 bytes of the text, every byte but letters, digits and "-._~"
/// percent-escaped.
std::string formValue(const std::string& utf8) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps c >> 4 within 0 to 15 and is what isalnum requires. The character 分 is
  // B7 D6 in GB 18030 and comes out as %B7%D6; a space becomes %20.
  for (unsigned char c : toGb18030(utf8)) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Uses the object's dynamic type, so the caller must pass a non-null pointer. The namespace is cut
// off: "gx::KVImageObject" gives "KVImageObject". If demangling fails, the raw type name is used.
std::string className(const KVObject* object) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : typeid(*object).name();
  std::free(demangled);
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

// A file that is missing or cannot be opened gives an empty string, which the report file code
// treats as a fresh start.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Writes `content` to `path`, made new (never through a link), synced.
bool writeNewFile(const std::string& path, const std::string& content) {
  const int fd = createOwnerOnlyFile(path);
  if (fd < 0) return false;
  size_t written = 0;
  // One write may take fewer bytes than asked, so the loop goes on from where it stopped; the
  // final size check catches a loop that ended early.
  while (written < content.size()) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  // close comes first in the expression so that the descriptor is released even when the sync or a
  // write failed.
  return ::close(fd) == 0 && synced && written == content.size();
}

}  // namespace

// State of one report, held by shared pointer in the callbacks and so alive until the last of them
// is gone. The cid is empty until the first reply arrives; only then may the upload and link steps
// run.
struct SDKExceptionLogger::Exchange {
  /// The feedback address when the report was made: every step goes there.
  std::string base;
  std::string body;
  std::optional<std::string> file;
  std::string cid;
};

SDKExceptionLogger* SDKExceptionLogger::sharedManager() {
  // Never deleted: request callbacks hold this pointer.
  static SDKExceptionLogger* logger = new SDKExceptionLogger();
  return logger;
}

void SDKExceptionLogger::setClock(std::function<int64_t()> clock) { clockFunction() = std::move(clock); }

void SDKExceptionLogger::setBeforeRenameHook(std::function<void()> hook) {
  beforeRename() = std::move(hook);
}

std::string SDKExceptionLogger::reportFilePath() {
  return DeviceFolders::cachesDirectory() + "/KVSDKReports.log";
}

std::string SDKExceptionLogger::previousReportFilePath() { return reportFilePath() + ".1"; }

// Builds the report line by line, stores it, then offers it for posting. The related object may be
// null; the operation, data and stacktrace lines are then left out. A media message contributes
// its thumbnail as the attachment and an image object its picture; other kinds have none.
void SDKExceptionLogger::send(const std::string& message, KVObject* relatedObject,
                              const std::string& appID, bool fromWap) {
  struct utsname system {};
  uname(&system);
  std::string report = std::string("OS:iOS") + system.release;
  report += std::string("\ndevice:") + system.machine;
  report += "\napp:" + appID + "," + kvBundleInfoString("CFBundleDisplayName").value_or("") + "," +
            kvBundleInfoString("CFBundleVersion").value_or("");
  report += std::string("\n sdkversion:") + kSdkVersion;
  std::optional<std::string> attachment;
  if (relatedObject) {
    const std::string kind = className(relatedObject);
    report += "\n operation:" + kind + "\n data:" + relatedObject->stringifyToJSONString() +
              "\n stacktrace:nil";
    if (auto* media = dynamic_cast<KVMediaMessage*>(relatedObject)) {
      attachment = media->thumbData;
    } else if (auto* image = dynamic_cast<KVImageObject*>(relatedObject)) {
      attachment = image->imageData;
    }
    CCLog("sdk error: %s %s", kind.c_str(), message.c_str());
  } else {
    CCLog("sdk error: %s", message.c_str());
  }
  report += "\n reason:" + message;
  appendToReportFile(report);
  feedBack(report, attachment, fromWap);
}

// Adds a record by rewriting the whole file under a temporary name and renaming it into place.
// Because rename replaces the target in one step, a reader finds either the old content or the
// new, not a half-written file.
void SDKExceptionLogger::appendToReportFile(const std::string& report) {
  const std::string path = reportFilePath();
  const std::string record = "----\n" + report + "\n";
  std::string content = readFile(path);
  // With the default limit of 262144 bytes, 262000 stored plus a 200-byte record makes 262200 and
  // rotates. An empty file is not rotated, so a single record above the limit is still written.
  if (!content.empty() && content.size() + record.size() > KVSDKSettings::shared().reportFileLimit) {
    // The rename replaces an older previous file, which is why one earlier generation exists at
    // most.
    if (std::rename(path.c_str(), previousReportFilePath().c_str()) != 0) {
      CCLog("cannot rotate the report file %s", path.c_str());
    }
    content.clear();
  }
  content += record;
  const std::string temporary = path + ".tmp";
  if (!writeNewFile(temporary, content)) {
    std::remove(temporary.c_str());
    CCLog("cannot write the report file %s", path.c_str());
    return;
  }
  // Runs with the temporary file complete and the old report file, if there is one, still
  // untouched.
  if (beforeRename()) beforeRename()();
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    CCLog("cannot write the report file %s", path.c_str());
  }
}

// Posts a report if the address is https and the interval has passed; otherwise it returns, and
// the report stays in the file that send has already written.
void SDKExceptionLogger::feedBack(const std::string& report, const std::optional<std::string>& file,
                                  bool fromWap) {
  const std::string& address = KVSDKSettings::shared().feedbackURL;
  if (address.rfind("https://", 0) != 0) {
    if (!address.empty()) CCLog("feedback address is not https: reports stay in the report file");
    return;
  }
  const int64_t now = nowSeconds();
  // The comparison includes the limit: after a post at second 100, one at 160 is held back and one
  // at 161 goes out. Held-back reports are not queued.
  if (m_lastPosted && now - *m_lastPosted <= kReportIntervalSeconds) return;
  // Set before the request starts, so a post that fails also uses up the interval.
  m_lastPosted = now;

  const KVSDKScreen screen = KVSDKScreen::current();
  // Points are cut to whole numbers before scaling: 375.5 at scale 3 gives 1125, not 1126. The
  // default screen gives 960 * 640.
  const auto size = std::make_pair(static_cast<int>(static_cast<int>(screen.width) * screen.scale),
                                   static_cast<int>(static_cast<int>(screen.height) * screen.scale));
  struct utsname system {};
  uname(&system);
  const std::string name = kvBundleInfoString("CFBundleDisplayName").value_or("");
  const std::string version = kvBundleInfoString("CFBundleVersion").value_or("");
  const std::string resolution = std::to_string(size.first) + " * " + std::to_string(size.second) +
                                 "; " + system.sysname + "/" + system.release + "; " + name + "/" +
                                 version;
  const std::string title = std::string(fromWap ? "wap分享Log" : "IOS SDK 分享Log") + "分享失败" +
                            kSdkVersion;
  const KVSDKSettings& settings = KVSDKSettings::shared();
  auto exchange = std::make_shared<Exchange>();
  exchange->base = address;
  exchange->body = "feedbackId=" + formValue(settings.feedbackId) +
                   "&productId=" + formValue(settings.feedbackProductId) + "&userName=KVSDK" +
                   "&title=" + formValue(title) + "&content=" + formValue(report) +
                   "&resolution=" + formValue(resolution);
  if (file && file->size() < kAttachmentLimit) exchange->file = file;
  postReport(exchange);
}

// First step of the chain. The reply matters only when there is an attachment, since its text is
// the id that the later link needs; without one, the result is ignored even if the request failed.
void SDKExceptionLogger::postReport(const std::shared_ptr<Exchange>& exchange) {
  HttpRequest request;
  request.method = "POST";
  request.url = exchange->base + "/ft/commentInner.fb?cid";
  request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  request.body = exchange->body;
  const bool withFile = exchange->file.has_value();
  const int id = HttpClient::sharedClient()->start(
      request, KVSDKSettings::shared().httpOptions(), [this, exchange, withFile](const HttpResult& result) {
        if (!withFile) return;
        if (!result.ok) {
          CCLog("feed back error : status: 1");
          return;
        }
        // Without an id the picture could not be linked to the report, so it is not uploaded.
        if (result.body.empty()) return;
        exchange->cid = fromGb18030(result.body);
        upload(exchange);
      });
  if (id == 0) CCLog("feedback report not posted");
}

// Second step: sends the attachment as a single multipart part. The exchange must hold a file,
// which postReport ensures by coming here only when it does.
void SDKExceptionLogger::upload(const std::shared_ptr<Exchange>& exchange) {
  HttpRequest request;
  request.method = "POST";
  request.url = exchange->base + "/ft/file.fb?op=up";
  request.headers.emplace_back("Content-Type", std::string("multipart/form-data; boundary=") + kUploadBoundary);
  // Each delimiter is "--" plus the boundary named in the header, and the closing one has a
  // further "--" at its end; the attachment bytes go in between unchanged.
  request.body = std::string("\r\n--") + kUploadBoundary + "\r\n" +
                 "Content-Disposition: form-data; name=\"Filedata\"; filename=\"dddd\"\r\n" +
                 "Content-Type: application/octet-stream; charset=UTF-8\r\n\r\n" + *exchange->file +
                 "\r\n--" + kUploadBoundary + "--\r\n";
  HttpOptions options = KVSDKSettings::shared().httpOptions();
  // Replaces the configured timeout for this request alone; options is a local copy.
  options.timeoutSeconds = 60;
  HttpClient::sharedClient()->start(request, options, [this, exchange](const HttpResult& result) {
    if (!result.ok) {
      CCLog("feed back error : status: 2");
      return;
    }
    if (result.body.empty()) return;
    auto reply = fromGb18030(result.body);
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(reply);
    if (!Json::parseFromStream(builder, in, &value, &errors) || !value.isObject()) return;
    if (!value["success"].isBool() || !value["success"].asBool()) return;
    const Json::Value& fileId = value["fileId"];
    // The id may come as a string or a whole number; asString turns 12 into "12". Any other type
    // ends the chain without a link.
    if (fileId.isString() || fileId.isIntegral()) link(exchange, fileId.asString());
  });
}

// Last step: names the comment and the uploaded picture to the service. The cid was converted to
// UTF-8 on arrival, and formValue turns it back into GB 18030 before escaping it. A failure is
// logged and not retried.
void SDKExceptionLogger::link(const std::shared_ptr<Exchange>& exchange, const std::string& fileId) {
  HttpRequest request;
  request.method = "POST";
  request.url = exchange->base + "/ft/upCmtAttach.fb";
  request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  request.body = "cid=" + formValue(exchange->cid) +
                 "&productId=" + formValue(KVSDKSettings::shared().feedbackProductId) +
                 "&pictureId=" + formValue(fileId);
  HttpClient::sharedClient()->start(request, KVSDKSettings::shared().httpOptions(),
                                    [](const HttpResult& result) {
                                      if (!result.ok) CCLog("feed back error : status: 0");
                                    });
}

}  // namespace gx
