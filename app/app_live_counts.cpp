/*
 * Registers one callback per runtime, through a service whose constructor does the adding; each
 * report then calls appFigures, which reads the globals afresh.
 */
#include "app_live_counts.h"

#include "Classes/Util/Overlay.h"
#include "common/comp_backbutton.h"
#include "common/comp_download_manager.h"
#include "common/comp_sound-control.h"
#include "engine/core/live_counts.h"
#include "engine/core/runtime.h"
#include "globals.h"

namespace {

void appFigures(engine::LiveCounts& c) {
  // A global service that is not set counts as 0, so a report can be made before the services
  // exist.
  const Globals& g = G();
  c.add("backKeyStack", g.backbutton ? g.backbutton->size() : 0);
  c.add("backKeyLocked", g.backbutton && g.backbutton->isLocked() ? 1 : 0);
  c.add("timedWaits", Classes::Util::Overlay::global_overlays().size());
  // One sum over both services: 3 sound listeners and 2 download listeners are reported as 5.
  uint64_t listeners = 0;
  if (g.sound_controls) listeners += g.sound_controls->eventListenerCount();
  if (g.download_manager) listeners += g.download_manager->eventListenerCount();
  c.add("serviceListeners", listeners);
  c.add("soundKeys", g.sound_controls ? g.sound_controls->boundCount() : 0);
  c.add("dataModules", g.modules.size());
}

// A service only so that the source is added once per runtime.
struct AppLiveCounts {
  explicit AppLiveCounts(engine::Runtime& rt) { rt.service<engine::LiveCountSources>().add(appFigures); }
};

}  // namespace

void addAppLiveCounts(engine::Runtime& rt) { rt.service<AppLiveCounts>(); }
