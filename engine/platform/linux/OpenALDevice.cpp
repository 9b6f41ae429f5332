#include "engine/platform/linux/OpenALDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/LoadedLibraries.h"
#include "engine/platform/linux/SoundDecoder.h"
#include "engine/platform/linux/EngineThread.h"

namespace gx {

namespace {

struct DeviceState {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  int users = 0;
  bool loopback = false;
  int loopbackRate = 0;  // > 0: the next open is a test loopback device
  // Stands in for the missing sound device: mixes the fallback loopback
  // device at the pace of real time and drops the samples, so that sounds
  // still advance and end.
  std::thread pump;
  std::atomic<bool> pumping{false};

  // A device still open at exit keeps its pump until here.
  ~DeviceState() {
    pumping = false;
    if (pump.joinable()) pump.join();
  }
};

constexpr int kFallbackRate = 44100;
constexpr int kPumpMilliseconds = 10;

DeviceState& state() {
  static DeviceState s;
  return s;
}

LPALCLOOPBACKOPENDEVICESOFT loopbackOpen() {
  return reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
}

LPALCRENDERSAMPLESSOFT loopbackRender() {
  return reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
}

// A loopback device with its context, or false.
bool openLoopback(DeviceState& s, int rate) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
  LPALCLOOPBACKOPENDEVICESOFT open = loopbackOpen();
  if (open == nullptr) return false;
  s.device = open(nullptr);
  if (s.device == nullptr) return false;
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT, ALC_FREQUENCY, rate, 0};
  s.context = alcCreateContext(s.device, attributes);
  s.loopback = true;
  return s.context != nullptr;
}

// Starts the pump; false, logged, when it cannot run (no loopback renderer,
// or no thread for it), as sounds would then never advance.
bool startPump(DeviceState& s) {
  LPALCRENDERSAMPLESSOFT render = loopbackRender();
  if (render == nullptr) return false;
  s.pumping = true;
  ALCdevice* device = s.device;
  std::atomic<bool>* pumping = &s.pumping;
  constexpr int frames = kFallbackRate * kPumpMilliseconds / 1000;
  // Made here, so that the thread allocates nothing: once memory has run
  // out, the heap cannot serve a new thread's first allocation.
  std::vector<float> discarded(static_cast<size_t>(frames) * 2);
  std::string reason;
  const bool started = startEngineThread(
      s.pump,
      [render, device, pumping, discarded = std::move(discarded)]() mutable {
        while (pumping->load()) {
          render(device, discarded.data(), frames);
          std::this_thread::sleep_for(std::chrono::milliseconds(kPumpMilliseconds));
        }
      },
      reason);
  if (!started) {
    s.pumping = false;
    CCLog("audio output: cannot start the thread that runs the silent loopback device (%s)", reason.c_str());
  }
  return started;
}

void stopPump(DeviceState& s) {
  s.pumping = false;
  if (s.pump.joinable()) s.pump.join();
}

void reset(DeviceState& s) {
  s.device = nullptr;
  s.context = nullptr;
  s.users = 0;
  s.loopback = false;
}

// Holds what the sound libraries write to the standard error while a device
// opens: where none opens, their complaints (a screenful from ALSA on a
// machine without a sound card) are dropped, since the log says once that
// sound runs silently; where one opens they are passed on.
class HeldStandardError {
 public:
  HeldStandardError() {
    std::fflush(stderr);
    m_held = std::tmpfile();
    m_saved = m_held ? dup(STDERR_FILENO) : -1;
    if (m_saved >= 0) dup2(fileno(m_held), STDERR_FILENO);
  }
  ~HeldStandardError() { release(false); }

  // Gives the standard error back, passing on what was held when asked.
  void release(bool passOn) {
    if (m_saved < 0) return;
    std::fflush(stderr);
    dup2(m_saved, STDERR_FILENO);
    close(m_saved);
    m_saved = -1;
    if (passOn) {
      std::rewind(m_held);
      char buffer[4096];
      size_t length = 0;
      while ((length = std::fread(buffer, 1, sizeof(buffer), m_held)) > 0) std::fwrite(buffer, 1, length, stderr);
    }
    std::fclose(m_held);
    m_held = nullptr;
  }

 private:
  std::FILE* m_held = nullptr;
  int m_saved = -1;
};

bool open(DeviceState& s) {
  bool opened = false;
  if (s.loopbackRate > 0) {
    opened = openLoopback(s, s.loopbackRate);
    if (opened) CCLog("audio output: loopback device at %d Hz, rendered by its caller", s.loopbackRate);
  } else {
    HeldStandardError libraryNoise;
    s.device = alcOpenDevice(nullptr);
    if (s.device != nullptr) {
      s.context = alcCreateContext(s.device, nullptr);
      opened = s.context != nullptr;
    }
    libraryNoise.release(opened);
    if (opened) {
      CCLog("audio output: %s", alcGetString(s.device, ALC_DEVICE_SPECIFIER));
      // The sound system's own modules, opened with the device, would go
      // with it at its close.
      LoadedLibraries::keepLoaded();
    }
    if (!opened) {
      if (s.device != nullptr) alcCloseDevice(s.device);
      s.device = nullptr;
      opened = openLoopback(s, kFallbackRate) && startPump(s);
      if (opened) CCLog("audio output: no sound device opens; sound runs silently on a loopback device");
    }
  }
  if (!opened) {
    if (s.context != nullptr) alcDestroyContext(s.context);
    if (s.device != nullptr) alcCloseDevice(s.device);
    reset(s);
    CCLog("audio output: OpenAL opens no device; no sound");
    return false;
  }
  alcMakeContextCurrent(s.context);
  alDistanceModel(AL_NONE);
  return true;
}

}  // namespace

bool OpenALDevice::acquire() {
  DeviceState& s = state();
  if (s.users == 0 && !open(s)) return false;
  ++s.users;
  return true;
}

void OpenALDevice::release() {
  DeviceState& s = state();
  if (s.users == 0 || --s.users > 0) return;
  stopPump(s);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(s.context);
  alcCloseDevice(s.device);
  reset(s);
}

bool OpenALDevice::isOpen() { return state().users > 0; }

void OpenALDevice::useLoopback(int sampleRate) { state().loopbackRate = sampleRate; }

bool OpenALDevice::renderSamples(float* out, int frames) {
  DeviceState& s = state();
  if (s.users == 0 || !s.loopback || s.pumping) return false;
  LPALCRENDERSAMPLESSOFT render = loopbackRender();
  if (render == nullptr) return false;
  render(s.device, out, frames);
  return true;
}

unsigned int OpenALDevice::createBuffer(const DecodedSound& sound, const char* what) {
  if (sound.samples.empty() || sound.channels < 1 || sound.channels > 2) {
    CCLog("audio: %s has %d channels; only mono and stereo sounds play", what, sound.channels);
    return 0;
  }
  ALuint buffer = 0;
  alGetError();
  alGenBuffers(1, &buffer);
  alBufferData(buffer, sound.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, sound.samples.data(),
               static_cast<ALsizei>(sound.samples.size() * sizeof(int16_t)), sound.sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    CCLog("audio: OpenAL refuses the samples of %s", what);
    return 0;
  }
  return buffer;
}

}  // namespace gx
