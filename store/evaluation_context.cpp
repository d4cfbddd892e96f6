/*
 * Keeps what is being computed as one pair in the dependency-link state, shared by all
 * computations. The named pushes differ only in the key they hand to PushEvaluationContext, which
 * copies the old pair to the caller before overwriting it. Pops must come in the reverse order of
 * pushes, since each puts back only the pair its own push saved.
 */
#include "store/evaluation_context.h"

namespace korvel {

EvaluationContext CurrentEvaluationContext() { return GetDependencyLinkState().context; }

void PushEvaluationContext(int32_t object, int16_t contextKey, EvaluationContext* save) {
  EvaluationContext& context = MutableDependencyLinkState().context;
  *save = context;
  context = EvaluationContext{object, contextKey};
}

void PushDisplayContext(int32_t object, EvaluationContext* save) {
  PushEvaluationContext(object, kDisplayContextKey, save);
}

void PushModelContext(int32_t object, EvaluationContext* save) {
  PushEvaluationContext(object, kModelContextKey, save);
}

void PushSmootherContext(int32_t object, EvaluationContext* save) {
  PushEvaluationContext(object, kSmootherContextKey, save);
}

void PushComputedObjectContext(int32_t object, EvaluationContext* save) {
  PushEvaluationContext(object, kComputedObjectContextKey, save);
}

void PushRelationContext(int32_t object, EvaluationContext* save) {
  PushEvaluationContext(object, kRelationContextKey, save);
}

void PushDataContext(int32_t object, EvaluationContext* save) {
  PushEvaluationContext(object, kDataContextKey, save);
}

void PushNameContext(int32_t object, EvaluationContext* save) {
  PushEvaluationContext(object, kNameContextKey, save);
}

void PushShortNameContext(int32_t object, EvaluationContext* save) {
  PushEvaluationContext(object, kShortNameContextKey, save);
}

void PopEvaluationContext(const EvaluationContext& save) {
  MutableDependencyLinkState().context = save;
}

// Only the object is reset; the context key keeps its last value, so it means nothing while the
// object is -1.
void ClearEvaluationContext() { MutableDependencyLinkState().context.object = -1; }

}  // namespace korvel
