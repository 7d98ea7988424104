// The CSV export.
#include "reports/export/text/csv_export.h"

#include "core/stream.h"
#include "platform/components/type_info.h"
#include "platform/text/encoding.h"
#include "platform/text/locale_format.h"
#include "reports/export/common/filter_registration.h"
#include "reports/export/matrix/export_matrix.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/views/view.h"

namespace qv::report {

namespace {

// The single-byte page in which the separator is written and, unless UTF8 is set, the cell text
// too. One byte per character is what lets a separator be handled as a single char.
const platform::text::Encoding& Ansi() {
  return platform::text::Encoding::GetEncoding(1252);
}

std::string Bytes(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// Each constructor calls this, so the once flag is static and shared by all the calls.
void RegisterCSVExportMessages() {
  static std::once_flag once;
  RegisterExportMessages(once, {{u"CSVExport", u"CSV file"}, {u"8851", u"CSV file (*.csv)|*.csv"}});
}

// The messages are registered first because the description below is looked up by the id 8851,
// which that call supplies.
CSVExport::CSVExport(platform::components::Component* owner) : BaseDialogExportFilter(owner) {
  RegisterCSVExportMessages();
  // Only a starting value from the user's settings; a caller may assign another separator before
  // the export runs.
  Separator = String(1, platform::text::UserFormatSettings().ListSeparator);
  OpenAfterExport = false;
  FilterDesc = foundation::ResourceString(u"8851");
}

CSVExport::~CSVExport() = default;

// Built on the first call and kept for the life of the program. The names given here are the keys
// by which options are set from outside, so renaming one breaks stored settings that use it.
const platform::components::ClassInfo& CSVExport::StaticClassInfo() {
  using S = CSVExport;
  namespace pc = platform::components;
  static const pc::ClassInfo info =
      ExportFilterClassInfo(u"TrpCSVExport", ExportFilterProperties<S>()
                                                 .String<&S::Separator>(u"Separator")
                                                 .Boolean<&S::OEMCodepage>(u"OEMCodepage")
                                                 .Boolean<&S::UTF8>(u"UTF8")
                                                 .Boolean<&S::NoSysSymbols>(u"NoSysSymbols")
                                                 .Boolean<&S::ForcedQuotes>(u"ForcedQuotes")
                                                 .OpenAfterExport()
                                                 .OverwritePrompt());
  return info;
}

String CSVExport::GetExportType(ExportType) const {
  return u"csv";
}

String CSVExport::GetDescription() const {
  return foundation::ResourceString(u"CSVExport");
}

// Gives false when there is neither a file name nor a stream, and when the transport fails to open
// one. Otherwise output_ is set for FinishPage and Finish.
bool CSVExport::Start() {
  if (FileName().empty() && !Stream) return false;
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
  // A caller's stream is used as it is, without a transport. Finish compares output_ with Stream
  // to tell the two cases apart.
  if (Stream) {
    output_ = Stream;
    return true;
  }
  try {
    // Finish picks the transport by this same expression, so the stream goes back to the one that
    // made it. Keep both in step.
    CustomIOTransport& transport = IOTransport() ? *IOTransport() : DefaultIOTransport();
    output_ = transport.GetStream();
  } catch (const core::Exception&) {
    output_ = nullptr;
  }
  return output_ != nullptr;
}

void CSVExport::StartPage(ReportPage*, int32_t) {
  if (matrix_) matrix_->Clear(true);
}

// Components that are not views, and views not visible for export, are passed over without an
// error.
void CSVExport::ExportObject(platform::components::Component* component) {
  auto* view = dynamic_cast<View*>(component);
  if (matrix_ && view && view->Visibility().Has(VisibilityType::Export)) matrix_->AddObject(view);
}

// Rows can be written only now: a line runs across the whole page, and objects may reach the
// matrix in any order until the page ends.
void CSVExport::FinishPage(ReportPage* page, int32_t) {
  currentPage_ = page;
  if (matrix_ && output_) WritePage();
}

// The order of steps matters: code page, trailing line break, control characters, then the quoting
// decision on what is left. The result always ends with one separator byte, which WritePage takes
// off after the last field of a row.
std::string CSVExport::FormField(std::string text) const {
  const String separator =
      Separator.empty() ? String(1, platform::text::UserFormatSettings().ListSeparator) : Separator;
  const std::string sepBytes = Bytes(Ansi().GetBytes(separator.substr(0, 1)));
  const char sep = sepBytes.empty() ? ',' : sepBytes[0];
  if (OEMCodepage)
    text = Bytes(platform::text::Encoding::GetEncoding(437).GetBytes(Ansi().GetString(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()))));
  // WritePage ends every memo line with a line break, so the last one is surplus. Left in place
  // with NoSysSymbols off, it would force quotes round every field.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
    text.resize(text.size() - 2);
  // The cast keeps bytes from 128 up, such as 0xE9, which a signed char would make negative and so
  // less than 32. Inner line breaks go as well: "two\r\nlines" becomes "twolines".
  if (!text.empty() && NoSysSymbols)
    std::erase_if(text, [](char c) { return static_cast<uint8_t>(c) < 32; });
  // Returns before ForcedQuotes is looked at, so an empty field is never quoted.
  if (text.empty()) return std::string(1, sep);
  // The test for control characters can succeed only with NoSysSymbols off, since they are already
  // gone otherwise.
  const bool quote =
      text.find(sep) != std::string::npos || text.find('"') != std::string::npos ||
      std::any_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) < 32; });
  if (quote) {
    std::string field = "\"";
    for (char c : text) {
      field += c;
      if (c == '"') field += '"';
    }
    return field + "\"" + sep;
  }
  if (ForcedQuotes) return "\"" + text + "\"" + sep;
  return text + sep;
}

void CSVExport::WritePage() {
  IEMatrix& m = *matrix_;
  m.Prepare();
  core::Stream& out = *output_;
  const std::string emptyField = Bytes(Ansi().GetBytes(Separator));
  for (int32_t y = 0; y + 1 < m.Height(); ++y) {
    bool wrote = false;
    for (int32_t x = 0; x < m.Width(); ++x) {
      IEMObject* object = m.GetObject(x, y);
      // A grid cell without an object gives no field at all, not an empty one, so rows may differ
      // in their number of fields.
      if (!object) continue;
      // An object that spans several cells is found again in each of them. Counter marks it as
      // written, so its text appears once and the other cells give empty fields.
      if (object->Counter != 0) {
        out.WriteBuffer(emptyField.data(), static_cast<int64_t>(emptyField.size()));
      } else {
        String text;
        for (const String& line : object->Memo) text += line + u"\r\n";
        const std::string bytes = UTF8 ? core::U8(text) : Bytes(Ansi().GetBytes(text));
        const std::string field = FormField(bytes);
        out.WriteBuffer(field.data(), static_cast<int64_t>(field.size()));
        object->Counter = 1;
      }
      wrote = true;
    }
    // Steps back over the last separator so that the line end overwrites it: "b;;" becomes "b;"
    // and the break. Without the check on wrote, a row with no objects would eat into the line end
    // before it. The stream must be able to seek.
    if (wrote) out.Seek(-1, core::SeekOrigin::Current);
    out.WriteBuffer("\r\n", 2);
  }
}

void CSVExport::Finish() {
  matrix_.reset();
  // Only a stream from the transport is processed and released, in that order, as processing still
  // needs it. A caller's own stream stays open for the caller.
  if (output_ && output_ != Stream) {
    CustomIOTransport& transport = IOTransport() ? *IOTransport() : DefaultIOTransport();
    transport.DoFilterProcessStream(*output_, nullptr);
    transport.FreeStream(output_);
  }
  output_ = nullptr;
}

void CSVExport::ClearResources() {
  matrix_.reset();
  output_ = nullptr;
}

}  // namespace qv::report
