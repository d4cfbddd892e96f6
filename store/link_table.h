#pragma once
// The link table (bltab): 28-byte dependency links, each in two doubly linked chains, one
// from the dependent under a context key and one from the target under a link key. The
// chains' heads are properties of the two objects; the routines here take a head as a
// value the caller read and stores back, so they know nothing of properties.
//
// The table comes from stored data: every index is checked against the table, and every
// walk over a chain is bounded by the record count, so a chain that leaves the table,
// reaches a free record or loops marks the document damaged, posts 712 and ends.
//
// The module's one global record also holds the current evaluation context and the marks
// of a propagation in progress; its reset is the dependency-tracking reset of start-up.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "store/damage_flags.h"

namespace korvel {

using LinkIndex = int32_t;
inline constexpr LinkIndex kNoLink = -1;

inline constexpr int32_t kLinkRecordBytes = 28;
inline constexpr int32_t kLinkTableGrowth = 20;
inline constexpr int32_t kMaxLinkCount = INT32_MAX / kLinkRecordBytes;

struct DependencyLink {
  int16_t contextKey = 0;  // 0 in a free record
  int16_t linkKey = 0;
  int32_t dependent = -1;  // in a free record, the next free record
  int32_t target = -1;
  LinkIndex previousOfDependent = kNoLink;
  LinkIndex nextOfDependent = kNoLink;
  LinkIndex previousOfTarget = kNoLink;
  LinkIndex nextOfTarget = kNoLink;
};
static_assert(sizeof(DependencyLink) == kLinkRecordBytes);
static_assert(offsetof(DependencyLink, dependent) == 4);
static_assert(offsetof(DependencyLink, previousOfDependent) == 12);
static_assert(offsetof(DependencyLink, previousOfTarget) == 20);

// The two chains a link sits in.
enum class LinkChain : uint8_t { Dependent, Target };

// The eight pairs of a context key (on the dependent: what it was computing) and the link
// key (on the target: what of it was read) that a read under that context records.
inline constexpr int16_t kDataContextKey = -13;
inline constexpr int16_t kValueLinkKey = -12;
inline constexpr int16_t kDisplayContextKey = -42;
inline constexpr int16_t kDisplayLinkKey = -51;
inline constexpr int16_t kRelationContextKey = -43;
inline constexpr int16_t kRelationLinkKey = -44;
inline constexpr int16_t kComputedObjectContextKey = -50;
inline constexpr int16_t kComputedObjectLinkKey = -49;
inline constexpr int16_t kModelContextKey = -53;
inline constexpr int16_t kModelLinkKey = -54;
inline constexpr int16_t kNameContextKey = -55;
inline constexpr int16_t kNameLinkKey = -56;
inline constexpr int16_t kShortNameContextKey = -57;
inline constexpr int16_t kShortNameLinkKey = -58;
inline constexpr int16_t kSmootherContextKey = -90;
inline constexpr int16_t kSmootherLinkKey = -91;

struct DependencyKeyPair {
  int16_t contextKey;
  int16_t linkKey;
};

inline constexpr size_t kDependencyKeyPairCount = 8;
inline constexpr std::array<DependencyKeyPair, kDependencyKeyPairCount> kDependencyKeyPairs = {{
    {kDataContextKey, kValueLinkKey},
    {kDisplayContextKey, kDisplayLinkKey},
    {kRelationContextKey, kRelationLinkKey},
    {kComputedObjectContextKey, kComputedObjectLinkKey},
    {kModelContextKey, kModelLinkKey},
    {kNameContextKey, kNameLinkKey},
    {kShortNameContextKey, kShortNameLinkKey},
    {kSmootherContextKey, kSmootherLinkKey},
}};

// The position of a key in the pair table; -1 for any other key.
int32_t ContextKeyIndex(int16_t contextKey);
int32_t LinkKeyIndex(int16_t linkKey);
bool IsContextKey(int16_t key);
bool IsLinkKey(int16_t key);
// The link key paired with a context key; 0 for any other key.
int16_t LinkKeyOfContext(int16_t contextKey);

// What is being computed: object -1 means nothing, and no dependency is recorded.
struct EvaluationContext {
  int32_t object = -1;
  int16_t contextKey = 0;
};

// A second datafile's links being merged in: what the merge started from.
struct LinkMergeState {
  bool active = false;
  int32_t base = 0;  // the record count before the merge
  LinkIndex savedFreeHead = kNoLink;
  int32_t savedHandleSize = 0;
};

struct LinkTable {
  MemHandle bltab = kNoMemHandle;  // count records
  int32_t count = 0;               // free records included
  LinkIndex freeHead = kNoLink;
  LinkMergeState merge;
  // The side arrays of one Clean Datafile pass: a mark byte and a new index per record.
  MemHandle marks = kNoMemHandle;
  MemHandle compactionMap = kNoMemHandle;
  std::span<int32_t> newIndices;  // the map's entries while it exists
};

struct DependencyLinkState {
  LinkTable table;
  EvaluationContext context;
  // One byte per cell id while a propagation runs: bit k set while the handler of context
  // pair k runs on that object.
  std::vector<uint8_t> runningHandlers;
  // Handlers run by propagation since the reset, for tests and benchmarks.
  uint64_t handlerRuns = 0;
};

const DependencyLinkState& GetDependencyLinkState();
DependencyLinkState& MutableDependencyLinkState();
void ResetDependencyLinkState();

// The table of a new document: no records, free head -1.
bool NewLinkTable();
void FreeLinkTable();
// Empties the table: no records, free head -1 (used when all computations are removed).
void ClearLinkTable();
bool GrowLinkTable();
void LinkTableSize(int64_t* total);

// True for -1 and for an index below the count; else posts 712.
bool CheckLinkIndex(LinkIndex index);
// True for an index of a record in use; the same test without posting anything.
bool IsLiveLink(LinkIndex index);
// The records themselves; empty without a table.
std::span<DependencyLink> LinkRecords();
// A copy of a record in use; false, posting 712, for any other index.
bool ReadLink(LinkIndex index, DependencyLink* out);
// The target and the next link of the dependent's chain; false for a negative index.
bool LinkTargetAndNext(LinkIndex index, int32_t* target, LinkIndex* next);

// Takes a free record (growing the table by 20 when none is left) and fills its keys and
// ends; its chain fields are -1. False, posting the error, when the table cannot grow or
// the free list is damaged.
bool TakeLinkRecord(int32_t dependent, int32_t target, int16_t contextKey, int16_t linkKey,
                    LinkIndex* out);
// Context key 0, its dependent field onto the free list.
void FreeLinkRecord(LinkIndex index);

// Puts a record at the head of one of its chains; head is the chain's head in and out
// (-1 for an empty chain). False, posting 712 and changing nothing, when the old head is
// not a record in use.
bool LinkAtChainHead(LinkIndex index, LinkChain chain, LinkIndex* head);
// Takes a record out of one of its chains; head is the chain's head in and out. A damaged
// neighbour posts 712 and answers false; the record is still out of the chain when it was
// its head, so a caller that keeps taking the head ends.
bool UnlinkFromChain(LinkIndex index, LinkChain chain, LinkIndex* head);

// Calls visit(index, record) for each record of a chain from its head, in chain order,
// until visit answers false. The next index is read before the visit, so a visit may take
// its own record out of the chain. False, posting 712, when the chain leaves the table,
// reaches a free record or is longer than the table, and marks the document damaged.
template <typename Visit>
bool WalkLinkChain(LinkIndex head, LinkChain chain, Visit visit) {
  LinkIndex index = head;
  for (int32_t steps = 0; index != kNoLink; ++steps) {
    const std::span<DependencyLink> records = LinkRecords();
    if (!IsLiveLink(index) || steps >= static_cast<int32_t>(records.size())) {
      MarkDamaged();
      PostError(kInternalInconsistency);
      return false;
    }
    const DependencyLink record = records[static_cast<size_t>(index)];
    const LinkIndex next =
        chain == LinkChain::Dependent ? record.nextOfDependent : record.nextOfTarget;
    if (!visit(index, record)) return true;
    index = next;
  }
  return true;
}

}  // namespace korvel
