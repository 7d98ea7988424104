// The project engine's localisable texts, registered by name with their defaults in the
// engine's repository and read whenever they are shown or raised, so a localizer's
// replacement applies at once.
#pragma once

#include "core/resource_strings.h"
#include "core/strings.h"

namespace qv::prj {

// Keeps the resource names in a single macro list and turns each into a string constant whose
// value is its own spelling, so code refers to a text by an identifier that the compiler checks. A
// lookup passes such a constant to GetResString, which asks the shared repository for the current
// text. A new text needs an entry here and a row with the same spelling in the table of defaults;
// the compiler does not notice if the row is absent. Each line of the list but the last must end
// in a backslash, so appending an entry means adding one to the line before it.
#define QV_PRJ_RESOURCE_NAMES(X)                                           \
  X(sqeGanttControlDurationFormatElapsedTimePrefix)                        \
  X(sqeGanttControlDurationFormatEstimatedTimePostfix)                     \
  X(sqeGanttControlDurationFormatMinuteExtraShort)                         \
  X(sqeGanttControlDurationFormatMinute)                                   \
  X(sqeGanttControlDurationFormatMinutes)                                  \
  X(sqeGanttControlDurationFormatMinuteShort)                              \
  X(sqeGanttControlDurationFormatMinutesShort)                             \
  X(sqeGanttControlDurationFormatHourExtraShort)                           \
  X(sqeGanttControlDurationFormatHour)                                     \
  X(sqeGanttControlDurationFormatHours)                                    \
  X(sqeGanttControlDurationFormatHourShort)                                \
  X(sqeGanttControlDurationFormatHoursShort)                               \
  X(sqeGanttControlDurationFormatDayExtraShort)                            \
  X(sqeGanttControlDurationFormatDay)                                      \
  X(sqeGanttControlDurationFormatDays)                                     \
  X(sqeGanttControlDurationFormatWeekExtraShort)                           \
  X(sqeGanttControlDurationFormatWeek)                                     \
  X(sqeGanttControlDurationFormatWeeks)                                    \
  X(sqeGanttControlDurationFormatWeekShort)                                \
  X(sqeGanttControlDurationFormatWeeksShort)                               \
  X(sqeGanttControlDurationFormatMonthExtraShort)                          \
  X(sqeGanttControlDurationFormatMonth)                                    \
  X(sqeGanttControlDurationFormatMonths)                                   \
  X(sqeGanttControlDurationFormatMonthShort)                               \
  X(sqeGanttControlDurationFormatMonthsShort)                              \
  X(sqeGanttControlExceptionImageNotFound)                                 \
  X(sqeGanttControlExceptionInvalidDuration)                               \
  X(sqeGanttControlExceptionInvalidDurationFormat)                         \
  X(sqeGanttControlExceptionInvalidFileFormat)                             \
  X(sqeGanttControlExceptionUnsupportedFileFormat)                         \
  X(sqeGanttControlExceptionTasksAreAlreadyLinked)                         \
  X(sqeGanttControlExceptionTasksAreAlreadyLinkedThroughAnotherTaskChain)  \
  X(sqeGanttControlExceptionTasksCannotBeLinkedTwice)                      \
  X(sqeGanttControlExceptionOutlineChangeWouldCreateCircularRelationship)  \
  X(sqeGanttControlExceptionCannotLinkSummaryTaskToItsSubtask)             \
  X(sqeGanttControlExceptionPositionChangeWouldCreateCircularRelationship) \
  X(sqeGanttControlStandardCalendarName)                                   \
  X(sqeGanttControlConfirmationDeleteSummary)                              \
  X(sqeGanttControlConfirmationDeleteTask)                                 \
  X(sqeGanttControlHintDuration)                                           \
  X(sqeGanttControlHintTaskStart)                                          \
  X(sqeGanttControlHintTaskFinish)                                         \
  X(sqeGanttControlHintPercentComplete)                                    \
  X(sqeGanttControlPredecessorLinkTypeFF)                                  \
  X(sqeGanttControlPredecessorLinkTypeFS)                                  \
  X(sqeGanttControlPredecessorLinkTypeSF)                                  \
  X(sqeGanttControlPredecessorLinkTypeSS)                                  \
  X(sqeGanttControlConfirmationDeleteResource)                             \
  X(sqeGanttControlMessageInvalidPredecessorInformation)                   \
  X(sqeGanttControlMessageTwiceResourcesInformation)                       \
  X(sqeGanttControlTaskModeManuallyScheduled)                              \
  X(sqeGanttControlResourceTypeMaterial)                                   \
  X(sqeGanttControlResourceTypeCost)                                       \
  X(sqeGanttControlNightCalendarName)                                      \
  X(sqeGanttControl24HoursCalendarName)                                    \
  X(sqeGanttControlCommandScrollToTaskCaption)                             \
  X(sqeGanttControlCommandAddTaskToTimelineCaption)                        \
  X(sqeGanttControlCommandRemoveFromTimelineCaption)                       \
  X(sqeGanttControlCommandGoToTaskCaption)                                 \
  X(sqeGanttControlCommandInsertTaskCaption)                               \
  X(sqeGanttControlCommandDeleteTaskCaption)                               \
  X(sqeGanttControlCommandHideColumnCaption)                               \
  X(sqeGanttControlCommandInsertColumnCaption)                             \
  X(sqeGanttControlCommandBestFitColumnCaption)                            \
  X(sqeGanttControlCommandBestFitAllColumnsCaption)                       \
  X(sqeGanttControlRecurringTaskHint)                                      \
  X(sqeGanttControlCommandInformationCaption)                              \
  X(sqeGanttControlCommandInsertRecurringTaskCaption)                      \
  X(sqeGanttControlCommandRenameColumnCaption)                             \
  X(sqeGanttControlCommandWordWrapCaption)                                 \
  X(sqeGanttControlCommandShowChooseColumnDetailsDialogCaption)

// The # operator turns the argument into a narrow literal, and joining it to the adjacent u""
// makes the whole a UTF-16 literal, which matches the u-prefixed names in the table. For example,
// X(sqeGanttControlHintDuration) yields a constant of that name holding
// u"sqeGanttControlHintDuration". Being inline, each constant is one object across all sources
// that include the header. The semicolon belongs to the macro because the list puts no separator
// between its entries.
#define QV_PRJ_DECLARE_RESOURCE_NAME(name) inline constexpr core::StringView name = u"" #name;
// The declaring macro is passed by name and takes the place of X for each entry, so this one line
// declares all the constants, inside qv::prj because it is expanded there. Only the helper macro
// is undefined afterwards; the list stays defined for includers, which can expand it again with a
// macro of their own.
QV_PRJ_RESOURCE_NAMES(QV_PRJ_DECLARE_RESOURCE_NAME)
#undef QV_PRJ_DECLARE_RESOURCE_NAME

// The engine's repository with every default registered.
core::ResourceStringRepository& ResourceStrings();

// Goes through ResourceStrings on each call, so the first lookup also creates the repository and
// registers the defaults. The name is the key, not the text: passing sqeGanttControlHintDuration
// gives "Duration:" until that text is replaced. The result is returned by value, so code that
// stores it keeps the text as it was at the call and must ask again to pick up a replacement.
// Placeholders such as %s are not filled in here; that is left to the caller.
inline core::String GetResString(core::StringView name) {
  return ResourceStrings().Get(name);
}

}  // namespace qv::prj
