/*
 * Lists the menu commands as constant rows and hands them out as one span; nothing is looked up or
 * run here. An id is the menu's number times 32 plus a position in that menu: Save Datafile is 2 *
 * 32 + 5 = 69, and by Group in menu 174 is 174 * 32 + 1 = 5569. A row joins the id to its text,
 * its mode and its target, which may be a routine, a numbered special command or a function with
 * its name. Ids 136 and 203 have two rows, told apart by a condition; the other ids have one.
 */
#include "startup/command_table.h"

#include "desktop/buttons.h"
#include "desktop/clean_datafile_dialogs.h"
#include "desktop/corkboards.h"
#include "desktop/crossed_variable_commands.h"
#include "desktop/picture_windows.h"
#include "desktop/reshape_commands.h"
#include "desktop/slide_show.h"
#include "desktop/show_plot_info.h"
#include "desktop/derived_variable_commands.h"
#include "desktop/desktop_roles.h"
#include "desktop/document_commands.h"
#include "desktop/duplicate_icons.h"
#include "desktop/icon_clicks.h"
#include "desktop/layout_windows.h"
#include "desktop/locate_commands.h"
#include "desktop/new_object_commands.h"
#include "desktop/sliders.h"
#include "desktop/substitute_commands.h"
#include "desktop/sockets.h"
#include "desktop/sort_and_rank.h"
#include "desktop/trash.h"
#include "desktop/variable_commands.h"
#include "desktop/variable_tables/variable_table_commands.h"
#include "desktop/variable_window_find.h"
#include "desktop/text_window_commands.h"
#include "desktop/transform_commands.h"
#include "desktop/variable_window_go_to.h"
#include "desktop/window_argument_slots.h"
#include "desktop/window_commands.h"
#include "foundation/file_specs.h"
#include "platform/about_box.h"
#include "platform/floating_palettes.h"
#include "platform/kind_switchboard.h"
#include "platform/menu_handlers.h"
#include "platform/preferences_dialog.h"
#include "platform/printing.h"
#include "platform/window_arrangement.h"
#include "platform/window_closing.h"
#include "platform/window_operations.h"
#include "platform/window_ordering.h"
#include "plots/plot_display.h"
#include "store/document.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

// Picks CompileExpressionWindow for id 136, Evaluate Derived Variable. The other row with this id
// has the same text and mode and differs in its target and condition, so a change to the item's
// text or shortcut has to be made in both rows.
constexpr RowCondition kScratchPadInFront = RowCondition::ScratchPadInFront;
// The counterpart for id 136, which runs EvaluateDerivedVariableCommand. The two rows rely on one
// condition holding when the other does not; with both or neither true, the id would not settle on
// one target.
constexpr RowCondition kOtherWindowInFront = RowCondition::OtherWindowInFront;
// Picks ParallelAppendCommand for id 203, Append and Make Group Variable. Rows that leave out the
// condition column, as those of the other ids do, take the default of CommandRow.
constexpr RowCondition kListsPairUp = RowCondition::ListsPairUp;
// The counterpart for id 203, which runs AppendAndMakeGroupCommand. A third way to run the item
// would need a condition that excludes both of these, not just another row with the same id.
constexpr RowCondition kListsDoNotPairUp = RowCondition::ListsDoNotPairUp;

// Columns: the id, the item's text ("\t" before the shortcut's), the mode (kSpecial for a
// special command, kAtOnce for a step run inside the decoder) and what runs. A target whose
// owner is not built yet runs ReportUnavailableCommand; its comment names the routine.
constexpr CommandRow kCommandRows[] = {
    // Menu 1 (Help)
    {33, "&About Korvel", 1, Runs(AboutCommand)},
    {34, "&Korvel Help", kSpecial, Special(19)},

    // Menu 2 (File)
    {65, "&New DataFile", kSpecial, Special(14)},
    {66, "&Open Datafile...", kSpecial, Special(16)},
    {68, "Close Datafile", kSpecial, Special(15)},
    {69, "&Save Datafile\tCtrl+S", 1, Runs(SaveDatafileCommand)},
    {70, "Save Datafile &As...", 1, Runs(SaveDatafileAsCommand)},
    {71, "&Revert to Saved...", 1, Runs(RevertCommand)},
    {72, "Clean &Datafile...", 1, Runs(CleanDatafileCommand)},
    {74, "Page Set&up...", 1, Runs(PageSetup)},
    {75, "&Print...\tCtrl+P", 9, Runs(PrintCurrentWindow)},
    {77, "&Import...", 1, Runs(OpenDocumentCommand)},
    {78, "Expor&t...", 1, Unavailable()},  // ExportCommand, the export operation
    {80, "E&xit\tCtrl+Q", kSpecial, Special(20)},

    // Menu 3 (Edit)
    {97, "&Undo\tCtrl+Z", 1, Runs(UndoCommand)},
    {99, "Cu&t\tCtrl+X", 2, RunsWithCommand(EditCommandByKind)},
    {100, "&Copy\tCtrl+C", 2, RunsWithCommand(EditCommandByKind)},
    {101, "&Paste\tCtrl+V", 2, RunsWithCommand(EditCommandByKind)},
    {102, "Cl&ear", 2, RunsWithCommand(EditCommandByKind)},
    {103, "Select Al&l\tCtrl+A", 1, Runs(SelectAllCommand)},
    {105, "Shift Cases &Down", 2, RunsWithCommand(EditCommandByKind)},
    {106, "S&hift Cases Up", 2, RunsWithCommand(EditCommandByKind)},
    {110, "R&eplace...", 1, Runs(ReplaceCommand)},
    {111, "Pre&ferences...", 1, Runs(PreferencesCommand)},
    {112, "Show Clip&board", 1, Runs(ToggleClipboardPalette)},

    // Menu 4 (Data)
    {130, "&Open\tCtrl+O", 1, Runs(OpenSelectedIcons)},
    {131, "&Info...\tCtrl+I", 1, Runs(InfoCommand)},
    {132, "&Duplicate\tCtrl+D", 1, Runs(DuplicateSelectedIcons)},
    {133, "&Close\tCtrl+W", 1, Runs(CloseCommand)},
    {136, "Ev&aluate Derived Variable\tAlt+=", 1, Runs(CompileExpressionWindow),
     kScratchPadInFront},
    {136, "Ev&aluate Derived Variable\tAlt+=", 1, Runs(EvaluateDerivedVariableCommand),
     kOtherWindowInFront},
    {137, "&Substitute Y for X", 1, Runs(SubstituteYForXCommand)},
    {138, "Substitute Soc&ket", 1, Runs(SubstituteSocketCommand)},
    {140, nullptr, 1, Runs(ReportUnavailableCommand)},
    {141, nullptr, 1, Runs(ReportUnavailableCommand)},
    {142, nullptr, 1, Runs(ReportUnavailableCommand)},

    // Menu 5 (Special)
    {162, "&Empty Trash", 1, Runs(EmptyTrash)},
    {164, "Slide Sho&w", 1, Runs(OpenSlideStrip)},

    // Menu 6 (Manip)
    {196, "&Sort on Y, Carry X's", 1, Runs(SortOnYCarryXCommand)},
    {197, "&Rank", 7, RunsOnEach(RankVariable)},
    {198, "&Generate Random Numbers...", kSpecial, Special(27)},
    {199, "Generate &Patterned Data...", kSpecial, Special(28)},
    {201, "Rep&eat Variables...", 8, RunsOnAll(RepeatVariables)},
    {202, "Replic&ate Y by X", 1, Runs(ReplicateCommand)},
    {203, "Appe&nd and Make Group Variable", 1, Runs(ParallelAppendCommand), kListsPairUp},
    {203, "Appe&nd and Make Group Variable", 1, Runs(AppendAndMakeGroupCommand), kListsDoNotPairUp},
    {204, "Sp&lit into Variables by Group ...", 5, RunsOnLists(SplitByGroup)},
    {205, "Transpose Varia&bles", 1, Runs(TransposeCommand)},
    {206, "Sa&mple ...", kSpecial, Special(29)},
    {208, "Make &Variable Table", 8, RunsOnAll(MakeVariableTableCommand)},
    {209, "Ma&ke Scalar Table", 8, RunsOnAll(MakeScalarTableCommand)},

    // Menu 7 (Calc)
    {227, "&Test", 5, Unavailable()},  // TestCommand
    {228, "&Estimate", 5, Unavailable()},  // EstimateCommand
    {231, "&Regression", 5, Unavailable()},  // RegressionCommand
    {233, "&Linear Models", 5, Unavailable()},  // LinearModelsCommand
    {234, "Nonlinear Models...", 1, Unavailable()},  // NonlinearModelsCommand
    {235, "Cluster Anal&ysis", 8, Unavailable()},  // OpenNewObjectWithList with type 256
    {236, "&Principal Components", 8, Unavailable()},  // OpenNewObjectWithList with type 83
    {238, "&Frequency Breakdowns", 7, Unavailable()},  // OpenNewObjectWithArgument with type 18
    {239, "&Contingency Tables", 6, Unavailable()},  // OpenNewObjectWithTwoArguments with type 80

    // Menu 8 (Plot)
    {258, "&Histograms", 7, Unavailable()},  // OpenNewObjectWithArgument with type 7
    {259, "&Bar Charts", 7, Unavailable()},  // OpenNewObjectWithArgument with type 8
    {260, "&Pie Charts", 7, Unavailable()},  // OpenNewObjectWithArgument with type 85
    {261, "&Scatterplots", 6, Unavailable()},  // OpenNewObjectWithTwoArguments with type 9
    {262, "&Rotating Plot", 8, Unavailable()},  // OpenNewObjectWithList with type 84
    {264, "&Dotplot y by x", 6, Unavailable()},  // OpenNewObjectWithTwoArguments with type 86
    {265, "Do&tplot Side by Side", 8, Unavailable()},  // OpenNewObjectWithList with type 88
    {266, "&Boxplot y by x", 6, Unavailable()},  // OpenNewObjectWithTwoArguments with type 87
    {267, "Bo&xplot Side by Side", 8, Unavailable()},  // OpenNewObjectWithList with type 89
    {268, "&Lineplots", 7, Unavailable()},  // OpenNewObjectWithArgument with type 270
    {269, "Multi&ple Line Plot", 1, Unavailable()},  // MultipleLinePlotCommand
    {271, "Plot &Matrix", 8, Unavailable()},  // MakePlotMatrix
    {272, "&Normal Prob Plot", 7, Unavailable()},  // OpenNewObjectWithArgument with type 269
    {274, "Sur&face Plot...", 1, Unavailable()},  // SurfacePlotCommand

    // Menu 9 (Modify)
    {289, "&Palettes\tCtrl+M", 1, Runs(TogglePalettes)},
    {290, "&Tools", 1, Runs(OpenToolsPalette)},

    // Menu 33 (Edit > Find...)
    {1057, "Find...\tCtrl+F", 1, Runs(FindCommand)},
    {1058, "Find Same", 1, Runs(FindSameCommand)},

    // Menu 34 (Edit > Go To...)
    {1089, "Next Selected Case\tCtrl+G", 1, Runs(NextSelectedCaseCommand)},
    {1090, "Previous Selected Case", 1, Runs(PreviousSelectedCaseCommand)},
    {1091, "Top Selected Case\tCtrl+T", 1, Runs(TopSelectedCaseCommand)},
    {1092, "Bottom Selected Case", 1, Runs(BottomSelectedCaseCommand)},
    {1093, "Case #...", 1, Runs(GoToCaseDialog)},

    // Menu 41 (Data > Close All)
    {1313, "&Displays", 1, Runs(CloseAllDisplays)},
    {1314, "&Variables", 1, Runs(CloseAllVariables)},
    {1315, "&Icon Windows", 1, Runs(CloseAllIconWindows)},
    {1316, "&Windows", 1, Runs(CloseAllWindows)},
    {1317, "&Siblings", kAtOnce, Unavailable()},  // CloseSiblingsCommand

    // Menu 42 (Data > New)
    {1345, "&Folder\tCtrl+N", 1, Runs(NewFolderCommand)},
    {1346, "&Relation", 1, Runs(NewRelationCommand)},
    {1347, "&Blank Variable\tCtrl+B", kSpecial, Special(18)},
    {1348, "Derived Variabl&e\tCtrl+E", 1, Runs(NewDerivedVariableCommand)},
    {1349, "Sli&der", 1, Runs(NewSliderCommand)},
    {1351, "&ScratchPad", 1, Runs(NewScratchPad)},
    {1352, "&Layout", 1, Runs(NewLayout)},
    {1353, "&CorkBoard", 1, Runs(NewCorkboardCommand)},
    {1354, "&Note\tCtrl+J", 1, Runs(NewNote)},
    {1355, "B&utton\tCtrl+K", 1, Runs(NewButtonCommand)},
    {1356, "&Picture", 1, Runs(NewPicture)},

    // Menu 52 (Special > Arrange)
    {1665, "Align Editing Windows", 1, Runs(AlignEditingWindows)},
    {1666, "Send Window Behind", 1, Runs(SendCurrentWindowBehind)},
    {1667, "Tile Windows", 1, Runs(TileWindowsCommand)},
    {1668, "Stack Windows", 1, Runs(StackWindowsCommand)},

    // Menu 53 (Special > Locate)
    {1697, "Icon Named...\tCtrl+L", 1, Runs(LocateIconNamed)},
    {1698, "Users of", 1, Runs(LocateUsersCommand)},
    {1699, "Arguments of", 1, Runs(LocateArgumentsCommand)},

    // Menu 55 (Special > Selector)
    {1761, "Assign", 1, Runs(SelectorAssignCommand)},
    {1762, "Clear", 1, Runs(ClearSelectorRole)},
    {1763, "Locate", 1, Runs([] { SelectRoleObject(kSelectorRole); })},
    {1764, "Button On", 1, Runs(SelectorButtonOnCommand)},

    // Menu 56 (Special > Group)
    {1793, "Assign", 1, Runs(GroupAssignCommand)},
    {1794, "Clear", 1, Runs(ClearGroupRole)},
    {1795, "Locate", 1, Runs([] { SelectRoleObject(kGroupRole); })},
    {1796, "Button On", 1, Runs(GroupButtonOnCommand)},

    // Menu 57 (Special > Results Log)
    {1825, "Assign", 1, Runs(ResultsLogAssignCommand)},
    {1826, "Clear", 1, Runs(ClearResultsRole)},
    {1827, "Locate", 1, Runs([] { SelectRoleObject(kResultsFolderRole); })},

    // Menu 60 (Manip > Transform)
    {1921, "New Derived Variable", 1, Runs(NewDerivedVariableCommand)},
    {1922, "Sqrt(y)", 3, Function(0, "sqrt")},
    {1923, "Log(y)", 3, Function(38, "log")},
    {1924, "1/y", 3, Function(25, "inv")},
    {1925, "1/sqrt(y)", 1, Runs(InverseSqrtCommand)},

    // Menu 61 (Manip > Manipulation Options)
    {1953, "Sorting Options...", 1, Runs(SortingOptionsCommand)},
    {1954, "Ranking Options...", 1, Runs(RankingOptionsCommand)},

    // Menu 62 (Manip > Transform > Arithmetic)
    {1985, "y + x", 4, Function(70, "+")},
    {1986, "y - x", 4, Function(71, "-")},
    {1987, "y * x", 4, Function(72, "*")},
    {1988, "y / x", 4, Function(73, "/")},
    {1989, "- y (negate)", 3, Function(24, "neg")},
    {1990, "- 1 / y", 1, Runs(NegInverseCommand)},
    {1991, "Lesser(y,x)", 4, Function(85, "lesser")},
    {1992, "Greater(y,x)", 4, Function(86, "greater")},
    {1993, "y DIV x", 4, Function(74, "div")},

    // Menu 63 (Manip > Transform > Exponentials)
    {2017, "y ^ 2", 3, Function(1, "sqr")},
    {2018, "ln(y)", 3, Function(7, "ln")},
    {2019, "exp(y)", 3, Function(6, "exp")},
    {2020, "y ^ x", 4, Function(84, "**")},
    {2021, "10 ^ y", 1, Runs(TenPowerCommand)},
    {2022, "ln(y + 1)", 3, Function(9, "ln1")},
    {2023, "exp(y) - 1", 3, Function(8, "exp1")},

    // Menu 64 (Manip > Transform > Logical)
    {2049, "y < x", 4, Function(76, "<")},
    {2050, "y <= x", 4, Function(77, "<=")},
    {2051, "y = x", 4, Function(80, "=")},
    {2052, "y >= x", 4, Function(78, ">=")},
    {2053, "y > x", 4, Function(79, ">")},
    {2054, "y <> x", 4, Function(81, "<>")},
    {2056, "NOT y", 3, Function(23, "not")},
    {2057, "y AND x", 4, Function(82, "and")},
    {2058, "y OR x", 4, Function(83, "or")},
    {2059, "y XOR x", 4, Function(87, "xor")},

    // Menu 65 (Manip > Transform > Rounding)
    {2081, "ABS(y)", 3, Function(2, "abs")},
    {2082, "INT(y)", 3, Function(39, "int")},
    {2083, "FLOOR(y)", 3, Function(4, "floor")},
    {2084, "CEILING(y)", 3, Function(5, "ceiling")},
    {2085, "SIGN(y)", 3, Function(36, "sign")},
    {2086, "RoundEven(y)", 3, Function(41, "roundeven")},
    {2087, "RoundUp(y)", 3, Function(40, "roundup")},
    {2088, "RoundDown(y)", 3, Function(3, "rounddown")},

    // Menu 66 (Manip > Transform > Summary)
    {2113, "Min(y)", 3, Function(27, "min")},
    {2114, "Max(y)", 3, Function(26, "max")},
    {2115, "Sum(y)", 3, Function(28, "sum")},
    {2116, "SSQ(y)", 3, Function(31, "ssq")},
    {2117, "DotProduct(y,x)", 1, Runs(DotProductCommand)},
    {2118, "CumSum(y)", 3, Function(52, "cumsum")},
    {2120, "Mean(y)", 3, Function(29, "mean")},
    {2121, "Median(y)", 3, Function(34, "median")},
    {2122, "StdDev(y)", 3, Function(30, "sdev")},
    {2123, "Var(y)", 3, Function(35, "variance")},
    {2124, nullptr, 3, Function(54, "stderr")},
    {2126, nullptr, 3, Function(51, "numcases")},
    {2127, nullptr, 3, Function(32, "numnum")},
    {2128, nullptr, 3, Function(33, "numnonnum")},

    // Menu 68 (Manip > Transform > Trigonometric)
    {2177, "sin(y)", 3, Function(10, "sin")},
    {2178, "cos(y)", 3, Function(11, "cos")},
    {2179, "tan(y)", 3, Function(13, "tan")},
    {2180, "arcsin(y)", 3, Function(15, "asin")},
    {2181, "arccos(y)", 3, Function(16, "acos")},
    {2182, "arctan(y)", 3, Function(14, "atan")},
    {2183, "sinh(y)", 3, Function(17, "sinh")},
    {2184, "cosh(y)", 3, Function(18, "cosh")},
    {2185, "tanh(y)", 3, Function(19, "tanh")},
    {2186, "arcsinh(y)", 3, Function(20, "asinh")},
    {2187, "arccosh(y)", 3, Function(21, "acosh")},
    {2188, "arctanh(y)", 3, Function(22, "atanh")},

    // Menu 69 (Manip > Transform > Misc)
    {2209, "Rank(y)", 3, Function(119, "rank0")},
    {2210, "Nscores(y)", 3, Function(37, "nscores")},
    {2211, "ZScores(y)", 3, Function(53, "zscores")},
    {2212, "Nest(y,x)", 3, Function(127, "nest0")},
    {2213, "Concatenate(y,x)", 1, Runs(ConcatenateCommand)},
    {2214, "Cross(y,x)", 8, RunsOnAll(CrossCommand)},

    // Menu 70 (Manip > Transform > Dynamic)
    {2241, "Box-Cox Transformation", 1, Runs(BoxCoxCommand)},
    {2242, "Mix X and Y", 1, Runs(MixXYCommand)},
    {2243, "Tukey's Lambda Transformation", 1, Runs(TukeyLambdaCommand)},
    {2244, "Lag", 1, Runs(LagCommand)},

    // Menu 71 (Calc > Calculation Options)
    {2273, "Select Summary Statistics...", 1, Runs(SelectSummaryStatisticsByKind)},
    {2274, "Regression Options...", 1, Unavailable()},  // RegressionOptionsCommand
    {2275, "Cluster Analysis Options...", 1, Unavailable()},  // ClusterAnalysisOptionsCommand
    {2276, "Principal Components Options...", 1, Unavailable()},
    {2277, "Frequency Options...", 1, Unavailable()},  // FrequencyOptionsCommand
    {2278, "Table Options...", 1, Unavailable()},  // TableOptionsCommand

    // Menu 72 (Calc > Summaries)
    {2305, "&Reports", 7, Unavailable()},  // OpenNewObjectWithArgument with type 19
    {2306, "Reports By &Groups", 6, Unavailable()},  // OpenNewObjectWithTwoArguments with type 20
    {2307, "Reports &Multivariate", 8, Unavailable()},  // OpenNewObjectWithList with type 257
    {2308, "Reports Multi&ple", 8, Unavailable()},  // OpenNewObjectWithList with type 258
    {2309, "As &Variables", 8, Unavailable()},  // SummariesAsVariablesCommand

    // Menu 73 (Calc > Correlations)
    {2337, "Pearson Product-Moment", 8, Unavailable()},  // OpenNewObjectWithList with type 81
    {2338, "Kendall's tau", 8, Unavailable()},  // OpenNewObjectWithList with type 261
    {2339, "Spearman Rank Correlation", 8, Unavailable()},  // OpenNewObjectWithList with type 260
    {2340, "Covariance", 8, Unavailable()},  // OpenNewObjectWithList with type 262

    // Menu 74 (Calc > ANOVA)
    {2369, "ANOVA", 5, Unavailable()},  // AnovaCommand
    {2370, "ANOVA With Interactions", 5, Unavailable()},  // AnovaWithInteractionsCommand

    // Menu 75 (Manip > Transform > Date and Time)
    {2401, "Year", 3, Function(192, "Year")},
    {2402, "Quarter", 3, Function(193, "Quarters")},
    {2403, "Months", 3, Function(194, "Months")},
    {2404, "Days", 3, Function(195, "Days")},
    {2405, "Seconds", 3, Function(197, "Seconds")},

    // Menu 76 (Manip > Action)
    {2433, "New Action", 1, Unavailable()},  // NewActionCommand
    {2434, "New Action Variable", 1, Runs(NewActionVariableCommand)},
    {2435, "Let Y's := X's", kAtOnce, Unavailable()},  // MakeActionStatementCommand
    {2436, "Minimize", 1, Unavailable()},  // MinimizeCommand
    {2437, "Append X's to Y's", kAtOnce, Unavailable()},  // MakeActionStatementCommand

    // Menu 82 (Plot > Plot Options)
    {2625, "Show White-On-Black", 9, Runs(ToggleWhiteOnBlack)},
    {2626, "Print Black-On-White", 1, Runs(TogglePrintBlackOnWhite)},
    {2627, "Rotating Plot Options...", 1, Unavailable()},  // RotatingPlotOptionsCommand
    {2628, "Boxplot Options...", 1, Unavailable()},  // BoxplotOptionsCommand
    {2629, "Smoothing Options...", 1, Unavailable()},  // SmoothingOptionsDialog

    // Menu 83 (Plot > Smoothing)
    {2657, "Lowess", kAtOnce, Unavailable()},  // AddLowessSmootherCommand
    {2658, "Median", kAtOnce, Unavailable()},  // AddMedianSmootherCommand
    {2659, "Trewess", kAtOnce, Unavailable()},  // AddTrewessSmootherCommand

    // Menu 91 (Modify > Symbols)
    {2913, "Show As", 1, Runs(OpenSymbolsPalette)},
    {2914, "Record", 1, Unavailable()},  // SymbolsRecordCommand
    {2915, "Assign Group", 1, Unavailable()},  // SymbolsAssignGroupCommand
    {2916, nullptr, 1, Unavailable()},  // AddSymbolsByGroupCommand
    {2917, "Clear", 1, Unavailable()},  // SymbolsClearCommand
    {2918, "Select\tAlt+[", 1, Unavailable()},  // SymbolsSelectCommand
    {2919, "Record HotSet", 1, Unavailable()},  // SymbolsRecordHotSetCommand
    {2920, "Assign Hot Group", 1, Unavailable()},  // SymbolsAssignHotGroupCommand

    // Menu 92 (Modify > Colors)
    {2945, "Show As", 1, Runs(OpenColoursPalette)},
    {2946, "Record", 1, Unavailable()},  // ColorsRecordCommand
    {2947, "Assign Group", 1, Unavailable()},  // ColorsAssignGroupCommand
    {2949, "Clear", 1, Unavailable()},  // ColorsClearCommand
    {2950, "Select", 1, Unavailable()},  // ColorsSelectCommand
    {2951, "Record HotSet", 1, Unavailable()},  // ColorsRecordHotSetCommand
    {2952, "Assign Hot Group", 1, Unavailable()},  // ColorsAssignHotGroupCommand

    // Menu 93 (Modify > Dimensions)
    {2977, "Record Projection...", 1, Unavailable()},  // RecordProjectionCommand
    {2978, "Add Dimensions", 1, Runs(AddDimensions)},

    // Menu 94 (Modify > Axes)
    {3009, "Hide Axes\tCtrl+Y", 9, Runs(HideAxesByKind)},
    {3010, "Hide Axis Names", 9, Runs(HideAxisNamesByKind)},
    {3011, "Show Horizontal Gridlines", 9, Unavailable()},  // ShowHorizontalGridlinesCommand
    {3012, "Show Vertical Gridlines", 9, Unavailable()},  // ShowVerticalGridlinesCommand
    {3013, "Show x-Axis Guide", 9, Unavailable()},  // ShowXAxisGuideCommand
    {3014, "Show y-Axis Guide", 9, Unavailable()},  // ShowYAxisGuideCommand

    // Menu 95 (Modify > Scale)
    {3041, "Plot Scale...", kSpecial, Special(25)},
    {3042, "Scale to Selected Points", 1, Runs(ScaleToSelectedPointsByKind)},
    {3043, "Rotate Around Selection", 1, Runs(RotateAroundSelectionByKind)},
    {3044, "Home", 1, Runs(HomeByKind)},

    // Menu 96 (Modify > Visibility)
    {3073, "Show Only Selected Points", 1, Unavailable()},  // ShowOnlySelectedPointsCommand
    {3074, "Hide Selected Points", 1, Unavailable()},  // HideSelectedPointsCommand
    {3075, "Show All Points", 1, Unavailable()},  // ShowAllPointsCommand
    {3076, "Toggle Hidden Points\tCtrl+H", 1, Unavailable()},  // ToggleHiddenPointsCommand
    {3077, "Hide Points In Back", 1, Unavailable()},  // HidePointsInBackCommand

    // Menu 98 (Modify > Lines)
    {3137, "Record", 1, Unavailable()},  // LinesRecordCommand
    {3139, "Clear", 9, Unavailable()},  // LinesClearCommand
    {3140, "Show\tAlt+-", 9, Runs(ToggleLinesShown)},

    // Menu 99 (Modify > Selection)
    {3169, "Record", 1, Unavailable()},  // SelectionRecordCommand
    {3170, "Assign Selector", 1, Unavailable()},  // AssignSelectorCommand
    {3171, "Add", 1, Unavailable()},  // SelectionAddCommand
    {3172, "Clear", 1, Unavailable()},  // SelectionClearCommand
    {3173, "Toggle", 1, Unavailable()},  // SelectionToggleCommand
    {3174, "Mode", 1, Runs(OpenModesPalette)},
    {3175, "Record HotSet", 1, Unavailable()},  // RecordHotSetCommand
    {3176, "Assign Hot Selector", 1, Unavailable()},  // AssignHotSelectorCommand
    {3177, "Show Identifying Text", 9, Runs(ToggleIdentifyingText)},
    {3178, "Record As Indicators", 1, Unavailable()},  // RecordAsIndicatorsCommand

    // Menu 102 (Modify > Equations)
    {3265, "Show Equations", 9, Unavailable()},  // ShowEquationsCommand
    {3266, "Show Equations During Rotation", 9, Unavailable()},

    // Menu 172 (Modify > Colors > Add)
    {5505, "by Group", 1, Unavailable()},  // AddColorsByGroupCommand
    {5506, "by Ranks", 1, Unavailable()},  // AddColorsByRanksCommand
    {5507, "Linear", 1, Unavailable()},  // AddColorsLinearCommand
    {5508, "by Indices", 1, Unavailable()},  // AddColorsByIndicesCommand

    // Menu 173 (Modify > Lines > Add)
    {5537, "by Series", 7, Unavailable()},  // AddLinesBySeriesCommand
    {5538, "by Group", 7, Unavailable()},  // AddLinesByGroupCommand
    {5539, "by From/To", 6, Unavailable()},  // AddLinesByFromToCommand

    // Menu 174 (Modify > Symbols > Add)
    {5569, "by Group", 1, Unavailable()},  // AddSymbolsByGroupCommand
    {5570, "by Indices", 1, Unavailable()},  // AddSymbolsByIndicesCommand
};

}  // namespace

// The span looks into the constant array, which lasts as long as the program, so callers may keep
// it and nothing is copied. Rows come in ascending order of id, with the two rows of 136 and of
// 203 next to each other. A search by id must therefore test the condition as well: stopping at
// the first 203 would choose ParallelAppendCommand whatever the lists are. The text may be null,
// as it is for 140 to 142, 2124, 2126 to 2128 and 2916, so it has to be tested before use.
std::span<const CommandRow> CommandTableRows() { return kCommandRows; }

}  // namespace korvel
