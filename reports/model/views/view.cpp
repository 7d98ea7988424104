// The view, text and line classes with their template properties.
#include "reports/model/views/view.h"

#include "platform/components/type_info.h"
#include "reports/foundation/text_functions.h"

namespace qv::report {

using platform::components::PropertyTable;

const platform::components::EnumInfo& AlignInfo() {
  static const platform::components::EnumInfo info{
      u"TrpAlign",
      {u"baNone", u"baLeft", u"baRight", u"baCenter", u"baWidth", u"baBottom", u"baClient",
       u"baHidden"}};
  return info;
}

View::View(platform::components::Component* owner) : ReportComponent(owner) {
  SetRfComponentStyle(RfComponentStyle().Include(ComponentStyleFlag::DefaultDiff));
}

const ClassInfo& View::StaticClassInfo() {
  static const ClassInfo info(
      u"TrpView", &ReportComponent::StaticClassInfo(),
      PropertyTable<View>()
          .Set(u"Anchors", AnchorsInfo(), &Component::GetAnchors, &Component::SetAnchors)
          .Default(Anchors{AnchorKind::Left, AnchorKind::Top}.Bits())
          .Boolean(u"AllowMirrorMode", &Component::AllowMirrorMode, &Component::SetAllowMirrorMode)
          .Default(0)
          .Enumeration(u"Align", AlignInfo(), &View::GetAlign, &View::SetAlign)
          .Default(0)
          .Float(u"Left", &Component::Left, &Component::SetLeft)
          .StoredWhen(&Component::IsLeftStored)
          .Float(u"Top", &Component::Top, &Component::SetTop)
          .StoredWhen(&Component::IsTopStored)
          .Float(u"Width", &Component::Width, &Component::SetWidth)
          .StoredWhen(&Component::IsWidthStored)
          .Float(u"Height", &Component::Height, &Component::SetHeight)
          .StoredWhen(&Component::IsHeightStored)
          .Integer(u"GroupIndex", &Component::GroupIndex, &Component::SetGroupIndex)
          .Default(0)
          .Set(u"Editable", EditableRightsInfo(), &Component::Editable, &Component::SetEditable)
          .Default(0)
          .Set(u"Restrictions", RestrictionsInfo(), &Component::GetRestrictions,
               &Component::SetRestrictions)
          .Default(0)
          .Boolean(u"Visible", &Component::Visible, &Component::SetVisible)
          .Default(1)
          .String(u"OnAfterData", &ReportComponent::OnAfterData, &ReportComponent::SetOnAfterData)
          .String(u"OnAfterPrint", &ReportComponent::OnAfterPrint,
                  &ReportComponent::SetOnAfterPrint)
          .String(u"OnBeforePrint", &ReportComponent::OnBeforePrint,
                  &ReportComponent::SetOnBeforePrint)
          .String(u"OnContentChanged", &ReportComponent::OnContentChanged,
                  &ReportComponent::SetOnContentChanged)
          .String(u"OnMouseEnter", &View::OnMouseEnter, &View::SetOnMouseEnter)
          .String(u"OnMouseLeave", &View::OnMouseLeave, &View::SetOnMouseLeave)
          .String(u"OnMouseDown", &View::OnMouseDown, &View::SetOnMouseDown)
          .String(u"OnMouseMove", &View::OnMouseMove, &View::SetOnMouseMove)
          .String(u"OnMouseUp", &View::OnMouseUp, &View::SetOnMouseUp)
          .String(u"OnPreviewClick", &ReportComponent::OnPreviewClick,
                  &ReportComponent::SetOnPreviewClick)
          .String(u"OnPreviewDblClick", &ReportComponent::OnPreviewDblClick,
                  &ReportComponent::SetOnPreviewDblClick)
          .Take());
  return info;
}

void View::Draw(platform::graphics::Canvas&, long double, long double, long double, long double) {}

CustomMemoView::CustomMemoView(platform::components::Component* owner)
    : View(owner), memo_(std::make_unique<foundation::WideStrings>()) {}

CustomMemoView::~CustomMemoView() = default;

const ClassInfo& CustomMemoView::StaticClassInfo() {
  static const ClassInfo info(
      u"TrpCustomMemoView", &View::StaticClassInfo(),
      PropertyTable<CustomMemoView>()
          .Boolean(u"AutoWidth", &CustomMemoView::AutoWidth, &CustomMemoView::SetAutoWidth)
          .Default(0)
          .Take());
  return info;
}

String CustomMemoView::GetText() const {
  return memo_->Text();
}

void CustomMemoView::SetText(StringView text) {
  memo_->SetText(text);
}

const ClassInfo& MemoView::StaticClassInfo() {
  static const ClassInfo info(u"TrpMemoView", &CustomMemoView::StaticClassInfo(), {},
                              platform::components::ComponentFactory<MemoView>());
  return info;
}

const ClassInfo& CustomLineView::StaticClassInfo() {
  static const ClassInfo info(u"TrpCustomLineView", &View::StaticClassInfo(), {});
  return info;
}

const ClassInfo& LineView::StaticClassInfo() {
  static const ClassInfo info(u"TrpLineView", &CustomLineView::StaticClassInfo(), {},
                              platform::components::ComponentFactory<LineView>());
  return info;
}

}  // namespace qv::report
