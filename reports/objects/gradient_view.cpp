// The gradient object: the gradient fill's six patterns over the object's pixel
// rectangle, the frame over them; its colour reads as the halfway colour.
#include "reports/objects/gradient_view.h"

#include "platform/components/field_setter.h"
#include "platform/components/type_info.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/model/tree/object_registry.h"

namespace qv::report {

namespace pc = platform::components;

namespace {

// Runs during static initialisation, so the text is there before GetDescription asks for it.
const bool kGradientMessages = [] {
  foundation::ReportMessages().Register({{u"obGrad", u"Gradient object"}});
  return true;
}();

}  // namespace

GradientView::GradientView(pc::Component* owner) : View(owner) {}

const ClassInfo& GradientView::StaticClassInfo() {
  using G = GradientView;
  // The two colour defaults repeat the initial values of the members in the header and must be
  // changed together with them. Color is uneven: reading it calculates the halfway colour, while
  // writing it goes to View::SetColor and leaves BeginColor and EndColor as they are.
  static const ClassInfo info(
      u"TrpGradientView", &View::StaticClassInfo(),
      pc::PropertyTable<G>()
          .Integer(u"BeginColor", &G::BeginColor, pc::FieldSetter<&G::BeginColor>)
          .Default(0xFFFFFF)
          .Integer(u"EndColor", &G::EndColor, pc::FieldSetter<&G::EndColor>)
          .Default(0x808080)
          .Enumeration(u"Style", GradientStyleInfo(), &G::Style, pc::FieldSetter<&G::Style>)
          .Object(u"Frame", [](G& v) -> pc::Persistent* { return &v.GetFrame(); })
          .Holds(&Frame::StaticClassInfo)
          .Integer(u"Color", &G::GradientColor, &View::SetColor)
          .Take(),
      pc::ComponentFactory<GradientView>());
  return info;
}

// Asks a temporary fill, so the rule for the halfway colour stays in GradientFill. The initial
// white and 0x808080 give about 0xC0 in each channel.
uint32_t GradientView::GradientColor() const {
  GradientFill fill;
  fill.StartColor = BeginColor;
  fill.EndColor = EndColor;
  return fill.GetColor();
}

void GradientView::Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
                        long double offsetX, long double offsetY) {
  // Must come first, as the pixel corners x_, y_, x1_ and y1_ used below belong to the current
  // scale and offset.
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  GradientFill fill;
  fill.StartColor = BeginColor;
  fill.EndColor = EndColor;
  fill.Style = Style;
  fill.Draw(canvas, x_, y_, x1_, y1_, scaleX, scaleY);
  // The frame comes last, or the gradient would cover it.
  RenderFrame();
}

String GradientView::GetDescription() const {
  (void)kGradientMessages;
  return foundation::ResourceString(u"obGrad");
}

void RegisterGradientObject() {
  pc::RegisterClass(GradientView::StaticClassInfo());
  RegisterReportObject({.Info = &GradientView::StaticClassInfo(), .Category = u"Standard"});
}

}  // namespace qv::report
