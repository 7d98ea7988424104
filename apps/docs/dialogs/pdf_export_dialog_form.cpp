#include "apps/docs/dialogs/pdf_export_dialog_form.h"

namespace qv::apps::docs {

namespace ui = platform::ui;

PdfExportDialogForm::PdfExportDialogForm(PdfExportDialog& dialog)
    : DialogForm(u"PDF Export Options"), dialog_(dialog) {
  range_ = &Add<ui::RadioGroup>(12, 8, 300, 112);
  range_->SetCaption(u"Page range");
  range_->SetItems(
      {u"&All", u"C&urrent page (" + core::IntToStr(dialog.CurrentPage()) + u")", u"Pa&ges:"});
  range_->SetItemIndex(static_cast<int>(dialog.PageRange()));
  range_->OnClick = [this] {
    if (range_->ItemIndex() >= 0)
      dialog_.SetPageRange(static_cast<PdfExportDialog::Range>(range_->ItemIndex()));
    EnablePages();
  };
  pages_ = &Add<ui::Edit>(120, 84, 180, 26);
  pages_->SetText(dialog.PagesText());
  AddLabel(12, 128, 300, u"Pages such as 1-3,5 of " + core::IntToStr(dialog.PageCount()));
  auto box = [this](int y, core::StringView caption, bool checked) {
    ui::CheckBox& b = Add<ui::CheckBox>(12, y, 300, 24, caption);
    b.SetChecked(checked);
    return &b;
  };
  embed_ = box(160, u"&Embed fonts", dialog.EmbedFonts());
  embed_->OnClick = [this] { dialog_.SetEmbedFonts(embed_->Checked()); };
  compress_ = box(188, u"&Compress", dialog.CompressStreams());
  compress_->OnClick = [this] { dialog_.SetCompressStreams(compress_->Checked()); };
  openAfter_ = box(216, u"&Open after export", dialog.OpenAfterExport());
  openAfter_->OnClick = [this] { dialog_.SetOpenAfterExport(openAfter_->Checked()); };
  OnOk = [this] {
    dialog_.SetPagesText(pages_->Text());
    return dialog_.Validate();
  };
  AddButtons();
  EnablePages();
}

void PdfExportDialogForm::EnablePages() {
  pages_->SetEnabled(dialog_.PageRange() == PdfExportDialog::Range::Pages);
}

}  // namespace qv::apps::docs
