// The filer, the format base and the formats repository.
#include "spreadsheet/model/formats_repository.h"

#include <algorithm>

#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/styles/style_handles.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

namespace {

// Serves readers and writers of workbook files and keeps the list of formats that a file name or a
// file dialog is matched against. A filer reaches the workbook's style, string, image and sheet
// stores through short helpers. Problems go to DoError, which by the IgnoreMessages mask either
// passes them over or throws; progress runs from the stage helper through DoProgress to the
// OnProgress callback. The repository holds bare pointers and frees none of them, so a format has
// to outlive its registration.
char16_t AsciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool SameExtension(StringView a, StringView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// The extension with its dot; empty when the last path part has none.
StringView ExtensionOf(StringView fileName) {
  const size_t slash = fileName.find_last_of(u"/\\");
  // A dot before the last slash belongs to a folder: in "a.b/c" the dot is at 1 and the slash at
  // 3, so the result is empty.
  const size_t dot = fileName.find_last_of(u'.');
  if (dot == StringView::npos || (slash != StringView::npos && dot < slash)) return StringView();
  return fileName.substr(dot);
}

}  // namespace

// ---- Progress -----------------------------------------------------------------------------

void SpreadSheetCustomFilerProgressHelper::BeginStage(int64_t stepCount) {
  // NextStep divides by steps_, so an empty stage counts as one step. The field starts at 0, which
  // is why a stage has to begin before its first NextStep.
  steps_ = std::max<int64_t>(stepCount, 1);
  step_ = 0;
  Update(static_cast<int32_t>(int64_t{stage_} * 100 / stageCount_));
}

void SpreadSheetCustomFilerProgressHelper::NextStep() {
  // Steps beyond the announced count are swallowed, so a low estimate cannot run into the next
  // stage's share.
  if (step_ < steps_) ++step_;
  // Progress is counted in steps over equally weighted stages. With 4 stages, stage_ at 1 and step
  // 5 of 10, done is 15 and the percentage 1500 / 40 = 37.
  const int64_t done = int64_t{stage_} * steps_ + step_;
  Update(static_cast<int32_t>(done * 100 / (int64_t{stageCount_} * steps_)));
}

void SpreadSheetCustomFilerProgressHelper::EndStage() {
  // The stage's full share is reported even when fewer steps were taken than announced.
  if (stage_ < stageCount_) ++stage_;
  Update(static_cast<int32_t>(int64_t{stage_} * 100 / stageCount_));
}

void SpreadSheetCustomFilerProgressHelper::Update(int32_t percent) {
  percent = std::clamp(percent, 0, 100);
  // Repeated values stop here, so many small steps cause few callbacks. percent_ starts at -1,
  // which lets the first 0 through.
  if (percent == percent_) return;
  percent_ = percent;
  owner_->DoProgress(percent);
}

// ---- Filer --------------------------------------------------------------------------------

CustomSpreadSheet* SpreadSheetCustomFilerSubTask::SpreadSheet() const {
  return owner_->SpreadSheet();
}

// The stream is held by reference and must outlive the filer. The helper merely stores the pointer
// it is given, so nothing is called on the filer before it is fully built.
SpreadSheetCustomFiler::SpreadSheetCustomFiler(CustomSpreadSheet* spreadSheet, core::Stream& stream,
                                               int32_t progressStages)
    : SpreadSheetPersistentObject(spreadSheet),
      stream_(stream),
      progressHelper_(this, progressStages) {}

SpreadSheetCustomFiler::~SpreadSheetCustomFiler() = default;

// Kinds are single bits, so a caller can combine them in the mask. Text passed over is dropped,
// except for a warning with a workbook to keep it.
void SpreadSheetCustomFiler::DoError(StringView message, SpreadSheetMessageType kind) {
  if ((IgnoreMessages & static_cast<uint8_t>(kind)) != 0) {
    // A warning passed over stays on the workbook, so that the window can tell of it.
    if (kind == SpreadSheetMessageType::ssmtWarning && SpreadSheet())
      SpreadSheet()->FileWarnings.push_back(String(message));
    return;
  }
  throw SpreadSheetReaderError(String(message));
}

void SpreadSheetCustomFiler::DoError(StringView format, std::initializer_list<StringView> args,
                                     SpreadSheetMessageType kind) {
  DoError(core::Format(format, args), kind);
}

void SpreadSheetCustomReader::CountArrayElements(const Area& area) {
  if (area.Right < area.Left || area.Bottom < area.Top) return;
  // Bounds are inclusive: Left 0, Right 2, Top 0, Bottom 9 count 3 * 10 = 30. The sum runs over
  // the whole read, so many small formulas reach the limit as one large one does. The throw goes
  // past DoError, so IgnoreMessages cannot silence it.
  arrayElements_ += (int64_t{area.Right} - area.Left + 1) * (int64_t{area.Bottom} - area.Top + 1);
  if (arrayElements_ > MaxArrayElements)
    throw SpreadSheetReaderError(
        core::Format(SpreadSheetText(u"sqeSpreadSheetTooManyArrayElements"),
                     {core::IntToStr(MaxArrayElements)}));
}

void SpreadSheetCustomFiler::Check(bool condition, StringView message,
                                   SpreadSheetMessageType kind) {
  if (!condition) DoError(message, kind);
}

void SpreadSheetCustomFiler::DoProgress(int32_t percent) {
  if (OnProgress) OnProgress(SpreadSheet(), percent);
}

void SpreadSheetCustomFiler::ExecuteSubTask(std::unique_ptr<SpreadSheetCustomFilerSubTask> task) {
  if (task) task->Execute();
}

SpreadSheetBordersHandle* SpreadSheetCustomFiler::AddBorders(SpreadSheetBordersHandle* handle) {
  return CellStyles().Borders().AddBorders(handle);
}

SpreadSheetBrushHandle* SpreadSheetCustomFiler::AddBrush(SpreadSheetBrushHandle* handle) {
  return CellStyles().Brushes().AddBrush(handle);
}

SpreadSheetFontHandle* SpreadSheetCustomFiler::AddFont(SpreadSheetFontHandle* handle) {
  return CellStyles().Fonts().AddFont(handle);
}

SpreadSheetCellStyleHandle* SpreadSheetCustomFiler::AddCellStyle(
    SpreadSheetCellStyleHandle* handle) {
  return CellStyles().AddStyle(handle);
}

SpreadSheetFormatHandle* SpreadSheetCustomFiler::AddNumberFormat(StringView code, int32_t id) {
  SpreadSheetFormats& formats = CellStyles().Formats();
  // An id that no built-in format has falls through and is added with its empty code.
  if (id >= 0 && code.empty())
    if (SpreadSheetFormatHandle* builtIn = formats.PredefinedFormats().GetFormatHandleByID(id))
      return builtIn;
  if (id < 0) id = formats.PredefinedFormats().GetIDByFormatCode(code);
  return formats.AddFormat(code, id);
}

SpreadSheetSharedString* SpreadSheetCustomFiler::AddSharedString(StringView text) {
  return StringTable().Add(text);
}

SpreadSheetSharedImageHandle* SpreadSheetCustomFiler::AddImage(core::Stream& stream) {
  return SpreadSheet()->SharedImages().Add(stream);
}

SpreadSheetTableView* SpreadSheetCustomFiler::AddTableView(StringView caption) {
  // AddSheet answers the sheet that has the name already, which may be of another kind.
  if (auto* table = dynamic_cast<SpreadSheetTableView*>(SpreadSheet()->AddSheet(caption)))
    return table;
  // The cast relies on AddSheet making a table view when it is given no creator.
  return static_cast<SpreadSheetTableView*>(SpreadSheet()->AddSheet({}));
}

SpreadSheetChartSheet* SpreadSheetCustomFiler::AddChartSheet(StringView caption) {
  CustomSpreadSheet& book = *SpreadSheet();
  // AddSheet would answer an existing sheet of this name, and the static_cast below would take it
  // for a chart sheet whatever its kind. A taken name is therefore swapped for an empty one, even
  // if a chart sheet has it.
  const bool taken = !caption.empty() && book.GetSheetByName(caption);
  return static_cast<SpreadSheetChartSheet*>(
      book.AddSheet(taken ? StringView() : caption, &SpreadSheetChartSheet::Create));
}

SpreadSheetCellStyles& SpreadSheetCustomFiler::CellStyles() const {
  return SpreadSheet()->CellStyles();
}

SpreadSheetSharedStringTable& SpreadSheetCustomFiler::StringTable() const {
  return SpreadSheet()->StringTable();
}

String SpreadSheetFileMessage(const CustomSpreadSheet* book, StringView resource) {
  String subject = SpreadSheetText(u"sqeSpreadSheetThisFile");
  if (book && !book->FileNameBeingLoaded().empty()) {
    const String& path = book->FileNameBeingLoaded();
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name.
    subject = u"\"" + path.substr(path.find_last_of(u"/\\") + 1) + u"\"";
  }
  return core::Format(SpreadSheetText(resource), {subject});
}

SpreadSheetInvariantFormatSettingsScope::SpreadSheetInvariantFormatSettingsScope(
    CustomSpreadSheet* book)
    : book_(book) {
  if (!book_) return;
  // Working through the base reference swaps just the SpreadSheetFormatSettings part; what a
  // derived settings class adds stays as it is.
  SpreadSheetFormatSettings& settings = book_->FormatSettings();
  saved_ = settings;
  settings = SpreadSheetFormatSettings();
}

SpreadSheetInvariantFormatSettingsScope::~SpreadSheetInvariantFormatSettingsScope() {
  // Runs on exceptions too. Changes made to these settings inside the scope are lost, and nested
  // scopes must end in reverse order to bring back the outermost values.
  if (book_) static_cast<SpreadSheetFormatSettings&>(book_->FormatSettings()) = saved_;
}

// ---- Repository ---------------------------------------------------------------------------

SpreadSheetFormatsRepository& SpreadSheetFormatsRepository::Instance() {
  static auto* repository = new SpreadSheetFormatsRepository;  // lives as long as the process
  return *repository;
}

void SpreadSheetFormatsRepository::Register(const SpreadSheetCustomFormat* format) {
  // Duplicates are not filtered: a format registered twice shows twice in the dialogs and needs
  // two Unregister calls.
  if (format) formats_.push_back(format);
}

void SpreadSheetFormatsRepository::Unregister(const SpreadSheetCustomFormat* format) {
  auto it = std::find(formats_.begin(), formats_.end(), format);
  if (it != formats_.end()) formats_.erase(it);
  // Cleared even for a format that was never in the list, since SetNativeFormat does not require
  // registration.
  if (nativeFormat_ == format) nativeFormat_ = nullptr;
}

bool SpreadSheetFormatsRepository::Find(StringView fileName,
                                        const SpreadSheetCustomFormat*& format) const {
  format = nullptr;
  const StringView ext = ExtensionOf(fileName);
  if (ext.empty()) return false;
  for (const SpreadSheetCustomFormat* f : formats_)
    if (SameExtension(f->GetExt(), ext)) {
      format = f;
      return true;
    }
  return false;
}

String SpreadSheetFormatsRepository::GetOpenDialogFilter() const {
  String parts, patterns;
  for (const SpreadSheetCustomFormat* f : formats_) {
    // A format without a description can still be found by extension; it is just not offered.
    if (!f->HasReader() || f->GetDescription().empty()) continue;
    const String ext = f->GetExt();
    parts += f->GetDescription() + u" (*" + ext + u")|*" + ext + u"|";
    patterns += u"*" + ext + u";";
  }
  return SpreadSheetText(u"sqeSpreadSheetAllSupported") + u"|" + patterns + u"|" + parts;
}

String SpreadSheetFormatsRepository::GetSaveDialogFilter() const {
  String parts;
  for (const SpreadSheetCustomFormat* f : formats_) {
    // There is no combined entry here, unlike in the open filter. An entry's position counts
    // writable described formats, so it is no index for Items.
    if (!f->HasWriter() || f->GetDescription().empty()) continue;
    const String ext = f->GetExt();
    parts += f->GetDescription() + u" (*" + ext + u")|*" + ext + u"|";
  }
  return parts;
}

}  // namespace qv::sheet
