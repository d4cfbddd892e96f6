#pragma once
// The evaluation context: the pair {object, context key} of what is being computed. Every
// read of another object's data, relation, model, smoother, name or short name made under
// it records a dependency link from that object. A computation saves the current pair in a
// record of its own, installs its pair, computes, and puts the saved pair back, so
// computations nest.

#include <cstdint>

#include "store/link_table.h"

namespace korvel {

EvaluationContext CurrentEvaluationContext();

// Each saves the current pair into save and installs {object, its context key}.
void PushDisplayContext(int32_t object, EvaluationContext* save);
void PushModelContext(int32_t object, EvaluationContext* save);
void PushSmootherContext(int32_t object, EvaluationContext* save);
void PushComputedObjectContext(int32_t object, EvaluationContext* save);
void PushRelationContext(int32_t object, EvaluationContext* save);
void PushDataContext(int32_t object, EvaluationContext* save);
void PushNameContext(int32_t object, EvaluationContext* save);
void PushShortNameContext(int32_t object, EvaluationContext* save);
void PushEvaluationContext(int32_t object, int16_t contextKey, EvaluationContext* save);
void PopEvaluationContext(const EvaluationContext& save);
// Nothing is being computed from here on.
void ClearEvaluationContext();

// Installs a context for the life of a scope and puts the previous one back however the
// scope ends.
class EvaluationContextScope {
 public:
  EvaluationContextScope(int32_t object, int16_t contextKey) {
    PushEvaluationContext(object, contextKey, &saved_);
  }
  ~EvaluationContextScope() { PopEvaluationContext(saved_); }
  EvaluationContextScope(const EvaluationContextScope&) = delete;
  EvaluationContextScope& operator=(const EvaluationContextScope&) = delete;

 private:
  EvaluationContext saved_;
};

}  // namespace korvel
