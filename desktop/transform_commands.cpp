#include "desktop/transform_commands.h"

#include "platform/menu_handlers.h"

namespace korvel {

void MakeTransformVariables(int16_t /*functionNumber*/) { ReportUnavailableCommand(); }
void MakeCombinedVariables(int16_t /*functionNumber*/) { ReportUnavailableCommand(); }

void TransformByOperatorKey(uint8_t) {}

}  // namespace korvel
