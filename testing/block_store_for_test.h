#pragma once
// The scratch file and an empty block store of a new document, for tests that keep data in
// blocks; both go when the guard does.

namespace korvel {

class EmptyBlockStoreForTest {
 public:
  EmptyBlockStoreForTest();
  ~EmptyBlockStoreForTest();
  EmptyBlockStoreForTest(const EmptyBlockStoreForTest&) = delete;
  EmptyBlockStoreForTest& operator=(const EmptyBlockStoreForTest&) = delete;

  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

}  // namespace korvel
