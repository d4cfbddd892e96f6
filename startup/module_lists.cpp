#include "startup/module_lists.h"

#include <array>

#include "action/interpreter.h"
#include "analyses/analysis_requests.h"
#include "analyses/model_iteration.h"
#include "desktop/command_arguments.h"
#include "desktop/computed_object_queue.h"
#include "desktop/deferred_refresh.h"
#include "desktop/slide_strip.h"
#include "desktop/desktop.h"
#include "desktop/desktop_icon_rects.h"
#include "desktop/drop_hilite.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_redraw_queue.h"
#include "desktop/icon_selection.h"
#include "desktop/icon_windows.h"
#include "desktop/layout_view.h"
#include "desktop/links.h"
#include "desktop/locate_requests.h"
#include "desktop/random_data.h"
#include "desktop/text_columns.h"
#include "desktop/text_edit_state.h"
#include "desktop/text_import.h"
#include "desktop/transform_commands.h"
#include "desktop/trash.h"
#include "desktop/variable_undo_state.h"
#include "desktop/variable_window_find.h"
#include "desktop/variable_window_records.h"
#include "desktop/variable_window_state.h"
#include "desktop/variable_window_typing.h"
#include "foundation/byte_streams.h"
#include "foundation/character_maps.h"
#include "foundation/colour_table.h"
#include "foundation/error_state.h"
#include "foundation/file_system.h"
#include "foundation/glyph_builders.h"
#include "foundation/glyph_store.h"
#include "foundation/memory_areas.h"
#include "foundation/nesting_bound.h"
#include "foundation/number_text.h"
#include "foundation/offscreen_budget.h"
#include "foundation/preferences_file.h"
#include "foundation/preferences_store.h"
#include "foundation/shared_helpers.h"
#include "foundation/string_lists.h"
#include "foundation/task_levels.h"
#include "lang/builtin_catalogue.h"
#include "lang/formula_scanner.h"
#include "lang/language_services.h"
#include "lang/output_buffer.h"
#include "lang/syntax_errors.h"
#include "numeric/random_generators.h"
#include "platform/accelerators.h"
#include "platform/colours.h"
#include "platform/cursors.h"
#include "platform/device_context.h"
#include "platform/display_globals.h"
#include "platform/error_alerts.h"
#include "platform/event_queue.h"
#include "platform/floating_palettes.h"
#include "platform/frame_buffer.h"
#include "platform/graphics_state.h"
#include "platform/kind_placement.h"
#include "platform/kind_switchboard.h"
#include "platform/menu_bar.h"
#include "platform/menu_commands.h"
#include "platform/menu_state.h"
#include "platform/modal_dialogs.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/palette_records.h"
#include "platform/pictures.h"
#include "platform/popup_menus.h"
#include "platform/port_geometry.h"
#include "platform/print_setup.h"
#include "platform/printing.h"
#include "platform/scrap.h"
#include "platform/screen_regions.h"
#include "platform/scroll_bars.h"
#include "platform/shell_state.h"
#include "platform/special_commands.h"
#include "platform/text_drawing.h"
#include "platform/text_engine_state.h"
#include "platform/window_operations.h"
#include "platform/window_records.h"
#include "plots/slider_window.h"
#include "plots/smoother_queue.h"
#include "plots/variable_popup_items.h"
#include "startup/task_table.h"
#include "startup/wiring.h"
#include "store/block_args.h"
#include "store/block_op_frames.h"
#include "store/block_store.h"
#include "store/callback_context.h"
#include "store/case_flags.h"
#include "store/case_state_blocks.h"
#include "store/cell_space.h"
#include "store/change_propagation.h"
#include "store/clean_datafile.h"
#include "store/clean_datafile_events.h"
#include "store/constant_cells.h"
#include "store/current_window.h"
#include "store/damage_flags.h"
#include "store/datafile_conversion.h"
#include "store/document.h"
#include "store/document_events.h"
#include "store/duplicate.h"
#include "store/interchange_reader.h"
#include "store/link_table.h"
#include "store/locate_walkers.h"
#include "store/name_index.h"
#include "store/name_table.h"
#include "store/object_creators.h"
#include "store/object_events.h"
#include "store/object_kinds.h"
#include "store/object_names.h"
#include "store/object_values.h"
#include "store/property_table.h"
#include "store/record_copier.h"
#include "store/record_walker.h"
#include "store/relation_finding.h"
#include "store/role_slots.h"
#include "store/slot_lists.h"
#include "store/store_marking.h"
#include "store/store_passes.h"
#include "store/window_update.h"

namespace korvel {

namespace {

// Each reset only stores constants into its own module, so none depends on another. The
// memory areas' reset runs first, then the shell's; the rest keep their place in the
// start-up order, and modules that do not exist yet take theirs when they are built. The
// byte streams, which start-up only needs cleared, follow the file layer.
constexpr std::array kModuleResets = {
    ModuleReset{"ResetAreaArena", ResetAreaArena},
    // What carves a new arena's areas, beside the arena.
    ModuleReset{"ResetAreaBuilder", ResetAreaBuilder},
    ModuleReset{"ResetShellState", ResetShellState},
    // The clipboard's, which the shell's start-up pairs with its own.
    ModuleReset{"ResetClipboardState", ResetClipboardState},
    // The shell's accelerator table and menu bar with the facts its owners answer, and the
    // menu decoder's record with its command table and runners by mode.
    ModuleReset{"ResetAcceleratorState", ResetAcceleratorState},
    ModuleReset{"ResetMenuBarState", ResetMenuBarState},
    ModuleReset{"ResetMenuFactUpcalls", ResetMenuFactUpcalls},
    ModuleReset{"ResetMenuCommandState", ResetMenuCommandState},
    ModuleReset{"ResetMenuCommandTables", ResetMenuCommandTables},
    ModuleReset{"ResetFileState", ResetFileState},
    ModuleReset{"ResetStreamState", ResetStreamState},
    ModuleReset{"ResetPreferences", ResetPreferences},
    // The preferences file's slots that a layer above keeps.
    ModuleReset{"ResetPreferenceSlotTables", ResetPreferenceSlotTables},
    ModuleReset{"ResetTasks", ResetTasks},
    ModuleReset{"ResetErrorState", ResetErrorState},
    ModuleReset{"ResetGraphicsState", ResetGraphicsState},
    // The port, the frame buffer, the regions and the main device context, and the text
    // drawing state, with the graphics layer's state.
    ModuleReset{"ResetPortGeometry", ResetPortGeometry},
    ModuleReset{"ResetFrameBufferState", ResetFrameBufferState},
    ModuleReset{"ResetScreenRegions", ResetScreenRegions},
    ModuleReset{"ResetMainDeviceContext", ResetMainDeviceContext},
    ModuleReset{"ResetTextDrawingState", ResetTextDrawingState},
    // Pictures keep nothing between calls; their reset sits with the drawing layer's.
    ModuleReset{"ResetPictureState", ResetPictureState},
    // The display globals beside the graphics layer's picture state.
    ModuleReset{"ResetDisplayGlobals", ResetDisplayGlobals},
    // The copy and keep masks of the case-state blocks, at the display globals' place.
    ModuleReset{"ResetCaseStateMasks", ResetCaseStateMasks},
    ModuleReset{"ResetCursorState", ResetCursorState},
    ModuleReset{"ResetAlertState", ResetAlertState},
    ModuleReset{"ResetDialogState", ResetDialogState},
    ModuleReset{"ResetInverseDisplay", ResetInverseDisplay},
    // The window manager: its records, the list, the port and the scratch record, with the
    // current window and its cached state block that the store keeps, and the routines by
    // window kind.
    ModuleReset{"ResetWindowManagerState", ResetWindowManagerState},
    ModuleReset{"ResetCurrentWindowState", ResetCurrentWindowState},
    ModuleReset{"ResetWindowKindRoutines", ResetWindowKindRoutines},
    ModuleReset{"ResetKindSwitchboard", ResetKindSwitchboard},
    ModuleReset{"ResetFramePopups", ResetFramePopups},
    // The rows of the kinds' placements and zooms, and the printable page that bounds the
    // plots' zoom.
    ModuleReset{"ResetKindPlacementRows", ResetKindPlacementRows},
    ModuleReset{"ForgetPrintSetup", ForgetPrintSetup},
    ModuleReset{"ResetScrollRouting", ResetScrollRouting},
    ModuleReset{"ResetWindowUpdateEvents", ResetWindowUpdateEvents},
    // The page being printed.
    ModuleReset{"ResetPrintingState", ResetPrintingState},
    // The palettes' stored symbol and colour and the colour marks.
    ModuleReset{"ResetPaletteWindowsState", ResetPaletteWindowsState},
    ModuleReset{"ResetTrashState", ResetTrashState},
    // The trash's second queue, and the windows' deferred refresh.
    ModuleReset{"ResetComputedObjectQueueState", ResetComputedObjectQueueState},
    ModuleReset{"ResetDeferredRefreshState", ResetDeferredRefreshState},
    // The text windows' edited window and the range their Undo restores.
    ModuleReset{"ResetTextEditState", ResetTextEditState},
    // The layouts' popup item, draw-all flag and update rectangle.
    ModuleReset{"ResetLayoutViewState", ResetLayoutViewState},
    ModuleReset{"ResetVariableWindowState", ResetVariableWindowState},
    // The variable windows' Undo and Find, beside their lists.
    ModuleReset{"ResetVariableUndoState", ResetVariableUndoState},
    ModuleReset{"ResetFindOptions", ResetFindOptions},
    // The column delimiter, which copying the variable windows' lines joins with too.
    ModuleReset{"ResetTextColumnSettings", ResetTextColumnSettings},
    ModuleReset{"ResetTextImportState", ResetTextImportState},
    ModuleReset{"ResetVariableWindowWork", ResetVariableWindowWork},
    // A slider moving on after its drag.
    ModuleReset{"ResetSliderWindowState", ResetSliderWindowState},
    // The link followed while its target's window is queued to open.
    ModuleReset{"ResetLinkState", ResetLinkState},
    ModuleReset{"ResetSlideStripTracking", ResetSlideStripTracking},
    // The variable popups' context, which their choices read.
    ModuleReset{"ResetVariablePopupContext", ResetVariablePopupContext},
    // The generators' state, beside the random-data command's.
    ModuleReset{"ResetRandomGeneratorState", ResetRandomGeneratorState},
    ModuleReset{"ResetRandomDataCommandState", ResetRandomDataCommandState},
    ModuleReset{"ResetCellSpaceState", ResetCellSpaceState},
    // The events the store tells of objects, with the cells they name.
    ModuleReset{"ResetObjectEvents", ResetObjectEvents},
    ModuleReset{"ResetPropertyTableState", ResetPropertyTableState},
    // The name table, beside the property table whose -1 entries name its records.
    ModuleReset{"ResetNameTableState", ResetNameTableState},
    // The evaluation context, with the link table it records into.
    ModuleReset{"ResetDependencyLinkState", ResetDependencyLinkState},
    // The events change propagation tells the caches above the store.
    ModuleReset{"ResetChangePropagationEvents", ResetChangePropagationEvents},
    // The work stack of garbage collection's mark phase, beside the tables it marks.
    ModuleReset{"ResetMarkingState", ResetMarkingState},
    // The events the whole-store passes tell the holders of ids outside the tables.
    ModuleReset{"ResetStorePassEvents", ResetStorePassEvents},
    // How deeply evaluation nests, and how often each built-in ran, beside the context.
    ModuleReset{"ResetNestingState", ResetNestingState},
    ModuleReset{"ResetEvaluationCounters", ResetEvaluationCounters},
    ModuleReset{"ResetTextEngineState", ResetTextEngineState},
    // The edit state belongs with text editing, whose saved text it empties.
    ModuleReset{"ResetEditState", ResetEditState},
    // The icon windows': the desktop's rectangle and buttons, the folders' destination for new
    // icons, and the icon selection.
    ModuleReset{"ResetDesktopState", ResetDesktopState},
    ModuleReset{"ResetFolderWindowState", ResetFolderWindowState},
    ModuleReset{"ResetIconSelectionState", ResetIconSelectionState},
    ModuleReset{"ResetIconRedrawQueueState", ResetIconRedrawQueueState},
    ModuleReset{"ResetIconWindowState", ResetIconWindowState},
    ModuleReset{"ResetDesktopIconRects", ResetDesktopIconRects},
    ModuleReset{"ResetDropHiliteState", ResetDropHiliteState},
    ModuleReset{"ResetLocateRequestState", ResetLocateRequestState},
    ModuleReset{"CancelModelIteration", CancelModelIteration},
    ModuleReset{"ResetCurrentSmoother", ResetCurrentSmoother},
    ModuleReset{"ResetBlockStoreState", ResetBlockStoreState},
    // Clean Datafile's damage flags, which the block store's validators set first.
    ModuleReset{"ResetDamageFlags", ResetDamageFlags},
    // The block operations' argument set, beside the store whose blocks it names.
    ModuleReset{"ResetBlockArgs", ResetBlockArgs},
    // The output buffer, beside the store whose block it names.
    ModuleReset{"ResetOutputBuffer", ResetOutputBuffer},
    // The record walker's visitors by record kind, beside the store whose blocks it walks.
    ModuleReset{"ResetRecordVisitors", ResetRecordVisitors},
    // The interchange reader's state: its ids, links and read-ahead, beside the store; and
    // the window kinds' readers it calls.
    ModuleReset{"ResetInterchangeReaderState", ResetInterchangeReaderState},
    ModuleReset{"ResetInterchangeReaders", ResetInterchangeReaders},
    ModuleReset{"ResetPopupMenuState", ResetPopupMenuState},
    // The value-sending state: the record of the call in progress, the case-flag broadcast
    // and the new-object folder.
    ModuleReset{"ResetCallbackContext", ResetCallbackContext},
    ModuleReset{"ResetCaseFlagState", ResetCaseFlagState},
    ModuleReset{"ResetCaseFlagEvents", ResetCaseFlagEvents},
    ModuleReset{"ResetRelationFindingState", ResetRelationFindingState},
    // The copy root of Duplicate, beside the callback record that names its copy.
    ModuleReset{"ResetDuplicateState", ResetDuplicateState},
    ModuleReset{"ResetDuplicateEvents", ResetDuplicateEvents},
    ModuleReset{"ResetLocateWalkerEvents", ResetLocateWalkerEvents},
    ModuleReset{"ResetSpecialCommand", ResetSpecialCommand},
    ModuleReset{"ResetSpecialCommandRoutines", ResetSpecialCommandRoutines},
    ModuleReset{"ResetNameIndex", ResetNameIndex},
    // The formula compiler's scanner and pending syntax error, beside the name index it finds
    // names in.
    ModuleReset{"ResetScannerState", ResetScannerState},
    ModuleReset{"ResetSyntaxErrorState", ResetSyntaxErrorState},
    // What the language asks of the layers above, which start-up wires after the resets.
    ModuleReset{"ResetLanguageServices", ResetLanguageServices},
    ModuleReset{"ResetInterpreterStacks", ResetInterpreterStacks},
    ModuleReset{"ResetEventQueueState", ResetEventQueueState},
    ModuleReset{"ResetDocumentState", ResetDocumentState},
    // What the document tells the layers above, and its readers by kind.
    ModuleReset{"ResetDocumentEvents", ResetDocumentEvents},
    // The conversion of older datafiles and Clean Datafile, which run over the document.
    ModuleReset{"ResetConversionState", ResetConversionState},
    ModuleReset{"ResetCopierState", ResetCopierState},
    ModuleReset{"ResetCleanDatafileState", ResetCleanDatafileState},
    ModuleReset{"ResetCleanDatafileEvents", ResetCleanDatafileEvents},
    // The document's tables of ids, which a new document clears: the role slots, the
    // constant cells and the slot caches with the current object; and the requests made of
    // objects' kinds.
    ModuleReset{"ResetRoleSlotState", ResetRoleSlotState},
    ModuleReset{"ResetConstantCellState", ResetConstantCellState},
    ModuleReset{"ResetSlotListState", ResetSlotListState},
    ModuleReset{"ResetObjectRequestState", ResetObjectRequestState},
    ModuleReset{"ResetNameRequestState", ResetNameRequestState},
    ModuleReset{"ResetObjectCreators", ResetObjectCreators},
    ModuleReset{"ResetObjectKinds", ResetObjectKinds},
    ModuleReset{"ResetAnalysisRequests", ResetAnalysisRequests},
    ModuleReset{"ResetCommandArguments", ResetCommandArguments},
    // The running transform, beside the argument lists it walks.
    ModuleReset{"ResetTransformState", ResetTransformState},
    // Not in the start-up order: start-up reads the locale later, and tests start from
    // '.' and ','.
    ModuleReset{"ResetLocaleSeparators", ResetLocaleSeparators},
};

// Each initialiser makes its module's empty handles. Modules that do not exist yet take
// their places when they are built: the icon windows between the text engine and Empty
// Trash.
constexpr std::array kModuleInitialisers = {
    ModuleInitialiser{"InitPropertyTables", InitPropertyTables},
    ModuleInitialiser{"InitCommandArgumentLists", InitCommandArgumentLists},
    ModuleInitialiser{"AllocateInterpreterStacks", AllocateInterpreterStacks},
    ModuleInitialiser{"InitFrameBuffer", InitFrameBuffer},
    ModuleInitialiser{"InitEventQueue", InitEventQueue},
    ModuleInitialiser{"InitTextEngine", InitTextEngine},
    ModuleInitialiser{"InitTrashList", InitTrashList},
    ModuleInitialiser{"InitVariableWindowHandles", InitVariableWindowHandles},
    ModuleInitialiser{"AllocateSmootherLockTable", AllocateSmootherLockTable},
};

}  // namespace

std::span<const ModuleReset> ModuleResetList() { return kModuleResets; }
std::span<const ModuleInitialiser> ModuleInitialiserList() { return kModuleInitialisers; }

void ResetModuleStates() {
  for (const ModuleReset& reset : kModuleResets) CallRoutine(reset.routine);
  WireTablesAndHooks();
  HandTaskTable(TaskForLevel);
}

bool CreateModuleAreas() {
  // Each later group's builder fills its areas here as it is built: the summary-statistic
  // tables.
  return CreateBuiltinAreas() && CreateAreaGroup(AreaGroup::BlockOperations) &&
         BuildBlockOpTable() && CreateAreaGroup(AreaGroup::PaletteSlots) &&
         SetPalettePreferenceSlots() && CreateAreaGroup(AreaGroup::SummaryTables);
}

bool CreateBuiltinAreas() {
  if (!CreateAreaGroup(AreaGroup::Builtin)) return false;
  ResetStringListBuilder();
  ResetGlyphPoolCursors();
  BuildBuiltinTables();
  return true;
}

// In this order: the colour table, the character maps, the text font, the symbol glyphs
// and the string lists.
void BuildBuiltinTables() {
  BuildColourTable();
  BuildCharacterMaps();
  BuildTextFont();
  BuildSymbolGlyphs();
  BuildSymbolGlyphs8To12();
  BuildSymbolGlyphs13To24();
  BuildSymbolGlyphs25To61();
  BuildSymbolGlyphs62To70();
  BuildSymbolGlyphs71To88();
  BuildSymbolGlyphs89To128();
  BuildSymbolGlyphs129To162();
  BuildSymbolGlyphs163To183();
  BuildSymbolGlyphs184To211();
  BuildSymbolGlyphs212To219();
  BuildSymbolGlyphs220To262();
  BuildStringLists0To36();
  BuildStringLists37To90();
}

// The initialisers in their order, stopping at the first that fails; the others take
// their places as their modules are built.
bool InitRuntimeServices() {
  SetOffscreenBudget(kOffscreenBudgetBytes);
  for (const ModuleInitialiser& initialiser : kModuleInitialisers) {
    if (!CallRoutine(initialiser.routine)) return false;
  }
  return true;
}

}  // namespace korvel
