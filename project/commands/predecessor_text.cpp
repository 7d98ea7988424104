// Parsing the predecessors and resource-names cells.
#include "project/commands/predecessor_text.h"

#include <cmath>

#include "platform/text/case_mapping.h"
#include "platform/text/locale_format.h"
#include "project/model/data_model.h"
#include "project/model/resource_strings.h"
#include "project/model/resources.h"
#include "project/model/tasks.h"

namespace qv::prj {

namespace predecessor_text {

// Items of the text split at the list separator and at control characters; a double
// quote groups up to the next one. Empty items are dropped.
std::vector<core::String> SplitItems(core::StringView text, char16_t separator) {
  // The quotes themselves are dropped. With a semicolon as separator, 1;"a;b";;2 gives the items
  // 1, a;b and 2. A quote that is never closed groups up to the end of the text.
  std::vector<core::String> items;
  core::String current;
  bool quoted = false;
  for (const char16_t c : text) {
    if (c == u'"') {
      quoted = !quoted;
      continue;
    }
    // Characters below the space include tabs and line breaks, so a pasted column splits into
    // items as well.
    if (!quoted && (c == separator || c < u' ')) {
      if (!current.empty()) items.push_back(std::move(current));
      // A moved-from string has an unspecified content; clearing it makes it usable for the next
      // item.
      current.clear();
      continue;
    }
    current.push_back(c);
  }
  // The last item has no separator after it and is added here.
  if (!current.empty()) items.push_back(std::move(current));
  return items;
}

struct UnitName {
  core::StringView resource;
  DurationFormatCode format;
};

// The unit names in the order they are tried, with their working-time formats; the
// elapsed names add 1 to the format.
const UnitName kUnitNames[] = {
    {sqeGanttControlDurationFormatDayExtraShort, 7},
    {sqeGanttControlDurationFormatDay, 7},
    {sqeGanttControlDurationFormatDays, 7},
    {sqeGanttControlDurationFormatHourExtraShort, 5},
    {sqeGanttControlDurationFormatHourShort, 5},
    {sqeGanttControlDurationFormatHoursShort, 5},
    {sqeGanttControlDurationFormatHour, 5},
    {sqeGanttControlDurationFormatHours, 5},
    {sqeGanttControlDurationFormatWeekExtraShort, 9},
    {sqeGanttControlDurationFormatWeekShort, 9},
    {sqeGanttControlDurationFormatWeeksShort, 9},
    {sqeGanttControlDurationFormatWeek, 9},
    {sqeGanttControlDurationFormatWeeks, 9},
    {sqeGanttControlDurationFormatMonthExtraShort, 11},
    {sqeGanttControlDurationFormatMonthShort, 11},
    {sqeGanttControlDurationFormatMonthsShort, 11},
    {sqeGanttControlDurationFormatMonth, 11},
    {sqeGanttControlDurationFormatMonths, 11},
    {u"", 19},
    {sqeGanttControlDurationFormatMinuteExtraShort, 3},
    {sqeGanttControlDurationFormatMinuteShort, 3},
    {sqeGanttControlDurationFormatMinutesShort, 3},
    {sqeGanttControlDurationFormatMinute, 3},
    {sqeGanttControlDurationFormatMinutes, 3},
};

core::String UnitText(const UnitName& unit) {
  // The percent sign is fixed text, the same in each language; the other names come from the
  // string resources.
  return unit.format == 19 ? core::String(u"%") : GetResString(unit.resource);
}

// The format code of a unit name (upper-cased), or 0.
DurationFormatCode UnitFormat(const core::String& upperUnit) {
  const core::String prefix =
      platform::text::ToUpper(GetResString(sqeGanttControlDurationFormatElapsedTimePrefix));
  // All plain names are tried before any elapsed one, so a plain name wins if both read the same.
  // If the prefix reads "E" and a day name "D", "ED" is found in the second pass as 7 + 1 = 8.
  for (const bool elapsed : {false, true}) {
    for (const UnitName& unit : kUnitNames) {
      const core::String name =
          (elapsed ? prefix : core::String()) + platform::text::ToUpper(UnitText(unit));
      if (name == upperUnit) return unit.format + (elapsed ? 1 : 0);
    }
  }
  return 0;
}

// The lag units per format are tenths of a minute. An hour is 600, a working day 8 hours or 4800,
// a week 5 such days, a month 20. Elapsed units count the full calendar: a day is 24 hours or
// 14400, a week 7 days, a month 30. Percent formats keep the number as typed.
int64_t LagFactor(DurationFormatCode format) {
  switch (format) {
    case 3: case 4: return 10;
    case 5: case 6: return 600;
    case 7: return 4800;
    case 8: return 14400;
    case 9: return 24000;
    case 10: return 100800;
    case 11: return 96000;
    case 12: return 432000;
    case 19: case 20: return 1;
    default: return 0;
  }
}

// An empty word would match at every position, so it is refused. The position may equal the text's
// length but not exceed it, or compare() throws.
bool StartsWithAt(const core::String& text, size_t at, const core::String& word) {
  return !word.empty() && text.compare(at, word.size(), word) == 0;
}

}  // namespace predecessor_text

using namespace predecessor_text;

GanttControlTaskCandidatePredecessorLinks::GanttControlTaskCandidatePredecessorLinks(
    GanttControlTask* task)
    : GanttControlTaskPredecessorLinks(task) {}

// Reads each item as a task ID, optionally followed by a link type and a lag. One bad item makes
// the whole result null, while an empty text gives an empty list.
std::unique_ptr<GanttControlTaskCandidatePredecessorLinks>
GanttControlTaskCandidatePredecessorLinks::CreateFromString(GanttControlTask* task,
                                                            core::StringView value) {
  auto links = CreateObject<GanttControlTaskCandidatePredecessorLinks>(task);
  // Spaces are removed everywhere first, so "3 FS - 2 d" is parsed as "3FS-2d".
  core::String text;
  for (const char16_t c : value)
    if (c != u' ') text.push_back(c);
  const platform::text::FormatSettings settings = platform::text::UserFormatSettings();
  const GanttControlTasks* tasks = task->Owner();
  for (const core::String& item : SplitItems(text, settings.ListSeparator)) {
    // The link is appended before its item is parsed; on failure the early return destroys it
    // together with the list.
    GanttControlTaskPredecessorLink* link = links->Append();
    int32_t id = 0;
    auto type = GanttControlTaskPredecessorLinkType::FS;
    DurationFormatCode format = 7;
    int64_t lag = 0;
    // A bare number is a finish-to-start link without lag, shown in days, as the defaults above
    // say.
    if (core::TryStrToInt(item, id)) {
      if (id < 0) return nullptr;
    } else {
      // Upper case on both sides makes link types and units independent of the case typed.
      const core::String upper = platform::text::ToUpper(item);
      size_t at = 0;
      while (at < upper.size() && upper[at] >= u'0' && upper[at] <= u'9') ++at;
      // The item has to begin with digits, and an ID too large for 32 bits fails too.
      if (at == 0 || !core::TryStrToInt(core::StringView(upper).substr(0, at), id)) return nullptr;
      const std::pair<core::StringView, GanttControlTaskPredecessorLinkType> kinds[] = {
          {sqeGanttControlPredecessorLinkTypeFS, GanttControlTaskPredecessorLinkType::FS},
          {sqeGanttControlPredecessorLinkTypeFF, GanttControlTaskPredecessorLinkType::FF},
          {sqeGanttControlPredecessorLinkTypeSF, GanttControlTaskPredecessorLinkType::SF},
          {sqeGanttControlPredecessorLinkTypeSS, GanttControlTaskPredecessorLinkType::SS}};
      bool found = false;
      for (const auto& [name, kind] : kinds) {
        const core::String word = platform::text::ToUpper(GetResString(name));
        if (StartsWithAt(upper, at, word)) {
          at += word.size();
          type = kind;
          found = true;
          break;
        }
      }
      // Once anything follows the ID, a link type is required: "3+2d" is rejected.
      if (!found) return nullptr;
      double amount = 0;
      if (at < upper.size()) {
        // If the resources read "FS" and "D", "3FS-2D" has its lag at position 3 and its unit at
        // 5, giving -2 days or -9600 units.
        size_t end = at;
        while (end < upper.size() &&
               (upper[end] == u'+' || upper[end] == u'-' ||
                (upper[end] >= u'0' && upper[end] <= u'9') ||
                upper[end] == settings.DecimalSeparator))
          ++end;
        const core::StringView number = core::StringView(upper).substr(at, end - at);
        if (number.empty() || !core::TryStrToFloat(number, amount, settings.DecimalSeparator))
          return nullptr;
        at = end;
        // A lag without a unit keeps format 7, so it counts in days.
        if (at < upper.size()) {
          format = UnitFormat(upper.substr(at));
          if (format == 0) return nullptr;
        }
      }
      // Rounded as a double, so that the range can be tested before the cast; converting a double
      // that does not fit is undefined. The test is negated because a NaN then fails as well. An
      // amount of 1.5 days becomes 7200.
      const double scaled = std::nearbyint(amount * static_cast<double>(LagFactor(format)));
      // A lag beyond 32 bits fails the item.
      if (!(scaled >= -2147483648.0 && scaled <= 2147483647.0)) return nullptr;
      lag = static_cast<int64_t>(scaled);
    }
    // IDs are positions in the task list. With 10 tasks the last ID is 9, so 12 has no task and is
    // kept as -12, which leaves the typed number recoverable.
    const int32_t lastID = tasks->Count() - 1;
    link->SetPredecessorUID(id <= lastID ? tasks->GetItem(id)->UID() : -id);
    link->SetType(type);
    link->SetLagFormat(format);
    link->SetLinkLag(static_cast<int32_t>(lag));
  }
  return links;
}

// Type and lag do not count: "3FS" and "3SS" name the same predecessor and are duplicates.
bool GanttControlTaskCandidatePredecessorLinks::IsEqual(const GanttControlTaskPredecessorLink* a,
                                                        const GanttControlTaskPredecessorLink* b) {
  return a->PredecessorUID() == b->PredecessorUID();
}

// True means that there are no duplicates. Each pair is compared once.
bool GanttControlTaskCandidatePredecessorLinks::CheckDuplicate() const {
  for (int32_t i = 0; i < Count(); ++i)
    for (int32_t j = 0; j < i; ++j)
      if (IsEqual(GetItem(i), GetItem(j))) return false;
  return true;
}

// The first link to a predecessor stays and later ones go. The inner loop runs backwards, so a
// removal shifts only links that were already compared.
void GanttControlTaskCandidatePredecessorLinks::RemoveDuplicated() {
  for (int32_t i = 0; i < Count(); ++i)
    for (int32_t j = Count() - 1; j > i; --j)
      if (IsEqual(GetItem(i), GetItem(j))) Remove(GetItem(j));
}

// Never returns null: a name without a matching resource becomes a candidate that holds just the
// name. Quotes have no special meaning here, unlike in the predecessors text.
std::unique_ptr<GanttControlTaskCandidateResources>
GanttControlTaskCandidateResources::CreateFromString(GanttControlTask* task,
                                                     core::StringView value) {
  auto result = std::make_unique<GanttControlTaskCandidateResources>();
  const core::String text = core::Trim(value);
  if (text.empty()) return result;
  const char16_t separator = platform::text::UserFormatSettings().ListSeparator;
  const GanttControlResources* resources =
      static_cast<GanttControlDataModel*>(task->DataModel())->Resources();
  size_t from = 0;
  // After the last piece, from is one past the length and ends the loop. A separator at the end
  // yields one more, empty piece, which is skipped.
  while (from <= text.size()) {
    size_t to = text.find(separator, from);
    if (to == core::String::npos) to = text.size();
    const core::String piece = core::Trim(core::StringView(text).substr(from, to - from));
    if (!piece.empty()) {
      if (GanttControlResource* resource = resources->GetItemByName(piece))
        result->items_.push_back(std::make_unique<GanttControlTaskCandidateResource>(resource));
      else
        result->items_.push_back(std::make_unique<GanttControlTaskCandidateResource>(piece));
    }
    from = to + 1;
  }
  return result;
}

// Known resources are compared by UID, unknown ones by their exact name, and a known one never
// equals an unknown one.
bool GanttControlTaskCandidateResources::IsEqual(const GanttControlTaskCandidateResource* a,
                                                 const GanttControlTaskCandidateResource* b) {
  if (a->Resource() && b->Resource()) return a->Resource()->UID() == b->Resource()->UID();
  return !a->Resource() && !b->Resource() && a->Name() == b->Name();
}

// As for the links, true is the answer when no two candidates are equal.
bool GanttControlTaskCandidateResources::CheckDuplicate() const {
  for (int32_t i = 0; i < Count(); ++i)
    for (int32_t j = 0; j < i; ++j)
      if (IsEqual(GetItem(i), GetItem(j))) return false;
  return true;
}

// Keeps the first of equal candidates; erasing from the back leaves the indexes still to be
// visited unchanged.
void GanttControlTaskCandidateResources::RemoveDuplicated() {
  for (int32_t i = 0; i < Count(); ++i)
    for (int32_t j = Count() - 1; j > i; --j)
      if (IsEqual(GetItem(i), GetItem(j))) items_.erase(items_.begin() + j);
}

}  // namespace qv::prj
