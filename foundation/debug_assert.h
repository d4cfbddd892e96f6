#pragma once
// Checks of our own invariants, compiled into debug builds only. A failed check names the
// condition and aborts; user input must never be able to reach one.

#include <cstdio>
#include <cstdlib>

#ifdef NDEBUG
#define KORVEL_DEBUG_ASSERT(condition, message) ((void)0)
#else
#define KORVEL_DEBUG_ASSERT(condition, message)                                            \
  ((condition) ? (void)0                                                                   \
               : (std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", __FILE__,     \
                               __LINE__, #condition, message),                             \
                  std::abort()))
#endif
