// Cell references: the reference value, the A1 and R1C1 scanners, reference texts and
// the index arithmetic of insertions, deletions and moves.
#include "spreadsheet/values/cell_references.h"

#include <algorithm>

#include "platform/text/case_mapping.h"
#include "platform/text/character_classes.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace cell_references_detail {

// Turns reference texts into row and column values, writes such values back as A1 or R1C1 text,
// and adjusts them when items are inserted, deleted or moved. A reference packs an offset and
// flags into one 64-bit value; a relative offset gets its meaning from an origin, which
// ActualValue adds and SetActualValue subtracts. Both parsers drive the shared Scan with a state
// table, collect the parts in a ScanState and let Finish make them zero-based. The TryStr
// functions demand that the whole text is a reference, and the Build functions go the opposite
// way. A separate linked chain holds the cells of a circular path.
constexpr int32_t kSaturated = 2147483646;  // far outside the sheet, never "all items"

int32_t Clamp(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, kSaturated));
}

// Appends one digit in 64 bits and sticks at kSaturated, so an endless run of digits cannot
// overflow. Column letters use base 26 with A as 1: "AB" gives 1, then 1 * 26 + 2 = 28, which
// Finish lowers to index 27.
int32_t Accumulate(int32_t value, int32_t base, int32_t digit) {
  const int64_t next = static_cast<int64_t>(value) * base + digit;
  return next > kSaturated ? kSaturated : static_cast<int32_t>(next);
}

// Both are negative so that they cannot be mistaken for a state number, which is also a row index
// into the tables.
constexpr int kError = -1;
constexpr int kAccept = -2;

// The scanner's state of one reference.
struct ScanState {
  int32_t Row = 0;
  int32_t Column = 0;
  bool RowAbsolute = false;
  bool ColumnAbsolute = false;
  // A part that the text never mentions keeps this default, which is how "B" comes to mean all
  // rows of column B.
  bool RowAll = true;
  bool ColumnAll = true;
  bool RowNegative = false;
  bool ColumnNegative = false;
};

void Finish(const ScanState& s, bool r1c1, SpreadSheetReference& row,
            SpreadSheetReference& column) {
  // "$C$7" gives column 2 and row 6. In R1C1, "R3" is absolute and gives 2, while "R[3]" is a
  // distance and stays 3.
  const auto make = [r1c1](int32_t value, bool negative, bool absolute, bool all) {
    SpreadSheetReference ref;
    ref.SetOffset(negative ? -value : value);
    ref.SetIsAbsolute(absolute);
    ref.SetIsAllItems(all);
    // A1 counts from 1; R1C1 only in its absolute parts.
    if (!all && (!r1c1 || absolute)) ref.SetOffset(ref.GetOffset() - 1);
    // SetOffset recomputes the all-items flag from the offset, so the flag has to be set again
    // after the last call to it.
    ref.SetIsAllItems(all);
    return ref;
  };
  row = make(s.Row, s.RowNegative, s.RowAbsolute, s.RowAll);
  column = make(s.Column, s.ColumnNegative, s.ColumnAbsolute, s.ColumnAll);
}

// Runs a scanner: classes of characters, the next state by state and class, and the
// action of the state entered. One more step is made with the end of the text.
template <typename Classify, typename Next, typename Act>
bool Scan(StringView text, int32_t& start, int32_t finish, int initial, Classify classify,
          Next next, Act act) {
  int state = initial;
  // Positions count from 1 and finish is inclusive. Past the end the character is u'\0', which
  // both classifiers put in their last class, so a complete reference at the end of the text is
  // accepted by the same table entry as one followed by other text.
  for (int32_t pos = start;; ++pos) {
    const char16_t c = pos >= 1 && pos <= finish && static_cast<size_t>(pos) <= text.size()
                           ? text[static_cast<size_t>(pos - 1)]
                           : u'\0';
    const int target = next(state, classify(c));
    if (target == kError) return false;
    if (target == kAccept) {
      // On acceptance start points at the first character that is not part of the reference; on
      // failure it keeps its old value.
      start = pos;
      return true;
    }
    act(target, c);
    state = target;
    if (pos > finish) return false;  // unreachable: the end of text never enters a state
  }
}

}  // namespace cell_references_detail

// ---- The reference value ---------------------------------------------------------------

SpreadSheetReference::SpreadSheetReference(int32_t index, bool isAbsolute) {
  SetOffset(index);
  SetIsAbsolute(isAbsolute);
}

// A negative origin asks for an absolute reference. Index 7 with origin 5 is stored as relative
// offset 2, with origin -1 as absolute 7. An offset beyond maxIndex turns the reference into all
// items.
SpreadSheetReference::SpreadSheetReference(int32_t index, int32_t origin, int32_t maxIndex) {
  const bool absolute = origin < 0;
  SetOffset(absolute ? index : cell_references_detail::Clamp(static_cast<int64_t>(index) - origin));
  SetIsAbsolute(absolute);
  if (GetOffset() > maxIndex) SetIsAllItems(true);
}

SpreadSheetReference SpreadSheetReference::AllItems() {
  SpreadSheetReference ref;
  ref.SetIsAllItems(true);
  return ref;
}

SpreadSheetReference SpreadSheetReference::Invalid() {
  SpreadSheetReference ref;
  ref.SetOffset(INT32_MIN);
  return ref;
}

// The offset fills the upper 32 bits and the flags the lower ones. Other flags survive the call,
// but the all-items flag is always derived anew from the offset, so callers that want it otherwise
// must set it afterwards.
void SpreadSheetReference::SetOffset(int32_t offset) {
  Value = (static_cast<uint64_t>(static_cast<uint32_t>(offset)) << 32) | GetFlags();
  SetIsAllItems(offset == kAllItemsOffset);
}

// The error test comes first, so a reference that is both faulty and all items yields -1. A
// relative offset can also lead before the first item: offset -2 gives 3 from origin 5 but -1 from
// origin 1, and Build treats both kinds of negative result alike.
int32_t SpreadSheetReference::ActualValue(int32_t origin) const {
  if (GetIsError()) return -1;
  if (GetIsAllItems()) return kAllItemsOffset;
  if (GetIsAbsolute()) return GetOffset();
  return cell_references_detail::Clamp(static_cast<int64_t>(origin) + GetOffset());
}

// The inverse of ActualValue: for a relative reference, value 1 seen from origin 4 is stored as
// offset -3. Both branches cap the value at kSaturated, so a large index cannot turn into all
// items by accident.
void SpreadSheetReference::SetActualValue(int32_t origin, int32_t value) {
  const uint32_t flags = GetFlags();
  SetOffset(GetIsAbsolute() ? std::min(value, cell_references_detail::kSaturated)
                            : cell_references_detail::Clamp(static_cast<int64_t>(value) - origin));
  SetFlags(flags & ~kIsAllItems);
  // Checked through ActualValue, so a target before the first item becomes an error for absolute
  // and relative references alike.
  if (ActualValue(origin) < 0) SetIsError(true);
}

// Shifts the relative distance without knowing an origin, so a result that leads before the first
// item shows up only when ActualValue is asked.
void SpreadSheetReference::Move(int32_t delta) {
  if (GetIsAbsolute() || GetIsError() || GetIsAllItems()) return;
  const uint32_t flags = GetFlags();
  SetOffset(cell_references_detail::Clamp(static_cast<int64_t>(GetOffset()) + delta));
  SetFlags(flags);
}

// A negative newIndex1 means that index1 to index2 are deleted; otherwise items from index1 on
// shift by newIndex1 - index1 and index2 plays no part. Deleting 3 to 5 gives delta 3: a target at
// 8 moves to 5, and a target at 4 becomes an error.
bool SpreadSheetReference::UpdateReference(int32_t origin, int32_t index1, int32_t index2,
                                           int32_t newIndex1, bool moveReference, bool moveOrigin) {
  if (GetIsError() || GetIsAllItems() || newIndex1 == index1) return false;
  const bool deletion = newIndex1 < 0;
  const int64_t delta = deletion ? static_cast<int64_t>(index2) - index1 + 1
                                 : static_cast<int64_t>(newIndex1) - index1;
  int64_t newOrigin = origin;
  // The origin is the cell that holds the reference, and it shifts too if it lies at or behind the
  // change. The arithmetic stays in 64 bits until the Clamp below.
  if (moveOrigin && origin >= index1) newOrigin = deletion ? origin - delta : origin + delta;
  int64_t v = ActualValue(origin);
  const int32_t oldOffset = GetOffset();
  if (moveReference) {
    if (deletion) {
      SetIsError(v >= index1 && v <= index2);
      v = v >= index2 ? v - delta : v >= index1 ? index1 : v;
    } else if (v >= index1) {
      v += delta;
    }
  }
  SetActualValue(cell_references_detail::Clamp(newOrigin), cell_references_detail::Clamp(v));
  // The result tells whether the stored offset changed, not whether the target moved. With 3 to 5
  // deleted, a relative reference from 10 to 8 becomes one from 7 to 5; its offset is still -2, so
  // the answer is false.
  return GetIsError() || GetOffset() != oldOffset;
}

// Works like UpdateReference, but on both ends of an area together, with this as the first end.
// Insertion inside an area stretches it, since only the end at or behind index1 shifts: 2 to 6
// becomes 2 to 8 when items from 3 on move by 2.
bool SpreadSheetReference::UpdateAreaReference(SpreadSheetReference& point2, int32_t origin,
                                               int32_t index1, int32_t index2, int32_t newIndex1,
                                               bool moveReference, bool moveOrigin) {
  using cell_references_detail::Clamp;
  // One faulty or all-items end is enough to leave both ends untouched.
  if (GetIsError() || GetIsAllItems() || point2.GetIsError() || point2.GetIsAllItems())
    return false;
  const bool deletion = newIndex1 < 0;
  const int64_t delta = deletion ? static_cast<int64_t>(index2) - index1 + 1
                                 : static_cast<int64_t>(newIndex1) - index1;
  int64_t newOrigin = origin;
  if (moveOrigin && origin >= index1) newOrigin = deletion ? origin - delta : origin + delta;
  int64_t v1 = ActualValue(origin);
  int64_t v2 = point2.ActualValue(origin);
  const int32_t oldOffset1 = GetOffset();
  const int32_t oldOffset2 = point2.GetOffset();
  if (moveReference) {
    if (!deletion) {
      if (v1 >= index1) v1 += delta;
      if (v2 >= index1) v2 += delta;
    } else {
      // Only an area that lies wholly inside the deleted band is lost; a partly covered one is
      // trimmed. Deleting 3 to 5 turns 4 to 8 into 3 to 5, and 1 to 4 into 1 to 2.
      SetIsError(v1 >= index1 && v2 <= index2);
      v1 = v1 > index2 ? v1 - delta : v1 >= index1 ? index1 : v1;
      // An end inside the deleted band moves to the last item before it.
      v2 = v2 >= index2 ? v2 - delta : v2 >= index1 ? static_cast<int64_t>(index1) - 1 : v2;
    }
  }
  const int32_t o = Clamp(newOrigin);
  // Remembered before the offset is rewritten and set again after it, so the loss of the whole
  // area is not forgotten.
  const bool error = GetIsError();
  SetActualValue(o, Clamp(v1));
  if (error) SetIsError(true);
  point2.SetActualValue(o, Clamp(v2));
  // An error at one end, or ends that have changed places, marks both ends, so no half-valid area
  // remains.
  if (GetIsError() || point2.GetIsError() || ActualValue(o) > point2.ActualValue(o)) {
    SetIsError(true);
    point2.SetIsError(true);
  }
  return GetIsError() || GetOffset() != oldOffset1 || point2.GetOffset() != oldOffset2;
}

// ---- Scanners --------------------------------------------------------------------------

bool SpreadSheetReferenceParser::Parse(StringView text, int32_t& start, int32_t finish,
                                       SpreadSheetReference& row, SpreadSheetReference& column,
                                       bool r1c1) {
  return r1c1 ? ParseR1C1(text, start, finish, row, column)
              : ParseA1(text, start, finish, row, column);
}

bool SpreadSheetReferenceParser::ParseA1(StringView text, int32_t& start, int32_t finish,
                                         SpreadSheetReference& row, SpreadSheetReference& column) {
  using namespace cell_references_detail;
  // The table starts at state 14; the empty rows before it only keep the numbering and are never
  // entered. 15 follows a leading "$", 16 and 17 are the first letter with and without it, 18 and
  // 19 the second and third letter, 20 the "$" before the row, 21 and 22 absolute and relative row
  // digits. "$B7" runs 14, 15, 16, 22 and is accepted. A fourth letter fails.
  constexpr int E = kError, A = kAccept;
  // Classes: digit, letter, "$", other.
  static constexpr int kNext[23][4] = {
      {},
      {},
      {},
      {},
      {},
      {},
      {},
      {},
      {},
      {},
      {},
      {},
      {},
      {},
      /*14*/ {22, 17, 15, E},
      /*15*/ {21, 16, E, E},
      /*16*/ {22, 18, 20, A},
      /*17*/ {22, 18, 20, A},
      /*18*/ {22, 19, 20, A},
      /*19*/ {22, E, 20, A},
      /*20*/ {21, E, E, A},
      /*21*/ {21, E, E, A},
      /*22*/ {22, E, E, A},
  };
  ScanState s;
  int32_t pos = start;
  const bool ok = Scan(
      text, pos, finish, 14,
      [](char16_t c) {
        // Lower-case letters fall into the last class and would end the reference, so the text
        // must be in upper case already, as TryStrToReference makes it.
        if (c >= u'0' && c <= u'9') return 0;
        if (c >= u'A' && c <= u'Z') return 1;
        return c == u'$' ? 2 : 3;
      },
      [](int state, int cls) { return kNext[state][cls]; },
      [&s](int state, char16_t c) {
        switch (state) {
          case 16:
          case 17:
            // Decided at the first letter and left alone by the second and third, which share the
            // accumulation below.
            s.ColumnAbsolute = state == 16;
            s.ColumnAll = false;
            [[fallthrough]];
          case 18:
          case 19:
            s.Column = Accumulate(s.Column, 26, c - u'A' + 1);
            break;
          case 21:
          case 22:
            s.Row = Accumulate(s.Row, 10, c - u'0');
            s.RowAbsolute = state == 21;
            s.RowAll = false;
            break;
          default:
            break;
        }
      });
  // Rows count from 1: "A0" is no cell but a name.
  if (!ok || (!s.RowAll && s.Row == 0)) return false;
  // The outputs are written only from here on, so a failed parse leaves start, row and column as
  // they were.
  start = pos;
  Finish(s, false, row, column);
  return true;
}

bool SpreadSheetReferenceParser::ParseR1C1(StringView text, int32_t& start, int32_t finish,
                                           SpreadSheetReference& row,
                                           SpreadSheetReference& column) {
  using namespace cell_references_detail;
  // States 2 to 7 read the row and 8 to 13 the column. "R[-2]C5" runs 2, 4, 6, 5, 7, 8, 9 and
  // gives row offset -2 and absolute column 4. A "+", "-" or other sign can end a reference, but a
  // further letter makes it fail, so "ROW" is not read as "R" with a rest.
  constexpr int E = kError, A = kAccept;
  // Classes: digit, "+", "-", "R", "C", "[", "]", other letter, other.
  static constexpr int kNext[14][9] = {
      /*0*/ {E, E, E, 2, 8, E, E, E, E},
      /*1*/ {},
      /*2*/ {3, A, A, E, 8, 4, E, E, A},
      /*3*/ {3, A, A, E, 8, E, E, E, A},
      /*4*/ {5, 5, 6, E, E, E, 7, E, E},
      /*5*/ {5, E, E, E, E, E, 7, E, E},
      /*6*/ {5, E, E, E, E, E, 7, E, E},
      /*7*/ {E, A, A, E, 8, E, E, E, A},
      /*8*/ {9, A, A, E, E, 10, E, E, A},
      /*9*/ {9, A, A, E, E, E, E, E, A},
      /*10*/ {11, 11, 12, E, E, E, E, E, E},
      /*11*/ {11, E, E, E, E, E, 13, E, E},
      /*12*/ {11, E, E, E, E, E, 13, E, E},
      /*13*/ {E, A, A, E, E, E, E, E, A},
  };
  ScanState s;
  int32_t pos = start;
  const bool ok = Scan(
      text, pos, finish, 0,
      [](char16_t c) {
        if (c >= u'0' && c <= u'9') return 0;
        switch (c) {
          case u'+':
            return 1;
          case u'-':
            return 2;
          case u'R':
            return 3;
          case u'C':
            return 4;
          case u'[':
            return 5;
          case u']':
            return 6;
          default:
            return c >= u'A' && c <= u'Z' ? 7 : 8;
        }
      },
      [](int state, int cls) { return kNext[state][cls]; },
      [&s](int state, char16_t c) {
        const bool digit = c >= u'0' && c <= u'9';
        switch (state) {
          case 2:
            // A bare "R" already names a row, the origin's own at offset 0. Without any "R" the
            // row stays all items, so "C" alone is a whole column.
            s.RowAll = false;
            break;
          case 3:
            s.Row = Accumulate(s.Row, 10, c - u'0');
            s.RowAbsolute = true;
            s.RowAll = false;
            break;
          case 4:
            s.RowAbsolute = false;
            break;
          case 5:
            // The state is also entered by a "+" after the bracket; without the test that sign
            // would be added up as the digit -5.
            if (digit) s.Row = Accumulate(s.Row, 10, c - u'0');
            s.RowAll = false;
            break;
          case 6:
            s.RowNegative = true;
            break;
          case 8:
            s.ColumnAll = false;
            break;
          case 9:
            s.Column = Accumulate(s.Column, 10, c - u'0');
            s.ColumnAbsolute = true;
            s.ColumnAll = false;
            break;
          case 10:
            s.ColumnAbsolute = false;
            break;
          case 11:
            if (digit) s.Column = Accumulate(s.Column, 10, c - u'0');
            s.ColumnAll = false;
            break;
          case 12:
            s.ColumnNegative = true;
            break;
          default:
            break;
        }
      });
  if (!ok) return false;
  start = pos;
  Finish(s, true, row, column);
  return true;
}

bool TryStrToReference(StringView text, bool r1c1, SpreadSheetReference& row,
                       SpreadSheetReference& column) {
  // The length limit also keeps the later cast of the size to int32_t in range.
  if (text.empty() || text.size() > 4096) return false;
  const String upper = platform::text::ToUpperBuffer(text);
  int32_t start = 1;
  const int32_t length = static_cast<int32_t>(upper.size());
  SpreadSheetReference r, c;
  // The scanners stop happily before trailing text, so the position must be checked too: "A1 x"
  // parses as A1 but leaves start at 3, not at 5.
  if (!SpreadSheetReferenceParser::Parse(upper, start, length, r, c, r1c1) || start != length + 1)
    return false;
  row = r;
  column = c;
  return true;
}

// Gives plain offsets and drops the absolute marks. There is no origin here, so relative R1C1
// parts count from cell (0, 0): "R[2]C[3]" gives row 2 and column 3.
bool TryStrToCellReference(StringView text, bool r1c1, int32_t& row, int32_t& column) {
  SpreadSheetReference r, c;
  if (!TryStrToReference(text, r1c1, r, c)) return false;
  row = r.GetIsAllItems() ? SpreadSheetReference::kAllItemsOffset : r.GetOffset();
  column = c.GetIsAllItems() ? SpreadSheetReference::kAllItemsOffset : c.GetOffset();
  return true;
}

bool TryStrToArea(StringView text, bool r1c1, Area& area) {
  constexpr int32_t kAll = SpreadSheetReference::kAllItemsOffset;
  Area result;
  const size_t colon = text.find(u':');
  if (colon == StringView::npos) {
    if (!TryStrToCellReference(text, r1c1, result.Top, result.Left)) return false;
    // Copied before Left and Top are normalised below, so that an all-items part keeps its open
    // end: "B" becomes column 1 with rows from 0 to kAll.
    result.Right = result.Left;
    result.Bottom = result.Top;
  } else if (!TryStrToCellReference(text.substr(0, colon), r1c1, result.Top, result.Left) ||
             !TryStrToCellReference(text.substr(colon + 1), r1c1, result.Bottom, result.Right)) {
    return false;
  }
  if (result.Left == kAll) result.Left = 0;
  if (result.Top == kAll) result.Top = 0;
  if (result.Right < 0) result.Right = kAll;
  area = result;
  return true;
}

bool TryStrToAreaAnyStyle(StringView text, Area& area) {
  // A1 has to win because some texts fit both styles: "R1" is read as column 17, row 0. "R1C1"
  // fails as A1, at the letter after the digit, and so reaches the second attempt.
  return TryStrToArea(text, false, area) || TryStrToArea(text, true, area);
}

String QuoteText(StringView text, char16_t quote) {
  String out(1, quote);
  for (const char16_t c : text) {
    out.push_back(c);
    if (c == quote) out.push_back(c);
  }
  out.push_back(quote);
  return out;
}

// Undoes the doubling of QuoteText but does not strip the enclosing quotes, so the caller passes
// the inner text: "It''s" becomes "It's", while a single quote stays as it is.
String UnquoteText(StringView text, char16_t quote) {
  String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    if (text[i] == quote && i + 1 < text.size() && text[i + 1] == quote) ++i;
  }
  return out;
}

// ---- Column names ----------------------------------------------------------------------

String SpreadSheetColumnReferences::NameByIndex(int32_t index, bool r1c1) {
  if (r1c1) return core::IntToStr(static_cast<int64_t>(index) + 1);
  if (index < 0) return String();
  String name;
  int64_t i = index;
  while (true) {
    name.insert(name.begin(), static_cast<char16_t>(u'A' + i % 26));
    if (i <= 25) break;
    // Names have no digit for zero, hence the - 1. Index 27 gives "B", then 27 / 26 - 1 = 0 gives
    // "A", so the name is "AB".
    i = i / 26 - 1;
  }
  return name;
}

bool SpreadSheetColumnReferences::TryIndexByName(StringView name, int32_t& index, bool r1c1) {
  if (r1c1) {
    int32_t number = 0;
    if (!core::TryStrToInt(name, number) || number < 1) return false;
    index = number - 1;
    return true;
  }
  SpreadSheetReference row, column;
  // A column name is a reference with a column but no row: "AB" gives 27, while "A1" and "5" are
  // refused. The scanner also lets "$AB" through.
  if (!TryStrToReference(name, false, row, column) || !row.GetIsAllItems() ||
      column.GetIsAllItems())
    return false;
  index = column.GetOffset();
  return true;
}

int32_t SpreadSheetColumnReferences::IndexByName(StringView name, bool r1c1) {
  int32_t index = -1;
  return TryIndexByName(name, index, r1c1) ? index : -1;
}

// ---- Reference texts -----------------------------------------------------------------

void SpreadSheetReferenceAsString::Build(String& out, StringView prefix, bool r1c1,
                                         int32_t columnOrigin, int32_t rowOrigin,
                                         const SpreadSheetReference& column,
                                         const SpreadSheetReference& row) {
  out.append(prefix);
  const int32_t r = row.ActualValue(rowOrigin);
  const int32_t c = column.ActualValue(columnOrigin);
  // The prefix has been written by now, so the error text stands behind the sheet name and
  // replaces both coordinates.
  if (r < 0 || c < 0) {
    out += ErrorCodeToText(SpreadSheetFormulaErrorCode::ecRefErr);
    return;
  }
  if (r1c1) {
    const auto part = [&out](const SpreadSheetReference& ref, char16_t letter, int32_t index) {
      if (ref.GetIsAllItems()) return;
      out.push_back(letter);
      // Absolute parts show the one-based index, relative ones the stored distance: index 4 gives
      // "R5", offset -2 gives "R[-2]", and offset 0 just "R". ParseR1C1 reads these forms back.
      if (ref.GetIsAbsolute())
        out += core::IntToStr(static_cast<int64_t>(index) + 1);
      else if (ref.GetOffset() != 0)
        out += u"[" + core::IntToStr(ref.GetOffset()) + u"]";
    };
    part(row, u'R', r);
    part(column, u'C', c);
    return;
  }
  if (!column.GetIsAllItems()) {
    if (column.GetIsAbsolute()) out.push_back(u'$');
    out += SpreadSheetColumnReferences::NameByIndex(c, false);
  }
  if (!row.GetIsAllItems()) {
    if (row.GetIsAbsolute()) out.push_back(u'$');
    out += core::IntToStr(static_cast<int64_t>(r) + 1);
  }
}

void SpreadSheetReferenceAsString::BuildArea(String& out, StringView firstPrefix,
                                             StringView lastPrefix, bool r1c1, int32_t columnOrigin,
                                             int32_t rowOrigin, const SpreadSheetReference& column1,
                                             const SpreadSheetReference& row1,
                                             const SpreadSheetReference& column2,
                                             const SpreadSheetReference& row2) {
  // In R1C1 a single part such as "C3" already stands for the whole column, so equal ends are
  // written once. A1 needs both ends, as in "A:A".
  if (r1c1 && row1 == row2 && column1 == column2 &&
      (lastPrefix.empty() || lastPrefix == firstPrefix)) {
    Build(out, firstPrefix, true, columnOrigin, rowOrigin, column1, row1);
    return;
  }
  Build(out, firstPrefix, r1c1, columnOrigin, rowOrigin, column1, row1);
  out.push_back(u':');
  Build(out, lastPrefix, r1c1, columnOrigin, rowOrigin, column2, row2);
}

void SpreadSheetReferenceAsString::Build(String& out, StringView prefix, const Area& area,
                                         bool r1c1, int32_t columnOrigin, int32_t rowOrigin) {
  using Ref = SpreadSheetReference;
  if (area.Left == area.Right && area.Top == area.Bottom) {
    Build(out, prefix, r1c1, columnOrigin, rowOrigin, Ref(area.Left, columnOrigin, kMaxColumnIndex),
          Ref(area.Top, rowOrigin, kMaxRowIndex));
    return;
  }
  Ref c1(area.Left, columnOrigin, kMaxColumnIndex), c2(area.Right, columnOrigin, kMaxColumnIndex);
  Ref r1(area.Top, rowOrigin, kMaxRowIndex), r2(area.Bottom, rowOrigin, kMaxRowIndex);
  const auto span = [](Ref& first, Ref& second, int32_t origin, int32_t limit) {
    // A span from the first item to the limit or beyond is written without its coordinate, so
    // columns 0 to 2 over all rows become "A:C".
    if (first.ActualValue(origin) == 0 && second.ActualValue(origin) >= limit) {
      first = Ref::AllItems();
      second = Ref::AllItems();
      return;
    }
    // With just one open end the span cannot be left out, so that end gets a concrete index: the
    // first item or the limit.
    if (first.GetIsAllItems()) first = Ref(0, origin, limit);
    if (second.GetIsAllItems()) second = Ref(limit, origin, limit);
  };
  span(c1, c2, columnOrigin, kMaxColumnIndex);
  span(r1, r2, rowOrigin, kMaxRowIndex);
  // With all four parts left out the text would be a lone ":", so the whole sheet is written with
  // its first and last cell.
  if (c1.GetIsAllItems() && c2.GetIsAllItems() && r1.GetIsAllItems() && r2.GetIsAllItems()) {
    c1 = Ref(0, columnOrigin, kMaxColumnIndex);
    c2 = Ref(kMaxColumnIndex, columnOrigin, kMaxColumnIndex);
    r1 = Ref(0, rowOrigin, kMaxRowIndex);
    r2 = Ref(kMaxRowIndex, rowOrigin, kMaxRowIndex);
  }
  BuildArea(out, prefix, StringView(), r1c1, columnOrigin, rowOrigin, c1, r1, c2, r2);
}

String SpreadSheetReferenceAsString::BuildViewReference(const LinkedObject* sheet) {
  // The cast gives null for a null sheet as well as for an object without a caption; both lead to
  // a reference without a sheet prefix.
  const auto* caption = dynamic_cast<const ISpreadSheetViewCaption*>(sheet);
  return caption ? BuildViewReference(caption->Caption(), caption->EscapeSetting()) : String();
}

// Anything but bFalse quotes the name, needed or not: It's becomes 'It''s'!. An empty name gives
// no "!" either.
String SpreadSheetReferenceAsString::BuildViewReference(StringView name, DefaultBoolean escape) {
  if (name.empty()) return String();
  if (escape == DefaultBoolean::bFalse) return String(name) + u"!";
  return QuoteText(name, u'\'') + u"!";
}

bool SpreadSheetReferenceAsString::CheckIfViewNameMustBeEscaped(StringView name,
                                                                StringView breakChars) {
  if (name.empty()) return false;
  // The first character may take two UTF-16 units and is joined before the letter test: 0xD835
  // 0xDC00 gives 0x1D400. Tested alone, the first unit would not be a letter.
  char32_t first = name[0];
  if (first >= 0xD800 && first <= 0xDBFF && name.size() > 1)
    first = 0x10000 + ((first - 0xD800) << 10) + (name[1] - 0xDC00);
  if (!platform::text::IsAlphaChar(first)) return true;
  return std::any_of(name.begin(), name.end(),
                     [breakChars](char16_t c) { return breakChars.find(c) != StringView::npos; });
}

// ---- Circular reference paths --------------------------------------------------------

SpreadSheetReferencePath::SpreadSheetReferencePath(int32_t row, int32_t column,
                                                   const LinkedObject* sheet)
    : row_(row), column_(column), sheet_(sheet) {}

// Moving next_ out of a node before that node is freed leaves it without a tail, so its own
// destructor ends at once.
SpreadSheetReferencePath::~SpreadSheetReferencePath() {
  // Freed from the first node on, one at a time: a long chain must not recurse.
  std::unique_ptr<SpreadSheetReferencePath> next = std::move(next_);
  while (next) next = std::move(next->next_);
}

SpreadSheetReferencePath* SpreadSheetReferencePath::Last() {
  return last_;
}

// Appends in constant time through last_. Only the node on which Add or Remove is called has its
// last_ updated, so both belong on the first node of the chain.
void SpreadSheetReferencePath::Add(int32_t row, int32_t column, const LinkedObject* sheet) {
  SpreadSheetReferencePath* last = Last();
  last->next_ = std::make_unique<SpreadSheetReferencePath>(row, column, sheet);
  last->next_->previous_ = last;
  last_ = last->next_.get();
}

// Takes back the latest Add, like a stack: a cell that is not the last one is left alone without
// notice, and the first node is never removed.
void SpreadSheetReferencePath::Remove(int32_t row, int32_t column, const LinkedObject* sheet) {
  SpreadSheetReferencePath* last = Last();
  if (last == this || last->row_ != row || last->column_ != column || last->sheet_ != sheet) return;
  SpreadSheetReferencePath* previous = last->previous_;
  // last_ is set back first, because the reset below destroys the node it pointed to.
  last_ = previous;
  previous->next_.reset();
}

// Writes this node alone, not the chain behind it, in A1 style whatever style the formulas use.
String SpreadSheetReferencePath::ToString() const {
  return SpreadSheetReferenceAsString::BuildViewReference(sheet_) +
         SpreadSheetColumnReferences::NameByIndex(column_, false) +
         core::IntToStr(static_cast<int64_t>(row_) + 1);
}

}  // namespace qv::sheet
