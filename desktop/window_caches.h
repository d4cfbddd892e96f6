#pragma once
// The per-window caches, written back and dropped before objects are discarded, before
// whole-document walks and whenever cached values are flushed.

namespace korvel {

// Writes back the current object's slot caches, the cached state block of the current
// window and the cached text record. The property cache joins them when it exists.
void FlushWindowCaches();

}  // namespace korvel
