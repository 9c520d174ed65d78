#pragma once
// The app's figures in the engine's live counts report: the back-key stack, the open timed waits,
// the listeners on the app's services, the bound sound keys and the cached data modules. Read from
// G() at each report, so they follow whatever globals are current.
namespace engine {
class Runtime;
}

// Adds the app's figures to rt's report (once per runtime, however often it is called).
void addAppLiveCounts(engine::Runtime& rt);
