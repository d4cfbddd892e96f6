/*
 * Walks the graph of folders and their contents in the open store, once to collect what the
 * desktop leads to and once to look for a cycle. Both walks keep their own stack instead of
 * recursing, so deep nesting does not use up the call stack.
 */
#include "testing/desktop_reach.h"

#include <map>
#include <vector>

#include "store/id_lists.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr PropertyKey kContentsKey = -6;

std::vector<CellId> ContentsOf(CellId folder) {
  std::vector<CellId> contents;
  for (int32_t id : IdsInProperty(folder, kContentsKey)) {
    // Ids that are not object cells are dropped, so the walks never step onto them.
    if (IsObjectCell(id)) contents.push_back(id);
  }
  return contents;
}

}  // namespace

std::set<CellId> ObjectsReachedFromDesktop() {
  std::set<CellId> reached;
  CellId desktop = kNoCell;
  if (!GetRoleObject(kRootFolderRole, &desktop) || !IsObjectCell(desktop)) return reached;
  std::vector<CellId> toVisit = {desktop};
  while (!toVisit.empty()) {
    const CellId object = toVisit.back();
    toVisit.pop_back();
    // An object held by two folders is pushed twice but expanded once, which also ends the walk on
    // a cycle.
    if (!reached.insert(object).second) continue;
    for (CellId content : ContentsOf(object)) toVisit.push_back(content);
  }
  return reached;
}

CellId FolderHoldingItself() {
  // kUnseen must stay 0, the value the map gives a cell it has not met.
  enum : uint8_t { kUnseen, kOnPath, kDone };
  std::map<CellId, uint8_t> colour;
  for (CellId start = 0; start < GetCellSpaceState().cellCount; ++start) {
    if (!IsObjectCell(start) || colour[start] != kUnseen) continue;
    // Each frame: an object on the path, its contents and how many were followed.
    struct Frame {
      CellId object;
      std::vector<CellId> contents;
      size_t next = 0;
    };
    std::vector<Frame> path;
    path.push_back({start, ContentsOf(start)});
    colour[start] = kOnPath;
    while (!path.empty()) {
      Frame& frame = path.back();
      if (frame.next >= frame.contents.size()) {
        colour[frame.object] = kDone;
        path.pop_back();
        continue;
      }
      const CellId content = frame.contents[frame.next++];
      // Meeting an object still on the path closes a cycle: if A holds B and B holds A, the walk
      // from A returns A. A finished object shared by two folders is no cycle.
      if (colour[content] == kOnPath) return content;
      if (colour[content] == kUnseen) {
        colour[content] = kOnPath;
        // The push may move the frames and leave the reference dangling, so the frame's counter
        // was advanced beforehand.
        path.push_back({content, ContentsOf(content)});
      }
    }
  }
  return kNoCell;
}

}  // namespace korvel
