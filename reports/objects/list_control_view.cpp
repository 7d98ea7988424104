#include "reports/objects/list_control_view.h"

#include "platform/components/type_info.h"
#include "reports/model/views/memo_view.h"

namespace qv::report {

namespace pc = platform::components;

CustomListControlView::CustomListControlView(pc::Component* owner) : StyledView(owner) {
  SetParentFont(true);
  SetEditable(EditableRights{EditableRight::AllowInPreview});
}

const ClassInfo& CustomListControlView::StaticClassInfo() {
  static const ClassInfo info(u"TrpCustomListControlView", &StyledView::StaticClassInfo(), {});
  return info;
}

void CustomListControlView::SetItemIndex(int32_t index) {
  if (items_.empty())
    itemIndex_ = -1;
  else if (index >= 0 && static_cast<size_t>(index) < items_.size())
    itemIndex_ = index;
}

void CustomListControlView::FillMemo(CustomMemoView& memo) {
  memo.SetAlign(GetAlign());
  memo.SetAllowExpressions(allowExpressions_);
  memo.SetAllowVectorExport(AllowVectorExport());
  memo.SetAnchors(GetAnchors());
  memo.SetEditable(Editable());
  memo.SetFill(Fill());
  memo.SetParentFont(false);
  memo.SetFont(Font());
  memo.SetFrame(GetFrame());
  memo.SetHyperlink(GetHyperlink());
  // The memo stands alone, at this object's place on the page.
  memo.SetBounds(AbsLeft(), AbsTop(), Width(), Height());
  memo.SetLineSpacing(2);
  memo.SetVisibility(Visibility());
  memo.SetVisible(Visible());
  memo.SetAllowHTMLTags(false);
  memo.SetAutoWidth(false);
  memo.SetRTLReading(false);
  memo.SetSuppressRepeated(false);
  memo.SetUnderlines(false);
  memo.SetWordBreak(false);
  memo.SetWordWrap(false);
  memo.SetClipped(true);
  memo.SetUseDefaultCharset(true);
  memo.SetGapX(2);
  memo.SetGapY(0);
  memo.SetHAlign(HAlign::haLeft);
  memo.SetVAlign(VAlign::vaTop);
  memo.SetRotation(0);
  memo.SetStretchMode(StretchMode::DontStretch);
  FillMemoText(memo);
}

const ClassInfo& ListBoxView::StaticClassInfo() {
  static const ClassInfo info(u"TrpListBoxView", &CustomListControlView::StaticClassInfo(), {},
                              pc::ComponentFactory<ListBoxView>());
  return info;
}

void ListBoxView::SetTopLineIndex(int32_t index) {
  const auto last = static_cast<int32_t>(Items().size()) - 1;
  topLineIndex_ = index < 0 || last < 0 ? 0 : index > last ? last : index;
}

void ListBoxView::FillMemoText(CustomMemoView& memo) {
  String text;
  for (size_t i = static_cast<size_t>(topLineIndex_); i < Items().size(); ++i)
    text += Items()[i] + u"\r\n";
  memo.SetText(text);
}

const ClassInfo& ComboBoxView::StaticClassInfo() {
  static const ClassInfo info(u"TrpComboBoxView", &CustomListControlView::StaticClassInfo(), {},
                              pc::ComponentFactory<ComboBoxView>());
  return info;
}

void ComboBoxView::SetItemIndex(int32_t index) {
  CustomListControlView::SetItemIndex(index);
  if (index >= 0 && index == ItemIndex()) text_ = Items()[static_cast<size_t>(index)];
}

void ComboBoxView::FillMemoText(CustomMemoView& memo) {
  memo.SetText(text_);
}

}  // namespace qv::report
