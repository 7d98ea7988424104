// The DBF export.
#include "olap/export/dbf_export.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "core/date_time.h"
#include "core/stream.h"
#include "olap/cube/cube.h"
#include "olap/cube/fields.h"
#include "olap/cube/source_holder.h"
#include "olap/export/export_options.h"
#include "platform/text/encoding.h"

namespace qv::olap {

namespace {

// Windows-1252 has one byte per character, so the byte lengths used below are also field widths.
std::string Ansi(const String& text) {
  const std::vector<uint8_t> bytes = platform::text::Encoding::GetEncoding(1252).GetBytes(text);
  return std::string(bytes.begin(), bytes.end());
}

// Widths hold the longest text of an integer type, sign included: -2147483648 has 11 characters,
// -32768 has 6. The 18 of a Double leave 9 places before the point and its 8 decimals. Types not
// listed are written as text of up to 254 bytes.
void TypeOf(DataType type, DBFField& f) {
  using D = DataType;
  f.Decimals = 0;
  switch (type) {
    case D::oldt_Integer:
      f.Type = 'N', f.Width = 11;
      break;
    case D::oldt_Byte:
      f.Type = 'N', f.Width = 3;
      break;
    case D::oldt_Word:
      f.Type = 'N', f.Width = 5;
      break;
    case D::oldt_SmallInteger:
      f.Type = 'N', f.Width = 6;
      break;
    case D::oldt_LargeInteger:
      f.Type = 'N', f.Width = 20;
      break;
    case D::oldt_Double:
      f.Type = 'N', f.Width = 18, f.Decimals = 8;
      break;
    case D::oldt_Date:
      f.Type = 'D', f.Width = 8;
      break;
    case D::oldt_Boolean:
      f.Type = 'L', f.Width = 1;
      break;
    default:
      f.Type = 'C', f.Width = 254;
  }
}

// Low byte first: 0x0102 is stored as 02 01. The string must already reach beyond at + 1, as
// nothing is appended.
void Put16(std::string& b, size_t at, uint32_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

}  // namespace

DBFExport::DBFExport(platform::components::Component* owner) : CustomExportFilter(owner) {
  Init();
}

DBFExport::DBFExport(NoRegister tag) : CustomExportFilter(tag) {
  Init();
}

void DBFExport::Init() {
  DefaultExt = u".dbf";
  FilterDesc = u"DBF files (*.dbf)|*.dbf|All files|*.*";
}

ModalResult DBFExport::ShowModal() {
  return ShowOptionsDialog(
      u"Export to DBF",
      [this](ExportOptions& d, ExportOptionsPage& page) {
        d.AddCheckBox(page, u"Open after export", OpenAfterExport);
      },
      [this](const ExportOptions& d) { OpenAfterExport = d.Checked(u"Open after export"); });
}

bool DBFExport::Start() {
  return output_.Open(*this);
}

void DBFExport::Finish(bool completed) {
  // Only a completed export is committed, and that before the output is closed.
  if (completed) output_.Commit();
  output_.CloseAndOpen(completed && OpenAfterExport, FileName);
}

std::vector<DBFField> DBFExport::Fields() {
  CubeDataColumns& columns = GetCubeColumns();
  std::vector<DBFField> fields;
  std::set<std::string> names;
  // Offset 0 of a record is the deletion byte, so fields begin at 1; after the loop position
  // equals the record length.
  int32_t position = 1;
  for (int32_t i = 0; i < columns.VisibleCount(); ++i) {
    const CubeDataColumn* c = columns.GetVisItem(i);
    if (!c || !c->Field) continue;
    DBFField f;
    String upper = c->Field->CubeFieldName();
    // Only a to z are raised; accented letters stay as they are.
    for (char16_t& ch : upper)
      if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - u'a' + u'A');
    f.Name = Ansi(upper).substr(0, 10);
    // A name cut to ten bytes may repeat: the repeat gets a number at its end.
    for (int32_t n = 1; names.count(f.Name); ++n) {
      const std::string suffix = std::to_string(n);
      // The number replaces the tail, so the name stays within ten bytes: when CUSTOMERNAME is cut
      // to CUSTOMERNA and that is taken, the result is CUSTOMERN1.
      f.Name = Ansi(upper).substr(0, 10 - suffix.size()) + suffix;
    }
    names.insert(f.Name);
    TypeOf(c->Field->GetDataType(), f);
    f.Position = position;
    position += f.Width;
    fields.push_back(f);
  }
  // The header and record lengths are 16-bit.
  if (32 * fields.size() + 33 > 0xFFFF || position > 0xFFFF)
    throw core::Exception(u"The table has too many or too wide fields for a DBF file (" +
                          core::IntToStr(static_cast<int64_t>(fields.size())) + u" fields)");
  return fields;
}

void DBFExport::Run() {
  // Called before any output, so a table the format cannot hold throws with nothing written.
  const std::vector<DBFField> fields = Fields();
  CubeDataColumns& columns = GetCubeColumns();
  // The same test as in Fields picks the sources, so sources[i] belongs to fields[i]; change both
  // together.
  std::vector<const CommonField*> sources;
  for (int32_t i = 0; i < columns.VisibleCount(); ++i)
    if (const CubeDataColumn* c = columns.GetVisItem(i); c && c->Field) sources.push_back(c->Field);
  const int32_t rows = GetCubeRowCount();
  int32_t year = 0, month = 0, day = 0;
  core::DecodeDate(CreationTime, year, month, day);
  int32_t recordLength = 1;
  for (const DBFField& f : fields) recordLength += f.Width;

  std::string header(32, '\0');
  header[0] = 3;
  // Years count from 1900, as dBASE readers take them.
  header[1] = static_cast<char>((year - 1900) & 0xFF);
  header[2] = static_cast<char>(month);
  header[3] = static_cast<char>(day);
  Put32(header, 4, static_cast<uint32_t>(std::max(rows, 0)));
  Put16(header, 8, static_cast<uint32_t>(32 * fields.size() + 33));
  Put16(header, 10, static_cast<uint32_t>(recordLength));
  // The code page mark of Windows-1252, in which the texts are written: without it readers
  // take the DOS code pages and show other letters for every non-ASCII character.
  header[29] = 0x03;
  for (const DBFField& f : fields) {
    std::string d(32, '\0');
    // At most 10 bytes go into the zeroed descriptor, so byte 10 stays 0 and ends the name.
    std::memcpy(d.data(), f.Name.data(), f.Name.size());
    d[11] = f.Type;
    Put32(d, 12, static_cast<uint32_t>(f.Position));
    d[16] = static_cast<char>(f.Width);
    d[17] = static_cast<char>(f.Decimals);
    d[23] = 1;
    header += d;
  }
  header += '\x0D';
  core::Stream& out = output_.Get();
  out.WriteBuffer(header.data(), static_cast<int64_t>(header.size()));

  const SourceHolder& holder = GetCube()->SourceHolder();
  std::string record;
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t at = GetCubeRowIndex(r);
    // A space in the deletion byte marks a live record.
    record.assign(1, ' ');
    for (size_t i = 0; i < fields.size(); ++i) {
      const DBFField& f = fields[i];
      // Starting from spaces keeps the full width and leaves empty and null values, and numbers or
      // dates that cannot be converted, blank.
      std::string field(static_cast<size_t>(f.Width), ' ');
      const core::Variant v = holder.GetUniqueValueAsVariant(at, sources[i]);
      if (!v.IsEmpty() && !v.IsNull()) {
        std::string text;
        bool right = true;
        double d = 0;
        if (f.Type == 'N' && f.Decimals == 0) {
          int64_t n = 0;
          if (v.TryAsInt64(n)) text = std::to_string(n);
        } else if (f.Type == 'N') {
          if (v.TryAsDouble(d)) {
            // The longest double takes 319 characters at 8 decimals, so the buffer holds it.
            char buf[400];
            // Infinity and NaN print without a point, so find returns npos and they throw below
            // like a number that is too long.
            std::snprintf(buf, sizeof buf, "%.8f", d);
            text = buf;
            // The field keeps 18 characters: cut decimals only; an integer part that does
            // not fit would write another number, so such a value cannot be exported.
            if (text.find('.') > 18)
              throw core::Exception(u"The value " + core::U16(text) + u" of the field " +
                                    sources[i]->CubeFieldName() +
                                    u" does not fit into a DBF number field");
            // 1234567890.5 prints as 1234567890.50000000, 19 characters, and loses one zero. With
            // 17 integer digits the cut ends on the point, which is then removed too.
            if (text.size() > 18) text.resize(18);
            if (text.back() == '.') text.pop_back();
          }
        } else if (f.Type == 'D') {
          if (v.TryAsDouble(d)) {
            int32_t y = 0, m = 0, dd = 0;
            core::DecodeDate(d, y, m, dd);
            char buf[16];
            std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, dd);
            text = buf;
          }
          right = false;
        } else if (f.Type == 'L') {
          double b = 0;
          // A value that cannot be read as a number counts as false; only empty and null ones stay
          // blank.
          text = v.TryAsDouble(b) && b != 0 ? "T" : "F";
          right = false;
        } else {
          text = Ansi(holder.GetUniqueValueCaption(at, sources[i])).substr(0, 254);
          right = false;
        }
        if (text.size() > field.size()) text.resize(field.size());
        // Numbers sit at the right edge, the other types at the left: 42 in a width of 5 is three
        // spaces and 42.
        if (right)
          field.replace(field.size() - text.size(), text.size(), text);
        else
          field.replace(0, text.size(), text);
      }
      record += field;
    }
    out.WriteBuffer(record.data(), static_cast<int64_t>(record.size()));
    DoProgress(r);
  }
  // The end-of-file mark follows the last record, and is written for a table without rows too.
  out.WriteBuffer("\x1A", 1);
}

}  // namespace qv::olap
