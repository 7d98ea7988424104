// The CSV export.
#include "olap/export/csv_export.h"

#include "core/stream.h"
#include "olap/cube/cube.h"
#include "olap/cube/fields.h"
#include "olap/cube/source_holder.h"
#include "olap/export/export_options.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/cell_values.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "platform/text/encoding.h"
#include "platform/text/locale_format.h"

namespace qv::olap {

CSVExport::CSVExport(platform::components::Component* owner) : CustomExportFilter(owner) {
  Init();
}

CSVExport::CSVExport(NoRegister tag) : CustomExportFilter(tag) {
  Init();
}

// Both constructors run this. The separator is taken from the locale once, here; it is looked up
// again during an export only while Separator is empty.
void CSVExport::Init() {
  Separator = String(1, platform::text::UserFormatSettings().ListSeparator);
  DefaultExt = u".csv";
  FilterDesc = u"CSV file (*.csv)|*.csv";
}

ModalResult CSVExport::ShowModal() {
  // The captions are the keys by which the second lambda finds the controls made by the first, so
  // a changed caption must change in both. UTF8, NoSysSymbols and ForcedQuotes have no control and
  // keep the values set in code.
  return ShowOptionsDialog(
      u"Export to CSV",
      [this](ExportOptions& d, ExportOptionsPage& page) {
        d.AddCheckBox(page, u"OEM codepage", OEMCodepage);
        d.AddEdit(page, u"Separator", Separator);
        d.AddCheckBox(page, u"Open after export", OpenAfterExport);
      },
      [this](const ExportOptions& d) {
        OEMCodepage = d.Checked(u"OEM codepage");
        Separator = d.Text(u"Separator");
        OpenAfterExport = d.Checked(u"Open after export");
      });
}

char16_t CSVExport::SeparatorChar() const {
  return Separator.empty() ? platform::text::UserFormatSettings().ListSeparator : Separator[0];
}

// With ; as separator, a;b becomes "a;b"; and an inner quote is doubled. An empty text becomes a
// lone ; even under ForcedQuotes.
String CSVExport::PrepareString(const String& source) const {
  const char16_t sep = SeparatorChar();
  String text = source;
  if (text.empty()) return String(1, sep);
  // One closing line break is dropped, so with NoSysSymbols off it does not force quotes on the
  // field.
  if (text.size() >= 2 && text[text.size() - 2] == u'\r' && text.back() == u'\n')
    text.resize(text.size() - 2);
  // Whatever a control character parted is joined: a, tab, b becomes ab. This can empty the text,
  // hence the second test for empty.
  if (NoSysSymbols) std::erase_if(text, [](char16_t c) { return c < 32; });
  if (text.empty()) return String(1, sep);
  bool quote = false;
  for (char16_t c : text) quote = quote || c == sep || c < 32 || c == u'"';
  if (quote) {
    String out = u"\"";
    for (char16_t c : text) {
      if (c == u'"') out += u'"';
      out += c;
    }
    return out + u"\"" + sep;
  }
  if (ForcedQuotes) return u"\"" + text + u"\"" + sep;
  return text + sep;
}

// Relies on Start having set decimalSeparator_. When that character is also the field separator,
// PrepareString puts the number in quotes.
String CSVExport::NumberText(double value) const {
  return ExportNumberText(value, decimalSeparator_);
}

// Must come before Run, which writes to output_ and formats numbers with decimalSeparator_; Finish
// closes the output.
bool CSVExport::Start() {
  if (!output_.Open(*this)) return false;
  // The locale's separator for this export only; the program's settings stay as they are.
  decimalSeparator_ = platform::text::UserDecimalSeparator();
  if (decimalSeparator_ == 0) decimalSeparator_ = u'.';
  return true;
}

// A slice wins over a cube when both are set; with neither, nothing is written.
void CSVExport::Run() {
  if (GetSlice())
    PerformExportSlice();
  else if (GetCube())
    PerformExportCube();
}

void CSVExport::Finish(bool completed) {
  // Commit comes before closing and only for a completed export; one cut short is closed
  // uncommitted and not opened.
  if (completed) output_.Commit();
  output_.CloseAndOpen(completed && OpenAfterExport, FileName);
}

void CSVExport::WriteLine(String line) {
  // Each field brings its own separator, so exactly one is surplus. No more may go: a;; ends in an
  // empty field and becomes a; which still has two fields.
  if (!line.empty() && line.back() == SeparatorChar()) line.pop_back();
  line += u"\r\n";
  // UTF8 overrides OEMCodepage. No byte order mark is written here.
  const std::vector<uint8_t> bytes =
      UTF8 ? platform::text::Encoding::UTF8().GetBytes(line)
           : platform::text::Encoding::GetEncoding(OEMCodepage ? 437 : 1252).GetBytes(line);
  output_.Get().WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void CSVExport::PerformExportCube() {
  CubeDataColumns& columns = GetCubeColumns();
  String header;
  for (int32_t i = 0; i < columns.VisibleCount(); ++i)
    if (const CubeDataColumn* c = columns.GetVisItem(i))
      header += PrepareString(c->Field ? ExportColumnCaption(*c->Field) : String());
  WriteLine(header);
  const SourceHolder& holder = GetCube()->SourceHolder();
  const int32_t rows = GetCubeRowCount();
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t record = GetCubeRowIndex(r);
    String line;
    for (int32_t i = 0; i < columns.VisibleCount(); ++i) {
      const CubeDataColumn* c = columns.GetVisItem(i);
      // A column without a field still yields an empty value, as it does in the header, so later
      // values stay under their captions.
      if (!c || !c->Field) {
        line += PrepareString(String());
        continue;
      }
      double number = 0;
      const core::Variant v = holder.GetUniqueValueAsVariant(record, c->Field);
      line += PrepareString(ExportValueIsNumber(v, number)
                                ? NumberText(number)
                                : holder.GetUniqueValueCaption(record, c->Field));
    }
    WriteLine(line);
    DoProgress(r);
  }
}

namespace {
String LevelCaption(const AxisLevelInfo& info, const Slice& slice) {
  if (info.IsMeasure) return slice.MeasuresContainer().Caption();
  return info.RegionField ? info.RegionField->Caption() : String();
}
}  // namespace

void CSVExport::PerformExportSlice() {
  Slice& slice = *GetSlice();
  AxisContainer& x = slice.XAxisContainer();
  AxisContainer& y = slice.YAxisContainer();
  if (x.VisibleLevelCount() == 0 && y.VisibleLevelCount() == 0) return;
  // One line for the captions of the column levels, then one per visible column level. With 2
  // column levels and 1 row level the 3 lines are: an empty field and the column captions; an
  // empty field and the outer headers; the row caption and the inner headers.
  const int32_t headerCount = x.VisibleLevelCount() + 1;
  lines_.assign(static_cast<size_t>(headerCount), String());
  if (y.RealLevelCount() != 0) {
    for (int32_t i = 0; i + 1 < headerCount; ++i)
      for (int32_t l = 0; l < y.VisibleLevelCount(); ++l)
        lines_[static_cast<size_t>(i)] += PrepareString({});
    for (int32_t l = 0; l < y.RealLevelCount(); ++l) {
      const AxisLevelInfo info = y.GetLevelInfo(l);
      if (info.IsVisible) lines_.back() += PrepareString(LevelCaption(info, slice));
    }
  }
  for (int32_t l = 0; l < x.RealLevelCount(); ++l) {
    const AxisLevelInfo info = x.GetLevelInfo(l);
    if (info.IsVisible) lines_.front() += PrepareString(LevelCaption(info, slice));
  }
  if (x.VisibleLevelCount() > 0)
    x.TraverseAxis(0, x.VisibleLevelCount() - 1, 0, [this](AxisContainer&, SliceDrawHeader& rec) {
      const CellRect& r = rec.TreeRect;
      const String field = PrepareString(rec.Text);
      for (int32_t l = r.Level + 1; l <= r.Level + r.SizeLevel; ++l) {
        if (l < 0 || static_cast<size_t>(l) >= lines_.size()) continue;
        for (int32_t c = 0; c < r.SizeCell; ++c) lines_[static_cast<size_t>(l)] += field;
      }
      return false;
    });
  for (const String& line : lines_) WriteLine(line);

  lines_.assign(static_cast<size_t>(y.VisibleNodeCount()), String());
  if (y.VisibleLevelCount() == 0) return;
  y.TraverseAxis(0, y.VisibleLevelCount() - 1, 0, [this](AxisContainer&, SliceDrawHeader& rec) {
    const CellRect& r = rec.TreeRect;
    String fields;
    // The text repeats for each level the header spans and goes in front of what the row already
    // holds, so outer headers end up leftmost only if inner ones are visited first.
    for (int32_t l = 0; l < r.SizeLevel; ++l) fields += PrepareString(rec.Text);
    for (int32_t row = r.Cell; row < r.Cell + r.SizeCell; ++row)
      if (row >= 0 && static_cast<size_t>(row) < lines_.size())
        lines_[static_cast<size_t>(row)].insert(0, fields);
    return false;
  });
  const MeasuresContainer& measures = slice.MeasuresContainer();
  const int32_t rows = slice.RowCount();
  // Without visible column levels no value is read and the rows carry their headers alone.
  const int32_t cols = x.VisibleLevelCount() > 0 ? slice.ColCount() : 0;
  for (int32_t r = 0; r < rows; ++r) {
    String line =
        static_cast<size_t>(r) < lines_.size() ? lines_[static_cast<size_t>(r)] : String();
    for (int32_t c = 0; c < cols; ++c) {
      const MeasureCell cell = slice.GetMeasureCell(c, r);
      const MeasureField* m = cell.MeasureIndex >= 0 && cell.MeasureIndex < measures.Count()
                                  ? measures.GetMeasure(cell.MeasureIndex)
                                  : nullptr;
      double number = 0;
      // A measure displayed as something other than its plain value exports the displayed text;
      // otherwise a number is formatted with the export's own decimal separator.
      if (m && m->GetDisplayAs() != DisplayAs::da_Value)
        line += PrepareString(cell.StrValue);
      else if (ExportValueIsNumber(cell.Value, number))
        line += PrepareString(NumberText(number));
      else
        line += PrepareString(cell.StrValue);
    }
    WriteLine(line);
    DoProgress(r);
  }
}

}  // namespace qv::olap
