// The map file layer's tag dialog.
#include "apps/reports/layer_tags_dialog.h"

#include "core/strings.h"
#include "reports/maps/map_file_layer.h"
#include "reports/maps/osm_reader.h"

namespace qv::apps::reports {

namespace pc = platform::components;

namespace {
// Lets a caller replace a list of tags through a modal check list. The file's tags come in with
// their counts, are sorted into the list and kept in names_ in the same order, so that a row
// number leads ReadTags back to its tag. ShowLayerTagsDialog builds the form, runs it through the
// installed presenter or else the form's own modal loop, and reads the tags back. Registration
// hands that function to the report library as its tag chooser.
LayerTagsDialogPresenter& LayerTagsPresenter() {
  static LayerTagsDialogPresenter presenter;
  return presenter;
}
}  // namespace

FormLayerTagsDialog::FormLayerTagsDialog(const report::SumStringList& fileTags,
                                         const pc::StringList& tags)
    : BtnOK(u"OK"), BtnCancel(u"Cancel") {
  namespace ui = platform::ui;
  SetCaption(u"Layer Tags");
  SetDialogBorder();
  ui::AddCaption(labels_, *this, u"Make shapes of the elements that carry these tags:", 8, 8, 320);
  ui::PlaceControl(Tags, *this, 8, 32, 320, 260);
  ui::PlaceControl(BtnOK, *this, 162, 300, 80, 26);
  ui::PlaceControl(BtnCancel, *this, 248, 300, 80, 26);
  SetDefaultButton(&BtnOK);
  report::SumStringList sorted = fileTags;
  sorted.SortSum();
  for (int32_t i = 0; i < sorted.Count(); ++i) {
    // The bare tag is kept because the row's text also carries the count: a tag building found 12
    // times shows as building (12).
    names_.push_back(sorted.Strings(i));
    const int item =
        Tags.AddItem(sorted.Strings(i) + u" (" + core::IntToStr(sorted.GetSum(i)) + u")");
    Tags.SetChecked(item, tags.IndexOf(sorted.Strings(i)) >= 0);
  }
  BtnOK.OnClick = [this] { SetModalResult(ui::ModalResult::OK); };
  BtnCancel.OnClick = [this] { SetModalResult(ui::ModalResult::Cancel); };
  SizeToContent();
  CenterOnScreenOfCursor();
}

void FormLayerTagsDialog::ReadTags(pc::StringList& tags) const {
  tags.Clear();
  for (size_t i = 0; i < names_.size(); ++i)
    if (Tags.Checked(static_cast<int>(i))) tags.Add(names_[i]);
}

LayerTagsDialogPresenter SetLayerTagsDialogPresenter(LayerTagsDialogPresenter presenter) {
  LayerTagsDialogPresenter previous = std::move(LayerTagsPresenter());
  LayerTagsPresenter() = std::move(presenter);
  return previous;
}

bool ShowLayerTagsDialog(const report::SumStringList& fileTags, pc::StringList& tags) {
  FormLayerTagsDialog dialog(fileTags, tags);
  const LayerTagsDialogPresenter& presenter = LayerTagsPresenter();
  const int result = presenter ? presenter(dialog) : dialog.ShowModal();
  if (result != platform::ui::ModalResult::OK) return false;
  // Reached only on OK, so cancelling leaves the caller's list as it was.
  dialog.ReadTags(tags);
  return true;
}

void RegisterLayerTagsDialog() {
  report::SetLayerTagChooser(&ShowLayerTagsDialog);
}

}  // namespace qv::apps::reports
