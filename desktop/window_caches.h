#pragma once
// The per-window caches, written back and dropped before objects are discarded, before
// whole-document walks and whenever cached values are flushed.

namespace korvel {

// Writes back the current object's slot caches, then the cached state block of the current
// window. The property cache and the text-record cache join them when they exist.
void FlushWindowCaches();

}  // namespace korvel
