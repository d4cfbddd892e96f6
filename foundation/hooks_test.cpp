/*
 * Exercises the listener hook, the single upcall and the table by kind when empty, filled and
 * cleared again. The listeners write into one shared vector, so a test that uses them empties it
 * first. The two plain routines give different answers, which shows whether a call reached the
 * wired routine or the fallback.
 */
#include "foundation/hooks.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvel {
namespace {

std::vector<int> told;

void First(int value) { told.push_back(value); }
// Ten times the value shows which listener wrote the entry: Tell(3) leaves 3 from First and 30
// from here.
void Second(int value) { told.push_back(value * 10); }
int Answer(int value) { return value + 1; }
int NoAnswer(int) { return -1; }

TEST(Hooks, ListenersAreToldInTheOrderTheyRegisteredAndNotTwice) {
  told.clear();
  Hook<int> hook;
  EXPECT_TRUE(hook.Register(First));
  EXPECT_TRUE(hook.Register(Second));
  EXPECT_FALSE(hook.Register(First));
  EXPECT_FALSE(hook.Register(nullptr));
  hook.Tell(3);
  EXPECT_EQ(told, (std::vector<int>{3, 30}));
}

TEST(Hooks, AClearedHookTellsNobody) {
  told.clear();
  Hook<int> hook;
  hook.Register(First);
  hook.Clear();
  hook.Tell(1);
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(hook.Count(), 0u);
}

TEST(Hooks, AFullHookRefusesOneMore) {
  Hook<> hook;
  // One routine more than fits. Each entry is a lambda of its own because Register also refuses
  // duplicates, and the last refusal must come from the full list alone.
  static std::array<void (*)(), Hook<>::kMaxListeners + 1> routines = {
      [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {}};
  for (size_t i = 0; i < Hook<>::kMaxListeners; ++i) EXPECT_TRUE(hook.Register(routines[i]));
  EXPECT_FALSE(hook.Register(routines.back()));
}

TEST(Hooks, AnUpcallAnswersItsFallbackUntilWiredAndAgainWhenCleared) {
  Upcall<int(int)> upcall(NoAnswer);
  EXPECT_EQ(upcall(4), -1);
  EXPECT_FALSE(upcall.Wired());
  upcall.Set(Answer);
  EXPECT_EQ(upcall(4), 5);
  upcall.Set(nullptr);
  EXPECT_EQ(upcall(4), -1);
  upcall.Set(Answer);
  upcall.Clear();
  EXPECT_EQ(upcall(4), -1);
}

TEST(Hooks, AKindTableAnswersItsDefaultOutsideAndForEmptyRows) {
  KindTable<int (*)(int), 4> table(NoAnswer);
  EXPECT_TRUE(table.Fill(2, Answer));
  EXPECT_FALSE(table.Fill(4, Answer));
  EXPECT_FALSE(table.Fill(-1, Answer));
  // -1 and 4 lie just outside the four rows; 0, 1 and 3 are inside but unfilled.
  for (int64_t kind : {-1, 0, 1, 3, 4, 0xFFFF}) {
    EXPECT_EQ(table.Lookup(kind), NoAnswer) << kind;
    EXPECT_FALSE(table.Filled(kind)) << kind;
  }
  EXPECT_EQ(table.Lookup(2)(1), 2);
  {
    SwappedRow swapped(table, 2, NoAnswer);
    EXPECT_EQ(table.Lookup(2), NoAnswer);
  }
  EXPECT_EQ(table.Lookup(2), Answer);
  table.Clear();
  EXPECT_FALSE(table.Filled(2));
}

}  // namespace
}  // namespace korvel
