/*
 * Starts the Python test server as a child process and deals with it through two pipes and two
 * files. Its first output line gives the ports, and an open pipe to its input keeps it alive until
 * the destructor closes it. Answers go in through script.json, and recorded requests come back
 * through requests.jsonl. If no ports arrive they stay 0, and running() is false.
 */
#include "LoopbackServer.h"

#include <fcntl.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "support/ChildProcess.h"

namespace gx::test {

namespace {
constexpr std::chrono::seconds kStartLimit{30};
constexpr std::chrono::seconds kStopLimit{10};
}  // namespace

LoopbackServer& LoopbackServer::shared() {
  static LoopbackServer server;
  return server;
}

LoopbackServer::LoopbackServer() {
  int in[2];
  int out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return;
  m_pid = fork();
  if (m_pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    close(out[0]);
    execlp("python3", "python3", GX_KAVEL_LOOPBACK_SERVER, m_folder.path().c_str(),
           static_cast<char*>(nullptr));
    // Reached only when execlp fails; _exit avoids running the exit handlers and flushing the
    // buffers copied from the parent.
    _exit(127);
  }
  close(in[0]);
  // With the parent's copy of the write end closed, a child that dies early gives end of file on
  // out[0].
  close(out[1]);
  m_stdin = in[1];
  // The server ends when this end closes: no later child process may hold it.
  fcntl(m_stdin, F_SETFD, FD_CLOEXEC);
  std::string line;
  if (!readLineWithin(out[0], line, kStartLimit)) {
    std::fprintf(stderr, "the loopback server did not give its ports within %lld s\n",
                 static_cast<long long>(kStartLimit.count()));
  }
  close(out[0]);
  std::sscanf(line.c_str(), "ports %d %d %d", &m_http, &m_https, &m_untrusted);
}

LoopbackServer::~LoopbackServer() {
  // Must come before the wait: the end of its input is what tells the server to stop.
  if (m_stdin >= 0) close(m_stdin);
  int status = 0;
  if (m_pid > 0 && !waitForChild(m_pid, status, kStopLimit)) {
    std::fprintf(stderr, "the loopback server did not end within %lld s of its input's end: killed\n",
                 static_cast<long long>(kStopLimit.count()));
  }
}

std::string LoopbackServer::httpUrl(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_http) + path;
}

std::string LoopbackServer::httpsUrl(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(m_https) + path;
}

std::string LoopbackServer::untrustedUrl(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(m_untrusted) + path;
}

void LoopbackServer::script(const Json::Value& paths) {
  std::remove((m_folder / "requests.jsonl").c_str());
  Json::StreamWriterBuilder writer;
  // Written under another name and then renamed, so the server finds either the old script or the
  // whole new one, never half a file.
  m_folder.write("script.json.tmp", Json::writeString(writer, paths));
  std::rename((m_folder / "script.json.tmp").c_str(), (m_folder / "script.json").c_str());
}

std::vector<Json::Value> LoopbackServer::requests() const {
  std::vector<Json::Value> result;
  // Before the first request the file does not exist; the loop then reads nothing and the result
  // is empty.
  std::ifstream in(m_folder / "requests.jsonl");
  std::string line;
  Json::CharReaderBuilder builder;
  while (std::getline(in, line)) {
    Json::Value value;
    std::string errors;
    std::istringstream stream(line);
    // A line that does not parse, such as one only partly written, is left out.
    if (Json::parseFromStream(builder, stream, &value, &errors)) result.push_back(value);
  }
  return result;
}

std::string LoopbackServer::body(const Json::Value& request) {
  const std::string hex = request["body_hex"].asString();
  std::string bytes;
  // Two digits make one byte, so "ffd8" gives 0xFF 0xD8; an odd last digit is ignored, and a pair
  // that does not start with a hex digit makes stoi throw.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

}  // namespace gx::test
