/*
 * Plays named events through music slots and changes their volumes in small steps. A play call
 * takes the event from the cache, works out the channel's factor and hands both to the slot of the
 * key, or starts the event directly for key 0. Slots switch events at once, but fades advance one
 * step per update call, so their length depends on how often update runs and not on elapsed time.
 * Pause and resume just store a mode, which update carries out on the master category. Until init
 * has succeeded, play calls find no event and do nothing.
 */
#include "Classes/sound/FMODEventPlayer.h"

#include <cstring>

#include "Classes/sound/FMODEventCache.h"

namespace gx::extension {

using namespace eventaudio;

namespace {

// Together these make a master step of (v + 1) / 300: about 0.0067 at full volume and 0.0033 near
// silence. A whole fade takes roughly 208 updates in either direction.
constexpr float kMasterFadeDivisor = 300.0f;
constexpr float kMasterFadeStep = 0.0033333334f;

float volumeOf(Event* event) {
  float volume = 0.0f;
  // A volume that cannot be read counts as 0, so step stops such a fading event instead of keeping
  // the slot in its cross-fade.
  if (event->getVolume(&volume) != kOk) return 0.0f;
  return volume;
}

}  // namespace

bool isSameEvent(Event* a, Event* b) {
  if (a == nullptr || b == nullptr) return a == b;
  const char* nameA = nullptr;
  const char* nameB = nullptr;
  // An event whose name cannot be read counts as different, even from itself.
  if (a->getName(&nameA) != kOk || b->getName(&nameB) != kOk) return false;
  return std::strcmp(nameA, nameB) == 0;
}

int FMODMusicSlot::play(Event* event, float v, int channel) {
  if (event == nullptr) return 1;
  this->channel = channel;
  switch (state) {
    case kIdle:
      current = event;
      volume = v;
      event->setVolume(channelFactor * v);
      event->start();
      state = kPlaying;
      break;
    case kPlaying:
      // Asking for the event that already plays does not restart it, and the new volume v is
      // dropped.
      if (isSameEvent(event, current)) break;
      previous = current;
      current = event;
      volume = v;
      event->setVolume(channelFactor * v);
      event->start();
      state = kCrossFading;
      break;
    default:
      if (isSameEvent(event, current)) break;
      // The event asked for is the one fading out, so the two swap roles without a restart and
      // step moves each on from its present volume. After a stop current is null, and the swap
      // then leaves nothing to fade out.
      if (isSameEvent(event, previous)) {
        previous = current;
        current = event;
        volume = v;
        break;
      }
      // A slot holds one fading event, so a third event cuts off the older fade.
      if (previous != nullptr) previous->stop(false);
      previous = current;
      current = event;
      volume = v;
      event->setVolume(channelFactor * v);
      event->start();
      break;
  }
  return 0;
}

void FMODMusicSlot::stop() {
  if (state == kPlaying) {
    current->stop(true);
    current = nullptr;
    state = kIdle;
  } else if (state == kCrossFading && current != nullptr) {
    // Current moves into the fading place and the slot stays in kCrossFading with no current,
    // until step has faded it out and sets kIdle. A second stop meanwhile changes nothing.
    if (previous != nullptr) previous->stop(true);
    previous = current;
    current = nullptr;
    volume = 0.0f;
  }
}

void FMODMusicSlot::step() {
  if (state != kCrossFading) return;
  bool done = true;
  if (previous != nullptr) {
    const float p = volumeOf(previous) - fadeStep;
    if (p <= 0.0f) {
      previous->stop(false);
      previous = nullptr;
    } else {
      previous->setVolume(p);
      done = false;
    }
  }
  if (current != nullptr) {
    // A newly started event is already at its target, so the climb matters after a swap back or
    // when the channel factor has risen. A lowered target is reached in a single step.
    const float c = volumeOf(current) + fadeStep;
    const float target = volume * channelFactor;
    if (c < target) {
      current->setVolume(c);
      return;
    }
    current->setVolume(target);
  }
  // Reached only when current, if there is one, is at its target; the cross-fade ends once
  // previous is gone as well.
  if (done) state = current != nullptr ? kPlaying : kIdle;
}

FMODEventPlayer::FMODEventPlayer() : m_eventSystem(FMODEventCache::sharedCache()->eventSystem()) {}

int FMODEventPlayer::init(int count) {
  if (m_eventSystem == nullptr) return 1;
  for (int i = 1; i <= count; ++i) {
    m_musicSlots.emplace(i, FMODMusicSlot());
    m_channelFlags.emplace(i, kChannelDefault);
  }
  m_masterMode = 0;
  m_initialised = true;
  return 0;
}

float FMODEventPlayer::channelFactor(int channel) const {
  const auto found = m_channelFlags.find(channel);
  if (found == m_channelFlags.end()) return 1.0f;
  const unsigned int flags = found->second;
  // The default 0x164 gives 100 / 100 = 1.0. With the enable bit cleared, 0x064 gives 0 but keeps
  // the 100 for when the channel is switched on again.
  return static_cast<float>((flags & kChannelEnabled) != 0 ? (flags & 0xFF) : 0) / 100.0f;
}

unsigned int FMODEventPlayer::channelFlags(int channel) const {
  const auto found = m_channelFlags.find(channel);
  return found == m_channelFlags.end() ? 0 : found->second;
}

const FMODMusicSlot* FMODEventPlayer::musicSlot(int key) const {
  const auto found = m_musicSlots.find(key);
  return found == m_musicSlots.end() ? nullptr : &found->second;
}

Event* FMODEventPlayer::eventToPlay(const char* eventName, const char* projectName) const {
  if (!m_initialised || m_eventSystem == nullptr || eventName == nullptr) return nullptr;
  return FMODEventCache::sharedCache()->getEvent(eventName, projectName);
}

void FMODEventPlayer::playEvent(Event* event, int volume, int key, int channel) {
  const float factor = channelFactor(channel);
  const auto slot = m_musicSlots.find(key);
  if (slot != m_musicSlots.end()) {
    // The factor must be stored before play, which multiplies the event's volume by it.
    slot->second.channelFactor = factor;
    slot->second.play(event, static_cast<float>(volume) / 100.0f, channel);
    return;
  }
  // Other keys without a slot are ignored: after init(15), key 16 plays nothing.
  if (key != 0) return;
  bool paused = false;
  event->getPaused(&paused);
  // The cache answers the same event for the same name, so playing a sound again cuts off its
  // earlier run.
  if (!paused) event->stop(true);
  event->setVolume(factor * static_cast<float>(volume) / 100.0f);
  event->start();
}

int FMODEventPlayer::playMusic(const char* eventName, const char* projectName, int volume, int key, int channel) {
  Event* event = eventToPlay(eventName, projectName);
  if (event != nullptr) playEvent(event, volume, key, channel);
  return 0;
}

int FMODEventPlayer::playSound(const char* eventName, const char* projectName, int volume, int key, int channel) {
  return playMusic(eventName, projectName, volume, key, channel);
}

int FMODEventPlayer::play3DMusic(const char* eventName, const char* projectName, int volume, float x, float y,
                                 float z, int key, int channel) {
  Event* event = eventToPlay(eventName, projectName);
  if (event == nullptr) return 0;
  event->set3DPosition(Vector3{x, y, z}, Vector3{});
  playEvent(event, volume, key, channel);
  return 0;
}

int FMODEventPlayer::stopMusic(int key) {
  const auto slot = m_musicSlots.find(key);
  if (slot != m_musicSlots.end()) slot->second.stop();
  return 0;
}

int FMODEventPlayer::setVolume(int volume, int channel) {
  const auto found = m_channelFlags.find(channel);
  if (found == m_channelFlags.end()) return 1;
  // The enable bit survives, so a channel that is off stays silent but remembers the new volume:
  // 0x064 set to 50 becomes 0x032. Values wrap at 256, so 300 is kept as 44.
  found->second = (found->second & kChannelEnabled) | (static_cast<unsigned int>(volume) & 0xFF);
  applyChannelVolume(channel);
  return 0;
}

int FMODEventPlayer::sampleSwitch(int on) {
  const auto found = m_channelFlags.find(2);
  if (found == m_channelFlags.end()) return 1;
  found->second = (found->second & 0xFF) | ((static_cast<unsigned int>(on) & 1) << 8);
  applyChannelVolume(2);
  return 0;
}

int FMODEventPlayer::musicSwitch(int on) {
  const auto found = m_channelFlags.find(1);
  if (found == m_channelFlags.end()) return 1;
  found->second = (found->second & 0xFF) | ((static_cast<unsigned int>(on) & 1) << 8);
  applyChannelVolume(1);
  return 0;
}

void FMODEventPlayer::applyChannelVolume(int channel) {
  if (m_channelFlags.count(channel) == 0) return;
  const float factor = channelFactor(channel);
  for (auto& entry : m_musicSlots) {
    FMODMusicSlot& slot = entry.second;
    if (slot.channel != channel) continue;
    slot.channelFactor = factor;
    // A cross-fading slot only takes the new factor here; step uses it for the target of current,
    // while previous goes on fading from its own volume.
    if (slot.state == FMODMusicSlot::kPlaying) slot.current->setVolume(factor * slot.volume);
  }
}

// The mode replaces one still pending, so the last call before an update wins, and a fade turns
// round from the volume it has reached.
void FMODEventPlayer::pause(bool immediately) { m_masterMode = immediately ? 3 : 2; }

void FMODEventPlayer::resume(bool immediately) { m_masterMode = immediately ? 4 : 1; }

int FMODEventPlayer::update() {
  for (auto& entry : m_musicSlots) entry.second.step();
  if (m_eventSystem == nullptr) return 0;
  m_eventSystem->update();
  if (m_masterMode < 1 || m_masterMode > 4) return 0;
  EventCategory* master = nullptr;
  // Without the category the mode stays set, so the next update tries again.
  if (m_eventSystem->getCategory("master", &master) != kOk) return 0;
  float v = 0.0f;
  switch (m_masterMode) {
    case 1:
      if (master->getVolume(&v) != kOk) v = 0.0f;
      v = v + (v / kMasterFadeDivisor + kMasterFadeStep);
      if (v > 1.0f) {
        v = 1.0f;
        m_masterMode = 0;
      }
      master->setVolume(v);
      break;
    case 2:
      if (master->getVolume(&v) != kOk) v = 0.0f;
      v = v - (v / kMasterFadeDivisor + kMasterFadeStep);
      if (v < 0.0f) {
        v = 0.0f;
        m_masterMode = 0;
      }
      master->setVolume(v);
      break;
    case 3:
      m_masterMode = 0;
      master->setPaused(true);
      break;
    default:
      m_masterMode = 0;
      master->setPaused(false);
      break;
  }
  return 0;
}

}  // namespace gx::extension
