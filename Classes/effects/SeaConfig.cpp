/*
 * Keeps one process-wide set of tuning values and refreshes it from Lua globals. Each read pushes
 * a global, copies it only if it is a number, and pops it again. A missing or wrongly typed global
 * therefore leaves the value of an earlier load, or the default.
 */
#include "Classes/effects/SeaConfig.h"

extern "C" {
#include <lua.h>
}

namespace gx {

SeaConfig& seaConfig() {
  static SeaConfig config;
  return config;
}

namespace {

void readFloat(lua_State* L, const char* name, float& value) {
  lua_getglobal(L, name);
  // The exact type test refuses numeric strings such as "30", which lua_isnumber would accept.
  if (lua_type(L, -1) == LUA_TNUMBER) value = static_cast<float>(lua_tonumber(L, -1));
  lua_pop(L, 1);
}

void readInteger(lua_State* L, const char* name, int32_t& value) {
  lua_getglobal(L, name);
  if (lua_type(L, -1) == LUA_TNUMBER) {
    // Truncated; numbers beyond the 32-bit range (or not a number) keep the value.
    const double number = lua_tonumber(L, -1);
    // The bounds lie one outside the 32-bit range because truncation comes after: 2147483647.9
    // still fits. NaN fails both comparisons, so the cast never meets a value it cannot represent.
    if (number > -2147483649.0 && number < 2147483648.0) value = static_cast<int32_t>(number);
  }
  lua_pop(L, 1);
}

}  // namespace

void loadSeaConfig(lua_State* L, SeaConfig& config) {
  if (!L) {
    return;
  }
  readFloat(L, "G_EFFECT_SEA_MOVE_XSPEED", config.moveXSpeed);
  readFloat(L, "G_EFFECT_SEA_MOVE_YSPEED", config.moveYSpeed);
  readFloat(L, "G_EFFECT_SEA_DIS_SCALE", config.disScale);
  readFloat(L, "G_EFFECT_SEA_X_INTERVAL", config.xInterval);
  readFloat(L, "G_EFFECT_SEA_Y_INTERVAL", config.yInterval);
  readFloat(L, "G_EFFECT_SEA_SPRITE_SCALE", config.spriteScale);
  readFloat(L, "G_EFFECT_SEA_TIME_INTERVAL", config.timeInterval);
  readInteger(L, "G_EFFECT_MAX_SEA_SPRITE", config.maxSeaSprite);
  readFloat(L, "G_EFFECT_SEA_WAVES_DURATION", config.wavesDuration);
  readInteger(L, "G_EFFECT_SEA_WAVES_NUM", config.wavesNum);
  readFloat(L, "G_EFFECT_SEA_WAVES_AMPLITUDE", config.wavesAmplitude);
  readFloat(L, "G_EFFECT_SEA_LIGHT_INTERVAL", config.lightInterval);
  readFloat(L, "G_EFFECT_SEA_LIGHT_DURATION", config.lightDuration);
  readFloat(L, "G_MAP_SIZE_WIDTH", config.mapWidth);
  readFloat(L, "G_MAP_SIZE_HEIGHT", config.mapHeight);
}

}  // namespace gx
