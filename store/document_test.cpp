#include "store/document.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "desktop/document_commands.h"
#include "desktop/folder_windows.h"
#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "foundation/file_system.h"
#include "foundation/handles.h"
#include "foundation/scratch_file.h"
#include "os/headless/headless.h"
#include "store/block_content.h"
#include "store/block_maps.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/constant_cells.h"
#include "store/damage_flags.h"
#include "store/datafile_writer.h"
#include "store/id_lists.h"
#include "store/name_table.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/block_store_for_test.h"
#include "testing/counted_text.h"
#include "testing/datafile_documents.h"
#include "testing/datafile_image.h"
#include "testing/desktop_reach.h"
#include "testing/dialog_log.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"
#include "testing/random_store.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

constexpr int16_t kSaveChangesTemplate = 600;
constexpr int16_t kImportVariablesTemplate = 602;
constexpr PropertyKey kContentsKey = -6;  // a folder's objects
constexpr int16_t kSaveButton = 1;
constexpr int16_t kCancelButton = 2;
constexpr int16_t kDontSaveButton = 3;

os::HeadlessBackend& headless() { return os::Headless(); }

// The tables of a datafile as written: everything after the state block id.
std::vector<uint8_t> TablesOf(const std::vector<uint8_t>& file) {
  const uint32_t m = MapOffsetOf(file);
  uint32_t regions = 0;
  std::memcpy(&regions, file.data() + m + 36, 4);
  const size_t tables = m + 52 + 8 * size_t{regions};
  return {file.begin() + static_cast<ptrdiff_t>(tables), file.end()};
}

// Where each table of a written datafile begins, and the file's end.
std::vector<size_t> TableStarts(const std::vector<uint8_t>& file) {
  auto word = [&](size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, file.data() + at, 4);
    return size_t{value};
  };
  const uint32_t m = MapOffsetOf(file);
  size_t at = m + 52 + 8 * word(m + 36);
  std::vector<size_t> starts{at};
  at += 4 + 16 * word(at) + 16;  // cells
  starts.push_back(at);
  at += 8 + 12 * word(at);  // properties
  starts.push_back(at);
  at += 16 + 20 * word(at) + 4 * word(at + 8) + word(at + 12);  // names
  starts.push_back(at);
  starts.push_back(file.size());
  return starts;
}

uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

void PutWord(std::vector<uint8_t>* bytes, size_t at, uint32_t value) {
  std::memcpy(bytes->data() + at, &value, 4);
}

// Files beside the path named as a save names its new file: the path, '.', six letters or
// digits.
int LeftoversBeside(const std::string& path) {
  const std::filesystem::path target(path);
  const std::string prefix = target.filename().string() + ".";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) ++count;
  }
  return count;
}

// With KORVEL_SEED_DIR set, the file goes there too under the name, as a seed of the
// datafile's fuzz corpus (fuzz/corpus/datafile_documents).
void WriteSeed(const std::string& name, const std::vector<uint8_t>& bytes) {
  const char* seeds = std::getenv("KORVEL_SEED_DIR");
  if (seeds == nullptr) return;
  FILE* out = std::fopen((std::string(seeds) + "/" + name).c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

// A new document of random objects whose saved file is a few kilobytes.
void MakeSmallRandomDocument() {
  ASSERT_TRUE(NewDocument());
  RandomStoreOptions options;
  // Random links can make a folder hold itself, which nothing Korvel does can; this seed's
  // do not.
  options.seed = 34;
  options.objects = 12;
  BuildRandomStore(options);
  ASSERT_EQ(FolderHoldingItself(), kNoCell);
  PlaceNewObject(NamedObjectForTest("note", 13));
}

CellId TrashOfDocument() {
  CellId trash = kNoCell;
  EXPECT_TRUE(GetRoleObject(kTrashRole, &trash));
  return trash;
}

int64_t estimateAtStateBlock = -1;
void RecordEstimate(SaveStep step) {
  if (step == SaveStep::StateBlockMade) estimateAtStateBlock = EstimateDatafileSize();
}

class Document : public DocumentTestBase {
 protected:
  void TearDown() override {
    SetSaveStepHook(nullptr);
    DocumentTestBase::TearDown();
  }

  // A new document with objects of every kind and properties of every storage class,
  // names, links, the trash and desktop, roles and constants, and blocks large and small.
  void MakeRichDocument(uint32_t seed, int32_t objects = 40) {
    ASSERT_TRUE(NewDocument());
    RandomStoreOptions options;
    options.seed = seed;
    options.objects = objects;
    BuildRandomStore(options);
    CellId constant = kNoCell;
    ASSERT_TRUE(GetConstantCell(3, &constant));
    CellId folder = kNoCell;
    ASSERT_TRUE(GetRoleFolder(kDataFolderRole, &folder));
    const CellId holder = NamedObjectForTest("Big");
    ASSERT_TRUE(AddProperty(holder, -15, BlockOfForTest(std::vector<uint8_t>(300000, 7))));
    MoveObjectToFolder(holder, folder);
    MarkDocumentDirty();
  }

  // Opens the file at the path as the document, as the Open command does.
  bool OpenPath(const std::string& path) {
    if (!RequestOpenPath(kOpenAsDocument, path)) return false;
    OpenRequestedDocument();
    DisposeCurrentDocumentSpec();
    return GetDocumentState().documentOpen;
  }

  bool SaveAs(const std::string& path) {
    headless().ScriptSaveFileAnswer({path, 0});
    SaveDatafileAsCommand();
    if (ErrorPending()) {
      ADD_FAILURE() << "save failed with " << GetErrorState().errorCode << " / "
                    << GetErrorState().systemErrorNumber;
    }
    return !ErrorPending() && !GetDocumentState().changed;
  }
};

// Saved, reopened and compared table by table and block by block; a second save writes
// the same tables; each file is as large as the estimate said with its state block made.
TEST_F(Document, ASavedDocumentReopensAsItWasAndSavesAgainTheSame) {
  MakeRichDocument(11);
  const std::string path = folder_.PathOf("rich.kvl");
  SetSaveStepHook(RecordEstimate);
  const StoreImageForTest before = ImageOfStoreForTest();
  ASSERT_TRUE(SaveAs(path));
  const std::vector<uint8_t> first = ReadWholeFileForTest(path);
  EXPECT_EQ(static_cast<int64_t>(first.size()), estimateAtStateBlock);
  EXPECT_EQ(fixtures::TextOf(GetDocumentState().name), "rich");
  // The store pages from the new file: nothing is left only in memory or the scratch file.
  EXPECT_EQ(GetBlockStoreState().scratchBlockCount, 0);
  EXPECT_EQ(ImageOfStoreForTest(), before);

  ASSERT_TRUE(OpenPath(path));
  EXPECT_EQ(HeldPartOf(ImageOfStoreForTest()), HeldPartOf(before));
  // Edited: blocks in memory beside blocks paged from the file.
  const CellId added = NamedObjectForTest("Added");
  ASSERT_TRUE(AddProperty(added, -15, BlockOfForTest(std::string("new bytes"))));
  MarkDocumentDirty();
  const StoreImageForTest edited = ImageOfStoreForTest();
  SaveDatafileCommand();
  ASSERT_FALSE(ErrorPending());
  EXPECT_EQ(static_cast<int64_t>(ReadWholeFileForTest(path).size()), estimateAtStateBlock);
  ASSERT_TRUE(OpenPath(path));
  EXPECT_EQ(HeldPartOf(ImageOfStoreForTest()), HeldPartOf(edited));

  // Unchanged, saved twice: the same tables, byte for byte.
  const std::vector<uint8_t> once = ReadWholeFileForTest(path);
  SaveDatafileCommand();
  ASSERT_FALSE(ErrorPending());
  EXPECT_EQ(TablesOf(ReadWholeFileForTest(path)), TablesOf(once));
}

TEST_F(Document, AMergedDocumentIsAsLargeAsItsEstimate) {
  MakeRichDocument(12, 20);
  const std::string source = folder_.PathOf("source.kvl");
  ASSERT_TRUE(SaveAs(source));
  MakeRichDocument(13, 20);
  ASSERT_TRUE(RequestOpenPath(kOpenIntoDocument, source));
  OpenRequestedDocument();
  DisposeCurrentDocumentSpec();
  ASSERT_FALSE(ErrorPending());
  SetSaveStepHook(RecordEstimate);
  const std::string merged = folder_.PathOf("merged.kvl");
  ASSERT_TRUE(SaveAs(merged));
  EXPECT_EQ(static_cast<int64_t>(ReadWholeFileForTest(merged).size()), estimateAtStateBlock);
}

// A disk that fills up: the save fails, the old file and the changed flag stay.
TEST_F(Document, ASaveThatRunsOutOfRoomKeepsTheOldFileAndTheChangedFlag) {
  MakeRichDocument(14);
  const std::string path = folder_.PathOf("full.kvl");
  ASSERT_TRUE(SaveAs(path));
  const std::vector<uint8_t> old = ReadWholeFileForTest(path);
  ASSERT_TRUE(AddProperty(NamedObjectForTest("More"), -15,
                          BlockOfForTest(std::vector<uint8_t>(200000, 3))));
  MarkDocumentDirty();
  {
    FileSizeLimitForTest limit(old.size() / 2);
    SaveDatafileCommand();
  }
  EXPECT_TRUE(ErrorPending());
  ClearError();
  EXPECT_EQ(ReadWholeFileForTest(path), old);
  EXPECT_TRUE(GetDocumentState().changed);
  // Nothing is left beside the file.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

// The save is killed at each of its steps and at seeded random moments: the file is always
// the old version or the new one, and opens.
TEST_F(Document, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
  MakeRichDocument(15, 30);
  const std::string path = folder_.PathOf("killed.kvl");
  ASSERT_TRUE(SaveAs(path));
  const std::vector<uint8_t> oldBytes = ReadWholeFileForTest(path);
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(AddProperty(NamedObjectForTest("Wide"), -15,
                            BlockOfForTest(std::vector<uint8_t>(1 << 19, static_cast<uint8_t>(i)))));
  }
  MarkDocumentDirty();
  const std::string newPath = folder_.PathOf("expected.kvl");
  ASSERT_TRUE(SaveDatafileCopy(newPath));
  const std::vector<uint8_t> newBytes = ReadWholeFileForTest(newPath);
  ASSERT_NE(oldBytes, newBytes);
  ASSERT_GT(newBytes.size(), size_t{4} << 20);

  // One child saves; the parent kills it after the delay, or it kills itself at a step, or
  // (a negative delay) it is left to finish. Then the file is checked.
  auto runChild = [&](int step, int delayMicroseconds) {
    const pid_t child = fork();
    if (child == 0) {
      if (step > 0) {
        static int killAt = 0;
        killAt = step;
        SetSaveStepHook([](SaveStep reached) {
          if (static_cast<int>(reached) == killAt) raise(SIGKILL);
        });
      }
      const bool saved = WriteDatafile(path, DatafileSaveMode::Replace);
      _exit(saved ? 0 : 1);
    }
    if (step == 0 && delayMicroseconds >= 0) {
      usleep(static_cast<useconds_t>(delayMicroseconds));
      kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const std::vector<uint8_t> now = ReadWholeFileForTest(path);
    return now == oldBytes || now == newBytes;
  };

  // How long one save takes, so that the kills fall inside it.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(runChild(0, -1));
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
  for (int step = static_cast<int>(SaveStep::StateBlockMade);
       step <= static_cast<int>(SaveStep::StorePagesFromNewFile); ++step) {
    EXPECT_TRUE(runChild(step, 0)) << "killed after step " << step;
  }
  const uint32_t seed = std::random_device{}();
  std::printf("kill seed %u (a save takes %lld us)\n", seed, static_cast<long long>(took));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> moment(0, static_cast<int>(std::max<int64_t>(took, 1000)));
  bool sawOld = false;
  bool sawNew = false;
  for (int i = 0; i < 100; ++i) {
    // Every tenth run starts from the old file again, so that both outcomes are reached.
    if (i % 10 == 0) {
      FILE* out = std::fopen(path.c_str(), "wb");
      ASSERT_NE(out, nullptr);
      std::fwrite(oldBytes.data(), 1, oldBytes.size(), out);
      std::fclose(out);
    }
    const int delay = moment(random);
    ASSERT_TRUE(runChild(0, delay)) << "seed " << seed << ", run " << i << ", " << delay << " us";
    const std::vector<uint8_t> now = ReadWholeFileForTest(path);
    sawOld = sawOld || now == oldBytes;
    sawNew = sawNew || now == newBytes;
  }
  EXPECT_TRUE(sawNew);
  // A save killed once its new file is made leaves that file; the next save removes it, and
  // whatever earlier kills left.
  ASSERT_TRUE(runChild(static_cast<int>(SaveStep::FileMade), 0));
  EXPECT_GE(LeftoversBeside(path), 1);
  SaveDatafileCommand();
  ASSERT_FALSE(ErrorPending());
  EXPECT_EQ(LeftoversBeside(path), 0);
  // Both versions open.
  CloseDocument();
  ASSERT_TRUE(OpenPath(path));
  ASSERT_TRUE(OpenPath(newPath));
}

// A merge of a file cut short anywhere, or with a damaged state block, leaves every table
// as it was.
TEST_F(Document, AMergeThatFailsLeavesTheDocumentAsItWas) {
  MakeRichDocument(16, 20);
  const std::string source = folder_.PathOf("source.kvl");
  ASSERT_TRUE(SaveAs(source));
  const std::vector<uint8_t> whole = ReadWholeFileForTest(source);
  MakeRichDocument(17, 20);
  const StoreImageForTest before = ImageOfStoreForTest();
  const std::vector<size_t> starts = TableStarts(whole);
  std::vector<size_t> cuts = {MapOffsetOf(whole) / 2, MapOffsetOf(whole) + 30};
  for (size_t t = 0; t + 1 < starts.size(); ++t) {
    cuts.push_back(starts[t] + 2);
    cuts.push_back((starts[t] + starts[t + 1]) / 2);
    cuts.push_back(starts[t + 1] - 1);
  }
  for (size_t cut : cuts) {
    SCOPED_TRACE(cut);
    const std::string part = folder_.Make("part.kvl", std::vector<uint8_t>(
                                                          whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut)));
    ASSERT_TRUE(RequestOpenPath(kOpenIntoDocument, part));
    OpenRequestedDocument();
    DisposeCurrentDocumentSpec();
    EXPECT_TRUE(ErrorPending());
    ClearError();
    EXPECT_EQ(ImageOfStoreForTest(), before);
  }

  // Whole files with a damaged part: the state block overwritten so that its lists run past
  // its end, and a region that ends beyond the region area, so that its block cannot be read.
  auto word = [&](size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, whole.data() + at, 4);
    return value;
  };
  const uint32_t m = MapOffsetOf(whole);
  const uint32_t regions = word(m + 36);
  const uint32_t stateBlock = word(m + 48 + 8 * regions);
  std::vector<std::vector<uint8_t>> damaged;
  for (uint32_t r = 0; r < regions; ++r) {
    if (word(m + 48 + 4 * r) != stateBlock) continue;
    const uint32_t start = r == 0 ? 4 : word(m + 48 + 4 * regions + 4 * (r - 1));
    const uint32_t end = word(m + 48 + 4 * regions + 4 * r);
    ASSERT_GT(end, start);
    std::vector<uint8_t> bytes = whole;
    std::fill(bytes.begin() + start, bytes.begin() + end, 0x7F);
    damaged.push_back(bytes);
  }
  ASSERT_EQ(damaged.size(), 1u);
  std::vector<uint8_t> pastArea = whole;
  PutLittleEndian(&pastArea, m + 48 + 4 * regions, m + 8);
  damaged.push_back(pastArea);
  for (const std::vector<uint8_t>& bytes : damaged) {
    ASSERT_TRUE(RequestOpenPath(kOpenIntoDocument, folder_.Make("damaged.kvl", bytes)));
    OpenRequestedDocument();
    DisposeCurrentDocumentSpec();
    EXPECT_TRUE(ErrorPending());
    ClearError();
    EXPECT_EQ(ImageOfStoreForTest(), before);
  }
}

// A saved document's block map damaged one way, given the map's offset, region count and
// the region that holds the state block (which stays, or the document would not open).
struct MapDamage {
  const char* name;
  bool opensDamaged;
  // It names ids past the capacity, which the store keeps retired: flagged damaged until
  // Clean Datafile renumbers them. A region dropped for naming an id twice is gone.
  bool reopensDamaged;
  void (*damage)(std::vector<uint8_t>* bytes, uint32_t m, uint32_t regions, uint32_t kept);
};

// The first region, not the kept one, and the one after it.
uint32_t OtherRegion(uint32_t kept, uint32_t after = 0) {
  uint32_t r = after;
  while (r == kept) ++r;
  return r;
}

// A document whose block map was damaged so that its open drops regions or names more ids
// than it uses opens; saved, it reopens to the same tables and blocks, and the saved map
// names the store's capacity, which is no more than the damaged file named: no id that a
// damaged map named past it is walked or written. Each damaged file is a seed of the
// datafile's fuzz corpus ("seed-damaged-map-*").
TEST_F(Document, ADocumentOpenedFromADamagedMapSavesAFileThatReopens) {
  const MapDamage damages[] = {
      {"far-past-capacity", true, true,
       [](std::vector<uint8_t>* bytes, uint32_t m, uint32_t, uint32_t kept) {
         (*bytes)[m + 48 + 4 * OtherRegion(kept) + 3] = 0x1F;  // the id's high byte
       }},
      {"just-past-capacity", true, true,
       [](std::vector<uint8_t>* bytes, uint32_t m, uint32_t, uint32_t kept) {
         PutWord(bytes, m + 48 + 4 * OtherRegion(kept), WordAt(*bytes, m + 44));
       }},
      {"all-but-one-past-capacity", true, true,
       [](std::vector<uint8_t>* bytes, uint32_t m, uint32_t regions, uint32_t kept) {
         const uint32_t capacity = WordAt(*bytes, m + 44);
         for (uint32_t r = 0; r < regions; ++r) {
           if (r != kept) PutWord(bytes, m + 48 + 4 * r, 0x1F000000 + capacity + r);
         }
       }},
      {"one-id-twice", true, false,
       [](std::vector<uint8_t>* bytes, uint32_t m, uint32_t, uint32_t kept) {
         const uint32_t first = OtherRegion(kept);
         const uint32_t second = OtherRegion(kept, first + 1);
         PutWord(bytes, m + 48 + 4 * second, WordAt(*bytes, m + 48 + 4 * first));
       }},
      {"capacity-of-the-id-space", false, false,
       [](std::vector<uint8_t>* bytes, uint32_t m, uint32_t, uint32_t) {
         PutWord(bytes, m + 44, static_cast<uint32_t>(kMaxBlockIds));
       }},
  };
  MakeSmallRandomDocument();
  const std::string path = folder_.PathOf("sound.kvl");
  ASSERT_TRUE(SaveAs(path));
  const std::vector<uint8_t> sound = ReadWholeFileForTest(path);
  ASSERT_LT(sound.size(), 8192u);
  const uint32_t m = MapOffsetOf(sound);
  const uint32_t regions = WordAt(sound, m + 36);
  const uint32_t stateBlock = WordAt(sound, m + 48 + 8 * size_t{regions});
  uint32_t kept = 0;
  while (kept < regions && WordAt(sound, m + 48 + 4 * kept) != stateBlock) ++kept;
  ASSERT_LT(kept, regions);
  ASSERT_GE(regions, 4u);
  for (const MapDamage& damage : damages) {
    SCOPED_TRACE(damage.name);
    std::vector<uint8_t> bytes = sound;
    damage.damage(&bytes, m, regions, kept);
    ASSERT_NE(bytes, sound);
    CloseDocument();
    ClearDamageFlags();
    ASSERT_TRUE(OpenPath(folder_.Make("damaged.kvl", bytes)));
    ClearError();
    EXPECT_EQ(GetDamageFlags().damaged, damage.opensDamaged);
    const StoreImageForTest opened = HeldPartOf(ImageOfStoreForTest());
    EXPECT_LE(static_cast<uint32_t>(BlockIdCapacity()), WordAt(sound, m + 44));
    const std::string saved = folder_.PathOf("saved.kvl");
    ASSERT_TRUE(SaveAs(saved));
    const std::vector<uint8_t> written = ReadWholeFileForTest(saved);
    const uint32_t savedMap = MapOffsetOf(written);
    EXPECT_EQ(WordAt(written, savedMap + 44), static_cast<uint32_t>(BlockIdCapacity()));
    // Retired ids are kept as empty regions: the map grows by what the damaged file named.
    EXPECT_LE(WordAt(written, savedMap + 36), regions * 2);
    CloseDocument();
    ClearDamageFlags();
    ASSERT_TRUE(OpenPath(saved));
    EXPECT_FALSE(ErrorPending());
    EXPECT_EQ(GetDamageFlags().damaged, damage.reopensDamaged);
    EXPECT_EQ(HeldPartOf(ImageOfStoreForTest()), opened);
    WriteSeed(std::string("seed-damaged-map-") + damage.name, bytes);
  }
}

// One damage to one table of a saved file, by the table's place in it.
struct TableDamage {
  const char* name;
  // Changes the file's bytes; false when the file has nothing to damage there.
  bool (*damage)(std::vector<uint8_t>* bytes, const std::vector<size_t>& starts);
};

// The offset of the first record of the table whose test holds, or 0.
template <typename Test>
size_t FirstRecord(size_t first, size_t size, size_t count, Test test) {
  for (size_t i = 0; i < count; ++i) {
    if (test(first + i * size)) return first + i * size;
  }
  return 0;
}

const TableDamage kTableDamages[] = {
    {"an object's chain head past the property table",
     [](std::vector<uint8_t>* bytes, const std::vector<size_t>& starts) {
       const size_t cell = FirstRecord(starts[0] + 4, 16, WordAt(*bytes, starts[0]),
                                       [&](size_t at) { return (*bytes)[at] == 61; });
       if (cell == 0) return false;
       PutWord(bytes, cell + 4, 0x7FFFFFF0);
       return true;
     }},
    {"a cell of no kind",
     [](std::vector<uint8_t>* bytes, const std::vector<size_t>& starts) {
       const size_t cell = FirstRecord(starts[0] + 4, 16, WordAt(*bytes, starts[0]),
                                       [&](size_t at) { return (*bytes)[at] == 61; });
       if (cell == 0) return false;
       (*bytes)[cell] = 0xEE;
       (*bytes)[cell + 1] = 0xEE;
       return true;
     }},
    {"entry 5's next index 0x80000000",
     [](std::vector<uint8_t>* bytes, const std::vector<size_t>& starts) {
       if (WordAt(*bytes, starts[1]) <= 5) return false;
       PutWord(bytes, starts[1] + 8 + 5 * 12 + 4, 0x80000000);
       return true;
     }},
    {"a property naming a cell past the cells",
     [](std::vector<uint8_t>* bytes, const std::vector<size_t>& starts) {
       // -2, a folder's contents' holder, is a weak cell.
       const size_t entry = FirstRecord(starts[1] + 8, 12, WordAt(*bytes, starts[1]),
                                        [&](size_t at) { return static_cast<int16_t>(WordAt(*bytes, at)) == -2; });
       if (entry == 0) return false;
       PutWord(bytes, entry + 8, 0x40000000);
       return true;
     }},
    {"a property naming a block the file does not hold",
     [](std::vector<uint8_t>* bytes, const std::vector<size_t>& starts) {
       // -6, a folder's contents, is an id list.
       const size_t entry = FirstRecord(starts[1] + 8, 12, WordAt(*bytes, starts[1]),
                                        [&](size_t at) { return static_cast<int16_t>(WordAt(*bytes, at)) == -6; });
       if (entry == 0) return false;
       PutWord(bytes, entry + 8, 0x00FFFFF0);
       return true;
     }},
    {"a name's characters ending past the pool",
     [](std::vector<uint8_t>* bytes, const std::vector<size_t>& starts) {
       const size_t names = starts[2];
       const uint32_t records = WordAt(*bytes, names);
       if (WordAt(*bytes, names + 8) == 0) return false;
       PutWord(bytes, names + 16 + 20 * size_t{records}, 0x7FFFFFF0);
       return true;
     }},
    {"a link's chain index 0x80000000",
     [](std::vector<uint8_t>* bytes, const std::vector<size_t>& starts) {
       const size_t link = FirstRecord(starts[3] + 8, 28, WordAt(*bytes, starts[3]),
                                       [&](size_t at) { return WordAt(*bytes, at) != 0; });
       if (link == 0) return false;
       PutWord(bytes, link + 16, 0x80000000);
       return true;
     }},
    {"a link whose dependent is past the cells",
     [](std::vector<uint8_t>* bytes, const std::vector<size_t>& starts) {
       const size_t link = FirstRecord(starts[3] + 8, 28, WordAt(*bytes, starts[3]),
                                       [&](size_t at) { return WordAt(*bytes, at) != 0; });
       if (link == 0) return false;
       PutWord(bytes, link + 4, 0x40000000);
       return true;
     }},
};

// A file with a damaged table is refused whole, whichever table it is, and the document
// keeps every table, byte for byte, and its damage flags.
TEST_F(Document, AMergeOfADamagedTableFailsAndLeavesTheDocumentAsItWas) {
  MakeRichDocument(26, 20);
  const std::string source = folder_.PathOf("source.kvl");
  ASSERT_TRUE(SaveAs(source));
  const std::vector<uint8_t> whole = ReadWholeFileForTest(source);
  const std::vector<size_t> starts = TableStarts(whole);
  MakeRichDocument(27, 20);
  ClearDamageFlags();
  const StoreImageForTest before = ImageOfStoreForTest();
  // The sound file merges.
  for (const TableDamage& damage : kTableDamages) {
    SCOPED_TRACE(damage.name);
    std::vector<uint8_t> bytes = whole;
    ASSERT_TRUE(damage.damage(&bytes, starts));
    ASSERT_TRUE(RequestOpenPath(kOpenIntoDocument, folder_.Make("damaged.kvl", bytes)));
    OpenRequestedDocument();
    DisposeCurrentDocumentSpec();
    EXPECT_TRUE(ErrorPending());
    EXPECT_NE(LastAlertText().find("or is damaged"), std::string::npos) << LastAlertText();
    ClearError();
    EXPECT_EQ(ImageOfStoreForTest(), before);
    EXPECT_FALSE(GetDamageFlags().damaged);
  }
  ASSERT_TRUE(RequestOpenPath(kOpenIntoDocument, source));
  OpenRequestedDocument();
  DisposeCurrentDocumentSpec();
  EXPECT_FALSE(ErrorPending());
  EXPECT_FALSE(GetDamageFlags().damaged);
  EXPECT_NE(ImageOfStoreForTest(), before);
}

// A state block id naming a block the file does not hold, past its ids or one its map
// leaves free: the merged file has no roles to place its objects by, so it is refused as
// damaged and the document stays as it was.
TEST_F(Document, AMergedFileWhoseStateBlockIsGoneIsRefused) {
  struct Stale {
    const char* name;
    void (*damage)(std::vector<uint8_t>* bytes, uint32_t m, uint32_t regions);
  };
  const Stale cases[] = {
      {"past the file's ids",
       [](std::vector<uint8_t>* bytes, uint32_t m, uint32_t regions) {
         PutWord(bytes, m + 48 + 8 * size_t{regions}, WordAt(*bytes, m + 44) + 3);
       }},
      // The lowest id no region names, below one that a region names.
      {"a free id among the file's",
       [](std::vector<uint8_t>* bytes, uint32_t m, uint32_t regions) {
         std::set<uint32_t> named;
         for (uint32_t r = 0; r < regions; ++r) named.insert(WordAt(*bytes, m + 48 + 4 * r));
         uint32_t free = 0;
         while (named.count(free) != 0) ++free;
         ASSERT_LT(free, *named.rbegin());
         PutWord(bytes, m + 48 + 8 * size_t{regions}, free);
       }},
  };
  MakeRichDocument(28, 10);
  // Of three blocks, the highest kept and the others freed: the save's state block takes one
  // of their ids, and the file leaves the other free below one it holds.
  std::vector<BlockId> blocks;
  for (const char* text : {"one", "two", "three"}) {
    blocks.push_back(BlockOfForTest(std::string(text)));
  }
  std::sort(blocks.begin(), blocks.end());
  ASSERT_TRUE(AddProperty(NamedObjectForTest("Kept"), -15, blocks[2]));
  FreeBlock(blocks[0]);
  FreeBlock(blocks[1]);
  const std::string source = folder_.PathOf("source.kvl");
  ASSERT_TRUE(SaveAs(source));
  const std::vector<uint8_t> sound = ReadWholeFileForTest(source);
  const uint32_t m = MapOffsetOf(sound);
  const uint32_t regions = WordAt(sound, m + 36);
  MakeRichDocument(29, 10);
  const StoreImageForTest before = ImageOfStoreForTest();
  for (const Stale& stale : cases) {
    SCOPED_TRACE(stale.name);
    std::vector<uint8_t> bytes = sound;
    stale.damage(&bytes, m, regions);
    ASSERT_NE(bytes, sound);
    ASSERT_TRUE(RequestOpenPath(kOpenIntoDocument, folder_.Make("stale.kvl", bytes)));
    OpenRequestedDocument();
    DisposeCurrentDocumentSpec();
    EXPECT_TRUE(ErrorPending());
    EXPECT_NE(LastAlertText().find("or is damaged"), std::string::npos) << LastAlertText();
    ClearError();
    EXPECT_EQ(ImageOfStoreForTest(), before);
  }
}

// Documents of every kind of object, saved: each keeps the promises of the datafile's fuzz
// target, and is one of its seeds ("seed-saved-*").
TEST_F(Document, SavedDocumentsKeepTheFuzzTargetsPromises) {
  struct Saved {
    const char* name;
    void (*make)();
  };
  const Saved documents[] = {
      {"note", [] {
         ASSERT_TRUE(NewDocument());
         ShowNewDocument();
         PlaceNewObject(NamedObjectForTest("note", 13));
       }},
      {"trash-and-desktop", [] {
         ASSERT_TRUE(NewDocument());
         ShowNewDocument();
         MoveObjectToFolder(NamedObjectForTest("thrown"), TrashOfDocument());
         CellId root = kNoCell;
         ASSERT_TRUE(GetRoleObject(kRootFolderRole, &root));
         MoveObjectToFolder(NamedObjectForTest("loose", kFolderKind), root);
         PlaceNewObject(NamedObjectForTest("result"));
       }},
      {"random", MakeSmallRandomDocument},
  };
  for (const Saved& document : documents) {
    SCOPED_TRACE(document.name);
    document.make();
    const std::string path = folder_.PathOf("saved.kvl");
    ASSERT_TRUE(SaveDatafileCopy(path));
    CloseDocument();
    const std::vector<uint8_t> bytes = ReadWholeFileForTest(path);
    EXPECT_LT(bytes.size(), 8192u);
    CloseScratchFile();
    const char* broken = CheckDatafileInput(bytes);
    EXPECT_EQ(broken, nullptr) << broken;
    ASSERT_TRUE(CreateScratchFile());
    WriteSeed(std::string("seed-saved-") + document.name, bytes);
  }
}

// Every input of the datafile's fuzz corpus keeps the target's promises.
TEST_F(Document, TheDatafileCorpusKeepsTheFuzzTargetsPromises) {
  CloseScratchFile();
  int inputs = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(SourceTreePath("fuzz/corpus/datafile_documents"))) {
    SCOPED_TRACE(entry.path().filename().string());
    ++inputs;
    const char* broken = CheckDatafileInput(ReadWholeFileForTest(entry.path().string()));
    EXPECT_EQ(broken, nullptr) << broken;
  }
  EXPECT_GE(inputs, 10);
  ASSERT_TRUE(CreateScratchFile());
}

// The closing question: Cancel keeps the document, Don't Save gives a new untitled one, Save
// saves first.
TEST_F(Document, CloseDatafileAsksAndFollowsTheAnswer) {
  MakeRichDocument(18, 10);
  const StoreImageForTest before = ImageOfStoreForTest();
  headless().Dialogs().Script(kSaveChangesTemplate, {os::DialogAction::Click(kCancelButton)});
  CloseDocumentCommand();
  EXPECT_TRUE(GetDocumentState().changed);
  EXPECT_EQ(ImageOfStoreForTest(), before);

  headless().Dialogs().Script(kSaveChangesTemplate, {os::DialogAction::Click(kDontSaveButton)});
  CloseDocumentCommand();
  EXPECT_TRUE(GetDocumentState().documentOpen);
  EXPECT_FALSE(GetDocumentState().changed);
  EXPECT_FALSE(GetDocumentState().named);
  EXPECT_EQ(headless().MainWindowTitle().substr(headless().MainWindowTitle().size() - 11),
            " - Untitled");

  MakeRichDocument(19, 10);
  const std::string path = folder_.PathOf("asked.kvl");
  headless().Dialogs().Script(kSaveChangesTemplate, {os::DialogAction::Click(kSaveButton)});
  headless().ScriptSaveFileAnswer({path, 0});
  NewDocumentCommand();
  EXPECT_FALSE(ErrorPending());
  EXPECT_FALSE(GetDocumentState().named);
  EXPECT_GT(ReadWholeFileForTest(path).size(), 100u);
  // The suggested name was the untitled document's, with the datafile's ending.
  EXPECT_EQ(headless().SaveFileDialogLog().back().suggestedName, "Untitled.kvl");
}

TEST_F(Document, RevertOfANewDocumentAsksNothing) {
  MakeRichDocument(20, 5);
  RevertCommand();
  EXPECT_TRUE(headless().MessageBoxLog().empty());
  EXPECT_TRUE(GetDocumentState().changed);
}

// A ".opl" copy opens read-only under "Untitled (name)", stays so after Revert, and a Save
// goes to a new name.
TEST_F(Document, AReadOnlyCopyStaysReadOnlyThroughRevert) {
  MakeRichDocument(21, 10);
  const std::string kvl = folder_.PathOf("report.kvl");
  ASSERT_TRUE(SaveAs(kvl));
  const std::string opl = folder_.Make("report.opl", ReadWholeFileForTest(kvl));
  ASSERT_TRUE(OpenPath(opl));
  EXPECT_TRUE(GetDocumentState().readOnlyCopy);
  EXPECT_FALSE(GetDocumentState().openedForWriting);
  CountedString name;
  GetDocumentName(&name);
  EXPECT_EQ(fixtures::TextOf(name), "Untitled (report)");
  MarkDocumentDirty();
  headless().ScriptMessageBoxAnswer(os::MessageBoxAnswer::Yes);
  RevertCommand();
  EXPECT_TRUE(GetDocumentState().documentOpen);
  EXPECT_TRUE(GetDocumentState().readOnlyCopy);
  EXPECT_FALSE(GetDocumentState().openedForWriting);
  EXPECT_FALSE(GetDocumentState().changed);
  const std::vector<uint8_t> copy = ReadWholeFileForTest(opl);
  // Save goes through the dialog, never over the copy.
  headless().ScriptSaveFileAnswer({folder_.PathOf("kept.kvl"), 0});
  MarkDocumentDirty();
  SaveDatafileCommand();
  EXPECT_EQ(ReadWholeFileForTest(opl), copy);
  EXPECT_FALSE(GetDocumentState().readOnlyCopy);
}

// A document whose root folder role names an alias cannot show its desktop: the open fails
// and says the file is damaged.
TEST_F(Document, ADocumentWhoseRootRoleIsNoDesktopIsRefusedWithItsMessage) {
  ASSERT_TRUE(NewDocument());
  ShowNewDocument();
  CellId alias = kNoCell;
  ASSERT_TRUE(NewAliasCell(NamedObjectForTest("target"), &alias));
  SetRoleObject(kRootFolderRole, alias);
  const std::string path = folder_.PathOf("aliased root.kvl");
  ASSERT_TRUE(SaveDatafileCopy(path));
  CloseDocument();
  EXPECT_FALSE(OpenPath(path));
  EXPECT_TRUE(ErrorPending());
  EXPECT_NE(LastAlertText().find("or is damaged"), std::string::npos) << LastAlertText();
  ClearError();
}

// Importing an older datafile is refused before anything of it is added.
TEST_F(Document, ImportingAnOlderDatafileIsRefusedWithItsMessage) {
  MakeRichDocument(22, 10);
  const StoreImageForTest before = ImageOfStoreForTest();
  DatafileImage image;
  image.version = 45;
  const std::string path = folder_.Make("old.kvl", CurrentLayoutBytes(image));
  ASSERT_TRUE(RequestOpenPath(kOpenIntoDocument, path));
  OpenRequestedDocument();
  DisposeCurrentDocumentSpec();
  EXPECT_NE(LastAlertText().find("This file cannot be imported because it was created by an older"
                                 " version of the program. This file can be converted"),
            std::string::npos);
  ClearError();
  EXPECT_EQ(ImageOfStoreForTest(), before);
}

// The merged file's trash contents go to the document's trash, its File folder, named with
// the file's title, to the results folder.
TEST_F(Document, AMergedFilesFoldersJoinTheDocumentsOwn) {
  ASSERT_TRUE(NewDocument());
  CellId fileFolder = kNoCell;
  ASSERT_TRUE(GetRoleFolder(kFileFolderRole, &fileFolder));
  const CellId thrown = NamedObjectForTest("Thrown");
  MoveObjectToFolder(thrown, TrashOfDocument());
  const std::string path = folder_.PathOf("import me.kvl");
  ASSERT_TRUE(SaveAs(path));

  ASSERT_TRUE(NewDocument());
  const CellId trash = TrashOfDocument();
  const size_t trashed = IdsInProperty(trash, kContentsKey).size();
  ASSERT_TRUE(RequestOpenPath(kOpenIntoDocument, path));
  OpenRequestedDocument();
  DisposeCurrentDocumentSpec();
  ASSERT_FALSE(ErrorPending());
  const std::vector<int32_t> inTrash = IdsInProperty(trash, kContentsKey);
  ASSERT_EQ(inTrash.size(), trashed + 1);
  EXPECT_EQ(NameOfObjectForTest(inTrash.back()), "Thrown");
  CellId results = kNoCell;
  ASSERT_TRUE(GetRoleObject(kResultsFolderRole, &results));
  bool found = false;
  for (int32_t content : IdsInProperty(results, kContentsKey)) {
    found = found || NameOfObjectForTest(content) == "import me";
  }
  EXPECT_TRUE(found);
}

// A new datafile gets what the umask gives any new file; a saved one keeps its mode.
TEST_F(Document, ASavedFileHasTheModeOfANewFileOrKeepsItsOwn) {
  MakeRichDocument(25, 5);
  const std::string path = folder_.PathOf("mode.kvl");
  auto mode = [&] {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
  };
  const mode_t old = umask(027);
  const bool saved = SaveAs(path);
  umask(old);
  ASSERT_TRUE(saved);
  EXPECT_EQ(mode(), 0640u);
  ASSERT_EQ(chmod(path.c_str(), 0604), 0);
  MarkDocumentDirty();
  SaveDatafileCommand();
  ASSERT_FALSE(ErrorPending());
  EXPECT_EQ(mode(), 0604u);
}

// The saved file is held for writing, as the opened one was; a target another holder has
// open for writing is not saved over.
TEST_F(Document, ASavedFileIsLockedAndAHeldTargetIsRefused) {
  MakeRichDocument(23, 5);
  const std::string path = folder_.PathOf("locked.kvl");
  ASSERT_TRUE(SaveAs(path));
  bool forWriting = false;
  FileHandle other = kNoFile;
  EXPECT_FALSE(OpenExistingFile(true, &forWriting, path, &other));
  EXPECT_EQ(GetErrorState().systemErrorNumber, EBUSY);
  ClearError();

  const std::string held = folder_.Make("held.kvl", std::string("held by another"));
  ASSERT_TRUE(OpenExistingFile(true, &forWriting, held, &other));
  headless().ScriptSaveFileAnswer({held, 0});
  MarkDocumentDirty();
  SaveDatafileAsCommand();
  EXPECT_TRUE(ErrorPending());
  EXPECT_EQ(GetErrorState().systemErrorNumber, EBUSY);
  ClearError();
  CloseFileHandle(other);
  EXPECT_EQ(ReadWholeFileForTest(held), (std::vector<uint8_t>{'h', 'e', 'l', 'd', ' ', 'b', 'y',
                                                              ' ', 'a', 'n', 'o', 't', 'h', 'e',
                                                              'r'}));
  EXPECT_EQ(GetDocumentState().path, path);
}

// A text file opened as the document closes the datafile (asking), makes a new document and
// hands the text to the import dialog, which shows its first row.
TEST_F(Document, ATextFileOpenedAsTheDocumentGoesIntoANewOne) {
  MakeRichDocument(24, 5);
  const std::string text = folder_.Make("table.txt", std::string("a\tb\n1\t2\n"));
  headless().Dialogs().Script(kSaveChangesTemplate, {os::DialogAction::Click(kDontSaveButton)});
  ASSERT_TRUE(RequestOpenPath(kOpenAsDocument, text));
  OpenRequestedDocument();
  DisposeCurrentDocumentSpec();
  EXPECT_EQ(headless().Dialogs().RunCount(kSaveChangesTemplate), 1);
  EXPECT_TRUE(GetDocumentState().documentOpen);
  EXPECT_FALSE(GetDocumentState().named);
  const os::DialogRunRecord* import = headless().Dialogs().LastRun(kImportVariablesTemplate);
  ASSERT_NE(import, nullptr);
  EXPECT_EQ(import->snapshots.front().Item(8).text, "a\tb");
  ClearError();

  // 2 GiB or more is refused before anything is read or allocated.
  const std::string large = folder_.PathOf("large.txt");
  ASSERT_EQ(truncate(folder_.Make("large.txt", std::string()).c_str(), int64_t{1} << 31), 0);
  const int32_t handles = LiveMemHandleCount();
  ASSERT_TRUE(RequestOpenPath(kOpenIntoDocument, large));
  OpenRequestedDocument();
  DisposeCurrentDocumentSpec();
  EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
  EXPECT_EQ(LiveMemHandleCount(), handles);
  ClearError();
}

}  // namespace
}  // namespace korvel
