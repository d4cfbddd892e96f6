/*
 * Clears a variable's delivered value or unlinks a socket's first argument, testing the object's
 * properties before either step.
 */
#include "desktop/template_steps.h"

#include "desktop/variable_requests.h"
#include "store/current_window.h"
#include "store/object_references.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

namespace {
constexpr PropertyKey kActionKey = -31;
constexpr PropertyKey kActionTextKey = -62;
}  // namespace

void ClearActionVariable(CellId variable) {
  // Either key alone is enough to leave the variable untouched.
  if (HasProperty(variable, kActionKey) || HasProperty(variable, kActionTextKey)) return;
  RunInObjectWindow(variable, ClearDeliveredValue);
}

void EmptySocket(CellId socket) {
  // A socket without a first argument is left as it is.
  if (HasProperty(socket, kFirstArgumentKey)) UnlinkReference(socket, kFirstArgumentKey);
}

}  // namespace korvel
