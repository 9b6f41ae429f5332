#pragma once

#include <functional>

#include "engine/core/CCGeometry.h"

namespace gx {

// The natives of the game's global script functions that ask the device
// about itself (the engine script module binds them under these names).
// Texts are UTF-8; a text result stays valid until the next call of the same
// function, and a null result reaches scripts as nil. A null text argument
// is read as the empty text unless said otherwise. Main thread only.

/// Does nothing on this platform.
void ExitGame();

/// The system's name, e.g. "Linux".
const char* getOsInfo();
/// The system's version text.
const char* getSoftwareVersionInfo();
/// The carrier's mobile country code followed by its mobile network code;
/// "" when there is no carrier or either code is missing.
const char* getIMEIInfo();
/// The carrier's name; "" when there is no carrier or it has no mobile
/// network code.
const char* getMobileTypeInfo();
/// "WIFI" or "NO_NETWORK" ("WWAN" is never given here).
const char* getNetworTypeInfo();
/// The hardware model: the machine field of uname.
const char* getBuildInfo();

/// The device's network address text: twelve upper-case hexadecimal digits,
/// a random identifier made once and kept in the keychain (never read from
/// the hardware); null, with an "Error: ..." log line, when it cannot be kept.
const char* getMacAddressString();
/// getMacAddressString.
const char* getMacInfo();

/// The text through the game's chat filter (CChatFilter::getInstance).
const char* filterWord(const char* text);

/// Shows the in-game web page of `url` with `title` over the game, sized to
/// the GL view's frame (innerWebPageSize), through the installed web-page
/// opener (the game's gives it to the scene coming in).
/// Only http and https addresses open: any other (a file, a script) is
/// logged and refused, as are calls without a url, a running scene, a
/// scene on the director's stack, a GL view or an opener.
void openInnerUrl(const char* url, const char* title);
/// Shows a web page over the game: url, title (never null) and the page's
/// size in points.
using InnerWebPageOpener = std::function<void(const char* url, const char* title, const CCSize& size)>;
/// The game installs its web layer here; null for none.
void setInnerWebPageOpener(InnerWebPageOpener opener);
/// The web page's size in points for a GL view frame in pixels: each side
/// truncated to an integer, then halved (integer division) when the view's
/// content scale factor is exactly 2.
CCSize innerWebPageSize(const CCSize& frameSizeInPixels, float contentScaleFactor);

/// The keychain item named `key` gets `value` as its data. A null key is
/// logged and ignored.
void CommonSetUEID(const char* key, const char* value);
/// The data of the keychain item named `key`: "" for an item never set;
/// null when the data is not ASCII or the key is null.
const char* CommonGetUEID(const char* key);

/// The device identifier kept in the keychain item "BveNqjjsDojz": when
/// that item holds no data yet, `id` becomes its data (account
/// "NYCJ_DLXH"); returns the data kept, so the first id ever given stays.
/// Null when the data is not ASCII.
const char* getUDID(const char* id);

/// On a system whose version, read as a number, is 7.0 or more: the
/// advertising identifier (a random identifier made once and kept in the
/// keychain; "" when it cannot be kept). Otherwise getMacAddressString.
const char* getDeviceID();

}  // namespace gx
