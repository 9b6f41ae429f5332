#pragma once

#include <map>
#include <memory>

namespace gx {

namespace extension {
class FMODEventPlayer;
}

/// The scripts' door to the event sound layer: owns the event players by
/// id (only player 1 exists), remembers which player last played each music
/// key and forwards every call; also places the 3D listener. Volumes are
/// percents; results 0 done, 1 where said.
class CSound {
 public:
  /// The instance, made on first use: fills the name hash table, then makes
  /// player 1 with channels and music keys 1-15.
  static CSound* sharedSound();
  /// Discards the instance (tests; after release).
  static void purgeSharedSound();

  ~CSound();

  /// 1 when the player does not exist. Another player that last played the
  /// key stops it first.
  int playMusic(int playerId, const char* eventName, const char* projectName, int volume, int key, int channel);
  int playSound(int playerId, const char* eventName, const char* projectName, int volume, int key, int channel);
  int play3DMusic(int playerId, const char* eventName, const char* projectName, float x, float y, float z,
                  int volume, int key, int channel);
  /// 1 when no player played the key.
  int stopMusic(int key);
  void musicSwitch(int on);
  void sampleSwitch(int on);
  void setVolume(int volume, int channel);
  void pauseAll(bool immediately);
  void resumeAll(bool immediately);
  /// Updates every player, then places listener 0 at (x, y, z); answers the
  /// listener call's result, non-zero when there is no low-level system.
  int update(float x, float y, float z);
  /// Places an event (loading its project when needed); nothing when it
  /// does not load.
  void set3DAttributes(const char* eventName, const char* projectName, float x, float y, float z);
  /// Deletes every player and releases the event cache; from then on the
  /// layer stays silent.
  void release();

  /// The player of an id, or null.
  extension::FMODEventPlayer* player(int playerId) const;

 private:
  CSound();

  std::map<int, std::unique_ptr<extension::FMODEventPlayer>> m_players;
  std::map<int, extension::FMODEventPlayer*> m_keyOwners;
};

}  // namespace gx
