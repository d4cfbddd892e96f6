/*
 * Builds small reference graphs in the fixture's object store, runs the walkers or the two desktop
 * commands on them, and compares the icon selection that results, in its order and with each
 * icon's role. Hand-made graphs cover the modes of the keys, nodes passed through, containers, a
 * cycle, a long chain and a graph with 2^40 paths. An unguarded recursion of both walks then gives
 * the expected selection for random acyclic graphs. The selection is shared state, so a test that
 * walks more than once deselects everything in between.
 */
#include "store/locate_walkers.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "desktop/icon_selection.h"
#include "desktop/locate_commands.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/object_references.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using LocateWalkers = ObjectStoreTest;

// The walkers pass through a call node, as it has no icon. The check is an EXPECT because gtest's
// ASSERT macros need a function that returns void.
CellId Node() {
  CellId node = kNoCell;
  EXPECT_TRUE(NewFunctionCallCell(1, &node));
  return node;
}

// Without a folder the window lacks the property that gives it an icon to show, so a users walk
// goes on through it instead of selecting it. The folders themselves are made this way.
CellId Window(CellId folder = kNoCell) {
  const CellId window = NamedObjectForTest("", 25);
  if (folder >= 0) {
    EXPECT_TRUE(SetProperty(window, kShownInFolderKey, folder));
  }
  return window;
}

// Each selected icon with its role: 'Y' or 'X'.
std::vector<std::pair<CellId, char>> Selection() {
  std::vector<std::pair<CellId, char>> out;
  for (const CellId icon : SelectedIcons()) {
    // Only the X bit is tested, so a selected icon without it reads as Y.
    out.push_back({icon, (GetIconFlags(icon) & kIconXRoleBit) != 0 ? 'X' : 'Y'});
  }
  return out;
}

TEST_F(LocateWalkers, ArgumentsOfSelectByTheModeOfTheirKey) {
  const CellId folder = Window();
  const CellId y = Window(folder);
  const CellId x = Window(folder);
  const CellId selector = Window(folder);
  const CellId constant = Node();
  // Made as a call node and then retyped, so only its kind keeps the walk from going on through
  // it.
  SetCellKind(constant, CellKind::KindAlias);
  const CellId plot = Window(folder);
  ASSERT_TRUE(LinkReference(plot, y, -36));
  ASSERT_TRUE(LinkReference(plot, x, -37));
  ASSERT_TRUE(LinkReference(plot, selector, -20));
  ASSERT_TRUE(LinkReference(plot, constant, -40));  // an alias node leads nowhere
  // The command starts from the selected icons. The plot is missing from the expected list, so the
  // command must also deselect what it started from.
  SelectIconAsY(plot);

  LocateArgumentsCommand();
  // Chain order, newest property first: -40, -20, -37, -36.
  EXPECT_EQ(Selection(), (std::vector<std::pair<CellId, char>>{{selector, 'X'}, {x, 'X'},
                                                                {y, 'Y'}}));
  // In the selection the selector looks like any other X icon, so only the role slot shows that
  // -20 did more than -37.
  CellId role = kNoCell;
  ASSERT_TRUE(GetRoleObject(kSelectorRole, &role));
  EXPECT_EQ(role, selector);
}

TEST_F(LocateWalkers, UsersOfPassThroughFormulaNodesToTheFormulaWindow) {
  const CellId folder = Window();
  const CellId variable = Window(folder);
  const CellId inner = Node();
  const CellId outer = Node();
  const CellId formula = Window(folder);
  const CellId unused = Window(folder);
  ASSERT_TRUE(LinkReference(inner, variable, -36));
  ASSERT_TRUE(LinkReference(outer, inner, -36));
  // The users walk runs against the links: from variable to inner, to outer, to the formula, the
  // first object on the way with an icon.
  ASSERT_TRUE(LinkReference(formula, outer, -3));
  SelectIconAsY(variable);
  SelectIconAsX(unused);  // selected, without users: the walk deselects it and finds nothing

  LocateUsersCommand();
  EXPECT_EQ(Selection(), (std::vector<std::pair<CellId, char>>{{formula, 'Y'}}));
}

TEST_F(LocateWalkers, UsersOfClimbToTheIconThatShowsAWindowInsideAContainer) {
  const CellId folder = Window();
  const CellId variable = Window(folder);
  const CellId container = Window(folder);
  // The pane is in no folder, so it has no icon of its own and the container's must be selected in
  // its place.
  const CellId pane = Window();
  ASSERT_TRUE(SetProperty(pane, kContainerKey, container));
  ASSERT_TRUE(LinkReference(pane, variable, -36));
  WalkUsersOf(variable);
  EXPECT_EQ(Selection(), (std::vector<std::pair<CellId, char>>{{container, 'Y'}}));
}

TEST_F(LocateWalkers, ACycleThroughCallNodesEndsInBothWalkers) {
  const CellId folder = Window();
  const CellId variable = Window(folder);
  const CellId a = Node();
  const CellId b = Node();
  const CellId formula = Window(folder);
  // variable <- a <-> b, and the formula uses b; b also names the variable as X.
  ASSERT_TRUE(LinkReference(a, variable, -36));
  ASSERT_TRUE(LinkReference(b, a, -36));
  // This link closes the loop, as b already uses a.
  ASSERT_TRUE(LinkReference(a, b, -37));
  ASSERT_TRUE(LinkReference(b, variable, -37));
  ASSERT_TRUE(LinkReference(formula, b, -36));

  WalkUsersOf(variable);
  // The formula is reached both by way of a and b and directly from b, yet it is listed once.
  EXPECT_EQ(Selection(), (std::vector<std::pair<CellId, char>>{{formula, 'Y'}}));

  // Otherwise the formula selected by the first walk would still be in the list compared below.
  DeselectAllIcons();
  WalkArgumentsOf(formula);
  // formula -36 b (Y): b's -37 variable selected as Y, b's -36 a, a's -37 b skipped (on the
  // path), a's -36 variable again.
  EXPECT_EQ(Selection(), (std::vector<std::pair<CellId, char>>{{variable, 'Y'}}));
}

TEST_F(LocateWalkers, AChainOfAHundredThousandNodesIsWalkedBothWays) {
  const CellId folder = Window();
  const CellId variable = Window(folder);
  CellId below = variable;
  for (int i = 0; i < 100000; ++i) {
    const CellId node = Node();
    ASSERT_TRUE(LinkReference(node, below, -36));
    below = node;
  }
  const CellId formula = Window(folder);
  // The -37 here sets mode X for the whole walk. The -36 links between the nodes must not turn it
  // back to Y, which is why the variable is expected as X.
  ASSERT_TRUE(LinkReference(formula, below, -37));

  WalkUsersOf(variable);
  EXPECT_EQ(Selection(), (std::vector<std::pair<CellId, char>>{{formula, 'Y'}}));
  DeselectAllIcons();
  WalkArgumentsOf(formula);
  EXPECT_EQ(Selection(), (std::vector<std::pair<CellId, char>>{{variable, 'X'}}));
}

// The 80 nodes and 3 windows alone allow 83 * 16 = 1328 visits, a tiny part of the 2^40 paths, so
// the test ends in reasonable time only if the budget works.
TEST_F(LocateWalkers, ADiamondFortyNodesDeepStopsAfterItsVisitBudget) {
  // Two nodes per level, each using both nodes of the level below: 2^40 paths.
  const CellId folder = Window();
  const CellId variable = Window(folder);
  // The bottom level is the variable twice, so both nodes of the first level use it by -36 and by
  // -37.
  std::vector<CellId> level = {variable, variable};
  for (int depth = 0; depth < 40; ++depth) {
    std::vector<CellId> next = {Node(), Node()};
    for (const CellId node : next) {
      ASSERT_TRUE(LinkReference(node, level[0], -36));
      ASSERT_TRUE(LinkReference(node, level[1], -37));
    }
    level = next;
  }
  const CellId formula = Window(folder);
  // Only one of the two top nodes is used by the formula; paths that end at the other find
  // nothing.
  ASSERT_TRUE(LinkReference(formula, level[0], -36));

  WalkUsersOf(variable);  // the first path reaches the formula long before the budget ends
  EXPECT_EQ(Selection(), (std::vector<std::pair<CellId, char>>{{formula, 'Y'}}));
  DeselectAllIcons();
  WalkArgumentsOf(formula);
  EXPECT_EQ(Selection(), (std::vector<std::pair<CellId, char>>{{variable, 'Y'}}));
}

// The walks as the recursion of their definition, without any guard: only for acyclic
// graphs.
void ReferenceVisitArgument(CellId object, int mode);

// Inside a node the key no longer chooses the mode: whatever mode reached the node is handed on.
// The keys -155 and -166 are followed here but not from the starting object.
void ReferenceWalkNode(CellId object, int mode) {
  for (const PropertyEntry& entry : PropertiesInChainOrder(object)) {
    switch (entry.key) {
      case -3: case -20: case -21: case -36: case -37: case -40: case -41: case -64:
      case -101: case -103: case -104: case -150: case -151: case -166:
        ReferenceVisitArgument(entry.value, mode);
        break;
      case -47: case -48: case -105: case -155:
        for (const int32_t id : IdsInProperty(object, entry.key)) ReferenceVisitArgument(id, mode);
        break;
      default: break;
    }
  }
}

// Calls ReferenceWalkNode, which calls back for each argument, so a cycle would never return. A
// window object ends its path; a cell of another kind, such as an alias, ends it without
// selecting.
void ReferenceVisitArgument(CellId object, int mode) {
  if (object < 0 || !IsLiveCell(object)) return;
  if (GetCellKind(object) == CellKind::KindIconObject) {
    if (mode == 0) SelectIconAsY(object);
    // Making the object the selector deselects its icon, so it joins the list again at its
    // end.
    if (mode == 2) DeselectIcon(object);
    if (mode >= 1) SelectIconAsX(object);
    return;
  }
  if (GetCellKind(object) == CellKind::KindFunctionCall) ReferenceWalkNode(object, mode);
}

// Only the starting object's keys choose a mode: 0 selects as Y, 1 as X and 2 makes the selector,
// the values of LocateMode.
void ReferenceWalkArguments(CellId object) {
  for (const PropertyEntry& entry : PropertiesInChainOrder(object)) {
    switch (entry.key) {
      case -36: case -101: ReferenceVisitArgument(entry.value, 0); break;
      case -47: case -105:
        for (const int32_t id : IdsInProperty(object, entry.key)) ReferenceVisitArgument(id, 0);
        break;
      case -3: case -21: case -37: case -40: case -41: case -64: case -103: case -104:
      case -150: case -151:
        ReferenceVisitArgument(entry.value, 1);
        break;
      case -48:
        for (const int32_t id : IdsInProperty(object, entry.key)) ReferenceVisitArgument(id, 1);
        break;
      case -20: ReferenceVisitArgument(entry.value, 2); break;
      default: break;
    }
  }
}

// Of the node kinds only the function call is handled, the one kind of node the random graphs
// contain. The owner is appended after the users, so it is visited last, which matters because the
// order of selection is compared.
void ReferenceWalkUsers(CellId object) {
  std::vector<int32_t> next = IdsInProperty(object, kUsersListKey);
  int32_t owner = kNoCell;
  if (GetProperty(object, kOwnerKey, &owner)) next.push_back(owner);
  for (const int32_t user : next) {
    if (!IsLiveCell(user)) continue;
    if (GetCellKind(user) == CellKind::KindFunctionCall) {
      ReferenceWalkUsers(user);
    } else if (GetCellKind(user) == CellKind::KindIconObject) {
      // A window in a folder ends the path with its icon; one without is passed through to its own
      // users.
      if (HasProperty(user, kShownInFolderKey)) {
        SelectShownIcon(user);
      } else {
        ReferenceWalkUsers(user);
      }
    }
  }
}

TEST_F(LocateWalkers, RandomAcyclicGraphsSelectWhatTheRecursionSelects) {
  constexpr PropertyKey kSingleKeys[] = {-3, -20, -21, -36, -37, -40, -41, -64, -150, -151};
  constexpr PropertyKey kListKeys[] = {-47, -48, -155};
  // The fixed seed gives the same graphs on each run, so a failing round can be repeated.
  std::mt19937 random(31);
  const CellId folder = Window();
  for (int round = 0; round < 30; ++round) {
    // Objects in creation order; each refers only to earlier ones, so the graph is acyclic.
    std::vector<CellId> objects;
    for (int i = 0; i < 40; ++i) {
      const bool window = random() % 3 == 0;
      const CellId object = window ? Window(random() % 2 == 0 ? folder : kNoCell) : Node();
      for (int k = 0; k < 3 && !objects.empty(); ++k) {
        const CellId target = objects[random() % objects.size()];
        if (random() % 4 == 0) {
          ASSERT_TRUE(AppendReference(object, target, kListKeys[random() % 3]));
        } else {
          const PropertyKey key = kSingleKeys[random() % 10];
          // A single-valued key already in use is skipped, so an object may end up with fewer than
          // three links.
          if (!HasProperty(object, key)) {
            ASSERT_TRUE(LinkReference(object, target, key));
          }
        }
      }
      objects.push_back(object);
    }
    // The last object has only arguments, while objects[3] has at most three objects below it and
    // many that may use it, so both walks get long and short cases.
    for (const CellId start : {objects.back(), objects[objects.size() / 2], objects[3]}) {
      DeselectAllIcons();
      ReferenceWalkArguments(start);
      const auto expectedArguments = Selection();
      DeselectAllIcons();
      WalkArgumentsOf(start);
      EXPECT_EQ(Selection(), expectedArguments) << "round " << round;

      DeselectAllIcons();
      ReferenceWalkUsers(start);
      const auto expectedUsers = Selection();
      DeselectAllIcons();
      WalkUsersOf(start);
      EXPECT_EQ(Selection(), expectedUsers) << "round " << round;
    }
  }
}

// The first object of a window is its kind's answer, asked with the window current; a kind
// without a routine shows none.
CellId shownByTheTestKind = kNoCell;
// Recorded by the routine itself, since the current window is put back before the test can look.
CellId currentWhenAsked = kNoCell;

bool FirstShownForTest(CellId* out) {
  currentWhenAsked = GetCurrentWindow();
  *out = shownByTheTestKind;
  return true;
}

TEST_F(LocateWalkers, TheFirstObjectInAWindowIsItsKindsAnswer) {
  const CellId window = Window();
  const CellId other = NamedObjectForTest("", 18);
  shownByTheTestKind = Window();
  SwappedRow<FirstShownObjectTable, FirstShownObjectRoutine> row(FirstShownObjectByKind(), 25,
                                                                 FirstShownForTest);
  CellId first = kNoCell;
  ASSERT_TRUE(FirstObjectInWindow(window, &first));
  EXPECT_EQ(first, shownByTheTestKind);
  EXPECT_EQ(currentWhenAsked, window);
  EXPECT_EQ(GetCurrentWindow(), kNoCell);  // the previous current window is back
  // Kind 18 gets no routine here, so the call fails and must overwrite the earlier answer in
  // first.
  EXPECT_FALSE(FirstObjectInWindow(other, &first));
  EXPECT_EQ(first, kNoCell);
}

}  // namespace
}  // namespace korvel
