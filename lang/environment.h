#pragma once
// The built-ins that read the world outside the document (the clock, the icon selection, the
// front window, objects found by name) depend on the environment object: each such read
// records a value dependency on it and schedules the level-3 refresh, which drops the caches
// of every formula that read it, so they are computed afresh after each turn of the main
// loop.

namespace korvel {

// Records the dependency of the evaluation in progress and posts task level 3.
void DependOnEnvironment();
// Task level 3: a value change from the environment object; the level clears itself.
void EnvironmentRecomputeTask();

}  // namespace korvel
