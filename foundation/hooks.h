#pragma once
// How a lower layer calls up without including the layers above it. It owns the hook, the
// routine slot or the table of routines by kind, with a default for what nobody filled; the
// layers above provide the routines, which startup/wiring.cpp fills in at start-up, in one
// explicit step, after every module's reset. The owning module clears them in its reset and
// shut-down clears them all, so an event told while the listeners' modules are gone reaches
// nobody.

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvel {

// An event with a fixed list of listeners, told in the order they were registered. Named for
// the event (CellsRenumberedHook), never for a listener.
template <typename... Args>
class Hook {
 public:
  using Listener = void (*)(Args...);
  static constexpr size_t kMaxListeners = 8;

  // False when the listener is none, already registered or the list is full.
  bool Register(Listener listener) {
    if (listener == nullptr || count_ >= kMaxListeners || Has(listener)) return false;
    listeners_[count_++] = listener;
    return true;
  }
  // A listener registered while the hook is told is told from the next time on.
  void Tell(Args... args) const {
    const size_t count = count_;
    for (size_t i = 0; i < count; ++i) listeners_[i](args...);
  }
  void Clear() {
    listeners_ = {};
    count_ = 0;
  }
  bool Has(Listener listener) const {
    for (size_t i = 0; i < count_; ++i) {
      if (listeners_[i] == listener) return true;
    }
    return false;
  }
  size_t Count() const { return count_; }
  Listener At(size_t i) const { return i < count_ ? listeners_[i] : nullptr; }

 private:
  std::array<Listener, kMaxListeners> listeners_{};
  size_t count_ = 0;
};

template <typename Signature>
class Upcall;

// One routine that a higher layer provides for a call whose answer matters (a question, a
// step that must run exactly once), with the fallback that answers while none is wired.
template <typename Result, typename... Args>
class Upcall<Result(Args...)> {
 public:
  using Routine = Result (*)(Args...);

  constexpr explicit Upcall(Routine fallback) : fallback_(fallback), routine_(fallback) {}

  Result operator()(Args... args) const { return routine_(args...); }
  // None restores the fallback.
  void Set(Routine routine) { routine_ = routine != nullptr ? routine : fallback_; }
  void Clear() { routine_ = fallback_; }
  bool Wired() const { return routine_ != fallback_; }
  Routine Get() const { return routine_; }
  Routine Fallback() const { return fallback_; }

 private:
  Routine fallback_;
  Routine routine_;
};

// Routines by kind (a window kind, a record layout, a type code's class): a row that nobody
// filled, and any kind outside the table, answers the default.
template <typename Routine, size_t Size>
class KindTable {
 public:
  static constexpr size_t kSize = Size;

  constexpr explicit KindTable(Routine fallback) : fallback_(fallback) { rows_.fill(fallback); }

  Routine Lookup(int64_t kind) const {
    if (kind < 0 || kind >= static_cast<int64_t>(Size)) return fallback_;
    return rows_[static_cast<size_t>(kind)];
  }
  // False for a kind outside the table; none restores the default.
  bool Fill(int64_t kind, Routine routine) {
    if (kind < 0 || kind >= static_cast<int64_t>(Size)) return false;
    rows_[static_cast<size_t>(kind)] = routine != nullptr ? routine : fallback_;
    return true;
  }
  bool Filled(int64_t kind) const { return Lookup(kind) != fallback_; }
  void Clear() { rows_.fill(fallback_); }
  Routine Fallback() const { return fallback_; }

 private:
  Routine fallback_;
  std::array<Routine, Size> rows_{};
};

// For tests: one row of a table swapped for the test's own and put back at the end of the
// scope.
template <typename Table, typename Routine>
class SwappedRow {
 public:
  SwappedRow(Table& table, int64_t kind, Routine routine)
      : table_(table), kind_(kind), saved_(table.Lookup(kind)) {
    table_.Fill(kind_, routine);
  }
  ~SwappedRow() { table_.Fill(kind_, saved_); }
  SwappedRow(const SwappedRow&) = delete;
  SwappedRow& operator=(const SwappedRow&) = delete;

 private:
  Table& table_;
  int64_t kind_;
  Routine saved_;
};

}  // namespace korvel
