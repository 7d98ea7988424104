// The export settings dialogs.
#include "apps/reports/export_dialogs.h"

#include <algorithm>

#include "core/file_utils.h"
#include "core/strings.h"
#include "platform/ui/services/file_dialog.h"
#include "reports/export/image/image_exports.h"
#include "reports/export/text/csv_export.h"
#include "reports/export/text/text_export.h"
#include "reports/foundation/resources.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/report.h"

namespace qv::apps::reports {

namespace ui = platform::ui;
using core::String;

namespace {

ExportDialogPresenter& Presenter() {
  static ExportDialogPresenter presenter;
  return presenter;
}

// The localized text of a message, or the English one before the messages are loaded.
String Message(core::StringView name, core::StringView english) {
  const String text = report::foundation::ReportMessages().Get(name);
  return text.empty() || text == name ? String(english) : text;
}

class FormSettingsDialog : public report::ExportSettingsDialog {
 public:
  explicit FormSettingsDialog(ExportDialogKind kind) : form_(kind) {}
  void ReadOptions(report::BaseDialogExportFilter& filter) override { form_.ReadOptions(filter); }
  int ShowModal() override {
    if (const ExportDialogPresenter& p = Presenter()) return p(form_);
    return form_.ShowModal();
  }
  void WriteOptions(report::BaseDialogExportFilter& filter) override { form_.WriteOptions(filter); }

 private:
  ExportDialogForm form_;
};

// The file transport of exports that ask for the file: a save dialog with the export's
// extension and description, proposing the report's name; Cancel stops the export.
class SaveDialogIOTransport : public report::IOTransportFile {
 public:
  SaveDialogIOTransport() : IOTransportFile(NoRegister{}, nullptr) {}
  String ClassName() const override { return u"TrpSaveDialogIOTransport"; }
  bool OpenFilter() override {
    ui::SaveDialogRequest request;
    request.DefaultExt = DefaultExt();
    const String ext = DefaultExt();
    const String pattern = u"*" + ext;
    const String description = FilterString().empty() ? ExtDescription() : FilterString();
    request.Filter = description.find(u'|') != String::npos
                         ? description
                         : (description.empty() ? pattern : description) + u"|" + pattern;
    // The report's own name and folder, unless the export names a file.
    String proposed = FileName();
    String folder = BasePath();
    if (proposed.empty() && Report() && !Report()->FileName().empty()) {
      proposed = core::ChangeFileExt(core::ExtractFileName(Report()->FileName()), ext);
      if (folder.empty()) folder = core::ExtractFilePath(Report()->FileName());
    }
    request.FileName = proposed.empty() ? String(u"Report") + ext : proposed;
    request.InitialDir = folder;
    String chosen;
    if (!ui::ExecuteSaveDialog(request, chosen)) return false;
    SetFileName(chosen);
    SetBasePath(core::ExtractFilePath(chosen));
    return IOTransportFile::OpenFilter();
  }

 protected:
  std::unique_ptr<report::CustomIOTransport> NewInstance() const override {
    return std::make_unique<SaveDialogIOTransport>();
  }
};

}  // namespace

ExportDialogForm::ExportDialogForm(ExportDialogKind kind)
    : OpenAfter(u"Open after export"),
      SeparateFiles(u"Separate file for each page"),
      Crop(u"Crop pictures"),
      Monochrome(u"Monochrome"),
      MultiImage(u"All pages in one TIFF file"),
      OEMCodepage(u"OEM code page"),
      UTF8(u"UTF-8"),
      NoSysSymbols(u"Remove control characters"),
      ForcedQuotes(u"Quote every field"),
      PageBreaks(u"Page breaks"),
      Frames(u"Frames"),
      EmptyLines(u"Empty lines"),
      DeleteEmptyColumns(u"Shorten empty columns"),
      BtnOK(u"OK"),
      BtnCancel(u"Cancel"),
      kind_(kind) {
  const bool image = kind == ExportDialogKind::Image;
  SetCaption(image                            ? u"Export to Image"
             : kind == ExportDialogKind::CSV  ? u"Export to CSV"
             : kind == ExportDialogKind::Text ? u"Export to Text"
                                              : u"Export");
  SetDialogBorder();
  Pages.SetCaption(u"Page range");
  Pages.SetItems({u"All", u"Current page", u"Pages:"});
  Pages.SetItemIndex(0);
  ui::PlaceControl(Pages, *this, 10, 10, 190, 100);
  ui::PlaceControl(PageNumbers, *this, 210, 76, 160);
  int y = 120;
  ui::AddCaption(labels_, *this, Message(u"sScale", u"Size Scale"), 10, y + 4, 120);
  ui::PlaceControl(Scale, *this, 140, y, 80);
  y += 32;
  if (kind_ == ExportDialogKind::CSV) {
    ui::AddCaption(labels_, *this, u"Separator:", 10, y + 4, 120);
    ui::PlaceControl(Separator, *this, 140, y, 80);
    y += 32;
  }
  std::vector<ui::CheckBox*> boxes;
  if (kind_ == ExportDialogKind::CSV) boxes = {&OEMCodepage, &UTF8, &NoSysSymbols, &ForcedQuotes};
  if (kind_ == ExportDialogKind::Text)
    boxes = {&PageBreaks, &Frames, &EmptyLines, &OEMCodepage, &UTF8, &DeleteEmptyColumns};
  for (ui::CheckBox* box : boxes) {
    ui::PlaceControl(*box, *this, 10, y, 300);
    y += 26;
  }
  if (image) {
    ui::AddCaption(labels_, *this, u"Resolution (dpi):", 10, y + 4, 120);
    ui::PlaceControl(Resolution, *this, 140, y, 80);
    Resolution.SetRange(1, 2400);
    y += 32;
    ui::AddCaption(labels_, *this, u"JPEG quality:", 10, y + 4, 120);
    ui::PlaceControl(Quality, *this, 140, y, 80);
    Quality.SetRange(1, 100);
    y += 32;
    for (ui::CheckBox* box : {&SeparateFiles, &Crop, &Monochrome, &MultiImage}) {
      ui::PlaceControl(*box, *this, 10, y, 300);
      y += 26;
    }
    SeparateFiles.OnClick = [this] {
      MultiImage.SetEnabled(MultiImage.Visible() && !SeparateFiles.Checked());
    };
  }
  ui::PlaceControl(OpenAfter, *this, 10, y, 300);
  y += 36;
  ui::PlaceControl(BtnOK, *this, 200, y, 80, 26);
  ui::PlaceControl(BtnCancel, *this, 290, y, 80, 26);
  SizeToContent();
  SetDefaultButton(&BtnOK);
  Pages.OnClick = [this] { PageNumbers.SetEnabled(Pages.ItemIndex() == 2); };
  BtnOK.OnClick = [this] { SetModalResult(ui::ModalResult::OK); };
  BtnCancel.OnClick = [this] { SetModalResult(ui::ModalResult::Cancel); };
}

void ExportDialogForm::ReadOptions(report::BaseDialogExportFilter& filter) {
  const String numbers = core::Trim(filter.PageNumbers);
  Pages.SetItemIndex(filter.CurPage ? 1 : numbers.empty() ? 0 : 2);
  PageNumbers.SetText(numbers);
  PageNumbers.SetEnabled(Pages.ItemIndex() == 2);
  OpenAfter.SetChecked(filter.OpenAfterExport);
  auto* scaled = dynamic_cast<report::BaseImageSettingsExportFilter*>(&filter);
  Scale.SetEnabled(scaled != nullptr);
  Scale.SetText(scaled ? core::IntToStr(scaled->PictureScale()) : String());
  if (auto* csv = dynamic_cast<report::CSVExport*>(&filter);
      csv && kind_ == ExportDialogKind::CSV) {
    Separator.SetText(csv->Separator);
    OEMCodepage.SetChecked(csv->OEMCodepage);
    UTF8.SetChecked(csv->UTF8);
    NoSysSymbols.SetChecked(csv->NoSysSymbols);
    ForcedQuotes.SetChecked(csv->ForcedQuotes);
  }
  if (auto* text = dynamic_cast<report::SimpleTextExport*>(&filter);
      text && kind_ == ExportDialogKind::Text) {
    PageBreaks.SetChecked(text->PageBreaks);
    Frames.SetChecked(text->Frames);
    EmptyLines.SetChecked(text->EmptyLines);
    OEMCodepage.SetChecked(text->OEMCodepage);
    UTF8.SetChecked(text->UTF8);
    DeleteEmptyColumns.SetChecked(text->DeleteEmptyColumns);
  }
  auto* picture = dynamic_cast<report::CustomImageExport*>(&filter);
  if (kind_ != ExportDialogKind::Image || !picture) return;
  Resolution.SetValue(picture->Resolution);
  Quality.SetValue(picture->JPEGQuality);
  Quality.SetEnabled(dynamic_cast<report::JPEGExport*>(picture) != nullptr);
  SeparateFiles.SetChecked(picture->SeparateFiles);
  Crop.SetChecked(picture->CropImages);
  Monochrome.SetChecked(picture->Monochrome);
  auto* tiff = dynamic_cast<report::TIFFExport*>(picture);
  MultiImage.SetVisible(tiff != nullptr);
  MultiImage.SetChecked(tiff && tiff->MultiImage);
  MultiImage.SetEnabled(tiff && !picture->SeparateFiles);
}

void ExportDialogForm::WriteOptions(report::BaseDialogExportFilter& filter) const {
  filter.CurPage = Pages.ItemIndex() == 1;
  filter.PageNumbers = Pages.ItemIndex() == 2 ? core::Trim(PageNumbers.Text()) : String();
  filter.OpenAfterExport = OpenAfter.Checked();
  if (auto* scaled = dynamic_cast<report::BaseImageSettingsExportFilter*>(&filter))
    scaled->SetPictureScale(core::StrToIntDef(core::Trim(Scale.Text()), scaled->PictureScale()));
  if (auto* csv = dynamic_cast<report::CSVExport*>(&filter);
      csv && kind_ == ExportDialogKind::CSV) {
    // An empty separator stays the list separator the export has.
    if (!Separator.Text().empty()) csv->Separator = Separator.Text();
    csv->OEMCodepage = OEMCodepage.Checked();
    csv->UTF8 = UTF8.Checked();
    csv->NoSysSymbols = NoSysSymbols.Checked();
    csv->ForcedQuotes = ForcedQuotes.Checked();
  }
  if (auto* text = dynamic_cast<report::SimpleTextExport*>(&filter);
      text && kind_ == ExportDialogKind::Text) {
    text->PageBreaks = PageBreaks.Checked();
    text->Frames = Frames.Checked();
    text->EmptyLines = EmptyLines.Checked();
    text->OEMCodepage = OEMCodepage.Checked();
    text->UTF8 = UTF8.Checked();
    text->DeleteEmptyColumns = DeleteEmptyColumns.Checked();
  }
  auto* picture = dynamic_cast<report::CustomImageExport*>(&filter);
  if (kind_ != ExportDialogKind::Image || !picture) return;
  picture->Resolution = Resolution.Value();
  if (dynamic_cast<report::JPEGExport*>(picture)) picture->JPEGQuality = Quality.Value();
  picture->SeparateFiles = SeparateFiles.Checked();
  picture->CropImages = Crop.Checked();
  picture->Monochrome = Monochrome.Checked();
  if (auto* tiff = dynamic_cast<report::TIFFExport*>(picture))
    tiff->MultiImage = MultiImage.Checked();
}

ExportDialogPresenter SetExportDialogPresenter(ExportDialogPresenter presenter) {
  ExportDialogPresenter previous = std::move(Presenter());
  Presenter() = std::move(presenter);
  return previous;
}

void RegisterExportDialogs() {
  const std::pair<const char16_t*, ExportDialogKind> dialogs[] = {
      {u"TrpExportDialog", ExportDialogKind::Generic},
      {u"TrpIMGExportDialog", ExportDialogKind::Image},
      {u"TrpCSVExportDialog", ExportDialogKind::CSV},
      {u"TrpSimpleTextExportDialog", ExportDialogKind::Text},
      // The office exports show the generic pages, picture scale and opening options.
      {u"TrpRTFExportDialog", ExportDialogKind::Generic},
      {u"TrpPPTXExportDialog", ExportDialogKind::Generic},
      {u"TrpDOCXExportDialog", ExportDialogKind::Generic},
      {u"TrpHTMLExportDialog", ExportDialogKind::Generic}};
  for (const auto& dialog : dialogs) {
    const ExportDialogKind kind = dialog.second;
    report::RegisterExportDialog(dialog.first,
                                 [kind] { return std::make_unique<FormSettingsDialog>(kind); });
  }
  report::SetDialogIOTransportClass(
      [] { return std::unique_ptr<report::CustomIOTransport>(new SaveDialogIOTransport()); });
}

}  // namespace qv::apps::reports
