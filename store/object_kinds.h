#pragma once
// What the store asks of an object's kind: tables of routines that the store owns and calls,
// whose rows the kinds' owners fill at start-up (startup/wiring.cpp). By window kind (0 to 35,
// the icon kind of a window object): the answers to object requests, the computed object, the
// receipt of a delivered value, the default name, the outputs published by function and the
// slots an object's class computes. By cell kind, for the kinds the store does not answer
// itself: what releasing an object releases, an object's relation and the receipt of a
// delivered value. A row nobody filled, and any kind outside a table, answers the table's
// default. The switchboard of window kinds adds its rows to these tables.

#include <cstddef>
#include <cstdint>

#include "foundation/counted_strings.h"
#include "foundation/hooks.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr size_t kWindowKindRows = 36;
template <typename Routine>
using WindowKindTable = KindTable<Routine, kWindowKindRows>;
// Cell kinds up to the smoother's (70).
inline constexpr size_t kCellKindRows = 71;
template <typename Routine>
using CellKindTable = KindTable<Routine, kCellKindRows>;

// Runs with the object current: as the slot owner for requests and slots, as the window for
// computed objects and delivered values.
using KindRoutine = void (*)();
using ObjectKindRoutine = void (*)(CellId object);
using DefaultNameRoutine = void (*)(CellId object, CountedString* out);
using ResultItemOfFunctionRoutine = int32_t (*)(CellId window, int32_t function);
using FunctionOfResultItemRoutine = int32_t (*)(CellId window, int32_t item);
using SlotComputationRoutine = void (*)(int32_t slot);

// The icon kind of a window or icon object; 0xFFFF for any other cell.
uint16_t WindowKindOfObject(CellId object);

// The object requests (name, data, relation, text, categories) of the request in progress:
// a name through ReturnNameText, the other modes as a new cell left in the result slot, or
// nothing, the default.
WindowKindTable<KindRoutine>& ObjectRequestByKind();
// The request for one result item of an analysis or plot object. A kind without a routine of
// its own answers it as any other request.
WindowKindTable<KindRoutine>& ResultItemRequestByKind();
// Answers the request in progress for the current slot object by its window kind.
void AnswerKindRequest();

// Run in the object's window, leaves the object's computed object in the result slot;
// nothing by default.
WindowKindTable<KindRoutine>& ComputedObjectByKind();
void CompileFormulaByKind(CellId object);

// With the window object current, its kind takes the delivered value; the default beeps.
WindowKindTable<KindRoutine>& ValueReceiverByKind();
// The receipt of a delivered value by the current window's kind.
void DeliverValueByKind();

// The name an object gets from its window kind when its kind's request gave none; the
// default leaves the name empty.
WindowKindTable<DefaultNameRoutine>& DefaultNameByKind();

// The window's result item that answers a function (-2 by default: the function is no
// result of the window), and the function of an output item (-1 by default: none).
WindowKindTable<ResultItemOfFunctionRoutine>& ResultItemOfFunctionByKind();
WindowKindTable<FunctionOfResultItemRoutine>& FunctionOfResultItemByKind();

// A missing slot of the current slot object, computed by its class and stored; nothing by
// default.
WindowKindTable<SlotComputationRoutine>& SlotComputationByKind();
// The current slot object's code record set to its class's defaults, when it has none;
// nothing by default.
WindowKindTable<KindRoutine>& DefaultCodeRecordByKind();

// When the last reference to an object goes, what its properties own is released; nothing by
// default.
CellKindTable<ObjectKindRoutine>& ObjectReleaseByCellKind();
// Leaves the object's relation in the result slot; nothing by default.
CellKindTable<ObjectKindRoutine>& RelationByCellKind();
// The object takes the delivered value; nothing by default.
CellKindTable<ObjectKindRoutine>& ValueDeliveryByCellKind();

// Every table back to its defaults.
void ResetObjectKinds();

}  // namespace korvel
