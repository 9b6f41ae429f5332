#pragma once

namespace gx {

struct DecodedSound;

/// The process's one OpenAL output device and context, shared by the audio
/// engines. The first acquire opens it and logs which output it took; the
/// last release closes it. The system's default output is tried first; where
/// none opens, a loopback device takes its place, mixed at the pace of real
/// time by a thread of its own that drops the samples: every OpenAL call
/// still works, sounds advance and end, and nothing is heard. Distance
/// attenuation is off: positions never change loudness.
class OpenALDevice {
 public:
  /// Opens the device on the first call; false (with a log line) only when
  /// not even the loopback device opens. Every true answer needs a release.
  static bool acquire();
  static void release();
  static bool isOpen();

  /// The next open makes a loopback device rendering float stereo (full
  /// scale 1) at sampleRate, rendered only by renderSamples (deterministic
  /// output for tests; 0 goes back to the system output). Takes effect when
  /// the device is next opened.
  static void useLoopback(int sampleRate);
  /// Test loopback device only: mixes the next frames (two samples each)
  /// into out. False when the open device is not one.
  static bool renderSamples(float* out, int frames);

  /// A new OpenAL buffer holding the sound, or 0 (with a log line naming
  /// what) when the sound has no frames or more than two channels.
  static unsigned int createBuffer(const DecodedSound& sound, const char* what);
};

}  // namespace gx
