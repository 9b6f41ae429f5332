#pragma once

namespace gx {

/// Room a caller's buffer needs for base64DecodeInto of inLength characters.
inline unsigned int base64DecodedCapacity(unsigned int inLength) { return inLength / 4 * 3 + 3; }

/// Decodes standard base64 text ("A"-"Z", "a"-"z", "0"-"9", "+", "/") into a
/// caller's buffer of at least base64DecodedCapacity(inLength) bytes. Bytes
/// outside the alphabet (white space, line breaks, NUL) are skipped; "=" ends
/// the text; a trailing partial group without "=" writes nothing. Sets
/// *outLength to the bytes written and returns the number of errors: 1 when
/// the text ends in "=" after a single character of a group, else 0.
int base64DecodeInto(const unsigned char* in, unsigned int inLength, unsigned char* out,
                     unsigned int* outLength);

/// Decodes base64 text into a new buffer (*out, released with delete[]).
/// Returns the decoded length; on an error returns 0 with *out null and logs.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

}  // namespace gx
