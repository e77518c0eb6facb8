// The web build's services: the desktop's ad stand-in (with no fill unless the page asks for the
// placeholders: there is no ad network here) and link opener (its scheme check, its record and
// log), the link opened in a new tab with no way back into the game's page (noopener; a store
// app's "market://details?id=" link as the store's web page of the same app, which every browser
// can open), an app that may not close itself (`AppInfo::canQuit`), and two of its own:
//   - WebAnalytics: each event goes to the browser console ("Neatly analytics: {...}") and is
//     kept in localStorage under "neatly.analytics" (the latest 200, as a JSON array), in the
//     shapes the desktop writes to analytics.jsonl;
//   - WebShareSheet: the Web Share API with the picture where the browser can share files, else
//     the picture is downloaded and the text copied to the clipboard where allowed. The result
//     comes back on the main loop: Shared, or NotShared when the player closes the sheet or the
//     browser refuses. A share with a missing file is not sent (NotShared).
// Both also record what they do (kinds "analytics" and "share"), as the desktop ones do.
// Everything here compiles to nothing outside an Emscripten build.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/services/services.h"

namespace engine::web {

// The services of the page; `dataDir` is the folder kept in IndexedDB.
std::unique_ptr<Services> makeServices(std::filesystem::path dataDir);

}  // namespace engine::web
