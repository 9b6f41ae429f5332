#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/core/CCFileUtils.h"

namespace gx {

/// The game's word lists in a folder of their own, found through the search
/// paths as a game's are: `forbid` in "forbid_re.txt", `replace` in
/// "replace_re.txt", the other lists empty.
class ChatListFolder {
 public:
  ChatListFolder(const std::string& forbid, const std::string& replace) {
    char pattern[] = "/tmp/gx-chat-bench-XXXXXX";
    m_root = mkdtemp(pattern);
    for (const char* name : kNames) {
      const std::string file(name);
      const std::string text = file == "forbid_re.txt" ? forbid : file == "replace_re.txt" ? replace : "";
      FILE* out = std::fopen((m_root + "/" + name).c_str(), "wb");
      std::fwrite(text.data(), 1, text.size(), out);
      std::fclose(out);
    }
    CCFileUtils::purgeSharedFileUtils();
    CCFileUtils::sharedFileUtils()->setSearchPaths({m_root + "/"});
  }
  ~ChatListFolder() {
    CCFileUtils::purgeSharedFileUtils();
    for (const char* name : kNames) unlink((m_root + "/" + name).c_str());
    rmdir(m_root.c_str());
  }
  ChatListFolder(const ChatListFolder&) = delete;
  ChatListFolder& operator=(const ChatListFolder&) = delete;

 private:
  static constexpr const char* kNames[] = {"forbid_re.txt", "ban_re.txt", "low_lv_re.txt", "miles_re.txt",
                                           "replace_re.txt"};
  std::string m_root;
};

}  // namespace gx
