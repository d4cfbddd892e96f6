#pragma once
// The record of the call in progress, published for the routines it calls: the value being
// delivered to an object, the case-flag change the windows are told of, the criteria of a
// relation search. A caller publishes its record for the life of a scope, and the previous
// one returns however the scope ends, so calls nest. A reader names the kind of record it
// expects and gets nothing when another kind is published.

#include <cstdint>

namespace korvel {

enum class CallbackRecordKind : uint8_t {
  None,
  DeliveredValue,
  CaseFlagChange,
  RelationCriteria,
  DuplicateCopy,
  RedirectedUsers,
};

struct CallbackContext {
  CallbackRecordKind kind = CallbackRecordKind::None;
  const void* record = nullptr;
};

CallbackContext CurrentCallbackContext();
void SetCallbackContext(const CallbackContext& context);
void ResetCallbackContext();

template <typename Record>
class CallbackScope {
 public:
  CallbackScope(CallbackRecordKind kind, const Record* record) : saved_(CurrentCallbackContext()) {
    SetCallbackContext(CallbackContext{kind, record});
  }
  ~CallbackScope() { SetCallbackContext(saved_); }
  CallbackScope(const CallbackScope&) = delete;
  CallbackScope& operator=(const CallbackScope&) = delete;

 private:
  CallbackContext saved_;
};

// The published record when it is of the kind; nullptr otherwise.
template <typename Record>
const Record* CallbackRecord(CallbackRecordKind kind) {
  const CallbackContext context = CurrentCallbackContext();
  return context.kind == kind ? static_cast<const Record*>(context.record) : nullptr;
}

}  // namespace korvel
