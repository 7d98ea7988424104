/*
 * Applies the view settings and document properties of a parsed spreadsheet package to an already
 * filled workbook. ApplySettings walks down the element tree to the first view entry, whose items
 * set workbook options, then each listed sheet's grid, zoom, cursor and frozen panes, and lastly
 * the active sheet. Sheets are found by caption, so they must exist before the call. Values that
 * cannot be read fall back to a default or are clamped to the model's range instead of raising an
 * error. ApplyMetadata works separately, copying texts and dates into the property set within one
 * update.
 */
#include "spreadsheet/formats/ods/ods_settings.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <string>

#include "core/date_time.h"
#include "spreadsheet/formats/ods/ods_styles.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"

namespace qv::sheet::ods {

using core::String;

namespace {

// The whole text has to be a number: "75" gives 75, while "75%", an empty text or a value too
// large for 64 bits gives the fallback.
int64_t ODSSettingInteger(const String& text, int64_t fallback) {
  const std::string s = core::U8(text);
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size() ? value : fallback;
}

bool ODSSettingBoolean(const String& text) {
  return text == u"true" || text == u"1";
}

// Returns the first sheet with exactly this caption, or null when there is none or when it is not
// a table view, which the dynamic_cast turns into null.
SpreadSheetTableView* ODSSheetByCaption(CustomSpreadSheet& book, const String& caption) {
  for (int32_t i = 0; i < book.SheetCount(); ++i)
    if (book.Sheets(i)->Caption() == caption)
      return dynamic_cast<SpreadSheetTableView*>(book.Sheets(i));
  return nullptr;
}

// The items of one config element, by name.
std::map<String, String> ODSConfigItems(const Element& parent) {
  std::map<String, String> items;
  // Only direct children are taken, so the items of nested maps stay out; of two items with one
  // name, emplace keeps the first.
  for (const Element& item : parent.Children)
    if (item.Is(kConfigNs, "config-item"))
      items.emplace(item.Attr(kConfigNs, "name"), item.AllText());
  return items;
}

void ODSApplySheetSettings(SpreadSheetTableView& sheet, const std::map<String, String>& items) {
  // Null means the item is absent, which lets the code below leave a setting alone instead of
  // overwriting it with a default.
  const auto get = [&](const char16_t* name) -> const String* {
    const auto it = items.find(name);
    return it == items.end() ? nullptr : &it->second;
  };
  if (const String* v = get(u"ShowGrid"))
    sheet.Options().Set(SpreadSheetTableViewOptions::GridLines,
                        ODSSettingBoolean(*v) ? DefaultBoolean::bTrue : DefaultBoolean::bFalse);
  // An unreadable zoom counts as 100, and the clamp runs before the cast, so the narrowing to 32
  // bits cannot wrap.
  if (const String* v = get(u"ZoomValue"))
    sheet.Options().SetZoomFactor(static_cast<int32_t>(
        std::clamp<int64_t>(ODSSettingInteger(*v, 100), SpreadSheetTableViewOptions::kMinZoomFactor,
                            SpreadSheetTableViewOptions::kMaxZoomFactor)));
  const auto cursor = [&](const char16_t* name, int32_t last) {
    const String* v = get(name);
    return v ? static_cast<int32_t>(std::clamp<int64_t>(ODSSettingInteger(*v, 0), 0, last)) : 0;
  };
  const int32_t column = cursor(u"CursorPositionX", kMaxColumnIndex);
  const int32_t row = cursor(u"CursorPositionY", kMaxRowIndex);
  // One coordinate is enough to move the focus; the other is then 0. With neither, the sheet keeps
  // the focus it has.
  if (get(u"CursorPositionX") || get(u"CursorPositionY")) {
    sheet.Selection().SetFocusedRow(row);
    sheet.Selection().SetFocusedColumn(column);
  }
  // Split positions count cells only in the frozen mode (2); a plain split is in pixels.
  const auto frozen = [&](const char16_t* mode, const char16_t* position, int32_t last) {
    const String* m = get(mode);
    const String* p = get(position);
    // -1 stands for no frozen cells on this axis, here because an item is missing or the split is
    // of another kind.
    if (!m || !p || ODSSettingInteger(*m, 0) != 2) return -1;
    // Turns a count into the index of the last frozen cell: position 2 gives 1, position 0 gives
    // -1. The upper bound of last - 1 leaves at least one cell to scroll.
    return static_cast<int32_t>(std::clamp<int64_t>(ODSSettingInteger(*p, 0) - 1, -1, last - 1));
  };
  const int32_t frozenColumn =
      frozen(u"HorizontalSplitMode", u"HorizontalSplitPosition", kMaxColumnIndex);
  const int32_t frozenRow = frozen(u"VerticalSplitMode", u"VerticalSplitPosition", kMaxRowIndex);
  // FreezePanes takes the row first. An axis without a freeze is passed as -1.
  if (frozenColumn >= 0 || frozenRow >= 0) sheet.FreezePanes(frozenRow, frozenColumn);
}

void ODSApplyViewSettings(CustomSpreadSheet& book, const Element& view) {
  // The view's own items apply to the workbook.
  const std::map<String, String> items = ODSConfigItems(view);
  SpreadSheetOptionsView& options = book.OptionsView();
  if (const auto it = items.find(u"ShowGrid"); it != items.end())
    options.SetGridLines(ODSSettingBoolean(it->second));
  if (const auto it = items.find(u"ShowZeroValues"); it != items.end())
    options.SetZeroValues(ODSSettingBoolean(it->second));
  if (const auto it = items.find(u"HasColumnRowHeaders"); it != items.end())
    options.SetHeaders(ODSSettingBoolean(it->second));
  // Entries under "Tables" are named by sheet caption, and each holds the same kind of items as
  // the view itself.
  for (const Element& map : view.Children) {
    if (!map.Is(kConfigNs, "config-item-map-named") || map.Attr(kConfigNs, "name") != u"Tables")
      continue;
    for (const Element& entry : map.Children) {
      if (!entry.Is(kConfigNs, "config-item-map-entry")) continue;
      // Entries of sheets that do not exist are ignored.
      if (SpreadSheetTableView* sheet = ODSSheetByCaption(book, entry.Attr(kConfigNs, "name")))
        ODSApplySheetSettings(*sheet, ODSConfigItems(entry));
    }
  }
  if (const auto it = items.find(u"ActiveTable"); it != items.end())
    if (SpreadSheetTableView* sheet = ODSSheetByCaption(book, it->second))
      book.SetActiveSheet(sheet);
}

// An XML date-time ("2024-01-02T10:11:12.5", "Z" or an offset allowed) as UTC days; 0
// when it is none.
double ODSMetaDate(const String& text) {
  const std::string s = core::U8(text);
  size_t p = 0;
  // Reads exactly this many digits at p and moves p past them; -1 tells a missing digit from a
  // real zero.
  const auto number = [&](size_t digits) {
    int32_t value = 0;
    for (size_t i = 0; i < digits; ++i, ++p) {
      if (p >= s.size() || s[p] < '0' || s[p] > '9') return -1;
      value = value * 10 + (s[p] - '0');
    }
    return value;
  };
  // Moves p even on a mismatch, which does no harm because callers give up at once when it fails.
  const auto expect = [&](char c) { return p < s.size() && s[p++] == c; };
  const int32_t year = number(4);
  if (year < 0 || !expect('-')) return 0;
  const int32_t month = number(2);
  if (month < 0 || !expect('-')) return 0;
  const int32_t day = number(2);
  double date = 0;
  if (day < 0 || !core::TryEncodeDate(year, month, day, date)) return 0;
  // A date without a time is complete here and means midnight.
  if (p == s.size()) return date;
  if (!expect('T')) return 0;
  const int32_t hour = number(2);
  if (hour < 0 || hour > 23 || !expect(':')) return 0;
  const int32_t minute = number(2);
  if (minute < 0 || minute > 59 || !expect(':')) return 0;
  const int32_t second = number(2);
  // 60 is let through for a leap second; the sum below carries it into the next minute.
  if (second < 0 || second > 60) return 0;
  double fraction = 0;
  if (p < s.size() && s[p] == '.') {
    double scale = 0.1;
    for (++p; p < s.size() && s[p] >= '0' && s[p] <= '9'; ++p, scale /= 10)
      fraction += (s[p] - '0') * scale;
  }
  int32_t offset = 0;  // minutes east of UTC
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
    // The sign applies to hours and minutes together: "-03:30" gives -(3 * 60 + 30) = -210.
    const int32_t sign = s[p++] == '-' ? -1 : 1;
    const int32_t hours = number(2);
    if (hours < 0 || !expect(':')) return 0;
    const int32_t minutes = number(2);
    if (minutes < 0) return 0;
    offset = sign * (hours * 60 + minutes);
  }
  // Subtracting the offset may cross midnight: 00:30 at +01:00 is (30 - 60) * 60 = -1800 seconds,
  // thus 23:30 of the day before.
  return date +
         (hour * 3600.0 + (minute - offset) * 60.0 + second + fraction) / core::kSecondsPerDay;
}

}  // namespace

void ApplySettings(CustomSpreadSheet& book, const Element& root) {
  for (const Element& settings : root.Children) {
    if (!settings.Is(kOfficeNs, "settings")) continue;
    for (const Element& set : settings.Children) {
      if (!set.Is(kConfigNs, "config-item-set") ||
          set.Attr(kConfigNs, "name") != u"ooo:view-settings")
        continue;
      for (const Element& views : set.Children) {
        if (!views.Is(kConfigNs, "config-item-map-indexed") ||
            views.Attr(kConfigNs, "name") != u"Views")
          continue;
        for (const Element& view : views.Children)
          if (view.Is(kConfigNs, "config-item-map-entry")) {
            // The break ends only the loop over the views, so later view entries are not applied
            // over the first.
            ODSApplyViewSettings(book, view);
            break;
          }
      }
    }
  }
}

void ApplyMetadata(CustomSpreadSheet& book, const Element& root) {
  const Element* meta = root.Child(kOfficeNs, "meta");
  // Without the element nothing is touched; with it, each property below is written, an absent one
  // as an empty text or a zero date.
  if (!meta) return;
  SpreadSheetOptionsMetadata& data = book.OptionsMetadata();
  using M = SpreadSheetOptionsMetadata;
  const auto text = [&](std::string_view ns, std::string_view name) {
    const Element* e = meta->Child(ns, name);
    return e ? e->AllText() : String();
  };
  const auto date = [&](std::string_view ns, std::string_view name) {
    return ODSMetaDate(text(ns, name));
  };
  // Brackets the setters so that they form one update; EndUpdate has to follow on the normal way
  // out.
  data.BeginUpdate();
  data.SetDate(M::Created, date(kMetaNs, "creation-date"));
  data.SetText(M::CreatedBy, text(kMetaNs, "initial-creator"));
  data.SetText(M::Description, text(kDcNs, "description"));
  data.SetText(M::Keywords, text(kMetaNs, "keyword"));
  data.SetText(M::LastModifiedBy, text(kDcNs, "creator"));
  data.SetDate(M::LastModified, date(kDcNs, "date"));
  data.SetDate(M::LastPrinted, date(kMetaNs, "print-date"));
  data.SetText(M::Subject, text(kDcNs, "subject"));
  data.SetText(M::Title, text(kDcNs, "title"));
  data.EndUpdate();
}

}  // namespace qv::sheet::ods
