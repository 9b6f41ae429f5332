#pragma once

#include <cstddef>
#include <set>
#include <string>

#include "engine/platform/linux/HttpClient.h"

namespace gx {

class UrlRouter;

/// The SDK's settings: service addresses, the messenger's ids, the transport
/// limits. Read once from the JSON file named by GX_SERVICES_FILE (members
/// named as the fields below; a missing or ill-typed member keeps its
/// default); tests set the fields in code. An empty address means the
/// service is not configured: calls to it fail at once with a log line.
struct KVSDKSettings {
  static KVSDKSettings& shared();
  /// The URL router once it knows the schemes the services file lists as
  /// installed: installed-app checks and URL openings go through it, so they
  /// answer from the file from the first call.
  static UrlRouter* urlRouter();
  /// Reads a settings file over the defaults; false with a log line when it
  /// cannot be read or parsed (the defaults stay).
  bool loadFile(const std::string& path);

  std::string oauthBase;
  std::string messengerSite;
  std::string storeSite;
  std::string gameApiBase;
  std::string feedbackURL;
  /// Form values of every feedback report.
  std::string feedbackId = "16025";
  std::string feedbackProductId = "29001";
  /// The report file is rotated (one previous generation kept) above this.
  size_t reportFileLimit = 256 * 1024;
  /// The messenger's own app id and the name of the board the SDK uses.
  std::string messengerAppId = "6f1c2a94-3b7e-4d58-9a0c-e2b14f7d8c35";
  std::string boardName = "b83e5d17-0c4a-4f92-8e6b-1d9a7c3f2e04";
  /// Schemes of apps installed beside this one (a settings file hands them
  /// to the URL router).
  std::set<std::string> installedSchemes;
  /// Certificate authorities in PEM; empty: the system's.
  std::string caFile;
  size_t bodyCap = 8 * 1024 * 1024;
  /// A services file's value is kept between 1 ms and a day (logged when
  /// moved); 0, negative values and NaN are refused with a log line.
  double timeoutSeconds = 30;

  /// The transport options of every SDK request.
  HttpOptions httpOptions() const;
};

}  // namespace gx
