// Default texts of the project engine's resource strings.
#include "project/model/resource_strings.h"

#include <iterator>

namespace qv::prj {

namespace {

// Pairs resource names with their default English texts and loads them into one repository, which
// is built on the first call to ResourceStrings and shared by later callers. Rows are tied to the
// constants in the header by the spelling of the name, not by position, so the two lists may
// differ in order, but a misspelt name here would leave its constant without a default. Some texts
// are patterns with %s or %d placeholders: the recurring task hint takes a count and then two
// strings, in that order. The percent sign in "% Complete:" is plain text, not a placeholder.
const core::ResourceStringEntry kProjectTexts[] = {
    {u"sqeGanttControlDurationFormatElapsedTimePrefix", u"e"},
    {u"sqeGanttControlDurationFormatEstimatedTimePostfix", u"?"},
    {u"sqeGanttControlDurationFormatMinuteExtraShort", u"m"},
    {u"sqeGanttControlDurationFormatMinute", u"minute"},
    {u"sqeGanttControlDurationFormatMinutes", u"minutes"},
    {u"sqeGanttControlDurationFormatMinuteShort", u"min"},
    {u"sqeGanttControlDurationFormatMinutesShort", u"mins"},
    {u"sqeGanttControlDurationFormatHourExtraShort", u"h"},
    {u"sqeGanttControlDurationFormatHour", u"hour"},
    {u"sqeGanttControlDurationFormatHours", u"hours"},
    {u"sqeGanttControlDurationFormatHourShort", u"hr"},
    {u"sqeGanttControlDurationFormatHoursShort", u"hrs"},
    {u"sqeGanttControlDurationFormatDayExtraShort", u"d"},
    {u"sqeGanttControlDurationFormatDay", u"day"},
    {u"sqeGanttControlDurationFormatDays", u"days"},
    {u"sqeGanttControlDurationFormatWeekExtraShort", u"w"},
    {u"sqeGanttControlDurationFormatWeek", u"week"},
    {u"sqeGanttControlDurationFormatWeeks", u"weeks"},
    {u"sqeGanttControlDurationFormatWeekShort", u"wk"},
    {u"sqeGanttControlDurationFormatWeeksShort", u"wks"},
    {u"sqeGanttControlDurationFormatMonthExtraShort", u"mo"},
    {u"sqeGanttControlDurationFormatMonth", u"month"},
    {u"sqeGanttControlDurationFormatMonths", u"months"},
    {u"sqeGanttControlDurationFormatMonthShort", u"mon"},
    {u"sqeGanttControlDurationFormatMonthsShort", u"mons"},
    {u"sqeGanttControlExceptionImageNotFound", u"Image not found"},
    {u"sqeGanttControlCommandScrollToTaskCaption", u"Scroll to Task"},
    {u"sqeGanttControlCommandAddTaskToTimelineCaption", u"Add to Timeline"},
    {u"sqeGanttControlCommandRemoveFromTimelineCaption", u"Remove from Timeline"},
    {u"sqeGanttControlCommandGoToTaskCaption", u"Go to Task"},
    {u"sqeGanttControlCommandInsertTaskCaption", u"Insert Task"},
    {u"sqeGanttControlCommandDeleteTaskCaption", u"Delete Task"},
    {u"sqeGanttControlCommandHideColumnCaption", u"Hide Column"},
    {u"sqeGanttControlCommandInsertColumnCaption", u"Insert Column"},
    {u"sqeGanttControlCommandBestFitColumnCaption", u"Best Fit"},
    {u"sqeGanttControlCommandBestFitAllColumnsCaption", u"Best Fit (all columns)"},
    {u"sqeGanttControlRecurringTaskHint", u"This task occurs %d times between %s and %s."},
    {u"sqeGanttControlCommandInformationCaption", u"Information..."},
    {u"sqeGanttControlCommandInsertRecurringTaskCaption", u"Insert Recurring Task..."},
    {u"sqeGanttControlCommandRenameColumnCaption", u"Rename Column"},
    {u"sqeGanttControlCommandWordWrapCaption", u"Word Wrap"},
    {u"sqeGanttControlCommandShowChooseColumnDetailsDialogCaption", u"More..."},
    {u"sqeGanttControlExceptionInvalidDuration", u"'%s' is invalid duration"},
    {u"sqeGanttControlExceptionInvalidDurationFormat", u"Invalid duration format"},
    {u"sqeGanttControlExceptionInvalidFileFormat", u"Invalid file format"},
    {u"sqeGanttControlExceptionUnsupportedFileFormat", u"The file format is not supported"},
    {u"sqeGanttControlExceptionTasksAreAlreadyLinked",
     u"These tasks are already linked to each other."},
    {u"sqeGanttControlExceptionTasksAreAlreadyLinkedThroughAnotherTaskChain",
     u"You cannot link these tasks because they are already linked through another task "
     u"chain."},
    {u"sqeGanttControlExceptionTasksCannotBeLinkedTwice",
     u"You cannot link a predecessor task to the same successor task twice."},
    {u"sqeGanttControlExceptionOutlineChangeWouldCreateCircularRelationship",
     u"This outline change will generate a circular relationship. To eliminate illogical "
     u"relationships between individual tasks, check dependencies for tasks from which you "
     u"are indenting, and try again."},
    {u"sqeGanttControlExceptionCannotLinkSummaryTaskToItsSubtask",
     u"You cannot link a summary to its subtask. Outdent the subtask to the summary\u2019s "
     u"outline level and try again."},
    {u"sqeGanttControlExceptionPositionChangeWouldCreateCircularRelationship",
     u"This position change will generate a circular relationship. To eliminate illogical "
     u"relationships between individuals tasks, review associated task dependencies and try "
     u"again."},
    {u"sqeGanttControlStandardCalendarName", u"Standard"},
    {u"sqeGanttControlConfirmationDeleteSummary",
     u"'%s' is a summary task. If you delete it, all its subtasks will be deleted as well. Do "
     u"you wish to continue?"},
    {u"sqeGanttControlConfirmationDeleteTask", u"Are you sure you want to delete the '%s' task?"},
    {u"sqeGanttControlHintDuration", u"Duration:"},
    {u"sqeGanttControlHintTaskStart", u"Task Start:"},
    {u"sqeGanttControlHintTaskFinish", u"Task Finish:"},
    {u"sqeGanttControlHintPercentComplete", u"% Complete:"},
    {u"sqeGanttControlPredecessorLinkTypeFF", u"FF"},
    {u"sqeGanttControlPredecessorLinkTypeFS", u"FS"},
    {u"sqeGanttControlPredecessorLinkTypeSF", u"SF"},
    {u"sqeGanttControlPredecessorLinkTypeSS", u"SS"},
    {u"sqeGanttControlConfirmationDeleteResource",
     u"Are you sure you want to delete the '%s' resource?"},
    {u"sqeGanttControlMessageInvalidPredecessorInformation",
     u"Invalid predecessor information.\r\nTo resolve this issue, try the following:.\r\n- Only "
     u"enter positive integers for relationships between tasks in the same project..\r\n- To "
     u"include a dependency type and a lead time, specify the predecessor ID, dependency type, "
     u"\"+\"  and lead or lag time (for example, 2FS+3d)."},
    {u"sqeGanttControlMessageTwiceResourcesInformation",
     u"You cannot assign the same resource to a task twice. To associate the same resource "
     u"with different tasks, use resource contouring."},
    {u"sqeGanttControlTaskModeManuallyScheduled", u"Manually Scheduled"},
    {u"sqeGanttControlResourceTypeMaterial", u"Material"},
    {u"sqeGanttControlResourceTypeCost", u"Cost"},
    {u"sqeGanttControlNightCalendarName", u"Night Shift"},
    {u"sqeGanttControl24HoursCalendarName", u"24 Hours"},
};

}  // namespace

// Gives out the one repository by non-const reference, so a text replaced through it is what later
// lookups by other callers see, GetResString included. Defaults are registered before the first
// caller gets the reference, so no separate start-up call is needed and a replacement made through
// it can't be overwritten by a later registration from here.
core::ResourceStringRepository& ResourceStrings() {
  // A function-local static is initialised once, when control first reaches it, and the language
  // makes other threads wait for that to finish. The lambda is called on the spot, so creation and
  // registration together form the initialiser: no caller can get a repository that is still being
  // filled. If registration throws, the pointer counts as uninitialised and the next call runs the
  // lambda again.
  static core::ResourceStringRepository* repository = [] {
    // Held by a plain pointer and never deleted, so no destructor runs for it at program exit.
    // Destructors of other static objects can therefore still look up texts, whatever order they
    // run in. A static object in place of the pointer would bring that ordering problem back.
    auto* r = new core::ResourceStringRepository();
    // The count comes from the array type, so adding or removing a row needs no other change here.
    // This works only while kProjectTexts is visible as an array; through a plain pointer
    // std::size would not compile.
    r->Register(kProjectTexts, std::size(kProjectTexts));
    return r;
  }();
  return *repository;
}

}  // namespace qv::prj
