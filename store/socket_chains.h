#pragma once
// Socket chains: a socket (a window object of window kind 21) stands for the object in its
// -36, and every place that needs the object itself follows the chain of sockets to its
// end, recording a name dependency on each socket, so that putting another object into a
// socket invalidates what was computed through it.
//
// Sockets come from files: a chain longer than the cell space can only come back to one
// of its own sockets, and answers as a chain that ends in an empty socket does.

#include "store/cell_space.h"

namespace korvel {

inline constexpr uint16_t kSocketWindowKind = 21;

bool IsSocket(CellId object);
// True only for a socket: its -36, or -1 when it is empty.
bool SocketContent(CellId object, CellId* content);
// The first object of the chain that is not a socket; false for -1 and for a chain that
// ends in an empty socket.
bool FollowLinkObjects(CellId object, CellId* final);
// The same, also naming the last socket of the chain (-1 when the object is none).
bool FollowSocketChain(CellId object, CellId* final, CellId* lastSocket);

}  // namespace korvel
