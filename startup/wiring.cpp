#include "startup/wiring.h"

#include "action/interface_statements.h"
#include "action/interpreter.h"
#include "action/statement_executors.h"
#include "analyses/analysis_placement.h"
#include "analyses/analysis_requests.h"
#include "analyses/analysis_slots.h"
#include "analyses/analysis_windows.h"
#include "analyses/model_caches.h"
#include "analyses/model_iteration.h"
#include "analyses/model_result_choices.h"
#include "analyses/result_items.h"
#include "desktop/buttons.h"
#include "desktop/command_arguments.h"
#include "desktop/command_modes.h"
#include "desktop/companion_icons.h"
#include "desktop/computed_object_queue.h"
#include "desktop/convert_file_dialog.h"
#include "desktop/convert_file_open.h"
#include "desktop/corkboards.h"
#include "desktop/deferred_refresh.h"
#include "desktop/desktop.h"
#include "desktop/desktop_roles.h"
#include "desktop/document_commands.h"
#include "desktop/document_imports.h"
#include "desktop/document_title.h"
#include "desktop/document_windows.h"
#include "desktop/duplicate_icons.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_drags.h"
#include "desktop/icon_drops.h"
#include "desktop/icon_redraw_queue.h"
#include "desktop/icon_selection.h"
#include "desktop/icon_window_passes.h"
#include "desktop/icon_windows.h"
#include "desktop/interchange_import.h"
#include "desktop/layout_drops.h"
#include "desktop/layout_records.h"
#include "desktop/layout_text_items.h"
#include "desktop/layout_windows.h"
#include "desktop/library_objects.h"
#include "desktop/links.h"
#include "desktop/locate_commands.h"
#include "desktop/locate_requests.h"
#include "desktop/name_editing.h"
#include "desktop/object_release.h"
#include "desktop/patterned_data_dialog.h"
#include "desktop/picture_import.h"
#include "desktop/picture_windows.h"
#include "desktop/random_numbers_dialog.h"
#include "desktop/relation_records.h"
#include "desktop/role_folder_refiling.h"
#include "desktop/sample_command.h"
#include "desktop/show_plot_info.h"
#include "desktop/slide_show.h"
#include "desktop/slide_strip.h"
#include "desktop/sliders.h"
#include "desktop/sockets.h"
#include "desktop/syntax_error_dialogs.h"
#include "desktop/template_steps.h"
#include "desktop/text_window_display.h"
#include "desktop/text_window_import.h"
#include "desktop/text_windows.h"
#include "desktop/trash.h"
#include "desktop/variable_commands.h"
#include "desktop/variable_objects.h"
#include "desktop/variable_requests.h"
#include "desktop/variable_tables/variable_table_state.h"
#include "desktop/variable_undo_state.h"
#include "desktop/variable_window_find.h"
#include "desktop/variable_window_scrap.h"
#include "desktop/variable_window_scrolling.h"
#include "desktop/variable_window_state.h"
#include "desktop/variable_window_typing.h"
#include "desktop/window_caches.h"
#include "desktop/window_popups.h"
#include "foundation/file_specs.h"
#include "foundation/memory_areas.h"
#include "foundation/preferences_file.h"
#include "foundation/shared_helpers.h"
#include "foundation/task_levels.h"
#include "lang/cached_values.h"
#include "lang/call_delivery.h"
#include "lang/call_relations.h"
#include "lang/derived_variables.h"
#include "lang/formula_windows.h"
#include "lang/language_services.h"
#include "lang/result_variables.h"
#include "platform/colour_marks.h"
#include "platform/content_resets.h"
#include "platform/error_alerts.h"
#include "platform/event_pump.h"
#include "platform/event_queue.h"
#include "platform/floating_palettes.h"
#include "platform/kind_placement.h"
#include "platform/kind_switchboard.h"
#include "platform/menu_commands.h"
#include "platform/menu_handlers.h"
#include "platform/menu_state.h"
#include "platform/message_boxes.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/palette_drawing.h"
#include "platform/popup_menus.h"
#include "platform/queued_update_slides.h"
#include "platform/record_placement.h"
#include "platform/result_content.h"
#include "platform/scrap.h"
#include "platform/scroll_bars.h"
#include "platform/shell_time.h"
#include "platform/special_commands.h"
#include "platform/text_engine_state.h"
#include "platform/text_records.h"
#include "platform/text_scrap.h"
#include "platform/text_styles.h"
#include "platform/update_passes.h"
#include "platform/window_closing.h"
#include "platform/window_corkboards.h"
#include "platform/window_frames.h"
#include "platform/window_geometry.h"
#include "platform/window_invalidation.h"
#include "platform/window_opening.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "platform/window_tracking.h"
#include "platform/window_walks.h"
#include "plots/case_selection.h"
#include "plots/kind_names.h"
#include "plots/palette_case_commands.h"
#include "plots/plot_display.h"
#include "plots/plot_outputs.h"
#include "plots/plot_popup_choices.h"
#include "plots/smoother_queue.h"
#include "plots/smoother_records.h"
#include "plots/smoother_results.h"
#include "plots/variable_table_window.h"
#include "startup/action_rows.h"
#include "startup/command_table.h"
#include "startup/module_lists.h"
#include "startup/scroll_routing_rows.h"
#include "startup/switchboard_rows.h"
#include "startup/window_kind_rows.h"
#include "store/case_flags.h"
#include "store/change_propagation.h"
#include "store/clean_datafile_events.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/document_events.h"
#include "store/duplicate.h"
#include "store/interchange_reader.h"
#include "store/locate_walkers.h"
#include "store/object_creators.h"
#include "store/object_events.h"
#include "store/object_kinds.h"
#include "store/record_walker.h"
#include "store/store_passes.h"
#include "store/window_update.h"

namespace korvel {

namespace {

// Objects by window kind and by type code: what makes them, what their records hold, what
// they answer when asked.
void WireObjectKindTables() {
  WindowKindCreatorTable& creators = WindowKindCreators();
  creators.Fill(11, CreateFolderOfType);  // Folder (codes 0, 2)
  creators.Fill(12, CreateCorkboardWindow);  // Corkboard (code 28)
  // The text windows, given the type code: 29 a note, 21 and 10 the formulas, any other a
  // scratch pad (code 1, and every code of class 0).
  creators.Fill(13, CreateTextWindow);
  creators.Fill(14, CreateTextWindow);
  creators.Fill(15, CreateTextWindow);
  creators.Fill(16, CreateLinkWindow);      // Link
  creators.Fill(20, CreateResultWindow);    // Result (the analysis codes)
  creators.Fill(21, CreateSocketWindow);    // Socket (code 30)
  creators.Fill(25, CreateVariableWindow);  // Variable (codes 3, 36)
  creators.Fill(28, CreateTextWindow);
  creators.Fill(34, CreateSliderWindow);  // Slider (code 17)
  creators.Fill(33, CreatePictureWindow);  // Picture (code 266)
  creators.Fill(kButtonKind, CreateButtonWindow);  // Button (code 31)
  creators.Fill(18, CreateVariableTableWindow);  // Variable Table (code 6)
  creators.Fill(kLayoutWindowKind, CreateLayoutWindow);  // Layout (code 265)
  // 21: the result variable's companion variable icon, its main view. 28 the corkboard's
  // layout, 269 and 270 the XY plot's second argument and 271 the linear model's terms wait
  // for their owners.
  FillAfterCreateStep(21, GiveCompanionVariable);
  FillAfterCreateStep(28, LayOutCorkboardObjects);
  PlotInfoWindowMaker().Set(MakePlotInfoWindowBlock);
  // A button runs and makes its action through the statement language.
  ButtonStatementRoutines& buttons = ButtonStatements();
  buttons.run.Set(RunActionStatement);
  buttons.insert.Set(InsertInterfaceStatement);
  buttons.open.Set(NewInterfaceStatement);
}

void ClearObjectKindTables() {
  ResetObjectCreators();
  PlotInfoWindowMaker().Clear();
  ResetButtonStatements();
}

// What the store tells of objects: the orphan check takes those nothing may hold, the
// window caches are written back before walks over the stored objects, and the update queue
// shows what changed.
void WireObjectEvents() {
  ObjectMayBeUnheldHook().Register(QueueObjectForDiscard);
  // A statement discarded while a program waits to run it is skipped.
  ObjectDiscardedHook().Register(ForgetInterpreterNode);
  // The values typed into open variable windows go into their variables first.
  StoredStateNeededHook().Register(StoreOpenVariableWindowLines);
  // The text typed into open text windows goes into their text cells.
  StoredStateNeededHook().Register(CommitOpenTextWindows);
  // The text typed into a layout's open field becomes its item.
  StoredStateNeededHook().Register(EndTextEditingInOpenLayouts);
  // A save keeps where each open window is, beside the windows' cached state.
  StoredStateNeededHook().Register(SaveOpenWindowPlacements);
  StoredStateNeededHook().Register(FlushWindowCaches);
  CachedValuesFlushingHook().Register(FlushWindowCaches);
  ObjectNeedsUpdateHook().Register(QueueObjectUpdate);
  // A renamed object shows its new name; an icon that left a folder may have emptied the
  // trash; a changed flag word reaches the windows that show it.
  ObjectRenamedHook().Register(ShowRenamedObject);
  ObjectLeavingFolderHook().Register(EndNameEditingOfIcon);
  ObjectLeavingFolderHook().Register(EraseLeavingIcon);
  ObjectLeftFolderHook().Register(NoteObjectLeftFolder);
  IconFlagsChangedHook().Register(TellIconWindowsOfFlags);
  // An object taken out of its holders leaves the corkboard that holds its window.
  CorkboardRemovalUpcall().Set(RemoveFromCorkboard);
  SlideRemovalUpcall().Set(UnlinkWindowFromSlide);
}

void ClearObjectEvents() { ResetObjectEvents(); }

// The foundation's and the shell's calls up: the areas of a new arena, the preferences
// file's slot of the text styles, the text engine's saved texts when text editing ends and
// its scrap's conversions for the clipboard,
// the main loop's message pump, what the error clean-up drops above the shell, and who shows
// an error at once.
void WireFoundationAndShell() {
  AreaBuilderUpcall().Set(CreateModuleAreas);
  PreferenceSlotTables& slots = PreferenceSlotRoutines();
  slots.readers.Fill(kTextStylesSlot, ReadTextStylesSlot);
  slots.writers.Fill(kTextStylesSlot, WriteTextStylesSlot);
  slots.hasData.Fill(kTextStylesSlot, TextStylesSlotHasData);
  slots.defaults.Fill(kTextStylesSlot, DefaultTextStylesSlot);
  TextEditingEndedHook().Register(EmptySavedTexts);
  ScrapOwnerRoutines& scrap = ScrapOwnerConversions();
  scrap.publishTextScrapAsBlock.Set(PublishTextScrapAsBlock);
  scrap.takeClipboardTextIntoScrap.Set(TakeClipboardTextIntoScrap);
  scrap.textScrapLength.Set(TextScrapLength);
  scrap.textScrapAsCountedString.Set(TextScrapAsCountedString);
  scrap.casesToTextBlock.Set(CasesToTextBlock);
  scrap.textToCases.Set(TextToCases);
  ApplyCaseSelectionUpcall().Set(ApplyCaseSelection);
  MessagePumpUpcalls& pump = MessagePump();
  pump.pollOncePerTick.Set(PollEventsOncePerTick);
  pump.idleUntilTaskPending.Set(IdleUntilTaskPending);
  pump.idleStep.Set(RunIdleStep);
  Hook<>& errorCleanUp = ErrorCleanUpHook();
  errorCleanUp.Register(ResetInterpreter);
  errorCleanUp.Register(CancelModelIteration);
  errorCleanUp.Register(FlushSmootherQueue);
  ShowErrorAtOnceUpcall().Set(ShowPendingError);
}

void ClearFoundationAndShell() {
  ResetAreaBuilder();
  ResetPreferenceSlotTables();
  TextEditingEndedHook().Clear();
  ScrapOwnerRoutines& scrap = ScrapOwnerConversions();
  scrap.publishTextScrapAsBlock.Clear();
  scrap.takeClipboardTextIntoScrap.Clear();
  scrap.textScrapLength.Clear();
  scrap.textScrapAsCountedString.Clear();
  scrap.casesToTextBlock.Clear();
  scrap.textToCases.Clear();
  ApplyCaseSelectionUpcall().Clear();
  MessagePump() = MessagePumpUpcalls{};
  ErrorCleanUpHook().Clear();
  ShowErrorAtOnceUpcall().Clear();
}

// The menu commands of every layer, how the decoder applies a target to the icon selection
// by its mode, and the facts of the menu bar that the desktop and the plots answer.
void WireMenuCommands() {
  HandCommandTable(CommandTableRows());
  CommandModeTable& modes = CommandModeRunners();
  modes.Fill(3, RunTransformTarget);
  modes.Fill(4, RunCombinedTarget);
  modes.Fill(5, RunListsTarget);
  modes.Fill(6, RunPairTarget);
  modes.Fill(7, RunEachTarget);
  modes.Fill(8, RunAllTarget);
  modes.Fill(9, RunInSelectedWindowsTarget);
  SelectionPairsUpUpcall().Set(AreYAndXCountsEqual);
  TrashHoldsSomethingUpcall().Set(TrashHoldsSomething);
  EditingIconNameUpcall().Set(IsEditingIconName);
  FrontPlotDisplayUpcall().Set(GatherPlotDisplayFacts);
  VariableUndoCodeUpcall().Set(CurrentVariableUndoCode);
  IconsAndRolesUpcall().Set(GatherIconAndRoleFacts);
}

void ClearMenuCommands() {
  ResetMenuCommandTables();
  ResetMenuFactUpcalls();
}

// The document's life: the desktop, the shell's title, palettes, queues and clipboard hear
// of a document made, opened, read into or given up; the importers read files by kind; the
// desktop converts an older file and asks the conversion's questions.
void WireDocument() {
  DocumentIdsResetHook().Register(ForgetNewObjectFolder);
  DocumentIdsResetHook().Register(DropFrontTextRecord);
  DocumentNameChangedHook().Register(SetMainWindowTitle);
  DocumentContentsReplacedHook().Register(ForceTrashIconRefresh);
  DocumentLoadedHook().Register(RefreshPalettes);
  DocumentLoadedHook().Register(ResetDocumentWindowStates);
  NewDocumentShownHook().Register(OpenFileFolder);
  NewDocumentShownHook().Register(RedrawSlideStrip);
  DocumentClosingHook().Register(ErrorCleanUp);
  DocumentClosingHook().Register(AbandonNameEditing);
  DocumentClosingHook().Register(ReleaseScrapHandles);
  DocumentTablesFreeingHook().Register(CloseDesktop);
  DocumentDiscardedHook().Register(DropAllQueuedEvents);
  DocumentDiscardedHook().Register(ClearPendingUpdates);
  DocumentDiscardedHook().Register(ClearDiscardQueue);
  DocumentDiscardedHook().Register(ClearIconRedrawQueue);
  DocumentDiscardedHook().Register(ClearComputedObjectQueue);
  DatafileMergedHook().Register(MergeRoleFolders);
  IncomingCurrentSlideHook().Register(ShowSlideShow);
  DatafileRefusedHook().Register(ShowAlertWithHelp);
  DesktopFoldersOutdatedHook().Register(UpgradeDesktopFolders);
  DocumentReaderTable& readers = DocumentReadersByKind();
  readers.Fill(kDatafileKind, MergeDatafile);
  readers.Fill(kOtherDatafileKind, MergeDatafile);
  readers.Fill(kTextOrOtherKind, ReadFileAsText);
  readers.Fill(kInterchangeKind, ReadFileAsInterchange);
  RootFolderMaker().Set(CreateRootFolder);
  OpenedDocumentConverter().Set(ConvertOpenedDocument);
  ConversionQuestion().Set(ConvertFileDialog);
  YesNoQuestion().Set(AskYesNo);
}

void ClearDocument() { ResetDocumentEvents(); }

// The special commands by their numbers, which task level 23 runs, and the open request of
// task level 22: the document's commands are the desktop's.
void WireSpecialCommands() {
  SpecialCommandTable& commands = SpecialCommandRoutines();
  // The slide show's steps, its popup's commands and Ctrl+U.
  commands.Fill(0, FirstSlide);
  commands.Fill(1, NextSlide);
  commands.Fill(2, PreviousSlide);
  commands.Fill(3, LastSlide);
  commands.Fill(4, NewSlide);
  commands.Fill(5, DropSelectedIconsOnTarget);
  commands.Fill(6, LocateSlideIcon);
  commands.Fill(7, ToggleSlideMark);
  commands.Fill(8, ReturnToMarkedSlide);
  commands.Fill(9, GoToSlideNumber);
  commands.Fill(10, ShowSelectedSlideIcon);
  commands.Fill(11, LeaveOrFirstSlide);
  commands.Fill(13, ToggleWindowsOnSlide);
  commands.Fill(14, NewDocumentCommand);
  commands.Fill(15, CloseDocumentCommand);
  commands.Fill(16, OpenDatafileCommand);
  commands.Fill(18, NewBlankVariable);
  commands.Fill(19, HelpCommand);
  commands.Fill(kQuitSpecialCommand, QuitCommand);
  // The symbols and colours palettes' choices given to the selected cases, or selecting.
  commands.Fill(21, ApplyPaletteSymbolToSelection);
  commands.Fill(22, SelectCasesWithPaletteSymbol);
  commands.Fill(23, ApplyPaletteColourToSelection);
  commands.Fill(24, SelectCasesWithPaletteColour);
  commands.Fill(25, PlotScaleByKind);
  commands.Fill(26, ReportUnavailableCommand);
  commands.Fill(27, GenerateRandomNumbersCommand);
  commands.Fill(28, GeneratePatternedDataCommand);
  commands.Fill(29, SampleSelectedVariables);
  RequestedDocumentOpener().Set(OpenRequestedDocument);
  SlideStripDrawing().Set(DrawSlideStrip);
  SlideStripClick().Set(ClickSlideStrip);
}

void ClearSpecialCommands() {
  ResetSpecialCommandRoutines();
  SlideStripDrawing().Clear();
  SlideStripClick().Clear();
}

// The window kinds whose windows show computed content: 13 to 15, 17 to 29, 31 and 34. The
// shell's reset stands for each kind's own until the kinds keep computed content.
constexpr int64_t kKindsWithComputedContent[] = {13, 14, 15, 17, 18, 19, 20, 21, 22,
                                                 23, 24, 26, 27, 28, 29, 31, 34};

// Clean Datafile's steps: the formula language flushes a call's cached values, the desktop
// clears variables, empties sockets and runs the orphan check, and each kind whose window
// shows computed content drops it.
void WireCleanDatafile() {
  CachedValuesObsoleteHook().Register(FlushCachedValues);
  VariableNeedsClearingHook().Register(ClearActionVariable);
  SocketNeedsEmptyingHook().Register(EmptySocket);
  TemplateCleanedHook().Register(ProcessDiscardQueue);
  ComputationDiscardTable& discards = ComputationDiscardsByKind();
  for (int64_t kind : kKindsWithComputedContent) discards.Fill(kind, ResetComputedContent);
  discards.Fill(25, DiscardVariableComputations);
  discards.Fill(14, FormulaWindowDataChanged);
  discards.Fill(15, FormulaWindowDataChanged);
  discards.Fill(18, DiscardVariableTableComputations);
  discards.Fill(21, SocketDataChanged);
  PictureConversionsByKind().Fill(kLayoutWindowKind, ConvertLayoutPictures);
}

void ClearCleanDatafile() { ResetCleanDatafileEvents(); }
// The records' owners describe the ids their records hold: the selector's case-flag record
// and the relation record (the desktop's), the smoother records (the plots'), and the window
// state blocks by kind. The plot records (layout 4), the other kinds' state blocks, the
// analysis records and the smoother records by code wait for their owners.
void WireRecordVisitors() {
  RecordVisitorTables& visitors = RecordVisitors();
  visitors.layouts.Fill(kCaseFlagRecordLayout, CaseFlagRecordVisitor);
  visitors.layouts.Fill(kRelationRecordLayout, RelationRecordVisitor);
  visitors.layouts.Fill(kSmootherRecord5Layout, SmootherRecordVisitor5);
  visitors.layouts.Fill(kSmootherRecord6Layout, SmootherRecordVisitor6);
  visitors.layouts.Fill(kSmootherRecord7Layout, SmootherRecordVisitor7);
  for (int64_t kind : {13, 14, 15, 28}) visitors.windowStates.Fill(kind, TextWindowStateVisitor);
  visitors.windowStates.Fill(20, AnalysisWindowStateVisitor);
  visitors.windowStates.Fill(25, VariableStateVisitor);
  visitors.windowStates.Fill(34, SliderStateVisitor);
  visitors.windowStates.Fill(18, VariableTableStateVisitor);
  visitors.windowStates.Fill(kLayoutWindowKind, LayoutStateVisitor);
  // The corkboard, link, socket and picture keep no state block.
  for (int64_t kind : {12, 16, 21, 33}) visitors.windowStates.Fill(kind, EmptyRecordVisitor);
}

void ClearRecordVisitors() { ResetRecordVisitors(); }

// The plots publish their outputs by function without regard to the window.
int32_t XYPlotItemOfFunction(CellId, int32_t function) { return XYPlotFunctionOutput(function); }
int32_t XYPlotFunctionOfItem(CellId, int32_t item) { return XYPlotOutputFunction(item); }
int32_t CountPlotItemOfFunction(CellId, int32_t function) {
  return CountPlotFunctionOutput(function);
}
int32_t CountPlotFunctionOfItem(CellId, int32_t item) { return CountPlotOutputFunction(item); }

// What the store asks of objects by their kinds: the formula windows (14, 15), notes and
// scratch pads (13, 28) and the analysis objects (20) answer requests; the derived formula
// and the scratch pad compile their text into their computed object; the formula windows
// take delivered values; the plots name their objects and publish outputs, as the analyses
// do, whose classes compute slots and code records. By cell kind: every object's release
// frees what its properties own, and a call node's relation and delivered value are the
// language's.
void WireObjectKinds() {
  FillObjectRequestRows();
  ResultItemRequestByKind().Fill(20, AnswerResultItemRequest);
  for (int64_t kind : {15, 28}) ComputedObjectByKind().Fill(kind, CompilePendingFormula);
  for (int64_t kind : {14, 15}) ValueReceiverByKind().Fill(kind, DeliverValueToFormulaWindow);
  ValueReceiverByKind().Fill(25, DeliverVariableValue);
  ValueReceiverByKind().Fill(34, DeliverValueToSlider);
  ValueReceiverByKind().Fill(21, DeliverToSocket);
  for (int64_t kind : {19, 22, 23, 24, 26, 27, 29}) DefaultNameByKind().Fill(kind, DefaultKindName);
  ResultItemOfFunctionByKind().Fill(20, FunctionToResultItem);
  FunctionOfResultItemByKind().Fill(20, ResultItemToFunction);
  ResultItemOfFunctionByKind().Fill(22, XYPlotItemOfFunction);
  FunctionOfResultItemByKind().Fill(22, XYPlotFunctionOfItem);
  for (int64_t kind : {23, 27}) {
    ResultItemOfFunctionByKind().Fill(kind, CountPlotItemOfFunction);
    FunctionOfResultItemByKind().Fill(kind, CountPlotFunctionOfItem);
  }
  SlotComputationByKind().Fill(20, ComputeAnalysisSlot);
  DefaultCodeRecordByKind().Fill(20, SetDefaultCodeRecord);
  for (CellKind kind : {CellKind::KindRelation, CellKind::KindObject, CellKind::KindFunctionCall,
                        CellKind::KindStatement, CellKind::KindCodedObject, CellKind::KindAlias,
                        CellKind::KindObject57, CellKind::KindIconObject, CellKind::KindSmoother}) {
    ObjectReleaseByCellKind().Fill(static_cast<int64_t>(kind), ReleaseObject);
  }
  RelationByCellKind().Fill(static_cast<int64_t>(CellKind::KindFunctionCall), RelationOfCall);
  ValueDeliveryByCellKind().Fill(static_cast<int64_t>(CellKind::KindFunctionCall),
                                 DeliverValueToCall);
}

void ClearObjectKinds() {
  ResetObjectKinds();
  ResetAnalysisRequests();
}

bool DiscardFailedObject(CellId object) { return DiscardObject(object, false); }

// The interchange reader: folders, sockets and variables read their own properties; an
// object whose definition failed goes to the orphan check's discard.
void WireInterchangeReaders() {
  InterchangePropertyReaders().Fill(11, ReadFolderProperties);
  InterchangePropertyReaders().Fill(12, ReadCorkboardProperties);
  InterchangePropertyReaders().Fill(16, ReadLinkProperties);
  InterchangePropertyReaders().Fill(21, ReadSocketProperties);
  InterchangePropertyReaders().Fill(25, ReadVariableProperties);
  InterchangePropertyReaders().Fill(13, ReadTextWindowProperties);
  InterchangePropertyReaders().Fill(28, ReadTextWindowProperties);
  InterchangePropertyReaders().Fill(33, ReadPictureProperties);
  DiscardFailedObjectUpcall().Set(DiscardFailedObject);
}

void ClearInterchangeReaders() { ResetInterchangeReaders(); }

// What the formula language asks of the layers above: the desktop's icon selection and
// Library folder, the shell's clock, the formula windows' text, the smoothers' answers, the
// result variable's object and the filing of a new object in its container.
void WireLanguageServices() {
  SelectedIconObjectsUpcall().Set(SelectedIconObjects);
  CountSelectedIconsUpcall().Set(CountSelectedIcons);
  SecondsSinceStartUpcall().Set(SecondsSinceStart);
  FindLibraryObjectUpcall().Set(FindLibraryObject);
  FormulaWindowTextCellUpcall().Set(FormulaTextOfWindow);
  SmootherStatisticUpcall().Set(SmootherStatistic);
  SmootherRelationUpcall().Set(SmootherRelation);
  MakeDerivedValueWithViewUpcall().Set(MakeDerivedValueWithView);
  FileInContainerUpcall().Set(MoveObjectToFolder);
  // The error report shows a syntax error in the desktop's dialog.
  ShowSyntaxErrorUpcall().Set(ShowSyntaxError);
}

void ClearLanguageServices() {
  ResetLanguageServices();
  ShowSyntaxErrorUpcall().Clear();
}

// The store's walks over its objects and who hears of them.
void WireStoreWalks() {
  // The whole-store passes: the orphan check runs to the end and the clipboard lets go of
  // its blocks before a pass, the interpreter's stack holds roots, and the discard queue,
  // the icon selection and the icon redraw queue take the new ids after compaction. A name
  // being edited is named first, so that no field holds ids a compaction changes.
  WholeStorePassBeginsHook().Register(EndNameEditing);
  WholeStorePassBeginsHook().Register(RunDiscardQueue);
  WholeStorePassBeginsHook().Register(ReleaseScrapHandles);
  RootCellsPassHook().Register(RunInterpreterStorePass);
  UncountedRootCellsPassHook().Register(RunInterpreterNodePass);
  CellsRenumberedHook().Register(RenumberDiscardQueue);
  CellsRenumberedHook().Register(RemapComputedObjectQueueIds);
  CellsRenumberedHook().Register(RemapSelectedIconIds);
  CellsRenumberedHook().Register(RenumberIconRedrawQueue);
  CellsRenumberedHook().Register(RenumberVariableWindowLists);
  CellsRenumberedHook().Register(RenumberColourMarks);
  CellsRenumberedHook().Register(RenumberVariableUndoState);
  // Change propagation: cached values are flushed, windows note their changed inputs,
  // cached relations are released, and models and smoothers are told.
  DataInvalidatedHook().Register(FlushCachedValues);
  DisplayInvalidatedHook().Register(NoteObjectInputsChanged);
  RelationInvalidatedHook().Register(ReleaseCachedValue);
  ModelInvalidatedHook().Register(NotifyModelInputsChanged);
  SmootherInvalidatedHook().Register(TellSmoother);
  // Each window's kind, then the colour palette, follows every change of the cases' flags.
  WindowCaseFlagsChangedHook().Register(CaseFlagsChangedByKind);
  CaseFlagsChangedHook().Register(ColourMarksFromBroadcast);
  // A relation scrolled: its open variable windows show the new first case.
  RelationScrolledHook().Register(ScrollOpenVariableWindows);
  // Duplicate: each icon object's copy is placed on the desktop, and an unowned formula
  // window's copy becomes a new result variable.
  IconObjectCopiedHook().Register(PlaceCopy);
  NewResultVariableUpcall().Set(NewResultVariableFor);
  // The Locate walkers select the icons they reach. No built kind shows a first object in
  // its window yet, so FirstShownObjectByKind has no rows.
  ObjectLocatedHook().Register(SelectLocatedIcon);
}

void ClearStoreWalks() {
  ResetStorePassEvents();
  ResetChangePropagationEvents();
  ResetCaseFlagEvents();
  ResetDuplicateEvents();
  ResetLocateWalkerEvents();
}

// The window manager: entering and leaving the store's current window reach its records,
// the port and the scratch record; the store asks it for the active window and an object's
// view rect and walks its list; and the kinds' owners answer the window operations by kind.
// The popup submenus' choices: the linear model's two, the plots' selectors and smoothers.
void WirePopupSubmenus() {
  PopupSubmenuRoutines& submenus = PopupSubmenus();
  submenus.choice.Fill(239 - kFirstPopupSubmenu, ComputeResultChoice);
  submenus.choice.Fill(240 - kFirstPopupSubmenu, ProbPlotChoice);
  submenus.choice.Fill(241 - kFirstPopupSubmenu, ApplyPlotSelectorChoice);
  submenus.choice.Fill(242 - kFirstPopupSubmenu, ApplyPlotSelectorChoice);
  submenus.choice.Fill(243 - kFirstPopupSubmenu, ApplySmootherChoice);
  submenus.smootherTitle.Set(SmootherSubmenuTitle);
}

void WireWindowManager() {
  WindowManagerUpcalls& manager = WindowManager();
  manager.enterRecord.Set(EnterRecordOfObject);
  manager.leaveRecord.Set(LeaveCurrentRecord);
  manager.currentRecordKind.Set(CurrentRecordKind);
  manager.port.Set(PortNumber);
  manager.setPort.Set(SetPortByNumber);
  manager.activeWindowObject.Set(ObjectOfActiveRecord);
  manager.findWindowObject.Set(FindWindowObject);
  manager.forEachWindowObject.Set(ForEachWindowObject);
  manager.forEachPlainWindow.Set(ForEachPlainWindow);
  manager.renumberRecordOwners.Set(RenumberRecordOwners);
  manager.objectViewRect.Set(FrameRectForValue);
  manager.setObjectViewRect.Set(SetObjectWindowFrameFromValue);
  manager.invalidateCurrentContent.Set(InvalidateCurrentWindowContent);
  manager.closeWindowsWhere.Set(CloseWindowsWhereInList);
  manager.setObjectWindowFrame.Set(SetObjectWindowFrame);
  FillWindowKindRows();
  FillSwitchboardRows();
  FillScrollRoutingRows();
  WirePopupSubmenus();
  TitleMarkRefresher().Set(StoreCurrentTitleMark);
  WindowRefreshRequester().Set(RequestWindowRefresh);
  FramePopups().title.Set(RunTitlePopup);
  FramePopups().closeBox.Set(RunCloseBoxPopup);
  ShownIconRectUpcall().Set(ShownIconRect);
  SelectionBoxPressUpcall().Set(SelectionBoxPress);
  QueuedEventRoutines().locateRequest.Set(HandleLocateRequest);
  // Kind 4: the links clicked, followed to their targets.
  QueuedEventRoutines().socketEvent.Set(FollowLink);
  QueuedObjectSlideSwitcher().Set(SwitchToSlideOfObject);
  IconUpdatePassUpcall().Set(IconUpdatePass);
  KindPlacementRows& placements = KindPlacementRoutines();
  placements.folderPlacement.Set(FolderDefaultWindowRect);
  placements.analysisPlacement.Set(AnalysisWindowPlacement);
  placements.analysisZoom.Set(AnalysisWindowZoomRect);
  // An icon looks open while the window that opening it opens is.
  WindowOpenedOrClosedHook().Register(ShowOpenLookOfView);
}

void ClearWindowManager() {
  WindowManager() = WindowManagerUpcalls{};
  ShownIconRectUpcall().Clear();
  IconUpdatePassUpcall().Clear();
  SelectionBoxPressUpcall().Clear();
  QueuedEventRoutines().locateRequest.Clear();
  QueuedEventRoutines().socketEvent.Clear();
  QueuedObjectSlideSwitcher().Clear();
  ResetWindowKindRoutines();
  ResetKindSwitchboard();
  ResetScrollRouting();
  ResetPopupSubmenus();
  ResetWindowUpdateEvents();
  ResetKindPlacementRows();
  WindowOpenedOrClosedHook().Clear();
}

// The action language's executors by statement kind, and the result windows' content
// routines by analysis subkind.
void WireActionLanguage() {
  FillStatementExecutorRows();
  FillResultContentRows();
}

void ClearActionLanguage() {
  ResetStatementExecutors();
  ResetResultContentRoutines();
}

}  // namespace

void WireTablesAndHooks() {
  WireObjectKindTables();
  WireObjectEvents();
  WireFoundationAndShell();
  WireMenuCommands();
  WireDocument();
  WireSpecialCommands();
  WireCleanDatafile();
  WireRecordVisitors();
  WireObjectKinds();
  WireInterchangeReaders();
  WireLanguageServices();
  WireStoreWalks();
  WireWindowManager();
  WireActionLanguage();
}

void ClearTablesAndHooks() {
  ClearObjectKindTables();
  ClearObjectEvents();
  ClearFoundationAndShell();
  ClearMenuCommands();
  ClearDocument();
  ClearSpecialCommands();
  ClearCleanDatafile();
  ClearRecordVisitors();
  ClearObjectKinds();
  ClearInterchangeReaders();
  ClearLanguageServices();
  ClearStoreWalks();
  ClearWindowManager();
  ClearActionLanguage();
}

}  // namespace korvel
