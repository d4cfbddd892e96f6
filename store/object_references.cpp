#include "store/object_references.h"

#include "store/property_table.h"

namespace korvel {

void ForgetObjectReference(CellId object) { RemoveProperty(object, kOwnReferenceKey); }

}  // namespace korvel
