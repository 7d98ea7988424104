// The export settings dialogs.
#include "apps/reports/export_dialogs.h"

#include <algorithm>

#include "core/strings.h"
#include "reports/export/image/image_exports.h"
#include "reports/foundation/resources.h"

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
  explicit FormSettingsDialog(bool image) : form_(image) {}
  void ReadOptions(report::BaseDialogExportFilter& filter) override { form_.ReadOptions(filter); }
  int ShowModal() override {
    if (const ExportDialogPresenter& p = Presenter()) return p(form_);
    return form_.ShowModal();
  }
  void WriteOptions(report::BaseDialogExportFilter& filter) override { form_.WriteOptions(filter); }

 private:
  ExportDialogForm form_;
};

}  // namespace

ExportDialogForm::ExportDialogForm(bool image)
    : OpenAfter(u"Open after export"),
      SeparateFiles(u"Separate file for each page"),
      Crop(u"Crop pictures"),
      Monochrome(u"Monochrome"),
      MultiImage(u"All pages in one TIFF file"),
      BtnOK(u"OK"),
      BtnCancel(u"Cancel"),
      image_(image) {
  SetCaption(image ? u"Export to Image" : u"Export");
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
  if (image_) {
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
  auto* picture = dynamic_cast<report::CustomImageExport*>(&filter);
  if (!image_ || !picture) return;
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
  auto* picture = dynamic_cast<report::CustomImageExport*>(&filter);
  if (!image_ || !picture) return;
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
  report::RegisterExportDialog(u"TrpExportDialog",
                               [] { return std::make_unique<FormSettingsDialog>(false); });
  // The text exports show the generic settings (pages, opening the file afterwards).
  for (const char16_t* generic : {u"TrpCSVExportDialog", u"TrpSimpleTextExportDialog"})
    report::RegisterExportDialog(generic,
                                 [] { return std::make_unique<FormSettingsDialog>(false); });
  report::RegisterExportDialog(u"TrpIMGExportDialog",
                               [] { return std::make_unique<FormSettingsDialog>(true); });
}

}  // namespace qv::apps::reports
