#pragma once

namespace gx {

/// Upper bound on what the inflaters produce unless a caller gives its own:
/// comfortably above the largest texture (4096 x 4096 RGBA plus a header),
/// so that a hostile stream cannot exhaust memory.
constexpr unsigned int kCCInflateDefaultLimit = 128u * 1024u * 1024u;

/// Inflates a zlib or gzip stream (the header kind is detected) held in
/// memory. The output buffer starts at outLengthHint bytes and doubles as
/// needed, but never beyond outLengthLimit. Returns the inflated length with
/// *out a new buffer (released with delete[]); returns 0 with *out null when
/// the data is not a complete stream (malformed, truncated, dictionary
/// needed), would exceed the limit, memory runs out, or nothing is produced.
/// Failures log one line.
int ccInflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                            unsigned int outLengthHint,
                            unsigned int outLengthLimit = kCCInflateDefaultLimit);

/// ccInflateMemoryWithHint with a 256 KB hint and the default limit.
int ccInflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out);

/// Reads a whole gzip file (path used as given; a plain file passes through
/// unchanged). Returns its inflated length with *out a new buffer (released
/// with free()), or -1 with *out null when the file cannot be opened or read,
/// is corrupt or truncated, or inflates beyond outLengthLimit. Failures log.
int ccInflateGZipFile(const char* path, unsigned char** out,
                      unsigned int outLengthLimit = kCCInflateDefaultLimit);

}  // namespace gx
