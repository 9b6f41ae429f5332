/*
 * Sends each play to the event player with the given id and remembers which player holds each key,
 * so that a stop needs the key alone. m_players owns the players while m_keyOwners holds plain
 * pointers to them, so a player must not go while a key still names it. Switches, volume, pause,
 * resume and update go to every player. The shared object is made on first use and lasts until
 * purgeSharedSound.
 */
#include "Classes/sound/CSound.h"

#include "Classes/sound/EventNameHash.h"
#include "Classes/sound/FMODEventCache.h"
#include "Classes/sound/FMODEventPlayer.h"

namespace gx {

using extension::FMODEventPlayer;

namespace {

constexpr int kMusicKeys = 15;

// The steps every play shares: the key's last player, when another, stops
// it first; a play that answers 0 is then recorded as the key's.
template <typename Play>
int playOn(FMODEventPlayer* chosen, std::map<int, FMODEventPlayer*>& keyOwners, int key, Play play) {
  if (chosen == nullptr) return 1;
  const auto owner = keyOwners.find(key);
  if (owner != keyOwners.end() && owner->second != chosen) {
    owner->second->stopMusic(key);
    keyOwners.erase(owner);
  }
  // emplace leaves an existing entry alone, which is right here: one that survived the test above
  // already names this player.
  if (play(chosen) == 0) keyOwners.emplace(key, chosen);
  return 0;
}

std::unique_ptr<CSound>& instance() {
  static std::unique_ptr<CSound> sound;
  return sound;
}

}  // namespace

CSound* CSound::sharedSound() {
  if (!instance()) instance().reset(new CSound());
  return instance().get();
}

// Destroys the players too, so pointers obtained from sharedSound earlier must not be used
// afterwards.
void CSound::purgeSharedSound() { instance().reset(); }

CSound::CSound() {
  buildNameHashTable();
  auto player = std::make_unique<FMODEventPlayer>();
  player->init(kMusicKeys);
  // The constructor fills only id 1; a play on an id without an entry answers 1.
  m_players[1] = std::move(player);
}

CSound::~CSound() = default;

FMODEventPlayer* CSound::player(int playerId) const {
  const auto found = m_players.find(playerId);
  return found == m_players.end() ? nullptr : found->second.get();
}

int CSound::playMusic(int playerId, const char* eventName, const char* projectName, int volume, int key,
                      int channel) {
  return playOn(player(playerId), m_keyOwners, key, [&](FMODEventPlayer* chosen) {
    return chosen->playMusic(eventName, projectName, volume, key, channel);
  });
}

int CSound::playSound(int playerId, const char* eventName, const char* projectName, int volume, int key,
                      int channel) {
  return playOn(player(playerId), m_keyOwners, key, [&](FMODEventPlayer* chosen) {
    return chosen->playSound(eventName, projectName, volume, key, channel);
  });
}

int CSound::play3DMusic(int playerId, const char* eventName, const char* projectName, float x, float y, float z,
                        int volume, int key, int channel) {
  return playOn(player(playerId), m_keyOwners, key, [&](FMODEventPlayer* chosen) {
    // The player takes the volume before the coordinates, unlike this method's own parameter
    // order.
    return chosen->play3DMusic(eventName, projectName, volume, x, y, z, key, channel);
  });
}

int CSound::stopMusic(int key) {
  const auto owner = m_keyOwners.find(key);
  if (owner == m_keyOwners.end()) return 1;
  const int result = owner->second->stopMusic(key);
  // The key is forgotten whatever the player answered, so a second stop of it returns 1.
  m_keyOwners.erase(owner);
  return result;
}

void CSound::musicSwitch(int on) {
  for (auto& entry : m_players) entry.second->musicSwitch(on);
}

void CSound::sampleSwitch(int on) {
  for (auto& entry : m_players) entry.second->sampleSwitch(on);
}

void CSound::setVolume(int volume, int channel) {
  for (auto& entry : m_players) entry.second->setVolume(volume, channel);
}

void CSound::pauseAll(bool immediately) {
  for (auto& entry : m_players) entry.second->pause(immediately);
}

void CSound::resumeAll(bool immediately) {
  for (auto& entry : m_players) entry.second->resume(immediately);
}

int CSound::update(float x, float y, float z) {
  for (auto& entry : m_players) entry.second->update();
  eventaudio::LowLevelSystem* system = FMODEventCache::sharedCache()->lowLevelSystem();
  // By now the players have been updated; only the listener's position is left unset.
  if (system == nullptr) return eventaudio::kErrInvalidHandle;
  return system->set3DListenerPosition(0, eventaudio::Vector3{x, y, z});
}

void CSound::set3DAttributes(const char* eventName, const char* projectName, float x, float y, float z) {
  // Goes by event name through the cache, not through a player or key; an event that is not found
  // is skipped silently.
  eventaudio::Event* event = FMODEventCache::sharedCache()->getEvent(eventName, projectName);
  if (event != nullptr) event->set3DPosition(eventaudio::Vector3{x, y, z}, eventaudio::Vector3{});
}

void CSound::release() {
  // Players go before the event system whose events they play, and the key table is emptied before
  // anything can follow its stale pointers. This object survives without players, so later plays
  // answer 1 until it is purged and made anew.
  m_players.clear();
  m_keyOwners.clear();
  FMODEventCache::sharedCache()->release();
}

}  // namespace gx
