// The header of an axis over a range of visible entries as text: the column axis gives one
// tab-separated line per header level, the row axis one line per entry; and the slice's
// copy of a block (headers and cell captions) as tab-separated lines.
#include <algorithm>

#include "olap/slice/axis_container.h"
#include "olap/slice/axis_traversal.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "platform/components/string_list.h"

namespace qv::olap {

namespace {
// The lines of a builder, as the traversal fills them.
class AxisTextBuilder {
 public:
  AxisTextBuilder(AxisContainer& axis, int32_t startCell, int32_t stopCell, bool cloneHeaders)
      : axis_(axis), startCell_(startCell), stopCell_(stopCell), cloneHeaders_(cloneHeaders) {}

  // The axis traversal calls back once per header cell and the callbacks add that cell's text to
  // lines_. Both callbacks return false throughout, so the traversal is never stopped early; cells
  // past stopCell_ are just ignored.
  String BuildText() {
    const bool columns = axis_.IsXAxis();
    // The maximum with 0 keeps the stop level from falling below the start level, where
    // TraverseAxis would return without a single callback.
    axis_.TraverseAxis(0, std::max(axis_.VisibleLevelCount() - 1, 0), startCell_,
                       [this, columns](AxisContainer&, SliceDrawHeader& rec) {
                         return columns ? OnColumnHeader(rec) : OnRowHeader(rec);
                       });
    platform::components::StringList list;
    for (String& line : lines_) {
      // Each piece ends in a tab, so a filled line has one tab too many at its end.
      if (!line.empty()) line.pop_back();
      list.Add(line);
    }
    return list.CommaText();
  }

 private:
  String& Line(int32_t i) {
    // Lines come into being when a cell first touches them, so lines skipped in between exist as
    // empty strings.
    if (static_cast<int32_t>(lines_.size()) <= i) lines_.resize(static_cast<size_t>(i) + 1);
    return lines_[static_cast<size_t>(i)];
  }
  bool OnColumnHeader(const SliceDrawHeader& rec) {
    const CellRect& r = rec.TreeRect;
    const int32_t a = r.Cell + startCell_;
    if (a > stopCell_) return false;
    // Rectangle cells count from startCell_. With startCell_ 10, stopCell_ 13, Cell 2 and SizeCell
    // 3, the last cell is min(3, 4) = 3, so the piece is the text and two tabs.
    const int32_t lastRelative = std::min(stopCell_ - startCell_, r.Cell + r.SizeCell - 1);
    for (int32_t i = r.Level; i < r.Level + r.SizeLevel; ++i) {
      String piece = cloneHeaders_ || i == r.Level ? rec.Text + u"\t" : String(u"\t");
      for (int32_t c = r.Cell + 1; c <= lastRelative; ++c) piece += u"\t";
      Line(i) += piece;
    }
    // A header spanning the last cells comes after them: the traversal goes on.
    return false;
  }
  bool OnRowHeader(const SliceDrawHeader& rec) {
    const CellRect& r = rec.TreeRect;
    if (r.Cell + startCell_ > stopCell_) return false;
    for (int32_t i = r.Cell; i < r.Cell + r.SizeCell; ++i) {
      if (i + startCell_ > stopCell_) break;
      String piece = cloneHeaders_ || i == r.Cell ? rec.Text + u"\t" : String(u"\t");
      for (int32_t l = 1; l < r.SizeLevel; ++l) piece += u"\t";
      // A parent's cell is reported after its subtree, so its text goes in front of what the line
      // already holds; appending would put the parent to the right of its children.
      Line(i).insert(0, piece);
    }
    return false;
  }

  AxisContainer& axis_;
  int32_t startCell_;
  int32_t stopCell_;
  bool cloneHeaders_;
  std::vector<String> lines_;
};
}  // namespace

String AxisContainer::GetAsPlainText(int32_t startCell, int32_t stopCell, bool cloneHeaders) {
  AxisTextBuilder builder(*this, startCell, stopCell, cloneHeaders);
  return builder.BuildText();
}

String MeasuresContainer::GetAsPlainText(int32_t startRow, int32_t stopRow, int32_t startCol,
                                         int32_t stopCol) const {
  platform::components::StringList list;
  for (int32_t row = startRow; row <= stopRow; ++row) {
    String line;
    for (int32_t col = startCol; col <= stopCol; ++col) {
      if (col > startCol) line += u"\t";
      line += slice_->GetMeasureValueCaption(col, row);
    }
    list.Add(line);
  }
  return list.CommaText();
}

String Slice::GetAsPlainText(int32_t startRow, int32_t stopRow, int32_t startCol, int32_t stopCol,
                             bool) {
  // Both header texts are asked without cloning the headers.
  const String columns = xAxis_->GetAsPlainText(startCol, stopCol, false);
  const String cells = measures_->GetAsPlainText(startRow, stopRow, startCol, stopCol);
  platform::components::StringList list;
  // Joining the two comma texts puts the header lines first and the cell lines after them. An
  // empty side is left out, so no stray comma adds a line.
  list.SetCommaText(columns.empty() ? cells : cells.empty() ? columns : columns + u"," + cells);
  const int32_t headerLines = xAxis_->VisibleLevelCount();
  // One tab per visible row-axis level moves the column headers over the cells.
  const String indent(static_cast<size_t>(std::max(yAxis_->VisibleLevelCount(), 0)), u'\t');
  for (int32_t i = 0; i < headerLines && i < list.Count(); ++i)
    list.SetStrings(i, indent + list.Strings(i));
  platform::components::StringList rows;
  rows.SetCommaText(yAxis_->GetAsPlainText(startRow, stopRow, false));
  for (int32_t i = 0; i < rows.Count(); ++i) {
    const int32_t at = headerLines + i;
    if (at >= list.Count()) break;
    // BuildText dropped the closing tab of the row header, so the separator to the cells is added
    // here.
    list.SetStrings(at, rows.Strings(i) + u"\t" + list.Strings(at));
  }
  list.SetLineBreak(u"\r\n");
  return list.Text();
}

}  // namespace qv::olap
