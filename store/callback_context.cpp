/*
 * Keeps the current context in one shared variable; setting it overwrites, so callers save the old
 * one.
 */
#include "store/callback_context.h"

namespace korvel {

namespace {

CallbackContext current;

}  // namespace

CallbackContext CurrentCallbackContext() { return current; }
void SetCallbackContext(const CallbackContext& context) { current = context; }
void ResetCallbackContext() { current = CallbackContext{}; }

}  // namespace korvel
