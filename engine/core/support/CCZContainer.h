#pragma once

namespace gx {

/// Largest uncompressed length a CCZ header may claim.
constexpr unsigned int kCCZMaxLength = 128u * 1024u * 1024u;

/// Number of 32-bit words in the key stream of enciphered ("CCZp") containers.
constexpr int kCCZKeyStreamWords = 1024;

/// Reads a CCZ container through CCFileUtils::getFileData (search paths and
/// cache apply). Layout, big-endian: "CCZ!" or "CCZp", compression type
/// (u16, must be 0 = zlib), version (u16: at most 2 for "CCZ!", 0 for
/// "CCZp"), 4 reserved bytes, uncompressed length (u32), then one zlib
/// stream. In "CCZp" files the words from byte 12 on are enciphered (see
/// ccDecodeCCZpPayload). Returns the uncompressed length with *out a new
/// buffer (released with free()), or -1 with *out null when the file is
/// missing, shorter than its 16-byte header, of another kind or version,
/// claims more than kCCZMaxLength, is enciphered while no key stream block
/// has been configured, or does not inflate to exactly the length its
/// header gives. Failures log one line.
int ccInflateCCZFile(const char* name, unsigned char** out);

/// Sets the 128-bit key of enciphered containers. A word that differs from
/// the stored one invalidates the key stream; setting equal words changes
/// nothing.
void ccSetPvrEncryptionKey(unsigned int k0, unsigned int k1, unsigned int k2, unsigned int k3);

/// Sets the initial block of kCCZKeyStreamWords words from which the key
/// stream is built (application data, as the key is; both come from
/// configuration, never from the source tree, and are never logged).
/// Invalidates the key stream.
void ccSetPvrEncryptionInitialBlock(const unsigned int* words);

/// Whether an initial block has been set, i.e. enciphered containers can be read.
bool ccHasPvrEncryptionKey();

/// Enciphers or deciphers (the same XOR) count little-endian words in place:
/// the first min(count, 512) words and then every 64th word are XORed with
/// the key stream, which is built on first use by enciphering the initial
/// block with XXTEA under the key. This is obfuscation, not protection: the
/// stream is the same for every file.
void ccDecodeCCZpPayload(unsigned int* words, int count);

}  // namespace gx
