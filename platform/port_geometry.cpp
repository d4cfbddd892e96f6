/*
 * Holds the single drawing port state, read through a const reference, changed through a mutable
 * one and reset to its defaults.
 */
#include "platform/port_geometry.h"

namespace korvel {

namespace {

PortGeometry state;

}  // namespace

const PortGeometry& GetPortGeometry() { return state; }
PortGeometry& MutablePortGeometry() { return state; }
void ResetPortGeometry() { state = PortGeometry{}; }

bool InFrameBufferMode() { return state.frameBufferFlag; }

}  // namespace korvel
