#pragma once

namespace gx {

/// Loads the key of enciphered texture containers from a key file and hands
/// it to ccSetPvrEncryptionKey and ccSetPvrEncryptionInitialBlock. The key
/// is configuration, never part of the source tree, and is never logged.
///
/// File format: 1028 unsigned 32-bit words in hexadecimal ("0x" optional),
/// separated by white space or commas; "#" starts a comment that runs to the
/// end of the line. The first 4 words are the key, the other 1024 the
/// initial block of the key stream.
///
/// Returns false (and logs, naming the file but none of its contents) when
/// the file cannot be read or does not hold exactly 1028 words.
bool loadContainerKeyFile(const char* path);

/// loadContainerKeyFile with the file named by the environment variable
/// GX_CCZ_KEY_FILE; without that variable, logs that enciphered containers
/// will not load and returns false.
bool loadContainerKeyFromEnvironment();

}  // namespace gx
