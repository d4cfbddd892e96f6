#pragma once
// Manip > "Sa&mple ...": samples of the cases of the selected variables' relation, copied
// into a new relation, with each sample's case numbers when asked.

#include <span>

#include "desktop/sample_indices.h"
#include "store/block_table.h"
#include "store/cell_space.h"

namespace korvel {

// The command over the list of all selected variables; the selector plays no part.
void SampleCommand(BlockId list, CellId selector);
// The request's samples of the n cases into one new relation, each variable carried through
// every sample's indices, with the index variables when asked; the relation made, or -1.
// Stops on an error or cancel; what was made stays.
CellId SampleVariables(const SamplingRequest& request, std::span<const CellId> variables,
                       int32_t n);
// Special command 29: SampleCommand over the selection.
void SampleSelectedVariables();

}  // namespace korvel
