/*
 * Keeps a flat JSON object of strings on disk and holds nothing in memory between calls. Each
 * lookup parses the whole file; each change loads it, edits the object and writes it all back,
 * without a lock around the sequence.
 */
#include "engine/platform/linux/Keychain.h"

#include <fcntl.h>
#include <unistd.h>
#include <json/json.h>

#include <cstdio>
#include <fstream>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/DeviceFolders.h"

namespace gx {

namespace {

Json::Value load() {
  std::ifstream in(Keychain::path());
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  // A file that is absent, malformed or not a JSON object reads as an empty object, so callers can
  // index the result by key.
  if (!in || !Json::parseFromStream(builder, in, &root, &errors) || !root.isObject()) {
    return Json::Value(Json::objectValue);
  }
  return root;
}

bool store(const Json::Value& root) {
  const std::string path = Keychain::path();
  const std::string temporary = path + ".tmp";
  const std::string text = Json::writeString(Json::StreamWriterBuilder(), root);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  size_t written = 0;
  // A write may take only part of the text, so the loop goes on from the bytes already written.
  while (ok && written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    ok = n > 0;
    if (ok) written += static_cast<size_t>(n);
  }
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  // The rename comes last, so a failed write leaves the old file in place.
  if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    std::remove(temporary.c_str());
    CCLog("cannot write the keychain file %s", path.c_str());
  }
  return ok;
}

}  // namespace

std::string Keychain::path() { return DeviceFolders::documentsDirectory() + "/keychain.json"; }

std::optional<std::string> Keychain::valueForKey(const std::string& key) {
  const Json::Value root = load();
  // Indexing a const value gives null for an absent key and adds nothing.
  if (!root[key].isString()) return std::nullopt;
  return root[key].asString();
}

bool Keychain::setValueForKey(const std::string& key, const std::string& value) {
  Json::Value root = load();
  root[key] = value;
  return store(root);
}

bool Keychain::removeValueForKey(const std::string& key) {
  Json::Value root = load();
  root.removeMember(key);
  return store(root);
}

}  // namespace gx
