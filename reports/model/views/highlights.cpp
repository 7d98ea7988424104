// Highlights and display formats: defaults, copies and template properties.
#include "reports/model/views/highlights.h"

#include "platform/components/field_setter.h"
#include "platform/components/type_info.h"
#include "platform/fonts/font.h"

namespace qv::report {

namespace pc = platform::components;

namespace {

// The names follow the order of FormatKind's enumerators, fkText standing for 0, so a new kind has
// to be added at the same place in both lists.
const pc::EnumInfo& FormatKindInfo() {
  static const pc::EnumInfo info{u"TrpFormatKind",
                                 {u"fkText", u"fkNumeric", u"fkDateTime", u"fkBoolean"}};
  return info;
}

}  // namespace

// A new highlight starts with a brush fill and default frame of its own, so the accessors can
// dereference the three pointers without a test. Only the red font shows by default, since
// ApplyFrame is false and the brush has no background colour.
Highlight::Highlight()
    : font_(std::make_unique<platform::fonts::Font>()),
      fill_(std::make_unique<BrushFill>()),
      frame_(std::make_unique<report::Frame>()) {
  font_->SetName(u"Arial");
  font_->SetSize(10);
  font_->SetColor(0x0000FF);  // red
  font_->SetCharset(platform::fonts::kDefaultCharset);
}

// Defined here because the header only declares the font class, and destroying the unique_ptr
// needs the complete type.
Highlight::~Highlight() = default;

const pc::ClassInfo& Highlight::StaticClassInfo() {
  using H = Highlight;
  // FillType stands before Fill because setting it makes a new fill object: fill properties set
  // earlier would be lost with the old one. Color is not stored, as it is only another way to
  // reach the brush's BackColor, which belongs to Fill.
  static const pc::ClassInfo info(
      u"TrpHighlight", &foundation::CollectionItem::StaticClassInfo(),
      pc::PropertyTable<H>()
          .String(u"Condition", &H::Condition, pc::FieldSetter<&H::Condition>)
          .Boolean(u"ApplyFont", &H::ApplyFont, pc::FieldSetter<&H::ApplyFont>)
          .Default(1)
          .Boolean(u"ApplyFill", &H::ApplyFill, pc::FieldSetter<&H::ApplyFill>)
          .Default(1)
          .Boolean(u"ApplyFrame", &H::ApplyFrame, pc::FieldSetter<&H::ApplyFrame>)
          .Default(0)
          .Object(u"Font", [](H& h) -> pc::Persistent* { return &h.Font(); })
          .Holds(&platform::fonts::Font::StaticClassInfo)
          .Enumeration(u"FillType", FillTypeInfo(), &H::GetFillType, &H::SetFillType)
          .Default(0)
          .Object(u"Fill", [](H& h) -> pc::Persistent* { return &h.Fill(); })
          .Holds(&CustomFill::StaticClassInfo)
          .Object(u"Frame", [](H& h) -> pc::Persistent* { return &h.GetFrame(); })
          .Holds(&Frame::StaticClassInfo)
          .Integer(u"Color", &H::Color, &H::SetColor)
          .NotStored()
          .Boolean(u"Visible", &H::Visible, pc::FieldSetter<&H::Visible>)
          .Default(1)
          .Take(),
      [](pc::Component*) -> pc::Persistent* { return new Highlight(); });
  return info;
}

void Highlight::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const Highlight*>(&source);
  if (!s) {
    // A source of another class is left to the base, and none of the fields below change here.
    foundation::CollectionItem::Assign(source);
    return;
  }
  ApplyFont = s->ApplyFont;
  ApplyFill = s->ApplyFill;
  ApplyFrame = s->ApplyFrame;
  font_->Assign(*s->font_);
  // SetFill rather than a plain Assign on the fill, since the source's fill may be of another
  // kind, such as a gradient where this one holds a brush.
  SetFill(*s->fill_);
  frame_->Assign(*s->frame_);
  Condition = s->Condition;
  Visible = s->Visible;
  InteractiveType = s->InteractiveType;
}

void Highlight::SetFont(const platform::fonts::Font& font) {
  font_->Assign(font);
}

// The fill is replaced even when the kind stays the same, so its properties return to their
// defaults and a reference taken earlier from Fill() no longer refers to a live object.
void Highlight::SetFillType(report::FillType type) {
  fill_ = CreateFill(type);
}

void Highlight::SetFill(const CustomFill& fill) {
  // The kind is matched first, so that the Assign below copies between two fills of one class.
  SetFillType(report::GetFillType(&fill));
  fill_->Assign(fill);
}

// A brush without a background colour also answers kClNone, so the result alone does not tell a
// brush from another kind.
uint32_t Highlight::Color() const {
  const auto* brush = dynamic_cast<const BrushFill*>(fill_.get());
  return brush ? brush->BackColor : kClNone;
}

void Highlight::SetColor(uint32_t color) {
  if (auto* brush = dynamic_cast<BrushFill*>(fill_.get())) brush->BackColor = color;
}

// The factory makes Highlight objects, which is what the static_cast in GetItem relies on.
HighlightCollection::HighlightCollection()
    : foundation::Collection([] { return std::make_unique<Highlight>(); }) {}

const pc::ClassInfo& Format::StaticClassInfo() {
  using F = Format;
  static const pc::ClassInfo info(
      u"TrpFormat", &pc::CollectionItem::StaticClassInfo(),
      pc::PropertyTable<F>()
          .Enumeration(u"Kind", FormatKindInfo(), &F::Kind, pc::FieldSetter<&F::Kind>)
          .Default(0)
          .String(u"FormatStr", &F::FormatStr, pc::FieldSetter<&F::FormatStr>)
          .String(u"DecimalSeparator", &F::DecimalSeparator, pc::FieldSetter<&F::DecimalSeparator>)
          .String(u"ThousandSeparator", &F::ThousandSeparator,
                  pc::FieldSetter<&F::ThousandSeparator>)
          .Take(),
      [](pc::Component*) -> pc::Persistent* { return new Format(); });
  return info;
}

// Copies the kind together with its pattern, since the same FormatStr is read differently by each
// kind in CustomMemoView::FormatData.
void Format::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const Format*>(&source);
  if (!s) {
    pc::CollectionItem::Assign(source);
    return;
  }
  Kind = s->Kind;
  FormatStr = s->FormatStr;
  DecimalSeparator = s->DecimalSeparator;
  ThousandSeparator = s->ThousandSeparator;
}

FormatCollection::FormatCollection() : pc::Collection([] { return std::make_unique<Format>(); }) {}

}  // namespace qv::report
