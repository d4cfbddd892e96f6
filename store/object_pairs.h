#pragma once
// Links that set a property on two objects at once: a container and its contents (-38 on
// the container, -34 on each content), an object and its comments (-29 and -25), a display
// and what it displays (-10 and -16), an object and its companion variable icon (-32 and
// -31).

#include "store/cell_space.h"

namespace korvel {

// The object joins the container's contents (-38) and names the container in -34.
bool LinkIntoContainer(CellId container, CellId object);
// The inverse; a container whose main view (-33) was the object becomes its own main view.
void UnlinkFromContainer(CellId container, CellId object);

// b.-25 := a and a.-29 := b; the inverse removes a.-29 and b.-25.
void LinkPair25(CellId a, CellId b);
void UnlinkPair25(CellId a, CellId b);
// b.-16 := a and a.-10 := b; the inverse removes a.-10 and b.-16.
void LinkPair16(CellId a, CellId b);
void UnlinkPair16(CellId a, CellId b);
// b.-31 := a and a.-32 := b; the inverse removes a.-32 and b.-31.
void LinkPair31(CellId a, CellId b);
void UnlinkPair31(CellId a, CellId b);

}  // namespace korvel
