#pragma once

#include <string>

namespace gx {

/// Reads a secret (an app key) from a file: a regular file that its owner
/// alone may read or write (mode 0600 or stricter), holding the secret and
/// optional white space around it. False with a log line naming the file,
/// never its content, when the file is missing, open to others, larger than
/// any key (64 KB) or empty.
bool readSecretFile(const std::string& path, std::string& secret);

}  // namespace gx
