/*
 * Holds the hooks, readers and answer routines through which the store reaches the layers above
 * it, all in one static object. Each accessor returns a reference into that object, so the same
 * function serves to wire a listener or routine and to call it. Until wiring replaces them, the
 * upcalls run the defaults given here, which mostly refuse.
 */
#include "store/document_events.h"

#include "foundation/handles.h"
#include "store/datafile_conversion.h"

namespace korvel {

namespace {

// Makes NewDocument free its store and return false.
bool NoRootFolder() { return false; }
bool NoConversion() { return false; }
bool AnswerNo(const std::string& /*text*/) { return false; }

struct DocumentEvents {
  Hook<> idsReset;
  Hook<> nameChanged;
  Hook<> contentsReplaced;
  Hook<> loaded;
  Hook<> newDocumentShown;
  Hook<> closing;
  Hook<> tablesFreeing;
  Hook<> discarded;
  Hook<const CountedString&> merged;
  Hook<CellId> incomingCurrentSlide;
  Hook<const std::string&, int> refused;
  Hook<> desktopFoldersOutdated;
  // DoNothing answers for a kind without a reader, since OpenDocumentByKind calls whatever Lookup
  // returns without testing it.
  DocumentReaderTable readers{DoNothing};
  Upcall<bool()> rootFolderMaker{NoRootFolder};
  // The one default that can answer true.
  Upcall<bool()> openedDocumentConverter{IsCurrentDatafile};
  Upcall<bool()> conversionQuestion{NoConversion};
  Upcall<bool(const std::string&)> yesNoQuestion{AnswerNo};
};

DocumentEvents events;

}  // namespace

Hook<>& DocumentIdsResetHook() { return events.idsReset; }
Hook<>& DocumentNameChangedHook() { return events.nameChanged; }
Hook<>& DocumentContentsReplacedHook() { return events.contentsReplaced; }
Hook<>& DocumentLoadedHook() { return events.loaded; }
Hook<>& NewDocumentShownHook() { return events.newDocumentShown; }
Hook<>& DocumentClosingHook() { return events.closing; }
Hook<>& DocumentTablesFreeingHook() { return events.tablesFreeing; }
Hook<>& DocumentDiscardedHook() { return events.discarded; }
Hook<const CountedString&>& DatafileMergedHook() { return events.merged; }
Hook<CellId>& IncomingCurrentSlideHook() { return events.incomingCurrentSlide; }
Hook<const std::string&, int>& DatafileRefusedHook() { return events.refused; }
Hook<>& DesktopFoldersOutdatedHook() { return events.desktopFoldersOutdated; }
DocumentReaderTable& DocumentReadersByKind() { return events.readers; }
Upcall<bool()>& RootFolderMaker() { return events.rootFolderMaker; }
Upcall<bool()>& OpenedDocumentConverter() { return events.openedDocumentConverter; }
Upcall<bool()>& ConversionQuestion() { return events.conversionQuestion; }
Upcall<bool(const std::string&)>& YesNoQuestion() { return events.yesNoQuestion; }

// Assigns in place, so references handed out earlier stay valid but lose their wiring, which must
// be done again before NewDocument can succeed.
void ResetDocumentEvents() { events = DocumentEvents{}; }

}  // namespace korvel
