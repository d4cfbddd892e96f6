#pragma once
// The program's dialog templates, by number: the items of each dialog, where they stand on
// its grid, its default and cancel buttons. Every dialog the program runs is one of these.

#include <cstdint>
#include <vector>

#include "os/dialog.h"

namespace korvel {

inline constexpr int16_t kProblemAlertTemplate = 701;
inline constexpr int16_t kSaveChangesTemplate = 600;
inline constexpr int16_t kYesNoTemplate = 605;
inline constexpr int16_t kTextPromptTemplate = 601;
inline constexpr int16_t kEntryPromptTemplate = 1043;
inline constexpr int16_t kCreditsTemplate = 505;
inline constexpr int16_t kPreferencesTemplate = 680;
inline constexpr int16_t kAboutTemplate = 502;
inline constexpr int16_t kSyntaxErrorDialog = 620;
inline constexpr int16_t kDuplicateNameDialog = 610;
inline constexpr int16_t kConvertFileTemplate = 132;
inline constexpr int16_t kCleanDatafileTemplate = 133;
inline constexpr int16_t kCleanDatafileShortTemplate = 134;
inline constexpr int16_t kIconInUseTemplate = 630;
inline constexpr int16_t kRelationInUseTemplate = 631;
inline constexpr int16_t kGoToCaseTemplate = 1042;
inline constexpr int16_t kLocateIconTemplate = 615;
inline constexpr int16_t kScaleSliderTemplate = 673;
inline constexpr int16_t kFindTemplate = 1041;
inline constexpr int16_t kPatternedDataTemplate = 508;
inline constexpr int16_t kImportVariablesTemplate = 602;
inline constexpr int16_t kFixedFormatTemplate = 603;
inline constexpr int16_t kCopyTableTemplate = 604;
inline constexpr int16_t kSetDelimitersTemplate = 730;
inline constexpr int16_t kRepeatVariablesTemplate = 129;
inline constexpr int16_t kSortingOptionsTemplate = 650;
inline constexpr int16_t kRankingOptionsTemplate = 750;
inline constexpr int16_t kSamplingTemplate = 160;
inline constexpr int16_t kRandomDataTemplate = 503;

// nullptr for a number without a template.
const os::DialogTemplate* FindDialogTemplate(int16_t id);
const std::vector<os::DialogTemplate>& DialogTemplates();

}  // namespace korvel
