#include "testing/block_store_for_test.h"

#include "foundation/scratch_file.h"
#include "store/block_store.h"

namespace korvel {

EmptyBlockStoreForTest::EmptyBlockStoreForTest()
    : ok_(CreateScratchFile() && NewEmptyBlockStore()) {}

EmptyBlockStoreForTest::~EmptyBlockStoreForTest() {
  ReleaseBlockStore();
  CloseScratchFile();
}

}  // namespace korvel
