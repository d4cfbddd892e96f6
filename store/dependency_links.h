#pragma once
// Dependency links between objects. While an object computes something (its data, its
// display, its relation, ...) every read of another object records a link from it, the
// dependent, under the context key of what it computes, to the object read, the target,
// under the link key of what was read. The dependent's chain for a context key has its head
// in the dependent's property under that key, the target's chain for a link key in the
// target's property under that key; new links go to the head of both, so chains run newest
// first, and a chain that becomes empty loses its property.

#include <cstdint>

#include "store/cell_space.h"
#include "store/link_table.h"
#include "store/property_keys.h"

namespace korvel {

// Each records a link from the current evaluation context's object, under its context key,
// to the target, under the link key the routine names.
void RecordValueDependency(CellId target);
void RecordRelationDependency(CellId target);
void RecordComputedObjectDependency(CellId target);
void RecordModelDependency(CellId target);
void RecordSmootherDependency(CellId target);
void RecordDisplayDependency(CellId target);
void RecordNameDependency(CellId target);
void RecordShortNameDependency(CellId target);

// Adds a link unless it is redundant: nothing is recorded without a dependent, for an object
// reading itself through its own pair, or when the dependent already has a link with the
// same target and link key under the context key.
void RecordDependency(CellId dependent, CellId target, PropertyKey contextKey, PropertyKey linkKey);
// Takes a free record, fills it and puts it at the head of both chains; -1 when the table
// cannot grow or either object cannot hold the chain (nothing is changed then).
LinkIndex AddDependencyLink(CellId dependent, CellId target, PropertyKey contextKey,
                            PropertyKey linkKey);
// AddDependencyLink with the keys of the given link.
LinkIndex CopyDependencyLink(CellId dependent, CellId target, LinkIndex link);

// The head of an object's chain under a key; -1 when it has none.
LinkIndex ChainHeadOf(CellId object, PropertyKey key);
// Takes a link out of both its chains and frees it.
void RemoveDependencyLink(LinkIndex link);
// Unlinks every link of the object's chain under the context key from its target's chain,
// frees the records and removes the property.
void DropContextDependencies(CellId object, PropertyKey contextKey);
// DropContextDependencies for every context key the object has.
void DropRecordedDependencies(CellId object);
// Takes every link whose target is the object out of its dependent's chain and frees it,
// running no handler, and removes the object's link-key properties: for an object that
// goes, whose id the next object may take.
void DropDependentLinks(CellId object);
// Runs the routine for the first chain-head property of the object whose key the test
// picks, again and again until none is left; each run must remove the property it was
// given.
void ForEachChainProperty(CellId object, bool (*pick)(PropertyKey key),
                          void (*routine)(CellId object, PropertyKey key));
// Unlinks the head link of the object's chain under the key from both chains and frees it.
void RemoveFirstRecordedDependency(CellId object, PropertyKey contextKey);
// The head link of the target's chain under the link key.
bool FirstDependent(CellId target, PropertyKey linkKey, CellId* dependent, PropertyKey* contextKey);

}  // namespace korvel
