#pragma once
// Sockets (window kind 21, type code 30): named placeholders holding one variable as their
// first argument (-36). Everything built on a socket sees the variable plugged into it, so
// plugging in another re-computes it all. A socket window has no state block and a thin
// frame.

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

inline constexpr uint16_t kSocketKind = 21;
inline constexpr int32_t kSocketTypeCode = 30;

// The window kind's creator: a windowless window object with the thin frame (style 3).
bool CreateSocketWindow(CellId object, int32_t typeCode);
// The object becomes what the socket holds, unless it is the socket or already uses it.
bool PutObjectInSocket(CellId socket, CellId object);

// The socket's answer to the object requests: nothing while it is empty; otherwise, with a
// value dependency on the socket recorded, the name "s" and the held variable's name, or
// the variable's data, relation, text or categories.
void AnswerSocketRequest();
// A new socket between the variable and its users, which keep their values; false, the
// users back on the variable and the socket queued for discard, when it cannot be made.
bool SubstituteSocket(CellId variable);
// Data > Substitute Socket: SubstituteSocket for each selected icon in selection order.
void SubstituteSocketCommand();
// With the socket current: the variable replaces what it holds, unless it is the socket or
// uses it.
void PlugIntoSocket(CellId variable);
// The socket's contexts invalidated, its dependents told and its window redrawn.
void SocketChanged(CellId socket);
// With the socket current: the held variable unlinked.
void RemoveSocketVariable();
// With the socket current: the variable removed, the socket's users returned to it, the
// socket thrown away.
void ThrowAwaySocket();

// The socket's window: its name, then the held variable's name (or "Drag in a variable")
// past a bar, on colour 79 inside a double frame.
// Kind 21's receipt of a delivered value (an action statement assigning to the socket): the
// value goes on to the variable the socket holds; an empty socket takes nothing.
void DeliverToSocket();
// Kind 21's data changed: what the socket cached of its variable goes.
void SocketDataChanged(CellId socket);

void DrawSocket();

}  // namespace korvel
