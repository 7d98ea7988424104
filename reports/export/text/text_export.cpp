// The plain-text export.
#include "reports/export/text/text_export.h"

#include <algorithm>
#include <cmath>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/components/type_info.h"
#include "platform/text/encoding.h"
#include "reports/export/common/filter_registration.h"
#include "reports/export/matrix/export_matrix.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/views/view.h"

namespace qv::report {

namespace {

// Clamping comes before the conversion because llround has no defined result for a value outside
// the 64-bit range. Halves go away from zero, so 16.5 becomes 17.
int64_t Round(long double v) {
  return static_cast<int64_t>(std::llround(std::clamp<long double>(v, -1e15L, 1e15L)));
}

}  // namespace

void RegisterTextExportMessages() {
  static std::once_flag once;
  RegisterExportMessages(
      once, {{u"SimpleTextExport", u"Text file"}, {u"8801", u"Text file (*.txt)|*.txt"}});
}

SimpleTextExport::SimpleTextExport(platform::components::Component* owner)
    : BaseDialogExportFilter(owner) {
  RegisterTextExportMessages();
  OpenAfterExport = false;
  FilterDesc = foundation::ResourceString(u"8801");
}

SimpleTextExport::~SimpleTextExport() = default;

const platform::components::ClassInfo& SimpleTextExport::StaticClassInfo() {
  using S = SimpleTextExport;
  namespace pc = platform::components;
  static const pc::ClassInfo info = ExportFilterClassInfo(
      u"TrpSimpleTextExport", ExportFilterProperties<S>()
                                  .Boolean<&S::PageBreaks>(u"PageBreaks")
                                  .Boolean<&S::Frames>(u"Frames")
                                  .Boolean<&S::EmptyLines>(u"EmptyLines")
                                  .Boolean<&S::OEMCodepage>(u"OEMCodepage")
                                  .Boolean<&S::UTF8>(u"UTF8")
                                  .Boolean<&S::DeleteEmptyColumns>(u"DeleteEmptyColumns")
                                  .OpenAfterExport()
                                  .OverwritePrompt());
  return info;
}

String SimpleTextExport::GetExportType(ExportType) const {
  return u"txt";
}

String SimpleTextExport::GetDescription() const {
  return foundation::ResourceString(u"SimpleTextExport");
}

bool SimpleTextExport::Start() {
  if (FileName().empty() && !Stream) return false;
  // Only a bare name takes the default folder: report.txt with /out becomes /out/report.txt. The
  // result is stored back, so a later Start finds a folder in the name and leaves it alone.
  if (!FileName().empty() && core::ExtractFilePath(FileName()).empty() && !DefaultPath.empty())
    SetFileName(core::IncludeTrailingPathDelimiter(DefaultPath) + FileName());
  matrix_ = std::make_unique<IEMatrix>();
  matrix_->Background = false;
  matrix_->BackgroundImage = false;
  matrix_->Printable = ExportNotPrintable;
  matrix_->RichText = true;
  matrix_->PlainRich = true;
  matrix_->AreaFill = false;
  matrix_->CropAreaFill = true;
  matrix_->Inaccuracy = 0.5;
  matrix_->DeleteHTMLTags = true;
  matrix_->Images = false;
  matrix_->WrapText = true;
  matrix_->ShowProgress = false;
  matrix_->FramesOptimization = true;
  // A caller's stream wins over the file name, and no transport is asked. Finish tells the two
  // cases apart by comparing output_ with Stream.
  if (Stream) {
    output_ = Stream;
    return true;
  }
  try {
    CustomIOTransport& transport = IOTransport() ? *IOTransport() : DefaultIOTransport();
    output_ = transport.GetStream();
  } catch (const core::Exception&) {
    output_ = nullptr;
  }
  return output_ != nullptr;
}

// WritePage only lowers the cell size, so each page starts from a value far above real sizes;
// otherwise the small font of one page would set the grid of the next. An ordinary page without
// objects keeps 65535, rounds to zero columns and rows, and writes at most its form feed.
void SimpleTextExport::StartPage(ReportPage*, int32_t) {
  if (matrix_) matrix_->Clear(true);
  pX_ = pY_ = 65535;
}

void SimpleTextExport::ExportObject(platform::components::Component* component) {
  auto* view = dynamic_cast<View*>(component);
  if (matrix_ && view && view->Visibility().Has(VisibilityType::Export)) matrix_->AddObject(view);
}

void SimpleTextExport::FinishPage(ReportPage* page, int32_t) {
  if (matrix_ && output_ && page) WritePage(*page);
}

void SimpleTextExport::WritePage(ReportPage& page) {
  IEMatrix& m = *matrix_;
  m.Prepare();
  // The character cell from the widest and tallest estimates of the texts.
  for (int32_t i = 0; i < m.ObjectsCount(); ++i) {
    IEMObject* o = m.GetObjectById(i);
    const long double size = o->Style ? std::max(1, o->Style->Font->Size()) : 1;
    size_t longest = 0;
    for (const String& line : o->Memo) longest = std::max(longest, line.size());
    // Width 100, font size 10 and a longest line of 20 characters give 100 * 6 / 200 = 3 units per
    // character. The smallest value wins, so the densest text sets the grid, and the floor of 1
    // keeps the columns from outnumbering the page's width units.
    long double across = longest ? o->Width * 6 / (longest * size) : 1;
    if (across < 1) across = 1;
    pX_ = std::min(pX_, across);
    // The height works likewise: height 20 with one line in size 10 gives 20 * 5 / 10 = 10.
    // Objects without lines or height give 0 and have no say.
    const long double down = o->Memo.empty() ? 0 : o->Height * 5 / (o->Memo.size() * size);
    if (down != 0) pY_ = std::min(pY_, down);
  }
  const int64_t columns = std::max<int64_t>(0, Round(page.Width() / pX_));
  const int64_t rows = std::max<int64_t>(0, Round(page.Height() / pY_));
  // The size is tested before the buffer is allocated, and the exception leaves the page
  // unwritten.
  if (columns * rows > kMaxExportCells || (columns > 0 && rows > kMaxExportCells / columns))
    throw ExportMatrixTooLarge(u"The page is too large to export as text: it needs " +
                               core::IntToStr(columns * rows) + u" characters, more than " +
                               core::IntToStr(kMaxExportCells) + u".");
  std::vector<std::string> buffer(static_cast<size_t>(rows),
                                  std::string(static_cast<size_t>(columns), ' '));
  // Clipping here lets the drawing code ignore the edges: an object at the left edge puts its
  // frame at column -1, and that character is dropped.
  const auto put = [&](int64_t column, int64_t row, char c) {
    if (row >= 0 && row < rows && column >= 0 && column < columns)
      buffer[static_cast<size_t>(row)][static_cast<size_t>(column)] = c;
  };
  const platform::text::Encoding& ansi = platform::text::Encoding::GetEncoding(1252);
  for (int32_t y = 0; y + 1 < m.Height(); ++y)
    for (int32_t x = 0; x < m.Width(); ++x) {
      IEMObject* o = m.GetObject(x, y);
      if (!o) continue;
      // Of the object's wc columns, inner hold text. With wc 10 the text takes c0 to c0 + 7, the
      // left frame stands at c0 - 1 and the right one at c0 + 8, ten columns in all.
      const int64_t c0 = Round(o->Left / pX_), r0 = Round(o->Top / pY_);
      const int64_t wc = Round(o->Width / pX_), hc = Round(o->Height / pY_);
      const int64_t inner = wc - 2;
      for (size_t i = 0; i < o->Memo.size(); ++i) {
        std::vector<uint8_t> bytes;
        // OEMCodepage goes before UTF8 when both are set.
        if (OEMCodepage)
          bytes = platform::text::Encoding::GetEncoding(437).GetBytes(o->Memo[i]);
        else if (UTF8)
          bytes = platform::text::Encoding::UTF8().GetBytes(o->Memo[i]);
        else
          bytes = ansi.GetBytes(o->Memo[i]);
        std::string text(bytes.begin(), bytes.end());
        // The length is in encoded bytes, since a grid cell holds one byte: é counts one in code
        // page 1252 and two in UTF-8.
        const int64_t length = static_cast<int64_t>(text.size());
        const text::HAlign align = o->Style ? o->Style->HAlign : text::HAlign::haLeft;
        // With inner 8 and length 5, right alignment puts 3 spaces in front and centring 4 - 2 =
        // 2. Text longer than inner is neither shifted nor cut.
        if (align == text::HAlign::haRight && length < inner)
          text.insert(0, static_cast<size_t>(inner - length), ' ');
        else if (align == text::HAlign::haCenter && inner / 2 - length / 2 > 0)
          text.insert(0, static_cast<size_t>(inner / 2 - length / 2), ' ');
        if (static_cast<int64_t>(text.size()) < inner)
          text.append(static_cast<size_t>(inner - static_cast<int64_t>(text.size())), ' ');
        for (size_t k = 0; k < text.size(); ++k)
          put(c0 + static_cast<int64_t>(k), r0 + static_cast<int64_t>(i), text[k]);
      }
      // Frames are drawn after the object's text and so replace characters that run into them; the
      // horizontal pass comes last and turns the bottom corners into dashes.
      if (Frames && o->Style) {
        const FrameTypes sides = o->Style->FrameTyp;
        for (int64_t r = r0; r < r0 + hc; ++r) {
          if (sides.Has(FrameType::Left)) put(c0 - 1, r, '|');
          if (sides.Has(FrameType::Right)) put(c0 + wc - 2, r, '|');
        }
        for (int64_t c = c0 - 1; c <= c0 + wc - 2; ++c) {
          if (sides.Has(FrameType::Top)) put(c, r0 - 1, '-');
          if (sides.Has(FrameType::Bottom)) put(c, r0 + hc - 1, '-');
        }
      }
    }
  if (DeleteEmptyColumns && columns > 1) {
    std::vector<bool> blank(static_cast<size_t>(columns), true);
    for (const std::string& row : buffer)
      for (int64_t c = 0; c < columns; ++c)
        if (row[static_cast<size_t>(c)] != ' ') blank[static_cast<size_t>(c)] = false;
    // Of every run of blank columns (up to the last but one) the first two stay.
    std::vector<bool> drop(static_cast<size_t>(columns), false);
    // A run of five blank columns loses its last three. Columns are judged over all rows and
    // dropped from all of them, which keeps the texts lined up.
    int64_t run = 0;
    for (int64_t c = 0; c + 1 < columns; ++c) {
      run = blank[static_cast<size_t>(c)] ? run + 1 : 0;
      if (run > 2) drop[static_cast<size_t>(c)] = true;
    }
    for (std::string& row : buffer) {
      std::string kept;
      kept.reserve(row.size());
      for (int64_t c = 0; c < columns; ++c)
        if (!drop[static_cast<size_t>(c)]) kept += row[static_cast<size_t>(c)];
      kept.resize(row.size(), ' ');
      row = std::move(kept);
    }
  }
  core::Stream& out = *output_;
  // The cast in the loop matters: as a signed char, a byte such as 0xE9 would be negative, count
  // as below 33 and be trimmed with the trailing blanks.
  for (std::string& row : buffer) {
    while (!row.empty() && static_cast<uint8_t>(row.back()) < 33) row.pop_back();
    // Without EmptyLines the blank rows vanish, so the vertical gaps of the page close up.
    if (row.empty() && !EmptyLines) continue;
    out.WriteBuffer(row.data(), static_cast<int64_t>(row.size()));
    out.WriteBuffer("\r\n", 2);
  }
  if (PageBreaks) out.WriteBuffer("\f", 1);
}

void SimpleTextExport::Finish() {
  matrix_.reset();
  // A caller's stream is left to its owner; one obtained from the transport is processed first and
  // then given back.
  if (output_ && output_ != Stream) {
    CustomIOTransport& transport = IOTransport() ? *IOTransport() : DefaultIOTransport();
    transport.DoFilterProcessStream(*output_, nullptr);
    transport.FreeStream(output_);
  }
  output_ = nullptr;
}

void SimpleTextExport::ClearResources() {
  matrix_.reset();
  output_ = nullptr;
}

}  // namespace qv::report
