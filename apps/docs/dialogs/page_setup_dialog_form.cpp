/*
 * Builds the Page Setup window and keeps its controls in step with the dialog logic it holds by
 * reference, so that object must outlive the form. Control handlers push the user's choice into
 * the logic. The orientation and paper handlers first read the typed boxes and afterwards show
 * everything again, because one choice there can alter several boxes. Section start, the two check
 * boxes and the apply type stand alone: their handlers just store the value. The margin and paper
 * boxes have no change handler, so typed text stays in the controls until Return, OK or one of
 * those two handlers reads it.
 */
#include "apps/docs/dialogs/page_setup_dialog_form.h"

#include <algorithm>

#include "platform/graphics/canvas.h"

namespace qv::apps::docs {

namespace ui = platform::ui;
using PageSetupBox = PageSetupDialog::Box;
using wp::RichTextSectionStartType;

namespace {

// The section starts in the order the box lists them.
constexpr RichTextSectionStartType kSectionStarts[] = {
    RichTextSectionStartType::Continuous, RichTextSectionStartType::Column,
    RichTextSectionStartType::NextPage, RichTextSectionStartType::EvenPage,
    RichTextSectionStartType::OddPage};
// Runs parallel to kSectionStarts: entry i names start i, and both sit at item i + 1 of the box
// because item 0 is the blank one. A new start needs an entry at the same place in both arrays.
constexpr const char16_t* kSectionStartCaptions[] = {u"Continuous", u"New column", u"New page",
                                                     u"Even page", u"Odd page"};

}  // namespace

ui::ComboBox& AddSectionApplyToBox(DialogForm& form, int x, int y, int labelWidth, int boxWidth,
                                   const std::vector<wp::SectionPropertiesApplyType>& types,
                                   wp::SectionPropertiesApplyType current,
                                   std::function<void(wp::SectionPropertiesApplyType)> chosen) {
  form.AddLabel(x, y, labelWidth, u"Apply to:");
  ui::ComboBox& box = form.Add<ui::ComboBox>(x + labelWidth + 4, y - 4, boxWidth, 26);
  for (const wp::SectionPropertiesApplyType type : types) {
    // Items are added in the order of `types`, so an item's index is also its place in the vector,
    // which the handler below relies on.
    const int index = box.AddItem(PageSetupDialog::ApplyTypeCaption(type),
                                  core::IntToStr(static_cast<int>(type)));
    if (type == current) box.SetItemIndex(index);
  }
  // Set after the initial choice, so filling the box cannot call `chosen`. The handler runs long
  // after this function returns, so it keeps its own copy of `types` and refers to the box instead
  // of to the parameters.
  box.OnChange = [&box, types, chosen = std::move(chosen)] {
    const int index = box.ItemIndex();
    if (index >= 0 && index < static_cast<int>(types.size()))
      chosen(types[static_cast<size_t>(index)]);
  };
  return box;
}

PageSetupDialogForm::PageSetupDialogForm(PageSetupDialog& dialog, wp::PageSetupFormPage page)
    : DialogForm(u"Page Setup"), dialog_(dialog) {
  // Files the new edit under its Box number. ReadBoxes and ShowValues walk the whole array, so all
  // six must exist before either runs.
  auto edit = [this](PageSetupBox box, int x, int y) {
    ui::Edit& e = Add<ui::Edit>(x, y, 84, 26);
    e.OnReturn = [this] { Refresh(); };
    edits_[static_cast<int>(box)] = &e;
  };
  AddLabel(12, 8, 200, u"Margins");
  AddLabel(12, 36, 76, u"Top:");
  edit(PageSetupBox::TopMargin, 92, 36);
  AddLabel(188, 36, 64, u"Bottom:");
  edit(PageSetupBox::BottomMargin, 256, 36);
  AddLabel(12, 68, 76, u"Left:");
  edit(PageSetupBox::LeftMargin, 92, 68);
  AddLabel(188, 68, 64, u"Right:");
  edit(PageSetupBox::RightMargin, 256, 68);

  orientation_ = &Add<ui::RadioGroup>(12, 104, 328, 76);
  orientation_->SetCaption(u"Orientation");
  orientation_->SetItems({u"&Portrait", u"&Landscape"});
  orientation_->OnClick = [this] {
    // The typed margins must reach the logic before the turn: otherwise the old ones would be
    // turned and ShowValues would write over what was typed.
    ReadBoxes();
    if (orientation_->ItemIndex() >= 0) dialog_.SetLandscape(orientation_->ItemIndex() == 1);
    ShowValues();
  };

  AddLabel(12, 192, 76, u"Paper size:");
  paper_ = &Add<ui::ComboBox>(92, 192, 248, 26);
  // The blank first item stands for sections with different paper kinds. The handler ignores it,
  // so picking it changes nothing.
  paper_->AddItem(u"", u"");
  for (const wp::RichTextPaperKind kind : PageSetupDialog::PaperKinds())
    paper_->AddItem(PageSetupDialog::PaperKindCaption(kind),
                    core::IntToStr(static_cast<int>(kind)));
  paper_->OnChange = [this] {
    ReadBoxes();
    int32_t kind = 0;
    if (paper_->ItemIndex() > 0 && core::TryStrToInt(paper_->ItemCode(paper_->ItemIndex()), kind))
      dialog_.SetPaperKind(static_cast<wp::RichTextPaperKind>(kind));
    ShowValues();
  };
  AddLabel(12, 226, 76, u"Width:");
  edit(PageSetupBox::Width, 92, 226);
  AddLabel(188, 226, 64, u"Height:");
  edit(PageSetupBox::Height, 256, 226);

  AddLabel(12, 266, 200, u"Layout");
  AddLabel(12, 292, 96, u"Section start:");
  sectionStart_ = &Add<ui::ComboBox>(112, 292, 228, 26);
  sectionStart_->AddItem(u"", u"");
  for (const char16_t* caption : kSectionStartCaptions) sectionStart_->AddItem(caption, caption);
  sectionStart_->OnChange = [this] {
    if (sectionStart_->ItemIndex() > 0)
      dialog_.SetSectionStart(kSectionStarts[sectionStart_->ItemIndex() - 1]);
  };
  AddLabel(12, 326, 200, u"Headers and footers:");
  oddEven_ = &Add<ui::CheckBox>(24, 352, 316, 24, u"Different &odd and even");
  oddEven_->OnClick = [this] { dialog_.SetDifferentOddAndEvenPages(oddEven_->Checked()); };
  firstPage_ = &Add<ui::CheckBox>(24, 380, 316, 24, u"Different &first page");
  firstPage_->OnClick = [this] { dialog_.SetDifferentFirstPage(firstPage_->Checked()); };

  AddLabel(360, 8, 200, u"Preview");
  preview_ = &Add<ui::PaintBox>(360, 36, 200, 244);
  preview_->OnPaint = [this](platform::graphics::Canvas& canvas, int width, int height) {
    canvas.GetBrush().Color = 0xE0E0E0;
    canvas.FillRect({0, 0, width, height});
    const PageSetupPreview page = dialog_.Preview(width, height);
    canvas.GetBrush().Color = 0x808080;
    // The shadow, three pixels right and down, is painted first so that the white page covers all
    // but its edge.
    canvas.FillRect(
        {page.Page.Left + 3, page.Page.Top + 3, page.Page.Right + 3, page.Page.Bottom + 3});
    canvas.GetBrush().Color = 0xFFFFFF;
    canvas.FillRect(page.Page);
    // The text area as grey lines.
    canvas.GetBrush().Color = 0xB0B0B0;
    // Bars three pixels high, six apart, drawn while a whole bar fits: a text area from 10 to 40
    // gets bars at 10, 16, 22, 28 and 34.
    for (int32_t y = page.Text.Top; y + 3 <= page.Text.Bottom; y += 6)
      canvas.FillRect({page.Text.Left, y, page.Text.Right, y + 3});
  };
  applyTo_ = &AddSectionApplyToBox(
      *this, 360, 296, 64, 132, dialog.ApplyTypes(), dialog.ApplyType(),
      [this](wp::SectionPropertiesApplyType type) { dialog_.SetApplyType(type); });

  OnOk = [this] {
    // Picks up text typed without pressing Return, so that the check covers what the boxes show
    // now.
    ReadBoxes();
    return dialog_.Validate();
  };
  AddButtons();
  // Needs the controls above to exist. It leaves out the section start and the check boxes, which
  // are set once below since nothing else in the window alters them.
  ShowValues();
  const std::optional<wp::RichTextSectionStartType> start = dialog.SectionStart();
  for (size_t i = 0; start && i < std::size(kSectionStarts); ++i)
    if (kSectionStarts[i] == *start) sectionStart_->SetItemIndex(static_cast<int>(i) + 1);
  if (!start) sectionStart_->SetItemIndex(0);
  oddEven_->SetState(dialog.DifferentOddAndEvenPages());
  firstPage_->SetState(dialog.DifferentFirstPage());
  switch (page) {
    case wp::PageSetupFormPage::Margins:
      BoxEdit(PageSetupBox::TopMargin).SetFocus();
      break;
    case wp::PageSetupFormPage::Paper:
      paper_->SetFocus();
      break;
    case wp::PageSetupFormPage::Layout:
      sectionStart_->SetFocus();
      break;
  }
}

// Passes on just the texts that differ from the logic's. SetText treats its input as typing and
// looks up a paper kind for it, so a text the logic itself supplied must not come back as if the
// user had typed it.
void PageSetupDialogForm::ReadBoxes() {
  for (int i = 0; i < PageSetupDialog::kBoxCount; ++i) {
    const core::String text = edits_[i]->Text();
    if (text != dialog_.Text(static_cast<PageSetupBox>(i)))
      dialog_.SetText(static_cast<PageSetupBox>(i), text);
  }
}

// Overwrites all six boxes with the logic's texts, so a caller that may hold unread typing runs
// ReadBoxes first.
void PageSetupDialogForm::ShowValues() {
  for (int i = 0; i < PageSetupDialog::kBoxCount; ++i)
    edits_[i]->SetText(dialog_.Text(static_cast<PageSetupBox>(i)));
  const std::optional<bool> landscape = dialog_.Landscape();
  orientation_->SetItemIndex(landscape ? (*landscape ? 1 : 0) : -1);
  const std::optional<wp::RichTextPaperKind> kind = dialog_.PaperKind();
  const int index = kind ? paper_->IndexOfCode(core::IntToStr(static_cast<int>(*kind))) : 0;
  // A negative index, from a kind whose code is not found, falls back to the blank item.
  paper_->SetItemIndex(std::max(0, index));
  preview_->Invalidate();
}

void PageSetupDialogForm::Refresh() {
  ReadBoxes();
  ShowValues();
}

}  // namespace qv::apps::docs
