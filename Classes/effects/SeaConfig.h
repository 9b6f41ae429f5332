#pragma once

#include <cstdint>

struct lua_State;

namespace gx {

/// The water effect's tuning, one set for the whole program. Each value is
/// read from the Lua global of the same name (given beside it) when the sea
/// of an effect is built.
struct SeaConfig {
  float moveXSpeed = 30.0f;        ///< "G_EFFECT_SEA_MOVE_XSPEED": drift, points per second
  float moveYSpeed = 0.0f;         ///< "G_EFFECT_SEA_MOVE_YSPEED"
  float disScale = 1.0f;           ///< "G_EFFECT_SEA_DIS_SCALE": D, horizontal stretch (1: none)
  float xInterval = 240.0f;        ///< "G_EFFECT_SEA_X_INTERVAL": Tx, replaced by the sea texture's width
  float yInterval = 240.0f;        ///< "G_EFFECT_SEA_Y_INTERVAL": Ty, replaced by its height
  float spriteScale = 2.0f;        ///< "G_EFFECT_SEA_SPRITE_SCALE": S
  float timeInterval = 0.1f;       ///< "G_EFFECT_SEA_TIME_INTERVAL": kept, unused
  int32_t maxSeaSprite = 1;        ///< "G_EFFECT_MAX_SEA_SPRITE": kept, unused
  float wavesDuration = 10.0f;     ///< "G_EFFECT_SEA_WAVES_DURATION"
  int32_t wavesNum = 6;            ///< "G_EFFECT_SEA_WAVES_NUM"
  float wavesAmplitude = 5.0f;     ///< "G_EFFECT_SEA_WAVES_AMPLITUDE"
  float lightInterval = 1.0f;      ///< "G_EFFECT_SEA_LIGHT_INTERVAL": LI, dark part of a light cycle
  float lightDuration = 3.0f;      ///< "G_EFFECT_SEA_LIGHT_DURATION": LD, lit part
  float mapWidth = 8500.0f;        ///< "G_MAP_SIZE_WIDTH": MW
  float mapHeight = 5800.0f;       ///< "G_MAP_SIZE_HEIGHT": MH
};

/// The program's tuning.
SeaConfig& seaConfig();

/// Overwrites each value whose global in `L` is a number (integers
/// truncated); anything else keeps the stored value. Null `L` changes
/// nothing. The stack is left as it was.
void loadSeaConfig(lua_State* L, SeaConfig& config);

}  // namespace gx
