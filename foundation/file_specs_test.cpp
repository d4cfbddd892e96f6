/*
 * Tests file specs, open requests, the file dialogs, Library names, the help index and the
 * document readers against a headless system layer. Dialog answers are scripted before the call
 * that runs the dialog, and the logged requests are checked afterwards. The tests work on shared
 * error and file state, so they clear errors between steps that must each raise their own. Counts
 * of live handles, taken before and after, show that refused or replaced specs are not leaked.
 */
#include "foundation/file_specs.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/error_state.h"
#include "foundation/library_picture.h"
#include "foundation/task_levels.h"
#include "foundation/text_encoding.h"
#include "os/headless/headless.h"
#include "platform/event_pump.h"
#include "testing/scratch_folder.h"

// The Library folder of foundation/testdata/library is made by its make_fixtures.py.

namespace korvel {
namespace {

// Repeats the level that file_specs.cpp keeps in its unnamed namespace; the two must change
// together.
constexpr TaskLevel kOpenRequestLevel = 22;

// The caller owns the handle returned and has to dispose of it.
MemHandle Spec(const std::string& path) {
  MemHandle spec = kNoMemHandle;
  EXPECT_TRUE(NewFileSpec(path, &spec)) << path;
  return spec;
}

CountedString Counted(const std::string& utf8) {
  CountedString string;
  CountedFromUtf8(utf8, &string);
  return string;
}

// Gives the raw bytes without conversion, so a test can check the Mac Roman encoding itself.
std::string Text(const CountedString& string) {
  return std::string(CountedText(string).begin(), CountedText(string).end());
}

// ASSERT_TRUE leaves only this helper when no error is pending; the calling test goes on.
void ExpectLibraryNameRefused(const std::string& what) {
  ASSERT_TRUE(ErrorPending()) << what;
  EXPECT_EQ(GetErrorState().errorCode, kListedError) << what;
  EXPECT_EQ(GetErrorState().listedErrorNumber, 7) << what;
}

TEST(FileSpecs, TheKindComesFromTheWholeExtension) {
  struct Case {
    const char* path;
    DocumentKind kind;
  };
  // "/d/data.kvl2" shows that a known ending followed by more text does not count, and
  // "/d/folder.kvl/file" that a dot in a folder name does not make a datafile.
  const Case cases[] = {
      {"/d/x.KVL", kDatafileKind},       {"/d/old.opl", kDatafileKind},
      {"/d/data.kvl2", kTextOrOtherKind}, {"/d/archive.tar.vsk", kInterchangeKind},
      {"/d/noextension", kTextOrOtherKind}, {"/d/notes.txt", kTextOrOtherKind},
      {"/d/x.Vsk", kInterchangeKind},     {"/d/folder.kvl/file", kTextOrOtherKind},
  };
  for (const Case& c : cases) {
    MemHandle spec = Spec(c.path);
    // Starts at a kind no case expects, so a call that wrote nothing would fail the comparison.
    DocumentKind kind = kUnknownDocumentKind;
    EXPECT_TRUE(ClassifyFileSpec(spec, &kind));
    EXPECT_EQ(kind, c.kind) << c.path;
    EXPECT_EQ(IsDatafileKind(kind), c.kind == kDatafileKind) << c.path;
    DisposeFileSpec(spec);
  }
  // Asked directly, since classifying a path cannot produce this kind.
  EXPECT_TRUE(IsDatafileKind(kOtherDatafileKind));
}

TEST(FileSpecs, TheTitleIsTheNameWithoutFolderAndDocumentEnding) {
  struct Case {
    const char* path;
    const char* title;  // UTF-8
  };
  // ".kvl" has exactly 4 bytes and keeps them, "ab.kvl.vsk" loses only its last ending, and "/d/"
  // has nothing after the slash.
  const Case cases[] = {
      {"/d/x.vsk", "x"},          {"a.kvl", "a"},
      {".kvl", ".kvl"},           {"/d/.kvl", ".kvl"},
      {"/d/y.OPL", "y"},          {"/d/ab.kvl.vsk", "ab.kvl"},
      {"/d/report.txt", "report.txt"}, {"/d/Été 2024.kvl", "Été 2024"},
      {"/d/", ""},
  };
  for (const Case& c : cases) {
    MemHandle spec = Spec(c.path);
    CountedString title;
    FileSpecTitle(spec, &title);
    EXPECT_EQ(CountedToUtf8(title), c.title) << c.path;
    DisposeFileSpec(spec);
  }
  // The loop above converts titles back to UTF-8, which could hide matching mistakes in the two
  // conversions; here the stored bytes are compared.
  MemHandle accented = Spec("/d/Été.kvl");
  CountedString title;
  FileSpecTitle(accented, &title);
  EXPECT_EQ(Text(title), "\x83t\x8E");  // the Mac Roman of "Été"
  DisposeFileSpec(accented);
}

TEST(FileSpecs, APathIsTakenWholeOrRefused) {
  // Exactly kMaxPathBytes long, so it must be accepted whole, while one byte more below must fail
  // and not be cut short.
  std::string longest(kMaxPathBytes, 'a');
  longest[0] = '/';
  MemHandle spec = Spec(longest);
  EXPECT_EQ(FileSpecPath(spec), longest);
  DisposeFileSpec(spec);
  int32_t live = LiveMemHandleCount();

  MemHandle refused = kNoMemHandle;
  EXPECT_FALSE(NewFileSpec(longest + "a", &refused));
  EXPECT_EQ(GetErrorState().systemErrorNumber, ENAMETOOLONG);
  ClearError();
  // The length 10 is given because a plain literal would end at the NUL and make the harmless path
  // "/d/a".
  EXPECT_FALSE(NewFileSpec(std::string("/d/a\0b.kvl", 10), &refused));
  EXPECT_EQ(GetErrorState().systemErrorNumber, EINVAL);
  // Neither refusal wrote to the out parameter or left a block allocated.
  EXPECT_EQ(refused, kNoMemHandle);
  EXPECT_EQ(LiveMemHandleCount(), live);
}

TEST(FileSpecs, OpalIsTheWholeExtensionOfTheCurrentDocument) {
  struct Case {
    const char* path;
    bool opal;
  };
  const Case cases[] = {{"/d/x.opl", true}, {"/d/x.OPL", true}, {"/d/x.opl2", false},
                        {"/d/x.kvl", false}, {"/d/opl", false}};
  for (const Case& c : cases) {
    // Each request frees the spec of the one before, so a single dispose after the loop is enough.
    ASSERT_TRUE(RequestOpenPath(kOpenAsDocument, c.path));
    // Set to the wrong answer first, so the call has to write the flag to pass.
    bool opal = !c.opal;
    EXPECT_TRUE(CurrentDocumentIsOpal(&opal));
    EXPECT_EQ(opal, c.opal) << c.path;
  }
  // With no current document the call still returns true and the flag turns false.
  DisposeCurrentDocumentSpec();
  bool opal = true;
  EXPECT_TRUE(CurrentDocumentIsOpal(&opal));
  EXPECT_FALSE(opal);
}

TEST(FileSpecs, ARequestWaitsForLevel22WhichDisposesIt) {
  int32_t live = LiveMemHandleCount();
  ASSERT_TRUE(RequestOpenPath(kOpenAsDocument, "/d/first.kvl"));
  ASSERT_TRUE(RequestOpenPath(kOpenIntoDocument, "/d/second.vsk"));  // replaces the first
  EXPECT_TRUE(TaskIsPending(kOpenRequestLevel));
  EXPECT_TRUE(GetFileState().openRequested);
  EXPECT_EQ(GetFileState().requestMode, kOpenIntoDocument);
  // Title and kind can be read while the request is still waiting, before anything is opened.
  CountedString title;
  CurrentDocumentTitle(&title);
  EXPECT_EQ(Text(title), "second");
  DocumentKind kind = kUnknownDocumentKind;
  EXPECT_TRUE(CurrentDocumentKind(&kind));
  EXPECT_EQ(kind, kInterchangeKind);
  // One more than at the start: the first spec was freed when the second took its place.
  EXPECT_EQ(LiveMemHandleCount(), live + 1);

  // Runs the pending task, which ends the request and frees its spec, bringing the handle count
  // back.
  DispatchWindowMessage();
  EXPECT_FALSE(GetFileState().openRequested);
  EXPECT_EQ(GetFileState().currentDocumentSpec, kNoMemHandle);
  EXPECT_EQ(LiveMemHandleCount(), live);
  EXPECT_FALSE(CurrentDocumentKind(&kind));
  EXPECT_EQ(kind, kUnknownDocumentKind);
}

TEST(FileSpecs, TheOpenDialogOffersTheFourFiltersAndRequestsTheChoice) {
  // An answer is the chosen path, or nullopt for none, and an error number, 0 here for no error.
  os::Headless().ScriptOpenFileAnswer({"/home/u/Data Sets/a.kvl", 0});
  OpenDocumentCommand();
  // An assertion, because the next line takes the first entry of the log.
  ASSERT_EQ(os::Headless().OpenFileDialogLog().size(), 1u);
  const os::OpenFileRequest& request = os::Headless().OpenFileDialogLog()[0];
  ASSERT_EQ(request.filters.size(), 4u);
  const char* expected[4][2] = {{"All", "*.*"},
                                {"Datafile", "*.kvl;*.opl"},
                                {"Text", "*.txt;*.csv;*.tsv;*.tab;*.dat"},
                                {"Interchange", "*.vsk"}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(request.filters[i].name, expected[i][0]);
    EXPECT_EQ(request.filters[i].patterns, expected[i][1]);
  }
  // OpenDocumentCommand reads into the open document, so the dialog starts on "All" and not on the
  // datafile filter.
  EXPECT_EQ(request.selectedFilter, 0u);
  EXPECT_TRUE(request.hideReadOnlyBox);
  EXPECT_TRUE(request.mustExist);
  EXPECT_EQ(FileSpecPath(GetFileState().currentDocumentSpec), "/home/u/Data Sets/a.kvl");
  EXPECT_EQ(GetFileState().requestMode, kOpenIntoDocument);
  EXPECT_TRUE(GetFileState().openRequested);

  os::Headless().ScriptOpenFileAnswer({"/b.vsk", 0});
  OpenDocumentCommandMode0();
  EXPECT_EQ(GetFileState().requestMode, kOpenAsDocument);
}

TEST(FileSpecs, ACancelledOpenDialogIsNoErrorAndAFailedOneIs) {
  // No path and no error number stands for a cancel; the same with 12290 below stands for a dialog
  // that failed.
  os::Headless().ScriptOpenFileAnswer({std::nullopt, 0});
  EXPECT_FALSE(ChooseAndOpenDocument(kOpenIntoDocument));
  EXPECT_FALSE(ErrorPending());
  EXPECT_FALSE(GetFileState().openRequested);

  os::Headless().ScriptOpenFileAnswer({std::nullopt, 12290});
  MemHandle spec = kNoMemHandle;
  EXPECT_FALSE(ChooseFileToOpen(kOpenAsDocument, &spec));
  EXPECT_EQ(GetErrorState().errorCode, kSystemError);
  EXPECT_EQ(GetErrorState().systemErrorNumber, 12290);
}

// Open and Import start where the user last chose a file, else in the documents folder;
// Open shows datafiles first, Import every file; Save starts in the folder it is given.
TEST(FileSpecs, ChoosersStartInTheFolderLastUsedElseTheDocumentsFolder) {
  ScratchFolderForTest home;
  // Both variables are redirected to the scratch folder so that the settings of the machine
  // running the test cannot decide which documents folder is found.
  EnvironmentVariableForTest homeVariable("HOME", home.PathOf("").c_str());
  EnvironmentVariableForTest config("XDG_CONFIG_HOME", home.PathOf("none").c_str());
  // These are references to the logs, so back() gives the newest request after each dialog.
  const std::vector<os::OpenFileRequest>& opens = os::Headless().OpenFileDialogLog();
  const std::vector<os::SaveFileRequest>& saves = os::Headless().SaveFileDialogLog();

  os::Headless().ScriptOpenFileAnswer({"/data/run 1/a.kvl", 0});
  EXPECT_TRUE(ChooseAndOpenDocument(kOpenAsDocument));
  ASSERT_FALSE(opens.empty());
  EXPECT_EQ(opens.back().folder, home.PathOf(""));
  EXPECT_EQ(opens.back().filters.at(opens.back().selectedFilter).name, "Datafile");

  // The dialog is cancelled, yet it must start in the folder of the file chosen just before,
  // "/data/run 1/".
  os::Headless().ScriptOpenFileAnswer({std::nullopt, 0});
  EXPECT_FALSE(ChooseAndOpenDocument(kOpenIntoDocument));
  EXPECT_EQ(opens.back().folder, "/data/run 1/");
  EXPECT_EQ(opens.back().filters.at(opens.back().selectedFilter).name, "All");

  CountedString name;
  CountedFromUtf8("a.kvl", &name);
  std::string path;
  os::Headless().ScriptSaveFileAnswer({"/other/b.kvl", 0});
  EXPECT_TRUE(ChooseFileToSave(name, "/docs/", &path));
  EXPECT_EQ(saves.back().folder, "/docs/");
  EXPECT_EQ(saves.back().suggestedName, "a.kvl");
  // An empty folder falls back to the remembered one. That is "/other/", where the last file was
  // saved, and not "/docs/", where that dialog began.
  os::Headless().ScriptSaveFileAnswer({std::nullopt, 0});
  EXPECT_FALSE(ChooseFileToSave(name, "", &path));
  EXPECT_EQ(saves.back().folder, "/other/");
  EXPECT_FALSE(ErrorPending());
}

// Points the program folder at the test data, so that names resolve inside its Library folder.
class LibraryFolder : public testing::Test {
 protected:
  void SetUp() override {
    os::Headless().SetProgramFolder(SourceTreePath("foundation/testdata/library"));
  }
};

TEST_F(LibraryFolder, NamesReachFilesInItsSubfolders) {
  MemHandle spec = kNoMemHandle;
  ASSERT_TRUE(LibraryDocumentSpec(Counted("NonLin/Exponent"), &spec));
  std::string path = FileSpecPath(spec);
  EXPECT_TRUE(path.ends_with("/Library/NonLin/Exponent.vsk")) << path;
  EXPECT_EQ(path[0], '/');  // links resolved to the real path
  DocumentKind kind = kUnknownDocumentKind;
  ClassifyFileSpec(spec, &kind);
  EXPECT_EQ(kind, kInterchangeKind);
  DisposeFileSpec(spec);

  // A "." component is allowed, as only ".." can climb out. The spec now belongs to the file
  // state, so it is not disposed of here.
  ASSERT_TRUE(OpenLibraryDocument(Counted("NonLin/./Exponent")));
  EXPECT_EQ(GetFileState().requestMode, kOpenIntoDocument);
  EXPECT_TRUE(TaskIsPending(kOpenRequestLevel));

  LibraryBitmap bitmap;
  ASSERT_TRUE(ReadLibraryBitmap(Counted("Dots"), &bitmap));
  EXPECT_EQ(bitmap.width, 5);
  FreeLibraryBitmap(&bitmap);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(LibraryFolder, AMissingNameIsLeftToTheOpen) {
  MemHandle spec = kNoMemHandle;
  // The spec is made although the file does not exist, because the links of a missing file cannot
  // be resolved and its path is then kept as composed.
  ASSERT_TRUE(LibraryDocumentSpec(Counted("NoSuchTemplate"), &spec));
  // The reader fails the test if it runs at all. The plus turns the lambda into a function
  // pointer, which the template needs to deduce its argument type.
  EXPECT_FALSE(RunReaderOnDocument(spec, 0, +[](int) { FAIL(); }));
  EXPECT_EQ(GetErrorState().systemErrorNumber, ENOENT);
  DisposeFileSpec(spec);
}

TEST_F(LibraryFolder, NamesThatLeaveTheFolderAreRefused) {
  // "../Library/Dots" would lead back into the folder and is refused all the same, since the ".."
  // itself is what counts. The last name is given its length, 6, to keep the NUL and the 'x'.
  const std::string cases[] = {
      "../Library/Dots", "NonLin/../../x", "..", "/etc/passwd", std::string("Dots\0x", 6),
  };
  int32_t live = LiveMemHandleCount();
  for (const std::string& name : cases) {
    // Clearing before each call makes sure the error checked was raised by that call.
    ClearError();
    MemHandle spec = kNoMemHandle;
    EXPECT_FALSE(LibraryDocumentSpec(Counted(name), &spec)) << name;
    ExpectLibraryNameRefused(name);
    ClearError();
    LibraryBitmap bitmap;
    EXPECT_FALSE(ReadLibraryBitmap(Counted(name), &bitmap)) << name;
    ExpectLibraryNameRefused(name);
  }
  EXPECT_EQ(LiveMemHandleCount(), live);
  // No refused name got as far as requesting an open.
  EXPECT_FALSE(GetFileState().openRequested);

  ClearError();
  MemHandle spec = kNoMemHandle;
  EXPECT_TRUE(LibraryDocumentSpec(Counted("a..b"), &spec));  // not a ".." component
  DisposeFileSpec(spec);
}

TEST(LibraryLinks, ALinkLeadingOutOfTheLibraryIsRefused) {
  ScratchFolderForTest program;
  std::string outside = program.Make("secret.bmp", std::string("x"));
  // Made before the links, which need the Library folder to exist.
  program.Make("Library/Inside.vsk", std::string("t"));
  ASSERT_EQ(symlink(outside.c_str(), program.PathOf("Library/Pic.bmp").c_str()), 0);
  // Loop points back at the Library folder, so "Loop/Inside" resolves to Library/Inside.vsk and
  // passes, while Pic.bmp resolves to a file beside the folder.
  ASSERT_EQ(symlink(program.PathOf("Library").c_str(), program.PathOf("Library/Loop").c_str()), 0);
  os::Headless().SetProgramFolder(program.Path());

  LibraryBitmap bitmap;
  EXPECT_FALSE(ReadLibraryBitmap(Counted("Pic"), &bitmap));
  // Listed error 7 shows that the name was refused, and not that the file was opened and found to
  // be no bitmap.
  ExpectLibraryNameRefused("Pic");
  ClearError();
  MemHandle spec = kNoMemHandle;
  ASSERT_TRUE(LibraryDocumentSpec(Counted("Loop/Inside"), &spec));  // stays inside
  DisposeFileSpec(spec);
}

// The topic is not used. A missing page, or a shell that cannot show it, is an error that
// names the page, shown at once and cleared (Help is pressed in dialogs that go on).
ErrorState shownError;
// Takes a copy at the moment of showing, because the error is cleared afterwards.
void NoteShownError() { shownError = GetErrorState(); }

TEST(OpenHelpIndex, OpensTheProgramFoldersIndexAndReportsAPageItCannotShowAtOnce) {
  ScratchFolderForTest program;
  os::Headless().SetProgramFolder(program.PathOf(""));
  // Stands in for the routine that shows errors. It is cleared at the end of the test so that
  // later tests do not call it.
  ShowErrorAtOnceUpcall().Set(NoteShownError);
  const std::string page = program.PathOf("Help/index.htm");
  shownError = {};
  // The page does not exist yet: the shell must not be asked, and the error must carry the page's
  // path.
  OpenHelpIndex(30, 0);
  EXPECT_TRUE(os::Headless().AssociatedOpenLog().empty());
  EXPECT_EQ(shownError.errorCode, kSystemError);
  EXPECT_EQ(shownError.systemErrorNumber, ENOENT);
  EXPECT_EQ(shownError.systemErrorFile, page);
  EXPECT_FALSE(ErrorPending());

  program.Make("Help/index.htm", std::string("<html></html>"));
  shownError = {};
  OpenHelpIndex(2, 0);
  ASSERT_EQ(os::Headless().AssociatedOpenLog().size(), 1u);
  EXPECT_EQ(os::Headless().AssociatedOpenLog()[0], page);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(shownError.errorCode, 0);

  // The page exists now, so the error can only come from the shell. shownError is still blank from
  // the check above.
  os::Headless().SetAssociatedOpenFails(true);
  OpenHelpIndex(2, 0);
  EXPECT_EQ(shownError.errorCode, kSystemError);
  EXPECT_EQ(shownError.systemErrorFile, page);
  EXPECT_FALSE(ErrorPending());

  // An error already pending is the one reported later; Help neither shows nor replaces it.
  shownError = {};
  constexpr ErrorCode kEarlier = 707;
  // Left pending on purpose: the shell still fails, but Help must return without showing or
  // replacing this error.
  PostError(kEarlier);
  OpenHelpIndex(2, 0);
  EXPECT_EQ(shownError.errorCode, 0);
  EXPECT_EQ(GetErrorState().errorCode, kEarlier);
  ClearError();
  ShowErrorAtOnceUpcall().Clear();
}

TEST(RunReaderOnDocument, ReadsTheFileAndClosesIt) {
  ScratchFolderForTest folder;
  ASSERT_TRUE(RequestOpenPath(kOpenAsDocument, folder.Make("doc.kvl", std::string("K"))));
  uint8_t first = 0;
  // The reader gets the argument and reads from the current stream, so it needs no file handle of
  // its own.
  EXPECT_TRUE(RunReaderOnCurrentDocument(&first, +[](uint8_t* out) { *out = ReadStreamByte(); }));
  EXPECT_EQ(first, 'K');
  // The read routine is back to None, so no stream is left set on the closed file.
  EXPECT_EQ(GetStreamState().readRoutine, StreamRoutine::None);

  FileHandle file = kNoFile;
  bool writing = false;
  ASSERT_TRUE(OpenCurrentDocumentFile(true, &writing, &file));
  EXPECT_TRUE(writing);
  CloseFileHandle(file);
  // Without a spec the open has to fail with 707 before any path is tried.
  DisposeCurrentDocumentSpec();
  EXPECT_FALSE(OpenCurrentDocumentFile(false, &writing, &file));
  EXPECT_EQ(GetErrorState().errorCode, 707);
}

}  // namespace
}  // namespace korvel
