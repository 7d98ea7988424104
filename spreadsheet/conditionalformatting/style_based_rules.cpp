// The style-based rules: their tests, styles, formulas, payloads and named properties.
#include "spreadsheet/conditionalformatting/style_based_rules.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/canvas.h"
#include "spreadsheet/conditionalformatting/conditional_formatting_texts.h"
#include "spreadsheet/conditionalformatting/rule_kinds.h"
#include "spreadsheet/formulas/formula_result.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/values/format_settings.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

// The stored names of the kinds.
constexpr char16_t kAboveOrBelowAverageName[] =
    u"TqeSpreadSheetConditionalFormattingRuleAboveOrBelowAverage";
// ClassName and RegisterStyleBasedRuleKinds both take the kind's name from these constants, so the
// name a rule reports is the name its factory is registered under. Changing a text would cut off
// rules already stored under the old one.
constexpr char16_t kExpressionName[] = u"TqeSpreadSheetConditionalFormattingRuleExpression";
constexpr char16_t kCellIsName[] = u"TqeSpreadSheetConditionalFormattingRuleCellIs";
constexpr char16_t kTopBottomValuesName[] =
    u"TqeSpreadSheetConditionalFormattingRuleTopBottomValues";
constexpr char16_t kDuplicateValuesName[] =
    u"TqeSpreadSheetConditionalFormattingRuleDuplicateValues";
constexpr char16_t kUniqueValuesName[] = u"TqeSpreadSheetConditionalFormattingRuleUniqueValues";

using conditional_formatting_detail::StoredBoolean;
using conditional_formatting_detail::StoredInteger;
using conditional_formatting_detail::StoredText;

// Turns a stored ordinal into an enumeration value; `count` is the number of enumerators, so it
// has to grow with the enumeration. The DoLoadFromStream methods use it for numbers read from a
// payload.
template <typename E>
E StyleRuleOrdinal(int32_t value, int32_t count) {
  return conditional_formatting_detail::StoredOrdinal<E>(value, count);
}

// Cell value against formula value, as the cell-value rule compares them.
enum class CellIsRelation : uint8_t { Equal, Less, Greater, Unequal };

// Folds a three-way order into a relation: -1 becomes Less, 0 Equal, 1 Greater. Unequal cannot
// come from here; the callers return it themselves when two values have no order.
CellIsRelation RelationOf(int order) {
  return order < 0 ? CellIsRelation::Less
                   : (order > 0 ? CellIsRelation::Greater : CellIsRelation::Equal);
}

// Orders two values as numbers where both can be read so. Anything else is Equal or Unequal
// without an order, which keeps such pairs out of the less and greater operators.
CellIsRelation CompareAsVariants(const core::Variant& a, const core::Variant& b) {
  // Empty is settled before null because the two are kept apart: empty with empty is Equal, while
  // empty with null or with a number is Unequal. An empty cell is therefore not taken as 0.
  if (a.IsEmpty() || b.IsEmpty())
    return a.IsEmpty() && b.IsEmpty() ? CellIsRelation::Equal : CellIsRelation::Unequal;
  if (a.IsNull() || b.IsNull())
    return a.IsNull() && b.IsNull() ? CellIsRelation::Equal : CellIsRelation::Unequal;
  double x = 0, y = 0;
  // Texts are refused here even if they look like numbers; CompareCellWithFormula has converted
  // them by then, using the sheet's format settings.
  if (!a.IsText() && !b.IsText() && a.TryAsDouble(x) && b.TryAsDouble(y))
    return RelationOf(x < y ? -1 : (x > y ? 1 : 0));
  return CellIsRelation::Unequal;
}

// Two texts are compared as texts. When one side alone is text, it is first read as a number: a
// cell text "12" against a formula value of 10 compares 12 with 10 and gives Greater, while "abc"
// against 10 gives Unequal.
CellIsRelation CompareCellWithFormula(const core::Variant& a, const core::Variant& b,
                                      const SpreadSheetCustomFormatSettings& settings) {
  try {
    if (a.IsText() && b.IsText()) return RelationOf(CompareNames(StoredText(a), StoredText(b)));
    double number = 0;
    if (a.IsText())
      return TryTextToFloat(StoredText(a), number, settings)
                 ? CompareAsVariants(core::Variant(number), b)
                 : CellIsRelation::Unequal;
    if (b.IsText())
      return TryTextToFloat(StoredText(b), number, settings)
                 ? CompareAsVariants(a, core::Variant(number))
                 : CellIsRelation::Unequal;
    return CompareAsVariants(a, b);
  } catch (...) {
    // A conversion that raises counts as Unequal instead of stopping the match. The formula itself
    // is evaluated by the caller, before this function is entered, so errors raised there are not
    // caught here.
    return CellIsRelation::Unequal;
  }
}

// Unequal fails both this test and AtMost, so values without an order satisfy neither >= nor <=.
// That also keeps them out of a between range.
bool AtLeast(CellIsRelation r) {
  return r == CellIsRelation::Equal || r == CellIsRelation::Greater;
}
bool AtMost(CellIsRelation r) {
  return r == CellIsRelation::Equal || r == CellIsRelation::Less;
}

// Drops a single leading '=' for the details text: "=A1>5" becomes "A1>5", and a text without the
// sign is returned as it is.
core::String WithoutFormulaPrefix(core::String text) {
  if (!text.empty() && text[0] == u'=') text.erase(0, 1);
  return text;
}

// The position in this table is the side number used with BorderStyle, BorderColor and the Border
// enumeration: 0 left, 1 top, 2 right, 3 bottom. DrawPreview relies on the same numbers, so the
// order must not change.
constexpr const char16_t* kBorderPropertyNames[kBorderCount] = {u"Left", u"Top", u"Right",
                                                                u"Bottom"};
// Listing, reading and writing of the font style properties all loop over this table, so a new
// flag added here is picked up by the three of them together.
constexpr struct {
  const char16_t* Name;
  FontStyle Flag;
} kFontStyleProperties[] = {
    {u"FontStyleBold", FontStyle::fsBold},
    {u"FontStyleItalic", FontStyle::fsItalic},
    {u"FontStyleUnderline", FontStyle::fsUnderline},
    {u"FontStyleStrikeOut", FontStyle::fsStrikeOut},
};

}  // namespace

// ---- Rule formulas ------------------------------------------------------------------------

SpreadSheetConditionalFormattingExpression::SpreadSheetConditionalFormattingExpression(
    SpreadSheetCustomConditionalFormatting& owner)
    : SpreadSheetCustomFormula(&owner.Owner()->GetFormulaController()), owner_(&owner) {}

SpreadSheetConditionalFormattingExpression::~SpreadSheetConditionalFormattingExpression() = default;

// Each question evaluates afresh: the kept result is dropped before the base class is asked. The
// returned pointer should not be held across a later call, since that call resets the result.
SpreadSheetFormulaResult* SpreadSheetConditionalFormattingExpression::ResultValue() {
  ResetResult();  // the cells may have changed since the last question
  return SpreadSheetCustomFormula::ResultValue();
}

// Without a result the value is the integer 0, which the formula rule's IsMatch treats as no
// match.
core::Variant SpreadSheetConditionalFormattingExpression::GetValue() {
  SpreadSheetFormulaResult* result = ResultValue();
  return result ? result->Value() : core::Variant(int32_t{0});
}

// The view is the sheet that owns the conditional formatting, reached by a cross cast; it is null
// if that owner is no LinkedObject.
LinkedObject* SpreadSheetConditionalFormattingExpression::GetView() const {
  return dynamic_cast<LinkedObject*>(owner_->Owner());
}

// Builds a formula bound to `owner` and hands its ownership to the caller. A text that does not
// parse raises out of this function, and the half-built formula is freed by its smart pointer.
std::unique_ptr<SpreadSheetConditionalFormattingExpression> ParseConditionalFormattingExpression(
    SpreadSheetCustomConditionalFormatting& owner, core::StringView text, int32_t anchorRow,
    int32_t anchorColumn) {
  // Held through the base type because ParseFormulaOrRaise takes the smart pointer itself by
  // reference. The static_cast at the end depends on the object behind it still being the derived
  // formula created here.
  std::unique_ptr<SpreadSheetCustomFormula> formula =
      std::make_unique<SpreadSheetConditionalFormattingExpression>(owner);
  // The anchor is in place before the text is parsed. Clamping brings an area that starts outside
  // the sheet onto a real cell: a row of -1 becomes 0.
  formula->SetAnchor(std::clamp(anchorRow, 0, kMaxRowIndex),
                     std::clamp(anchorColumn, 0, kMaxColumnIndex));
  ParseFormulaOrRaise(text, formula);
  return std::unique_ptr<SpreadSheetConditionalFormattingExpression>(
      static_cast<SpreadSheetConditionalFormattingExpression*>(formula.release()));
}

// ---- Style-based base ---------------------------------------------------------------------

SpreadSheetConditionalFormattingRuleStyleBased::SpreadSheetConditionalFormattingRuleStyleBased(
    SpreadSheetCustomConditionalFormatting& owner)
    : SpreadSheetConditionalFormattingCustomRule(owner),
      style_(std::make_unique<SpreadSheetConditionalFormattingStyle>(
          static_cast<ISpreadSheetCellStyleOwner*>(this))) {}

// The style holds this rule as its owner, so it is released while the rule's own members still
// exist, ahead of the base class's destruction.
SpreadSheetConditionalFormattingRuleStyleBased::~SpreadSheetConditionalFormattingRuleStyleBased() {
  style_.reset();
}

// Number formats and separators come from the sheet's formula controller, so the style and the
// rule's formulas work with the same settings.
const SpreadSheetCustomFormatSettings&
SpreadSheetConditionalFormattingRuleStyleBased::GetFormatSettings() {
  return Owner().Owner()->GetFormulaController().FormatSettings();
}

SpreadSheetCellStyles& SpreadSheetConditionalFormattingRuleStyleBased::GetCellStyles() {
  return Owner().CellStyles();
}

// The style switches handles first when an edit starts (the rule is still as it was: the
// sheet's history takes it then) and says it changed when the edit ends.
void SpreadSheetConditionalFormattingRuleStyleBased::CellStyleChanging() {
  // A second notice inside an open bracket is ignored. BeginUpdate thus runs once per bracket and
  // stays paired with the one EndUpdate in CellStyleChanged.
  if (styleBracketOpen_) return;
  styleBracketOpen_ = true;
  BeginUpdate();
}

void SpreadSheetConditionalFormattingRuleStyleBased::CellStyleChanged() {
  // A change that was not announced by CellStyleChanging has no bracket to close; calling
  // EndUpdate for it would unbalance the update count, so the change is just reported.
  if (!styleBracketOpen_) {
    Changed();
    return;
  }
  // The flag is cleared before EndUpdate, so a style edit started from within that call opens a
  // bracket of its own instead of being swallowed by the old one.
  styleBracketOpen_ = false;
  EndUpdate();
  Changed();
}

// Merges the rule's style into the cell's display style. The default style is passed as the base
// for the merge helper, next to the handle that carries the rule's own settings.
void SpreadSheetConditionalFormattingRuleStyleBased::ApplyToCellStyle(
    SpreadSheetCellDisplayStyle& style, const ISpreadSheetCellData*) {
  SpreadSheetCellStyleMergeHelper(Owner().CellStyles().DefaultStyle(), style_->Handle())
      .ProcessCellStyle(style);
}

// Paints a sample cell in the order fill, borders, text, so that each layer lies over the one
// before. Colours left at default or none are replaced by fixed ones: white for the fill, black
// for borders and text.
void SpreadSheetConditionalFormattingRuleStyleBased::DrawPreview(platform::graphics::Canvas& canvas,
                                                                 const core::Rect& bounds) {
  const SpreadSheetCellStyleHandle* h = style_->Handle();
  const Color fill = h->Brush()->BackgroundColor;
  canvas.SetBrush({fill == clDefault || fill == clNone ? 0xFFFFFFu : fill,
                   platform::graphics::BrushStyle::Solid});
  canvas.FillRect(bounds);
  // Border lines run one pixel inside the bounds. Right and Bottom lie just past the last pixel,
  // hence the 2: for bounds 0 to 20 the last pixel is 19 and the line sits at 18.
  const core::Rect inner{bounds.Left + 1, bounds.Top + 1, bounds.Right - 2, bounds.Bottom - 2};
  for (int side = 0; side < kBorderCount; ++side) {
    const SpreadSheetCellBorderStyle s = h->Borders()->BorderStyle[side];
    if (s == SpreadSheetCellBorderStyle::sscbsDefault || s == SpreadSheetCellBorderStyle::sscbsNone)
      continue;
    const Color c = h->Borders()->BorderColor[side];
    canvas.SetPen({c == clDefault || c == clNone ? 0u : c});
    // Each line starts at the top left corner of the inner frame, except that the right side
    // starts at its top right and the bottom side at its bottom left.
    const core::Point from = side == 2
                                 ? core::Point{inner.Right, inner.Top}
                                 : core::Point{inner.Left, side == 3 ? inner.Bottom : inner.Top};
    // End points go one pixel past the corner because the last point of a line is not drawn. The
    // top and the bottom extend to inner.Right + 1, the left and the right to inner.Bottom + 1;
    // for the bottom the X is supplied in the Line call.
    const core::Point to = side == 1 ? core::Point{inner.Right + 1, inner.Top}
                                     : core::Point{side == 0 ? inner.Left : inner.Right,
                                                   side == 3 ? inner.Bottom : inner.Bottom + 1};
    canvas.Line(from.X, from.Y, side == 3 ? inner.Right + 1 : to.X, to.Y);
  }
  const SpreadSheetFontHandle* f = h->Font();
  platform::fonts::FontDescription font;
  font.Name = f->Name;
  font.SizeInPoints =
      static_cast<float>(f->Size) * static_cast<float>(canvas.PixelsPerInchY()) / 96.0f;
  font.Bold = HasStyle(f->Style, FontStyle::fsBold);
  font.Italic = HasStyle(f->Style, FontStyle::fsItalic);
  font.Underline = HasStyle(f->Style, FontStyle::fsUnderline);
  font.StrikeOut = HasStyle(f->Style, FontStyle::fsStrikeOut);
  canvas.SetFont(font, f->Color == clDefault || f->Color == clNone ? 0u : f->Color);
  const core::String sample = ConditionalFormattingText(u"sqeConditionalFormattingPreviewText");
  const core::Size extent = canvas.TextExtent(sample);
  canvas.SetBackgroundMode(platform::graphics::BackgroundMode::Transparent);
  // The sample may be larger than the bounds. Centring then gives a negative offset (width 40 with
  // a text of 60 starts at -10), and the clip keeps the overhang from being painted outside.
  canvas.SaveClip();
  canvas.IntersectClipRect(bounds);
  canvas.TextOut(bounds.Left + (bounds.Width() - extent.Width) / 2,
                 bounds.Top + (bounds.Height() - extent.Height) / 2, sample);
  canvas.RestoreClip();
}

// The style is cloned into this rule's own style collection, so the rule does not depend on a
// handle from the source's collection. A source of another style-based kind still passes on its
// style; a source without a style leaves the present one alone.
void SpreadSheetConditionalFormattingRuleStyleBased::DoAssign(
    const SpreadSheetCustomConditionalFormattingRule& source) {
  SpreadSheetConditionalFormattingCustomRule::DoAssign(source);
  if (auto* s = dynamic_cast<const SpreadSheetConditionalFormattingRuleStyleBased*>(&source))
    style_->SetHandle(GetCellStyles().AddClone(s->style_->Handle()));
}

// Payload order is the base rule's part, then the style, then whatever the derived kind adds. Each
// derived DoLoadFromStream calls this first, and the order must mirror DoSaveToStream, since the
// fields are read purely by position.
void SpreadSheetConditionalFormattingRuleStyleBased::DoLoadFromStream(Reader& reader) {
  SpreadSheetConditionalFormattingCustomRule::DoLoadFromStream(reader);
  style_->SetHandle(GetCellStyles().CreateStyleFromStream(reader));
}

void SpreadSheetConditionalFormattingRuleStyleBased::DoSaveToStream(Writer& writer) const {
  SpreadSheetConditionalFormattingCustomRule::DoSaveToStream(writer);
  style_->Handle()->SaveToStream(writer);
}

// Names listed here must each be answered by GetStoredPropertyValue and accepted by
// SetStoredPropertyValue. Border names are put together from the side table, for example "Border"
// + "Left" + "Color".
void SpreadSheetConditionalFormattingRuleStyleBased::GetStoredPropertyNames(
    std::vector<core::String>& names) const {
  SpreadSheetConditionalFormattingCustomRule::GetStoredPropertyNames(names);
  for (const char16_t* n : {u"FontCharset", u"FontColor", u"FontSize", u"FontName", u"FontPitch"})
    names.emplace_back(n);
  for (const auto& p : kFontStyleProperties) names.emplace_back(p.Name);
  for (const char16_t* n : {u"BrushBackgroundColor", u"BrushForegroundColor", u"BrushStyle"})
    names.emplace_back(n);
  for (const char16_t* side : kBorderPropertyNames) {
    names.push_back(core::String(u"Border") + side + u"Color");
    names.push_back(core::String(u"Border") + side + u"Style");
  }
  names.emplace_back(u"FormatCode");
  names.emplace_back(u"FormatCodeID");
}

// Reads straight from the style's current handle. Colours and enumerations come out as int32
// values, and a name that is not one of the style's goes on to the base class.
core::Variant SpreadSheetConditionalFormattingRuleStyleBased::GetStoredPropertyValue(
    core::StringView name) const {
  const SpreadSheetCellStyleHandle* h = style_->Handle();
  const SpreadSheetFontHandle* f = h->Font();
  auto colour = [](Color c) { return core::Variant(static_cast<int32_t>(c)); };
  if (name == u"FontCharset") return core::Variant(int32_t{f->Charset});
  if (name == u"FontColor") return colour(f->Color);
  if (name == u"FontSize") return core::Variant(f->Size);
  if (name == u"FontName") return core::Variant(f->Name);
  if (name == u"FontPitch") return core::Variant(static_cast<int32_t>(f->Pitch));
  for (const auto& p : kFontStyleProperties)
    if (name == p.Name) return core::Variant(HasStyle(f->Style, p.Flag));
  if (name == u"BrushBackgroundColor") return colour(h->Brush()->BackgroundColor);
  if (name == u"BrushForegroundColor") return colour(h->Brush()->ForegroundColor);
  if (name == u"BrushStyle") return core::Variant(static_cast<int32_t>(h->Brush()->Style));
  for (int side = 0; side < kBorderCount; ++side) {
    const core::String prefix = core::String(u"Border") + kBorderPropertyNames[side];
    if (name == prefix + u"Color") return colour(h->Borders()->BorderColor[side]);
    if (name == prefix + u"Style")
      return core::Variant(static_cast<int32_t>(h->Borders()->BorderStyle[side]));
  }
  if (name == u"FormatCode") return core::Variant(h->DataFormat()->FormatCode());
  if (name == u"FormatCodeID") return core::Variant(h->DataFormat()->FormatCodeID());
  return SpreadSheetConditionalFormattingCustomRule::GetStoredPropertyValue(name);
}

// Writes through the style's own setters rather than into the handle, so that the style can
// announce the change to the rule. Conversion is delayed until the name has matched, hence the
// lambdas.
void SpreadSheetConditionalFormattingRuleStyleBased::SetStoredPropertyValue(
    core::StringView name, const core::Variant& value) {
  SpreadSheetCellStyle& s = *style_;
  // Counterpart of the cast in GetStoredPropertyValue: the colour travels as int32 and is cast
  // back here, so the bits survive the round trip.
  auto colour = [&] { return static_cast<Color>(StoredInteger(value)); };
  // Ordinals outside their enumeration are ignored.
  auto ordinal = [&](int32_t count, auto apply) {
    // Works for zero-based enumerations without gaps. With a count of 3, the values 0, 1 and 2 are
    // applied, while -1 and 3 leave the property as it was.
    const int32_t v = StoredInteger(value);
    if (v >= 0 && v < count) apply(v);
  };
  if (name == u"FontCharset")
    return s.Font().SetCharset(static_cast<uint8_t>(StoredInteger(value)));
  if (name == u"FontColor") return s.Font().SetColor(colour());
  if (name == u"FontSize") return s.Font().SetSize(StoredInteger(value));
  if (name == u"FontName") return s.Font().SetName(StoredText(value));
  if (name == u"FontPitch")
    return ordinal(3, [&](int32_t v) { s.Font().SetPitch(static_cast<FontPitch>(v)); });
  // Changes one flag and keeps the others: the present style set is read, the flag is switched on
  // or off in it, and the whole set is written back.
  for (const auto& p : kFontStyleProperties)
    if (name == p.Name)
      return s.Font().SetStyle(WithStyle(s.Font().Style(), p.Flag, StoredBoolean(value)));
  if (name == u"BrushBackgroundColor") return s.Brush().SetBackgroundColor(colour());
  if (name == u"BrushForegroundColor") return s.Brush().SetForegroundColor(colour());
  // The count is the last fill style plus one, so a style appended after sscfsThinThickCrossHatch
  // would be ignored until this bound is moved.
  if (name == u"BrushStyle")
    return ordinal(
        static_cast<int32_t>(SpreadSheetCellFillStyle::sscfsThinThickCrossHatch) + 1,
        [&](int32_t v) { s.Brush().SetStyle(static_cast<SpreadSheetCellFillStyle>(v)); });
  for (int side = 0; side < kBorderCount; ++side) {
    const core::String prefix = core::String(u"Border") + kBorderPropertyNames[side];
    SpreadSheetCellBorder& border = s.GetBorder(static_cast<Border>(side));
    if (name == prefix + u"Color") return border.SetColor(colour());
    if (name == prefix + u"Style")
      return ordinal(kCellBorderStyleCount, [&](int32_t v) {
        border.SetStyle(static_cast<SpreadSheetCellBorderStyle>(v));
      });
  }
  if (name == u"FormatCode") return s.DataFormat().SetFormatCode(StoredText(value));
  if (name == u"FormatCodeID") return s.DataFormat().SetFormatCodeID(StoredInteger(value));
  SpreadSheetConditionalFormattingCustomRule::SetStoredPropertyValue(name, value);
}

// ---- Above or below average ---------------------------------------------------------------

SpreadSheetCustomConditionalFormattingRule*
SpreadSheetConditionalFormattingRuleAboveOrBelowAverage::Create(
    SpreadSheetCustomConditionalFormatting& owner) {
  // Ownership of the new rule is not held by this function; it returns a raw pointer, as the
  // registered factories of the other kinds do.
  return new SpreadSheetConditionalFormattingRuleAboveOrBelowAverage(owner);
}

core::String SpreadSheetConditionalFormattingRuleAboveOrBelowAverage::ClassName() const {
  return kAboveOrBelowAverageName;
}

// An equal value is dropped before InRuleUpdate, so setting the same operator again causes no rule
// change. The other setters of these rules follow the same pattern.
void SpreadSheetConditionalFormattingRuleAboveOrBelowAverage::SetComparisonOperator(
    ComparisonOperator value) {
  if (value != comparisonOperator_) InRuleUpdate([&] { comparisonOperator_ = value; });
}

void SpreadSheetConditionalFormattingRuleAboveOrBelowAverage::SetStandardDeviationLevel(
    int32_t value) {
  // Clamped before the comparison, so an out-of-range request that ends at the present level
  // counts as no change: with level 3, setting 7 does nothing.
  value = std::clamp(value, 1, 3);
  if (value != standardDeviationLevel_) InRuleUpdate([&] { standardDeviationLevel_ = value; });
}

// The average is taken over all the rule's areas, not just the one holding the cell. Cells that
// are missing or not numeric do not match under any operator, the "below" ones included.
bool SpreadSheetConditionalFormattingRuleAboveOrBelowAverage::IsMatch(
    int32_t, int32_t, const ISpreadSheetCellData* cell) {
  if (!cell || !cell->IsNumeric()) return false;
  const double v = cell->AsFloat();
  SpreadSheetConditionalFormattingAreaInfo& info = Owner().GetAreaInfo(Areas());
  const double avg = info.AverageValue();
  switch (comparisonOperator_) {
    case ComparisonOperator::abacoAboveAverage:
      return v > avg;
    case ComparisonOperator::abacoAboveOrEqualAverage:
      return v >= avg;
    case ComparisonOperator::abacoBelowAverage:
      return v < avg;
    case ComparisonOperator::abacoBelowOrEqualAverage:
      return v <= avg;
    case ComparisonOperator::abacoAboveAverageOnStandardDeviation:
      // Strict comparison against a shifted average. With an average of 50, a deviation of 10 and
      // level 2 the limit is 70: a cell of 70 does not match, 70.5 does.
      return v > avg + info.StandardDeviation() * standardDeviationLevel_;
    case ComparisonOperator::abacoBelowAverageOnStandardDeviation:
      // Mirror of the case above: the same figures give a limit of 30, and a value has to lie
      // below it. The deviation is asked for in these two cases alone, not for the plain average
      // operators.
      return v < avg - info.StandardDeviation() * standardDeviationLevel_;
  }
  return false;
}

core::String SpreadSheetConditionalFormattingRuleAboveOrBelowAverage::GetDetails() {
  // Indexed by the operator's ordinal, so the entries must stay in the order of the enumeration
  // and number as many.
  static constexpr const char16_t* kNames[] = {
      u"sqeConditionalFormattingAboveAverage",
      u"sqeConditionalFormattingAboveOrEqualAverage",
      u"sqeConditionalFormattingBelowAverage",
      u"sqeConditionalFormattingBelowOrEqualAverage",
      u"sqeConditionalFormattingAboveAverageOnStandardDeviation",
      u"sqeConditionalFormattingBelowAverageOnStandardDeviation",
  };
  return core::Format(ConditionalFormattingText(kNames[static_cast<size_t>(comparisonOperator_)]),
                      {core::IntToStr(standardDeviationLevel_)});
}

void SpreadSheetConditionalFormattingRuleAboveOrBelowAverage::GetStoredPropertyNames(
    std::vector<core::String>& names) const {
  SpreadSheetConditionalFormattingRuleStyleBased::GetStoredPropertyNames(names);
  names.emplace_back(u"ComparisonOperator");
  names.emplace_back(u"StandardDeviationLevel");
}

core::Variant SpreadSheetConditionalFormattingRuleAboveOrBelowAverage::GetStoredPropertyValue(
    core::StringView name) const {
  if (name == u"ComparisonOperator")
    return core::Variant(static_cast<int32_t>(comparisonOperator_));
  if (name == u"StandardDeviationLevel") return core::Variant(standardDeviationLevel_);
  return SpreadSheetConditionalFormattingRuleStyleBased::GetStoredPropertyValue(name);
}

void SpreadSheetConditionalFormattingRuleAboveOrBelowAverage::SetStoredPropertyValue(
    core::StringView name, const core::Variant& value) {
  if (name == u"ComparisonOperator") {
    const int32_t v = StoredInteger(value);
    // 6 is the number of operators. Other ordinals are ignored and the present operator stays,
    // whereas a deviation level out of range is clamped by its setter.
    if (v >= 0 && v < 6) SetComparisonOperator(static_cast<ComparisonOperator>(v));
  } else if (name == u"StandardDeviationLevel") {
    SetStandardDeviationLevel(StoredInteger(value));
  } else {
    SpreadSheetConditionalFormattingRuleStyleBased::SetStoredPropertyValue(name, value);
  }
}

void SpreadSheetConditionalFormattingRuleAboveOrBelowAverage::DoAssign(
    const SpreadSheetCustomConditionalFormattingRule& source) {
  SpreadSheetConditionalFormattingRuleStyleBased::DoAssign(source);
  // Plain field copies, since the values come from a rule that has already limited them. A source
  // of another kind has passed on its style by now and leaves these two fields unchanged.
  if (auto* s =
          dynamic_cast<const SpreadSheetConditionalFormattingRuleAboveOrBelowAverage*>(&source)) {
    comparisonOperator_ = s->comparisonOperator_;
    standardDeviationLevel_ = s->standardDeviationLevel_;
  }
}

// Goes through the setters, so a level outside 1 to 3 in the payload is clamped. The operator is
// one byte and the level an integer, as DoSaveToStream writes them.
void SpreadSheetConditionalFormattingRuleAboveOrBelowAverage::DoLoadFromStream(Reader& reader) {
  SpreadSheetConditionalFormattingRuleStyleBased::DoLoadFromStream(reader);
  SetComparisonOperator(StyleRuleOrdinal<ComparisonOperator>(reader.ReadByte(), 6));
  SetStandardDeviationLevel(reader.ReadInteger());
}

void SpreadSheetConditionalFormattingRuleAboveOrBelowAverage::DoSaveToStream(Writer& writer) const {
  SpreadSheetConditionalFormattingRuleStyleBased::DoSaveToStream(writer);
  writer.WriteByte(static_cast<uint8_t>(comparisonOperator_));
  writer.WriteInteger(standardDeviationLevel_);
}

// ---- Formula rule -------------------------------------------------------------------------

SpreadSheetCustomConditionalFormattingRule* SpreadSheetConditionalFormattingRuleExpression::Create(
    SpreadSheetCustomConditionalFormatting& owner) {
  return new SpreadSheetConditionalFormattingRuleExpression(owner);
}

SpreadSheetConditionalFormattingRuleExpression::~SpreadSheetConditionalFormattingRuleExpression() =
    default;

core::String SpreadSheetConditionalFormattingRuleExpression::ClassName() const {
  return kExpressionName;
}

// The text is produced from the parsed formula, not kept beside it, so it can differ from what was
// typed. An empty slot gives an empty text. The mask folds any slot number onto the two slots: 2
// reads slot 0, 3 reads slot 1.
core::String SpreadSheetConditionalFormattingRuleExpression::GetExpression(int32_t slot) const {
  const auto& f = formulas_[static_cast<size_t>(slot & 1)];
  return f ? f->AsText() : core::String();
}

void SpreadSheetConditionalFormattingRuleExpression::SetExpressionText(int32_t slot,
                                                                       core::StringView text) {
  slot &= 1;
  // Compared with the formula's own text, so writing back what GetExpression returned neither
  // parses again nor reports a change.
  if (text == GetExpression(slot)) return;
  InRuleUpdate([&] {
    // The old formula goes first, and an empty text leaves the slot empty, which is how a formula
    // is removed. If the new text does not parse, the error leaves this method with the slot
    // empty.
    formulas_[static_cast<size_t>(slot)].reset();
    if (!text.empty()) ParseExpression(text, slot);
  });
}

// Virtual step of SetExpressionText, replaced by the cell-value rule. The text is read relative to
// the top left cell of the rule's area, the same cell AnchorFormulas later holds the formulas to.
void SpreadSheetConditionalFormattingRuleExpression::ParseExpression(core::StringView text,
                                                                     int32_t slot) {
  const Area a = GetArea();
  formulas_[static_cast<size_t>(slot)] =
      ParseConditionalFormattingExpression(Owner(), text, a.Top, a.Left);
}

// Brings both formulas back to the top left cell of the rule's area. The clamping matches that of
// ParseConditionalFormattingExpression, so a freshly parsed formula is already in place, and
// SetAnchor is skipped for formulas that need no move.
void SpreadSheetConditionalFormattingRuleExpression::AnchorFormulas() {
  const Area a = GetArea();
  const int32_t row = std::clamp(a.Top, 0, kMaxRowIndex);
  const int32_t column = std::clamp(a.Left, 0, kMaxColumnIndex);
  for (auto& f : formulas_)
    if (f && (f->AnchorRow() != row || f->AnchorColumn() != column)) f->SetAnchor(row, column);
}

void SpreadSheetConditionalFormattingRuleExpression::AreasChanged() {
  // Moving the areas can move their top left cell, so the formulas are re-anchored before the base
  // class passes the news on.
  AnchorFormulas();
  SpreadSheetConditionalFormattingRuleStyleBased::AreasChanged();
}

// Re-anchors on every change as well, ahead of the base class, so that whatever reacts to the
// change finds the formulas at their resting anchor.
void SpreadSheetConditionalFormattingRuleExpression::Changed() {
  AnchorFormulas();
  SpreadSheetConditionalFormattingRuleStyleBased::Changed();
}

// Evaluates a formula as if it stood in the tested cell. The anchor is moved there for this one
// evaluation, so the formula object is changed for its duration. `slot` must be 0 or 1, as it is
// not masked here; an empty slot gives null.
core::Variant SpreadSheetConditionalFormattingRuleExpression::EvaluateExpression(int32_t slot,
                                                                                 int32_t row,
                                                                                 int32_t column) {
  SpreadSheetConditionalFormattingExpression* f = formulas_[static_cast<size_t>(slot)].get();
  if (!f) return core::Variant::Null();
  // A guard object rather than a call at the end: its destructor puts the anchors back after the
  // value has been fetched, and also when the evaluation raises. Without it, GetExpression would
  // produce its text from the last tested cell.
  struct AnchorBack {
    SpreadSheetConditionalFormattingRuleExpression* Rule;
    ~AnchorBack() { Rule->AnchorFormulas(); }
  } back{this};
  f->SetAnchor(row, column);
  return f->GetValue();
}

core::String SpreadSheetConditionalFormattingRuleExpression::DetailsText(int32_t slot) const {
  return WithoutFormulaPrefix(GetExpression(slot));
}

// A cell matches when the first formula gives a number other than zero; -0.5 counts as well as 1.
// Text does not match even if it reads "1". The cell's own value plays no part unless the formula
// refers to it, and the second slot is not consulted.
bool SpreadSheetConditionalFormattingRuleExpression::IsMatch(int32_t row, int32_t column,
                                                             const ISpreadSheetCellData*) {
  const core::Variant v = EvaluateExpression(0, row, column);
  double d = 0;
  return !v.IsText() && IsNumericVariant(v) && v.TryAsDouble(d) && d != 0;
}

core::String SpreadSheetConditionalFormattingRuleExpression::GetDetails() {
  return core::Format(ConditionalFormattingText(u"sqeConditionalFormattingExpressionRuleDetails"),
                      {DetailsText(0)});
}

void SpreadSheetConditionalFormattingRuleExpression::GetStoredPropertyNames(
    std::vector<core::String>& names) const {
  SpreadSheetConditionalFormattingRuleStyleBased::GetStoredPropertyNames(names);
  names.emplace_back(u"Expression");
  names.emplace_back(u"Expression2");
}

core::Variant SpreadSheetConditionalFormattingRuleExpression::GetStoredPropertyValue(
    core::StringView name) const {
  if (name == u"Expression") return core::Variant(GetExpression(0));
  if (name == u"Expression2") return core::Variant(GetExpression(1));
  return SpreadSheetConditionalFormattingRuleStyleBased::GetStoredPropertyValue(name);
}

// Formula texts go through SetExpressionText, so a text that does not parse raises from here,
// unlike a bad ordinal, which is passed over.
void SpreadSheetConditionalFormattingRuleExpression::SetStoredPropertyValue(
    core::StringView name, const core::Variant& value) {
  if (name == u"Expression")
    SetExpressionText(0, StoredText(value));
  else if (name == u"Expression2")
    SetExpressionText(1, StoredText(value));
  else
    SpreadSheetConditionalFormattingRuleStyleBased::SetStoredPropertyValue(name, value);
}

// Split in two so that the cell-value rule can set its operator between the style and the
// formulas; it calls the same AssignExpressions.
void SpreadSheetConditionalFormattingRuleExpression::DoAssign(
    const SpreadSheetCustomConditionalFormattingRule& source) {
  SpreadSheetConditionalFormattingRuleStyleBased::DoAssign(source);
  AssignExpressions(source);
}

// Formulas are carried over as text and parsed again, which binds them to this rule's owner and to
// this rule's area. The source's formula objects stay with the source.
void SpreadSheetConditionalFormattingRuleExpression::AssignExpressions(
    const SpreadSheetCustomConditionalFormattingRule& source) {
  if (auto* s = dynamic_cast<const SpreadSheetConditionalFormattingRuleExpression*>(&source))
    for (int32_t slot = 0; slot < 2; ++slot) SetExpressionText(slot, s->GetExpression(slot));
}

void SpreadSheetConditionalFormattingRuleExpression::DoLoadFromStream(Reader& reader) {
  SpreadSheetConditionalFormattingRuleStyleBased::DoLoadFromStream(reader);
  // Both texts are taken from the stream before either is parsed. An error in the first one then
  // leaves the reader behind both strings, not between them.
  const core::String first = reader.ReadWideString();
  const core::String second = reader.ReadWideString();
  SetExpressionText(0, first);
  SetExpressionText(1, second);
}

// An empty slot is written as an empty string, so the payload holds two strings in each case and
// the reader needs no count.
void SpreadSheetConditionalFormattingRuleExpression::DoSaveToStream(Writer& writer) const {
  SpreadSheetConditionalFormattingRuleStyleBased::DoSaveToStream(writer);
  writer.WriteWideString(GetExpression(0));
  writer.WriteWideString(GetExpression(1));
}

// ---- Cell value ---------------------------------------------------------------------------

SpreadSheetCustomConditionalFormattingRule* SpreadSheetConditionalFormattingRuleCellIs::Create(
    SpreadSheetCustomConditionalFormatting& owner) {
  return new SpreadSheetConditionalFormattingRuleCellIs(owner);
}

core::String SpreadSheetConditionalFormattingRuleCellIs::ClassName() const {
  return kCellIsName;
}

// Formulas already held are not parsed again when the operator changes. Code that sets operator
// and texts together therefore has to set the operator first, as DoAssign and DoLoadFromStream do.
void SpreadSheetConditionalFormattingRuleCellIs::SetComparisonOperator(ComparisonOperator value) {
  if (value != comparisonOperator_) InRuleUpdate([&] { comparisonOperator_ = value; });
}

// With the equal operator a text that is no working formula is a text to match.
void SpreadSheetConditionalFormattingRuleCellIs::ParseExpression(core::StringView text,
                                                                 int32_t slot) {
  const core::String trimmed = core::Trim(text);
  // A leading '=' (after trimming) marks a deliberate formula, and operators other than equal have
  // no text fallback. In both cases a text that does not parse raises to the caller.
  if (comparisonOperator_ != ComparisonOperator::cicoEqual ||
      (!trimmed.empty() && trimmed[0] == u'=')) {
    SpreadSheetConditionalFormattingRuleExpression::ParseExpression(text, slot);
    return;
  }
  const Area a = GetArea();
  try {
    auto formula = ParseConditionalFormattingExpression(Owner(), text, a.Top, a.Left);
    SpreadSheetFormulaResult* result = formula->ResultValue();
    // A text that parses is kept as a formula only if it also evaluates without an error, tried
    // here from the top left cell of the area. Otherwise control falls through to the quoted form
    // below.
    if (result && result->Validate() && formula->ErrorIndex() == 0) {
      core::Variant v = result->Value();
      SpreadSheetFormulaErrorCode code;
      // A result that is text but reads as an error code counts as a failure too, so the input is
      // then matched as plain text.
      if (!(v.IsText() && TryTextToErrorCode(StoredText(v), code))) {
        formulas_[static_cast<size_t>(slot)] = std::move(formula);
        return;
      }
    }
  } catch (const SpreadSheetError&) {
  }
  // Wraps the text as a string formula, doubling the quotes inside it: ab"c becomes "ab""c". The
  // rule thus holds a formula in either case, and IsMatch needs no separate path for plain texts.
  // The untrimmed text is used, so outer spaces take part in the match.
  core::String literal = u"\"";
  for (char16_t c : core::String(text)) {
    literal += c;
    if (c == u'"') literal += c;
  }
  literal += u'"';
  formulas_[static_cast<size_t>(slot)] =
      ParseConditionalFormattingExpression(Owner(), literal, a.Top, a.Left);
}

// The first formula is evaluated for every operator. A missing cell does not match at all, not
// even for "not equal" or "not between".
bool SpreadSheetConditionalFormattingRuleCellIs::IsMatch(int32_t row, int32_t column,
                                                         const ISpreadSheetCellData* cell) {
  if (!cell) return false;
  const core::Variant value = cell->Value();
  const SpreadSheetCustomFormatSettings& settings =
      Owner().Owner()->GetFormulaController().FormatSettings();
  // An empty slot evaluates to null, which is Unequal to any number in the cell. Ordering
  // operators then fail, while "not equal" holds.
  const CellIsRelation c1 =
      CompareCellWithFormula(value, EvaluateExpression(0, row, column), settings);
  // The second formula is evaluated only when a between operator asks for it, since the lambda is
  // not run otherwise.
  auto between = [&] {
    const CellIsRelation c2 =
        CompareCellWithFormula(value, EvaluateExpression(1, row, column), settings);
    // The limits may stand in either order. For a cell of 5 with formulas 10 and 1, c1 is Less and
    // c2 is Greater, so the second half holds. Both limits belong to the range: a cell of 10
    // matches too.
    return (AtLeast(c1) && AtMost(c2)) || (AtLeast(c2) && AtMost(c1));
  };
  switch (comparisonOperator_) {
    case ComparisonOperator::cicoBetween:
      return between();
    case ComparisonOperator::cicoNotBetween:
      // Exact opposite of between, so a value that cannot be ordered against the limits, such as
      // the text "abc" against numbers, matches here.
      return !between();
    case ComparisonOperator::cicoEqual:
      return c1 == CellIsRelation::Equal;
    case ComparisonOperator::cicoGreaterThan:
      return c1 == CellIsRelation::Greater;
    case ComparisonOperator::cicoGreaterThanOrEqual:
      return AtLeast(c1);
    case ComparisonOperator::cicoLessThan:
      return c1 == CellIsRelation::Less;
    case ComparisonOperator::cicoLessThanOrEqual:
      return AtMost(c1);
    case ComparisonOperator::cicoNotEqual:
      return c1 != CellIsRelation::Equal;
  }
  return false;
}

core::String SpreadSheetConditionalFormattingRuleCellIs::GetDetails() {
  // Must follow the operator enumeration's order, since the ordinal is the index. Both formula
  // texts are handed to every pattern, whichever of them it uses.
  static constexpr const char16_t* kNames[] = {
      u"sqeConditionalFormattingCellIsRuleDetailsBetween",
      u"sqeConditionalFormattingCellIsRuleDetailsEqual",
      u"sqeConditionalFormattingCellIsRuleDetailsGreaterThan",
      u"sqeConditionalFormattingCellIsRuleDetailsGreaterThanOrEqual",
      u"sqeConditionalFormattingCellIsRuleDetailsLessThan",
      u"sqeConditionalFormattingCellIsRuleDetailsLessThanOrEqual",
      u"sqeConditionalFormattingCellIsRuleDetailsNotBetween",
      u"sqeConditionalFormattingCellIsRuleDetailsNotEqual",
  };
  return core::Format(ConditionalFormattingText(kNames[static_cast<size_t>(comparisonOperator_)]),
                      {DetailsText(0), DetailsText(1)});
}

void SpreadSheetConditionalFormattingRuleCellIs::GetStoredPropertyNames(
    std::vector<core::String>& names) const {
  SpreadSheetConditionalFormattingRuleExpression::GetStoredPropertyNames(names);
  names.emplace_back(u"ComparisonOperator");
}

core::Variant SpreadSheetConditionalFormattingRuleCellIs::GetStoredPropertyValue(
    core::StringView name) const {
  if (name == u"ComparisonOperator")
    return core::Variant(static_cast<int32_t>(comparisonOperator_));
  return SpreadSheetConditionalFormattingRuleExpression::GetStoredPropertyValue(name);
}

void SpreadSheetConditionalFormattingRuleCellIs::SetStoredPropertyValue(
    core::StringView name, const core::Variant& value) {
  if (name == u"ComparisonOperator") {
    const int32_t v = StoredInteger(value);
    // 8 is the number of operators handled in IsMatch; an ordinal outside 0 to 7 leaves the
    // operator as it is.
    if (v >= 0 && v < 8) SetComparisonOperator(static_cast<ComparisonOperator>(v));
  } else {
    SpreadSheetConditionalFormattingRuleExpression::SetStoredPropertyValue(name, value);
  }
}

// The operator first: it decides how the texts read.
void SpreadSheetConditionalFormattingRuleCellIs::DoAssign(
    const SpreadSheetCustomConditionalFormattingRule& source) {
  // Calls the style-based base directly and passes over the formula rule's DoAssign, which would
  // parse the texts under the old operator. A source that is a plain formula rule still supplies
  // its texts; the operator then stays.
  SpreadSheetConditionalFormattingRuleStyleBased::DoAssign(source);
  if (auto* s = dynamic_cast<const SpreadSheetConditionalFormattingRuleCellIs*>(&source))
    SetComparisonOperator(s->comparisonOperator_);
  AssignExpressions(source);
}

// The operator is stored after the texts but decides how they read: the texts are read
// first and parsed once the operator is known.
void SpreadSheetConditionalFormattingRuleCellIs::DoLoadFromStream(Reader& reader) {
  // Skips the formula rule's loader for the same reason, and so has to read the two strings
  // itself. Any change to that loader's or saver's layout has to be repeated here.
  SpreadSheetConditionalFormattingRuleStyleBased::DoLoadFromStream(reader);
  const core::String first = reader.ReadWideString();
  const core::String second = reader.ReadWideString();
  SetComparisonOperator(StyleRuleOrdinal<ComparisonOperator>(reader.ReadInteger(), 8));
  SetExpressionText(0, first);
  SetExpressionText(1, second);
}

// The formula rule writes its two strings and the operator follows as a full integer, where the
// other kinds store their ordinals as bytes.
void SpreadSheetConditionalFormattingRuleCellIs::DoSaveToStream(Writer& writer) const {
  SpreadSheetConditionalFormattingRuleExpression::DoSaveToStream(writer);
  writer.WriteInteger(static_cast<int32_t>(comparisonOperator_));
}

// ---- Top and bottom -----------------------------------------------------------------------

SpreadSheetCustomConditionalFormattingRule*
SpreadSheetConditionalFormattingRuleTopBottomValues::Create(
    SpreadSheetCustomConditionalFormatting& owner) {
  return new SpreadSheetConditionalFormattingRuleTopBottomValues(owner);
}

core::String SpreadSheetConditionalFormattingRuleTopBottomValues::ClassName() const {
  return kTopBottomValuesName;
}

// The upper limit depends on the value type: 1000 for a rank, 100 for a percentage. The lower
// limit is 1 for both, so a rule asks for at least one value.
int32_t SpreadSheetConditionalFormattingRuleTopBottomValues::ClampValue(int32_t value) const {
  return std::clamp(value, 1, valueType_ == ValueType::tbvvtRank ? 1000 : 100);
}

void SpreadSheetConditionalFormattingRuleTopBottomValues::SetDirection(Direction value) {
  if (value != direction_) InRuleUpdate([&] { direction_ = value; });
}

void SpreadSheetConditionalFormattingRuleTopBottomValues::SetValueType(ValueType value) {
  if (value == valueType_) return;
  InRuleUpdate([&] {
    valueType_ = value;
    // The number is limited again under the new type, inside the same rule change. Rank 500
    // switched to percent becomes 100, and switching back leaves it at 100.
    value_ = ClampValue(value_);
  });
}

void SpreadSheetConditionalFormattingRuleTopBottomValues::SetValue(int32_t value) {
  value = ClampValue(value);
  if (value != value_) InRuleUpdate([&] { value_ = value; });
}

// A percentage is first turned into a rank over all the rule's areas; from there top and bottom
// work alike for both value types. Empty and non-numeric cells do not match.
bool SpreadSheetConditionalFormattingRuleTopBottomValues::IsMatch(
    int32_t, int32_t, const ISpreadSheetCellData* cell) {
  if (!cell || cell->IsEmpty() || !cell->IsNumeric()) return false;
  SpreadSheetConditionalFormattingAreaInfo& info = Owner().GetAreaInfo(Areas());
  int32_t rank = value_;
  if (valueType_ == ValueType::tbvvtPercent)
    rank = std::max<int32_t>(
        1, static_cast<int32_t>(static_cast<int64_t>(info.NumericValueCount()) * value_ / 100));
  const double v = cell->AsFloat();
  return direction_ == Direction::tbvdTop ? info.IsTopValue(rank, v) : info.IsBottomValue(rank, v);
}

core::String SpreadSheetConditionalFormattingRuleTopBottomValues::GetDetails() {
  core::String value = core::IntToStr(value_);
  if (valueType_ == ValueType::tbvvtPercent) value += u'%';
  return core::Format(ConditionalFormattingText(direction_ == Direction::tbvdTop
                                                    ? u"sqeConditionalFormattingTopValues"
                                                    : u"sqeConditionalFormattingBottomValues"),
                      {value});
}

void SpreadSheetConditionalFormattingRuleTopBottomValues::GetStoredPropertyNames(
    std::vector<core::String>& names) const {
  SpreadSheetConditionalFormattingRuleStyleBased::GetStoredPropertyNames(names);
  // The type is listed before the value, so a caller that applies the properties in this order has
  // the right upper limit in force when the value arrives.
  for (const char16_t* n : {u"Direction", u"ValueType", u"Value"}) names.emplace_back(n);
}

core::Variant SpreadSheetConditionalFormattingRuleTopBottomValues::GetStoredPropertyValue(
    core::StringView name) const {
  if (name == u"Direction") return core::Variant(static_cast<int32_t>(direction_));
  if (name == u"ValueType") return core::Variant(static_cast<int32_t>(valueType_));
  if (name == u"Value") return core::Variant(value_);
  return SpreadSheetConditionalFormattingRuleStyleBased::GetStoredPropertyValue(name);
}

void SpreadSheetConditionalFormattingRuleTopBottomValues::SetStoredPropertyValue(
    core::StringView name, const core::Variant& value) {
  const bool binary = StoredInteger(value) == 0 || StoredInteger(value) == 1;
  if (name == u"Direction") {
    // Both enumerations have two members, so 0 and 1 are accepted and other numbers ignored. The
    // value itself is clamped by its setter instead.
    if (binary) SetDirection(static_cast<Direction>(StoredInteger(value)));
  } else if (name == u"ValueType") {
    if (binary) SetValueType(static_cast<ValueType>(StoredInteger(value)));
  } else if (name == u"Value") {
    SetValue(StoredInteger(value));
  } else {
    SpreadSheetConditionalFormattingRuleStyleBased::SetStoredPropertyValue(name, value);
  }
}

void SpreadSheetConditionalFormattingRuleTopBottomValues::DoAssign(
    const SpreadSheetCustomConditionalFormattingRule& source) {
  SpreadSheetConditionalFormattingRuleStyleBased::DoAssign(source);
  if (auto* s = dynamic_cast<const SpreadSheetConditionalFormattingRuleTopBottomValues*>(&source)) {
    // The three fields are copied together without the setters. They already fit one another in
    // the source, whereas setting them singly could clamp the value under the wrong type.
    direction_ = s->direction_;
    valueType_ = s->valueType_;
    value_ = s->value_;
  }
}

void SpreadSheetConditionalFormattingRuleTopBottomValues::DoLoadFromStream(Reader& reader) {
  SpreadSheetConditionalFormattingRuleStyleBased::DoLoadFromStream(reader);
  SetDirection(StyleRuleOrdinal<Direction>(reader.ReadByte(), 2));
  // The type has to be set before the value. A rank of 500 read while the rule still counted in
  // percent would be cut to 100.
  SetValueType(StyleRuleOrdinal<ValueType>(reader.ReadByte(), 2));
  SetValue(reader.ReadInteger());
}

void SpreadSheetConditionalFormattingRuleTopBottomValues::DoSaveToStream(Writer& writer) const {
  SpreadSheetConditionalFormattingRuleStyleBased::DoSaveToStream(writer);
  writer.WriteByte(static_cast<uint8_t>(direction_));
  writer.WriteByte(static_cast<uint8_t>(valueType_));
  writer.WriteInteger(value_);
}

// ---- Duplicate and unique values ----------------------------------------------------------

SpreadSheetCustomConditionalFormattingRule*
SpreadSheetConditionalFormattingRuleDuplicateValues::Create(
    SpreadSheetCustomConditionalFormatting& owner) {
  return new SpreadSheetConditionalFormattingRuleDuplicateValues(owner);
}

core::String SpreadSheetConditionalFormattingRuleDuplicateValues::ClassName() const {
  return kDuplicateValuesName;
}

// A duplicate is a non-empty cell whose value is not unique across all the rule's areas. Blank
// cells are left out, so they do not count as duplicates of one another.
bool SpreadSheetConditionalFormattingRuleDuplicateValues::IsMatch(
    int32_t, int32_t, const ISpreadSheetCellData* cell) {
  return cell && !cell->IsEmpty() && !Owner().GetAreaInfo(Areas()).IsUniqueValue(cell->Value());
}

core::String SpreadSheetConditionalFormattingRuleDuplicateValues::GetDetails() {
  return ConditionalFormattingText(u"sqeConditionalFormattingDuplicateValuesRuleDetails");
}

SpreadSheetCustomConditionalFormattingRule*
SpreadSheetConditionalFormattingRuleUniqueValues::Create(
    SpreadSheetCustomConditionalFormatting& owner) {
  return new SpreadSheetConditionalFormattingRuleUniqueValues(owner);
}

core::String SpreadSheetConditionalFormattingRuleUniqueValues::ClassName() const {
  return kUniqueValuesName;
}

// The complement of the duplicate rule among non-empty cells: with the same areas, a filled cell
// matches exactly one of the two, and an empty or missing cell matches neither.
bool SpreadSheetConditionalFormattingRuleUniqueValues::IsMatch(int32_t, int32_t,
                                                               const ISpreadSheetCellData* cell) {
  return cell && !cell->IsEmpty() && Owner().GetAreaInfo(Areas()).IsUniqueValue(cell->Value());
}

core::String SpreadSheetConditionalFormattingRuleUniqueValues::GetDetails() {
  return ConditionalFormattingText(u"sqeConditionalFormattingUniqueValuesRuleDetails");
}

// Links each stored name to the factory that builds the rule. A new style-based kind needs an
// entry here, with the same name its ClassName returns, before it can be created by name.
void conditional_formatting_detail::RegisterStyleBasedRuleKinds() {
  RegisterConditionalFormattingRuleClass(kExpressionName,
                                         &SpreadSheetConditionalFormattingRuleExpression::Create);
  RegisterConditionalFormattingRuleClass(kCellIsName,
                                         &SpreadSheetConditionalFormattingRuleCellIs::Create);
  RegisterConditionalFormattingRuleClass(
      kAboveOrBelowAverageName, &SpreadSheetConditionalFormattingRuleAboveOrBelowAverage::Create);
  RegisterConditionalFormattingRuleClass(
      kTopBottomValuesName, &SpreadSheetConditionalFormattingRuleTopBottomValues::Create);
  RegisterConditionalFormattingRuleClass(
      kDuplicateValuesName, &SpreadSheetConditionalFormattingRuleDuplicateValues::Create);
  RegisterConditionalFormattingRuleClass(kUniqueValuesName,
                                         &SpreadSheetConditionalFormattingRuleUniqueValues::Create);
}

}  // namespace qv::sheet
