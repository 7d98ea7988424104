// Text objects: the model (flags, data, formats, highlights, placeholders, dictionary,
// prepared-page attributes) and the drawing, measuring and splitting through the
// report's text layout object.
#include "reports/model/views/memo_view.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "platform/graphics/canvas.h"
#include "platform/text/case_mapping.h"
#include "platform/text/date_format.h"
#include "platform/text/encoding.h"
#include "platform/text/format_text.h"
#include "platform/text/locale_format.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/text_functions.h"
#include "reports/foundation/xml_codecs.h"
#include "reports/foundation/xml_document.h"
#include "reports/model/data/dataset.h"
#include "reports/model/options/report_options.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/template/report.h"
#include "reports/model/template/template_collections.h"
#include "reports/model/template/variables.h"
#include "reports/model/views/highlights.h"

namespace qv::report {

namespace pc = platform::components;
namespace pg = platform::graphics;
using pc::ClassInfo;
using pc::PropertyTable;

namespace {

// Bits 12, 13 and 16, named below, are clear here: a new object has no highlight applied, no
// dictionary text loaded and no placeholders extracted.
constexpr uint32_t kMemoDefaultFlags = (1u << 0) | (1u << 3) | (1u << 9) | (1u << 10);
// Set by GetData once the normal appearance is saved; AfterPrint restores that appearance and
// clears the bit.
constexpr int32_t kMemoFlagHighlightActivated = 12;
// Set when LoadContentFromDictionary has replaced the index in the memo by its text, so that a
// loaded text which happens to be a number is not taken for an index again.
constexpr int32_t kMemoFlagMacroLoaded = 13;
// Set when ExtractMacros has finished with the current text; SetMemo and SetText clear it, because
// a new text may hold placeholders.
constexpr int32_t kMemoFlagMacroExtracted = 16;

// The tolerance keeps rounding noise out of the attributes: 2 and 2.00005 count as equal, 2 and
// 2.001 do not.
bool MemoFloatDiffers(long double a, long double b) {
  return std::fabs(a - b) > 0.0001L;
}

const pc::EnumInfo& MemoDuplicatesInfo() {
  static const pc::EnumInfo info{u"TrpDuplicateMerge",
                                 {u"dmShow", u"dmHide", u"dmClear", u"dmMerge"}};
  return info;
}
const pc::EnumInfo& MemoUnderlinesInfo() {
  static const pc::EnumInfo info{
      u"TrpUnderlinesTextMode",
      {u"ulmNone", u"ulmUnderlinesAll", u"ulmUnderlinesText", u"ulmUnderlinesTextAndEmptyLines"}};
  return info;
}

// Replaces every occurrence of `what` (ASCII letters without regard to case).
bool MemoReplaceNoCase(String& s, StringView what, StringView with, bool firstOnly = false) {
  bool any = false;
  size_t at = 0;
  // Despite its name this holds the text in lower case, as does `key`. Folding ASCII letters moves
  // no character, so a position found here is valid in `s`, from which the pieces are copied with
  // their case intact. `what` must not be empty, or the search would not advance.
  const String upper = core::AsciiLower(s);
  const String key = core::AsciiLower(what);
  String out;
  size_t copied = 0;
  while ((at = upper.find(key, at)) != String::npos) {
    out.append(s, copied, at - copied);
    out += with;
    // The search goes on after the match in the source text, so a placeholder inside the
    // replacement is not replaced in turn.
    at += key.size();
    copied = at;
    any = true;
    if (firstOnly) break;
  }
  // Without a match `s` stays as it was, and the false result lets the caller avoid setting the
  // text again.
  if (!any) return false;
  out.append(s, copied, String::npos);
  s = std::move(out);
  return true;
}

// A value as a number; a value that is none throws, so the caller shows it as text.
double MemoNumber(const core::Variant& v) {
  double d = 0;
  if (!v.TryAsDouble(d)) throw core::ConvertException("not a number");
  return d;
}

// A value that cannot be read as a number is not zero. The limit itself counts as zero, and so do
// small negative values.
bool MemoIsZero(const core::Variant& v, long double precision) {
  double d = 0;
  return v.TryAsDouble(d) && std::fabs(static_cast<long double>(d)) <= precision;
}

}  // namespace

const pc::EnumInfo& MemoHAlignInfo() {
  static const pc::EnumInfo info{u"TrpHAlign", {u"haLeft", u"haRight", u"haCenter", u"haBlock"}};
  return info;
}
const pc::EnumInfo& MemoVAlignInfo() {
  static const pc::EnumInfo info{u"TrpVAlign", {u"vaTop", u"vaBottom", u"vaCenter"}};
  return info;
}

// The appearance saved before a highlight changes it, and what printing restores.
CustomMemoView::CustomMemoView(pc::Component* owner)
    : Stretcheable(owner), flags_(kMemoDefaultFlags) {
  // DefaultDiff is taken out as Diff below writes the attributes itself. HandlesNestedProperties
  // goes with the three methods near the end that write, reset and read Formats and Highlights.
  SetRfComponentStyle(RfComponentStyle()
                          .Exclude(ComponentStyleFlag::DefaultDiff)
                          .Include(ComponentStyleFlag::HandlesNestedProperties));
}

CustomMemoView::~CustomMemoView() = default;

// The state needed while printing is made on first use, so an object that is never printed does
// not carry it. Code that only looks, such as PartMemo, tests run_ instead of calling this.
CustomMemoView::RunState& CustomMemoView::Run() {
  if (!run_) run_ = std::make_unique<RunState>();
  return *run_;
}

const String& CustomMemoView::PartMemo() const {
  // A static string, because the method returns a reference that has to outlive the call when
  // there is no run state.
  static const String none;
  return run_ ? run_->PartMemo : none;
}

const ClassInfo& CustomMemoView::StaticClassInfo() {
  using M = CustomMemoView;
  // URL can only be written through this table: reading gives an empty text, the value goes to
  // View::SetURL, and NotStored keeps the property out of the template.
  static const ClassInfo info(
      u"TrpCustomMemoView", &Stretcheable::StaticClassInfo(),
      PropertyTable<M>()
          .Object(u"ContentScaleOptions",
                  [](M& m) -> pc::Persistent* { return &m.GetContentScaleOptions(); })
          .StoredWhen([](const M& m) { return m.HasContentScaleOptions(); })
          .Boolean(u"FirstParaBreak", &M::FirstParaBreak, &M::SetFirstParaBreak)
          .Default(0)
          .Boolean(u"LastParaBreak", &M::LastParaBreak, &M::SetLastParaBreak)
          .Default(0)
          .Integer(u"Cursor", &View::Cursor, &View::SetCursor)
          .Default(0)
          .String(u"TagStr", &View::TagStr, &View::SetTagStr)
          .String(
              u"URL", [](const M&) { return String(); }, &View::SetURL)
          .NotStored()
          .Take());
  return info;
}

// The properties both published text objects share.
template <typename T>
PropertyTable<T>& MemoPublishCommon(PropertyTable<T>& t) {
  using M = CustomMemoView;
  // DisplayFormat and Highlight are stored here only when their collection has exactly one item;
  // WriteNestedProperties writes longer ones. The conditions ask the collections for their count,
  // as the getters would add an item and so make it stored. The limits for GapX and GapY have to
  // equal the members' initial values.
  return t.Boolean(u"AutoWidth", &M::AutoWidth, &M::SetAutoWidth)
      .Default(0)
      .Float(u"CharSpacing", &M::CharSpacing, &M::SetCharSpacing)
      .StoredWhen([](const T& m) { return m.CharSpacing() != 0; })
      .Integer(u"Color", &View::Color, &View::SetColor)
      .Default(0x1FFFFFFF)
      .Object(u"DisplayFormat", [](T& m) -> pc::Persistent* { return &m.DisplayFormat(); })
      .StoredWhen([](const T& m) { return m.Formats().Count() == 1; })
      .Object(u"Font", [](T& m) -> pc::Persistent* { return &m.Font(); })
      .Holds(&platform::fonts::Font::StaticClassInfo)
      .Object(u"Frame", [](T& m) -> pc::Persistent* { return &m.GetFrame(); })
      .Holds(&Frame::StaticClassInfo)
      .Enumeration(u"FillType", FillTypeInfo(), &View::GetFillType, &View::SetFillType)
      .Default(0)
      .Object(u"Fill", [](T& m) -> pc::Persistent* { return &m.Fill(); })
      .Holds(&CustomFill::StaticClassInfo)
      .Float(u"GapX", &M::GapX, &M::SetGapX)
      .StoredWhen([](const T& m) { return m.GapX() != 2; })
      .Float(u"GapY", &M::GapY, &M::SetGapY)
      .StoredWhen([](const T& m) { return m.GapY() != 1; })
      .Enumeration(u"HAlign", MemoHAlignInfo(), &M::GetHAlign, &M::SetHAlign)
      .Default(0)
      .Boolean(u"HideZeros", &M::HideZeros, &M::SetHideZeros)
      .Default(0)
      .Object(u"Highlight", [](T& m) -> pc::Persistent* { return &m.GetHighlight(); })
      .StoredWhen([](const T& m) { return m.Highlights().Count() == 1; })
      .Boolean(u"ParentFont", &Component::ParentFont, &Component::SetParentFont)
      .Default(1)
      .Object(u"Processing", [](T& m) -> pc::Persistent* { return &m.GetProcessing(); })
      .Integer(u"Rotation", &M::Rotation, &M::SetRotation)
      .Default(0)
      .Boolean(u"RTLReading", &M::RTLReading, &M::SetRTLReading)
      .Default(0)
      .Boolean(u"SuppressRepeated", &M::SuppressRepeated, &M::SetSuppressRepeated)
      .Default(0)
      .Enumeration(u"Duplicates", MemoDuplicatesInfo(), &M::Duplicates, &M::SetDuplicates)
      .Default(0)
      .Enumeration(u"VAlign", MemoVAlignInfo(), &M::GetVAlign, &M::SetVAlign)
      .Default(0)
      .Boolean(u"WordWrap", &M::WordWrap, &M::SetWordWrap)
      .Default(1);
}

const ClassInfo& MemoView::StaticClassInfo() {
  using M = CustomMemoView;
  static const ClassInfo info(
      u"TrpMemoView", &CustomMemoView::StaticClassInfo(),
      [] {
        PropertyTable<MemoView> t;
        // MemoPublishCommon returns the table it was given, so the properties of this class alone
        // can be chained to the shared ones.
        MemoPublishCommon(t)
            .Boolean(u"AllowExpressions", &M::AllowExpressions, &M::SetAllowExpressions)
            .Default(1)
            .Boolean(u"AllowHTMLTags", &M::AllowHTMLTags, &M::SetAllowHTMLTags)
            .Default(0)
            .Boolean(u"ClearEmptyLines", &M::ClearEmptyLines, &M::SetClearEmptyLines)
            .Default(0)
            .Boolean(u"Clipped", &M::Clipped, &M::SetClipped)
            .Default(1)
            .String(u"DataField", &View::DataField, &View::SetDataField)
            .Reference<DataSet>(u"DataSet", &View::GetDataSet, &View::SetDataSet)
            .String(u"DataSetName", &View::DataSetName, &View::SetDataSetName)
            .Object(u"DataLink", [](MemoView& m) -> pc::Persistent* { return &m.GetDataLink(); })
            .StoredWhen([](const MemoView& m) { return m.HasDataLink() && !m.DataLinkEmpty(); })
            .String(u"ExpressionDelimiters", &M::ExpressionDelimiters, &M::SetExpressionDelimiters)
            .StoredWhen([](const MemoView& m) { return m.ExpressionDelimiters() != u"[,]"; })
            .Reference<CustomMemoView>(u"FlowTo", &M::FlowTo, &M::SetFlowTo)
            .Float(u"LineSpacing", &M::LineSpacing, &M::SetLineSpacing)
            .StoredWhen([](const MemoView& m) { return m.LineSpacing() != 2; })
            .Float(u"ParagraphGap", &M::ParagraphGap, &M::SetParagraphGap)
            .StoredWhen([](const MemoView& m) { return m.ParagraphGap() != 0; })
            .Boolean(u"Underlines", &M::Underlines, &M::SetUnderlines)
            .Default(0)
            .Enumeration(u"UnderlinesTextMode", MemoUnderlinesInfo(), &M::GetUnderlinesTextMode,
                         &M::SetUnderlinesTextMode)
            .Default(0)
            .Boolean(u"UseDefaultCharset", &M::UseDefaultCharset, &M::SetUseDefaultCharset)
            .Default(0)
            .Boolean(u"WordBreak", &M::WordBreak, &M::SetWordBreak)
            .Default(0)
            .Boolean(u"Wysiwyg", &M::Wysiwyg, &M::SetWysiwyg)
            .Default(1);
        return t.Take();
      }(),
      pc::ComponentFactory<MemoView>());
  return info;
}

// Publishes the shared properties alone: the data field, expression, clipping and line spacing
// settings of MemoView are not in this table.
const ClassInfo& SysMemoView::StaticClassInfo() {
  static const ClassInfo info(
      u"TrpSysMemoView", &CustomMemoView::StaticClassInfo(),
      [] {
        PropertyTable<SysMemoView> t;
        MemoPublishCommon(t);
        return t.Take();
      }(),
      pc::ComponentFactory<SysMemoView>());
  return info;
}

// ---- text and flags

void CustomMemoView::SetMemo(const foundation::WideStrings& memo) {
  memo_.Assign(memo);
  // The new text has not been searched for placeholders yet, so ExtractMacros has to look at it
  // again.
  SetFlag(kMemoFlagMacroExtracted, false);
}

String CustomMemoView::GetText() const {
  String text;
  AssignTextTo(text);
  return text;
}

void CustomMemoView::AssignTextTo(String& text) const {
  // The text list's own lines (its Get answers them unchanged) joined in place: a text
  // object's one line costs no copy of its own.
  if (memo_.Count() != 1) {
    text = memo_.Text();
    return;
  }
  // The single line gets a line break at its end too. Code that needs the bare text, such as
  // SaveContentToDictionary, cuts it off again.
  const String& line = memo_.Line(0);
  text.reserve(line.size() + memo_.LineBreak().size());
  text.assign(line);
  text += memo_.LineBreak();
}

void CustomMemoView::SetText(StringView text) {
  memo_.SetText(text);
  SetFlag(kMemoFlagMacroExtracted, false);
}

// Encodes with the code page of the current font's charset, the one SetAnsiText decodes with. If
// the charset changes between the two calls, the same bytes may give other characters.
std::string CustomMemoView::AnsiText() const {
  const auto& enc =
      platform::text::Encoding::GetEncoding(foundation::CharsetToCodePage(Font().Charset()));
  const std::vector<uint8_t> bytes = enc.GetBytes(GetText());
  return std::string(bytes.begin(), bytes.end());
}

void CustomMemoView::SetAnsiText(std::string_view text) {
  const auto& enc =
      platform::text::Encoding::GetEncoding(foundation::CharsetToCodePage(Font().Charset()));
  SetText(enc.GetString(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
}

// A copy of the lines without their line breaks, so changing the result does not change the memo.
std::vector<String> CustomMemoView::Lines() const {
  std::vector<String> lines;
  lines.reserve(static_cast<size_t>(memo_.Count()));
  for (int32_t i = 0; i < memo_.Count(); ++i) lines.push_back(memo_.Get(i));
  return lines;
}

bool CustomMemoView::GetFlag(int32_t bit) const {
  // The range test comes before the shift, because shifting a 32-bit value by a negative count or
  // by 32 and more is undefined. A bit out of range reads as off, and SetFlag ignores it.
  return bit >= 0 && bit <= 31 && ((flags_ >> bit) & 1u) != 0;
}

void CustomMemoView::SetFlag(int32_t bit, bool on) {
  if (bit < 0 || bit > 31) return;
  if (on)
    flags_ |= 1u << bit;
  else
    flags_ &= ~(1u << bit);
}

// Brings the rotation into 0 to 359: 450 gives 90, 360 gives 0, and -90 gives 270, as the
// remainder of a negative number is not positive in C++.
int32_t CustomMemoView::ReducedAngle() const {
  const int32_t r = rotation_ % 360;
  return r < 0 ? r + 360 : r;
}

// Switching on keeps a mode that is already chosen, and only ulmNone becomes ulmUnderlinesAll.
// Switching off forgets the mode, so off and on again ends in ulmUnderlinesAll.
void CustomMemoView::SetUnderlines(bool on) {
  if (!on)
    underlinesTextMode_ = UnderlinesTextMode::ulmNone;
  else if (underlinesTextMode_ == UnderlinesTextMode::ulmNone)
    underlinesTextMode_ = UnderlinesTextMode::ulmUnderlinesAll;
}

void CustomMemoView::SetFlowTo(CustomMemoView* target) {
  if (flowTo_ == target) return;
  // The object asks its target for a notice when that is destroyed, so the request to the old
  // target has to be withdrawn before the pointer moves on.
  if (flowTo_) flowTo_->RemoveFreeNotification(this);
  flowTo_ = target;
  if (flowTo_) flowTo_->FreeNotification(this);
}

void CustomMemoView::Notification(pc::Component* component, pc::Operation operation) {
  Stretcheable::Notification(component, operation);
  // The target is not owned and may go first; clearing the pointer keeps GetData from sending text
  // to a destroyed object.
  if (operation == pc::Operation::Remove && component == flowTo_) flowTo_ = nullptr;
}

// Reading can change the object: with no formats a default one is added, after which the count is
// 1 and the DisplayFormat property is stored. The same holds for GetHighlight.
Format& CustomMemoView::DisplayFormat() {
  if (formats_.Count() == 0) formats_.Add();
  return *formats_.GetItem(0);
}

Highlight& CustomMemoView::GetHighlight() {
  if (highlights_.Count() == 0) highlights_.Add();
  return *highlights_.GetItem(0);
}

DataLink& CustomMemoView::GetDataLink() {
  if (!dataLink_) dataLink_ = std::make_unique<report::DataLink>();
  return *dataLink_;
}

// Answers without creating the link, which GetDataLink would do.
bool CustomMemoView::DataLinkEmpty() const {
  return !dataLink_ || dataLink_->Link().empty();
}

// True only when the font names a charset other than the default one and the object is not told to
// use the default.
bool CustomMemoView::Converting() const {
  return Font().Charset() != platform::fonts::kDefaultCharset && !UseDefaultCharset();
}

// ---- printing and data

void CustomMemoView::BeforePrint() {
  Stretcheable::BeforePrint();
  RunState& saved = Run();
  // GetData overwrites the expressions with their results, so the template text is kept for
  // AfterPrint. A data field needs no copy, since its text is loaded from the data set again.
  if (!IsDataField()) AssignTextTo(saved.Text);
  if (dataLink_ && DataLink::IsExpressionLink(dataLink_.get()))
    DataLink::SaveState(dataLink_.get());
  // Kept apart from the font that a highlight saves, because content scaling may change the size
  // with no highlight applied.
  saved.FontSize = Font().Size();
}

void CustomMemoView::AfterPrint() {
  // Has to be paired with BeforePrint: a run state first made here holds an empty text, and that
  // would replace the memo of an object that is not a data field.
  RunState& saved = Run();
  if (!IsDataField()) SetText(saved.Text);
  // The saved appearance is valid only while this flag is set. Dropping the copies and clearing
  // the flag make a second call leave the appearance alone.
  if (GetFlag(kMemoFlagHighlightActivated)) {
    if (saved.Fill) SetFill(*saved.Fill);
    if (saved.Font) Font().Assign(*saved.Font);
    if (saved.Frame) SetFrame(*saved.Frame);
    SetVisible(saved.Visible);
    saved.Fill.reset();
    saved.Font.reset();
    saved.Frame.reset();
    SetFlag(kMemoFlagHighlightActivated, false);
  }
  // Comes after the highlight's font is put back, so the size from before printing is the one that
  // remains.
  if (HasContentScaleOptions() && GetContentScaleOptions().AutoScale != ContentAutoScale::None &&
      saved.FontSize > 0)
    Font().SetSize(saved.FontSize);
  if (dataLink_) DataLink::RestoreState(dataLink_.get());
  Stretcheable::AfterPrint();
}

void CustomMemoView::GetData() {
  Stretcheable::GetData();
  // At least one format must exist, since the choice of a format below uses Count() - 1 as an
  // index.
  if (formats_.Count() == 0) formats_.Add();
  Report* report = GetReport();
  const long double precision = report ? report->GetEngineOptions().ZeroPrecisionValue : 1E-17L;
  if (IsDataField()) {
    DataSet* ds = GetDataSet();
    // A blob is read straight into the lines: value_ is not set from it, and neither the display
    // format nor HideZeros is applied.
    if (ds->IsBlobField(DataField())) {
      ds->AssignBlobTo(DataField(), &memo_);
    } else {
      value_ = ds->GetValue(DataField());
      if (DisplayFormat().Kind != FormatKind::Text)
        SetText(FormatData(value_));
      else
        SetText(ds->GetDisplayText(DataField()));
      // Text values are left out, so a text field holding "0" is still printed.
      if (HideZeros() && !value_.IsNull() && !value_.IsText() && MemoIsZero(value_, precision))
        SetText(u"");
    }
  } else if (AllowExpressions()) {
    // The delimiters are one text split at its first comma: "[,]" gives "[" and "]". Without a
    // comma the whole text opens an expression and the closing part is empty.
    const size_t comma = expressionDelimiters_.find(u',');
    const String open = expressionDelimiters_.substr(0, comma);
    const String close = comma == String::npos ? String() : expressionDelimiters_.substr(comma + 1);
    String s = GetText();
    if (!open.empty() && s.find(open) != String::npos) {
      size_t i = 0;
      int32_t formatIndex = 0;
      while (i < s.size()) {
        while (i < s.size() && s.compare(i, open.size(), open) != 0) ++i;
        if (i >= s.size()) break;
        String expression;
        int32_t start = static_cast<int32_t>(i), end = 0;
        foundation::GetBracketedText(s, open, close, expression, end, start);
        // When no expression comes back the scan ends, and the rest of the text stays as it is.
        if (expression.empty() || end < start) break;
        // The formats go to the expressions in order and the last one serves all that remain: with
        // two formats, four expressions use formats 0, 1, 1 and 1.
        Format* format = formats_.GetItem(std::min(formatIndex, formats_.Count() - 1));
        if (formatIndex < formats_.Count() - 1) ++formatIndex;
        const String value = CalcAndFormat(expression, format);
        // `end` is the position of the last delimiter character, hence the + 1: in "Sum: [x]!"
        // start is 5 and end is 7, so three characters are replaced.
        s.replace(static_cast<size_t>(start), static_cast<size_t>(end - start + 1), value);
        // Continues behind the inserted value, so brackets inside a result are not calculated.
        // This is how the "[TotalPages#]" that CalcAndFormat returns stays in the text for
        // ExtractMacros.
        i = static_cast<size_t>(start) + value.size();
      }
      SetText(s);
    }
  }
  // Has to precede the highlights, so that their conditions are calculated with this object's
  // value set in the report. After several expressions, that is the value of the last one.
  if (report) report->SetLocalValue(value_);
  for (int32_t h = 0; h < highlights_.Count(); ++h) {
    Highlight* highlight = highlights_.GetItem(h);
    if (highlight->Condition.empty() || !report) continue;
    if (!report->Calc(highlight->Condition).AsBoolean()) continue;
    RunState& saved = Run();
    // The copies are taken before ApplyHighlight changes anything, as they are all AfterPrint has
    // to go back to. The fill is made of the current kind first, since Assign does not change a
    // fill's kind.
    saved.Fill = CreateFill(GetFillType());
    saved.Fill->Assign(Fill());
    saved.Font = std::make_unique<platform::fonts::Font>();
    saved.Font->Assign(Font());
    saved.Frame = std::make_unique<report::Frame>();
    saved.Frame->Assign(GetFrame());
    saved.Visible = Visible();
    SetFlag(kMemoFlagHighlightActivated, true);
    ApplyHighlight(highlight);
    // The first highlight whose condition holds wins. Applying another would save the already
    // highlighted appearance as the normal one.
    break;
  }
  if (SuppressRepeated()) {
    const String text = GetText();
    core::Variant& last = Run().LastValue;
    // The remembered text stays while repeats are blanked: A, A, A, B prints as A, two empty
    // texts, then B. At the start there is no remembered text, so the first one is always shown.
    if (last.IsText() && last.AsString() == text)
      SetText(u"");
    else
      last = core::Variant(text);
  }
  if (flowTo_) {
    // The text is laid out here without printing, and what does not fit goes to the target. This
    // follows the expressions and the suppression, so the final text is the one divided.
    InitPart();
    DrawPart();
    flowTo_->SetText(PartMemo());
    // The passed text is already calculated; brackets in it must not be taken for expressions when
    // the target is printed.
    flowTo_->SetAllowExpressions(false);
  }
  // Runs from the last line to the first, so that deleting one does not shift the lines still to
  // be checked.
  if (ClearEmptyLines())
    for (int32_t i = memo_.Count() - 1; i >= 0; --i)
      if (memo_.Get(i).empty()) memo_.Delete(i);
}

String CustomMemoView::CalcAndFormat(const String& expression, Format* format) {
  String e = expression;
  std::unique_ptr<Format> inlineFormat;
  // An expression can carry its own format after " #", which then takes the place of the one
  // passed in. In "a #n%2,2f" the expression is "a", the kind is numeric, the decimal separator is
  // "," and the pattern becomes "%2.2f".
  const size_t hash = e.find(u" #");
  if (hash != String::npos) {
    String spec = e.substr(hash + 2);
    // With a closing parenthesis after the mark, the mark is taken as part of the expression,
    // which is then calculated whole with the format passed in.
    if (spec.find(u')') == String::npos) {
      inlineFormat = std::make_unique<Format>();
      const char16_t kind = spec.empty() ? u'\0' : spec[0];
      switch (kind) {
        case u'B':
        case u'b':
          inlineFormat->Kind = FormatKind::Boolean;
          break;
        case u'D':
        case u'd':
        case u'T':
        case u't':
          inlineFormat->Kind = FormatKind::DateTime;
          break;
        case u'N':
        case u'n':
          inlineFormat->Kind = FormatKind::Numeric;
          for (char16_t& c : spec)
            if (c == u',' || c == u'-' || c == u'.') {
              inlineFormat->DecimalSeparator = String(1, c);
              c = u'.';
            }
          break;
        default:
          break;
      }
      // The first character only names the kind and is cut off. A letter that names no kind leaves
      // the format at Text.
      inlineFormat->FormatStr = spec.size() > 1 ? spec.substr(1, 255) : String();
      e = e.substr(0, hash);
      format = inlineFormat.get();
    }
  }
  Report* report = GetReport();
  // The page count and the copy name are not calculated here: the placeholder is returned as the
  // value, and ExtractMacros replaces it later without regard to case.
  if (core::AsciiEqualsIgnoreCase(e, u"totalpages#")) {
    value_ = core::Variant(String(u"[TotalPages#]"));
  } else if (core::AsciiEqualsIgnoreCase(e, u"copyname#")) {
    value_ = core::Variant(String(u"[CopyName#]"));
  } else {
    // The result stays in value_, where GetData passes it to the report and FormatData reads it
    // again.
    value_ = report ? report->Calc(e) : core::Variant();
  }
  const long double precision = report ? report->GetEngineOptions().ZeroPrecisionValue : 1E-17L;
  if (HideZeros() && value_.IsNumeric() && MemoIsZero(value_, precision)) return String();
  return FormatData(value_, format);
}

String CustomMemoView::FormatData(const core::Variant& value, Format* format) {
  Format& f = format ? *format : DisplayFormat();
  // Tested before the kind, so a null prints as nothing, even with a boolean format that has a
  // text for false.
  if (value.IsNull()) return String();
  try {
    switch (f.Kind) {
      case FormatKind::Text:
        return core::VariantToText(value);
      case FormatKind::Numeric: {
        // Only numbers read the user's separators (a copy of the settings costs more than
        // a plain text value).
        const platform::text::FormatSettings settings = platform::text::UserFormatSettings();
        const String& pattern = f.FormatStr;
        String s;
        if (pattern.find(u'#') != String::npos || (!pattern.empty() && pattern[0] == u'0')) {
          s = platform::text::FormatFloat(pattern, MemoNumber(value), settings);
        } else if (pattern.find(u'd') != String::npos || pattern.find(u'u') != String::npos) {
          // Integer patterns need a whole number. In the default rounding mode halves go to the
          // even neighbour, so 2.5 gives 2 and 3.5 gives 4.
          const auto n = static_cast<int64_t>(std::nearbyint(MemoNumber(value)));
          s = platform::text::FormatVariants(pattern, {core::Variant(n)}, settings);
        } else {
          s = platform::text::FormatVariants(pattern, {core::Variant(MemoNumber(value))}, settings);
        }
        if (f.DecimalSeparator.size() == 1 && f.DecimalSeparator[0] != settings.DecimalSeparator) {
          const size_t at = s.rfind(settings.DecimalSeparator);
          if (at != String::npos) s[at] = f.DecimalSeparator[0];
        }
        if (f.ThousandSeparator.size() == 1 && f.ThousandSeparator[0] != settings.ThousandSeparator)
          std::replace(s.begin(), s.end(), settings.ThousandSeparator, f.ThousandSeparator[0]);
        return s;
      }
      case FormatKind::DateTime:
        return platform::text::FormatDateTime(f.FormatStr, MemoNumber(value));
      case FormatKind::Boolean: {
        const size_t comma = f.FormatStr.find(u',');
        const bool isTrue = value.AsBoolean();
        // The pattern holds the text for false, a comma and the text for true: with "No,Yes" true
        // gives "Yes". Without a comma the whole pattern stands for false, and true prints
        // nothing.
        if (comma == String::npos) return isTrue ? String() : f.FormatStr;
        return isTrue ? f.FormatStr.substr(comma + 1) : f.FormatStr.substr(0, comma);
      }
    }
  } catch (const std::exception&) {
  }
  // Also reached when formatting throws, for instance when a numeric format meets the text "abc":
  // the value is then shown as plain text and printing goes on.
  return core::VariantToText(value);
}

void CustomMemoView::ApplyHighlight(Highlight* highlight) {
  if (!highlight) return;
  if (highlight->ApplyFont) Font().Assign(highlight->Font());
  if (highlight->ApplyFill) SetFill(highlight->Fill());
  if (highlight->ApplyFrame) SetFrame(highlight->GetFrame());
  // Visibility has no Apply switch of its own, so every applied highlight sets it, even one that
  // changes neither font, fill nor frame.
  SetVisible(highlight->Visible);
}

// Only the first highlight can be active in the preview. No appearance is saved here, unlike in
// GetData.
void CustomMemoView::ApplyPreviewHighlight() {
  if (highlights_.Count() > 0 && highlights_.GetItem(0)->Active)
    ApplyHighlight(highlights_.GetItem(0));
}

void CustomMemoView::ExtractMacros(PostProcessor* dictionary) {
  // Done before the flag is tested, so that a text set while loading, which clears the flag, is
  // searched as well.
  if (dictionary) dictionary->LoadValue(this);
  if (!AllowExpressions() || GetFlag(kMemoFlagMacroExtracted)) return;
  // The text is the lines joined by line breaks (GetText), and neither placeholder spans
  // a line: a text whose lines hold no "#]" is not joined to be searched.
  if (memo_.LineBreak().find_first_of(u"#]") == String::npos && !memo_.AnyLineHolds(u"#]")) {
    // Remembered also when nothing was found, so the same text is not searched on every call.
    SetFlag(kMemoFlagMacroExtracted, true);
    return;
  }
  String s = GetText();
  // Both placeholders end in "#]": most texts have neither.
  const bool placeholders = s.find(u"#]") != String::npos;
  bool changed =
      placeholders && MemoReplaceNoCase(s, u"[TOTALPAGES#]", core::IntToStr(totalPages_));
  if (placeholders && core::AsciiLower(s).find(u"[copyname#]") != String::npos) {
    String copyName;
    // The copy's number is added to the variable's text: "Copy " and 2 give "Copy 2". Without the
    // variable the placeholder is replaced by nothing.
    if (GlobalVariables().FindVariable(u"CopyName"))
      copyName =
          core::VariantToText(GlobalVariables().GetVariable(u"CopyName")) + core::IntToStr(copyNo_);
    changed = MemoReplaceNoCase(s, u"[COPYNAME#]", copyName) || changed;
  }
  if (changed) SetText(s);
  // Must come after SetText, which clears this flag.
  SetFlag(kMemoFlagMacroExtracted, true);
}

String CustomMemoView::GetComponentText() {
  String s = GetText();
  // Unlike ExtractMacros this looks for the placeholder without "#", replaces only its first
  // occurrence, and works on a copy, so the memo stays as it is.
  if (AllowExpressions()) MemoReplaceNoCase(s, u"[TOTALPAGES]", core::IntToStr(totalPages_), true);
  return s;
}

// Puts the binding into the text as an expression in the object's own delimiters: data set Orders
// with field Id gives [Orders."Id"]. Without a data set name or a field, the given expression is
// used.
void CustomMemoView::ApplyDataBinding(DataSet* dataSet, const String& dataField,
                                      const String& expression) {
  Stretcheable::ApplyDataBinding(dataSet, dataField, expression);
  const size_t comma = expressionDelimiters_.find(u',');
  const String open = expressionDelimiters_.substr(0, comma);
  const String close = comma == String::npos ? String() : expressionDelimiters_.substr(comma + 1);
  const String name = DataSetName();
  if (name.empty() || dataField.empty())
    SetText(open + expression + close);
  else
    SetText(open + name + u".\"" + dataField + u"\"" + close);
}

void CustomMemoView::MirrorContent(MirrorControlModes modes) {
  Stretcheable::MirrorContent(modes);
  // Centred and block text have no opposite side and stay as they are. Mirroring twice restores
  // the alignment, while the right-to-left reading set below stays on.
  if (modes.Has(MirrorControlMode::RTLContent)) {
    if (hAlign_ == HAlign::haLeft)
      hAlign_ = HAlign::haRight;
    else if (hAlign_ == HAlign::haRight)
      hAlign_ = HAlign::haLeft;
  }
  if (modes.Has(MirrorControlMode::BTTContent)) {
    if (vAlign_ == VAlign::vaTop)
      vAlign_ = VAlign::vaBottom;
    else if (vAlign_ == VAlign::vaBottom)
      vAlign_ = VAlign::vaTop;
  }
  if (modes.Has(MirrorControlMode::RTLSpecial)) SetRTLReading(true);
}

// Handling duplicates needs the dictionary even when no later processing is asked for, as it is
// the stored index that shows a repeat.
bool CustomMemoView::IsPostProcessAllowed() const {
  return Stretcheable::IsPostProcessAllowed() || duplicates_ != DuplicateMerge::dmShow;
}

void CustomMemoView::SaveContentToDictionary(Report* report, PostProcessor& postProcessor) {
  String value;
  if (!IsDataField())
    value = GetText();
  else if (DisplayFormat().Kind != FormatKind::Text)
    value = FormatData(value_);
  else if (report)
    value = core::VariantToText(report->Calc(DataSetName() + u".\"" + DataField() + u"\""));
  // GetText ends in a line break that is not part of the content; removing it lets equal contents
  // compare equal whichever way they were obtained.
  if (core::EndsWith(value, u"\r\n")) value.resize(value.size() - 2);
  const String parentName = Parent() ? Parent()->Name() : String();
  const ProcessAtMode mode = GetProcessing().ProcessAt;
  const bool later = (mode != ProcessAtMode::Default || duplicates_ != DuplicateMerge::dmShow) &&
                     !parentName.empty();
  const int32_t index = postProcessor.Add(later ? parentName : String(), Name(), value, mode, this,
                                          duplicates_ != DuplicateMerge::dmShow, false);
  // The memo now holds only the index of its text, which LoadContentFromDictionary turns back into
  // the text. With -1 the text stays in place.
  if (index != -1) SetText(core::IntToStr(index));
}

bool CustomMemoView::LoadContentFromDictionary(Report*, MacrosItem& item) {
  if (GetFlag(kMemoFlagMacroLoaded)) return false;
  int32_t index = 0;
  if (memo_.Count() == 0 || !core::TryStrToInt(memo_.Get(0), index)) return false;
  SetFlag(kMemoFlagMacroLoaded, true);
  // The same index as last time means a repeated text. In a run of 3, 3, 4 with dmClear, the
  // second object is emptied and the other two show their texts.
  if (duplicates_ == DuplicateMerge::dmClear && index == item.LastIndex)
    SetText(u"");
  else
    SetText(item.GetItem(index));
  bool hide = false;
  if (duplicates_ != DuplicateMerge::dmShow && index == item.LastIndex) {
    // The first object of the run grows down to the bottom of this one: if it starts at 100 and
    // this one at 120 with height 20, its height becomes 40.
    if (duplicates_ == DuplicateMerge::dmMerge && item.Component)
      item.Component->SetHeight(AbsTop() - item.Component->AbsTop() + Height());
    // The result asks the caller to hide a repeat under dmHide and dmMerge; under dmClear the
    // object stays, with its fill and frame, but without text.
    hide = duplicates_ != DuplicateMerge::dmClear;
  }
  // Only a new index moves this on, so the item keeps pointing at the first object of a run while
  // the repeats are merged into it.
  if (index != item.LastIndex) item.Component = this;
  item.LastIndex = index;
  return hide;
}

void CustomMemoView::ProcessDictionary(MacrosItem& item, Report* report, PostProcessor&) {
  const String savedText = GetText();
  const String savedObject = report ? report->CurObject : String();
  struct RestoreMemoState {
    CustomMemoView* Self;
    Report* R;
    const String& Text;
    const String& Object;
    ~RestoreMemoState() {
      if (R) R->CurObject = Object;
      Self->SetText(Text);
    }
  } restore{this, report, savedText, savedObject};
  if (report) report->CurObject = Name();
  GetData();
  // The event runs before the text is stored, so a change made by its handler reaches the
  // dictionary.
  if (report) report->DoNotifyEvent(this, OnAfterData());
  if (item.Count() > 0) item.SetItem(item.Count() - 1, GetText());
}

// Brings in the numbers that ExtractMacros puts in place of the placeholders, so it has to run
// before the extraction.
void CustomMemoView::UpdateMacroValues(PostProcessor& postProcessor) {
  copyNo_ = postProcessor.PrintCopyNo;
  printScale_ = postProcessor.PrintScale;
  totalPages_ = postProcessor.PageCount;
}

String CustomMemoView::DiffText() {
  String joined;
  // A single line is used directly and needs no join. Longer texts lose the final line break, and
  // an empty memo gives an empty value.
  if (memo_.Count() > 1) {
    joined = GetText();
    if (core::EndsWith(joined, u"\r\n")) joined.resize(joined.size() - 2);
  }
  const String& value = memo_.Count() == 1 ? memo_.Line(0) : joined;
  // Most texts need no character references: they go as they are, without an escaped copy.
  String out;
  if (!foundation::XMLNeedsEscape(value)) {
    out.reserve(value.size() + 5);
    AppendDiff(out, u"u", value);
  } else {
    AppendDiff(out, u"u", foundation::XMLEscape(value));
  }
  return out;
}

String CustomMemoView::Diff(Component* dictionaryObject) {
  String out = Stretcheable::Diff(dictionaryObject);
  auto* d = dynamic_cast<CustomMemoView*>(dictionaryObject);
  // Compared with an object of another class, only the attributes of the base are written.
  if (!d) return out;
  const auto flag = [](bool on) { return on ? u"1" : u"0"; };
  const auto ordinal = [](auto v) { return core::IntToStr(static_cast<int32_t>(v)); };
  if (AutoWidth() != d->AutoWidth()) AppendDiff(out, u"AutoWidth", flag(AutoWidth()));
  if (MemoFloatDiffers(charSpacing_, d->charSpacing_))
    AppendDiff(out, u"CharSpacing", DiffFloatText(charSpacing_));
  if (MemoFloatDiffers(gapX_, d->gapX_)) AppendDiff(out, u"GapX", DiffFloatText(gapX_));
  if (MemoFloatDiffers(gapY_, d->gapY_)) AppendDiff(out, u"GapY", DiffFloatText(gapY_));
  if (hAlign_ != d->hAlign_) AppendDiff(out, u"HAlign", ordinal(hAlign_));
  if (MemoFloatDiffers(lineSpacing_, d->lineSpacing_))
    AppendDiff(out, u"LineSpacing", DiffFloatText(lineSpacing_));
  if (UseDefaultCharset() != d->UseDefaultCharset())
    AppendDiff(out, u"UseDefaultCharset", flag(UseDefaultCharset()));
  // Usually the first difference: taken over rather than copied.
  if (out.empty())
    out = DiffText();
  else
    out += DiffText();
  // Written whenever there is a hint, without a comparison, as the text attribute above is too.
  if (!Hint().empty()) AppendDiff(out, u"Hint", foundation::XMLEscape(Hint()));
  if (MemoFloatDiffers(paragraphGap_, d->paragraphGap_))
    AppendDiff(out, u"ParagraphGap", DiffFloatText(paragraphGap_));
  if (rotation_ != d->rotation_) AppendDiff(out, u"Rotation", core::IntToStr(rotation_));
  if (RTLReading() != d->RTLReading()) AppendDiff(out, u"RTLReading", flag(RTLReading()));
  if (underlinesTextMode_ != d->underlinesTextMode_)
    AppendDiff(out, u"UnderlinesTextMode", ordinal(underlinesTextMode_));
  if (vAlign_ != d->vAlign_) AppendDiff(out, u"VAlign", ordinal(vAlign_));
  if (WordWrap() != d->WordWrap()) AppendDiff(out, u"WordWrap", flag(WordWrap()));
  // Only a single format is compared. Asking the other object for its DisplayFormat adds a default
  // one there if it has none.
  if (formats_.Count() == 1) {
    const Format& f = *formats_.GetItem(0);
    const Format& g = d->DisplayFormat();
    if (f.Kind != g.Kind) AppendDiff(out, u"DisplayFormat.Kind", ordinal(f.Kind));
    if (f.DecimalSeparator != g.DecimalSeparator)
      AppendDiff(out, u"DisplayFormat.DecimalSeparator", foundation::XMLEscape(f.DecimalSeparator));
    if (f.ThousandSeparator != g.ThousandSeparator)
      AppendDiff(out, u"DisplayFormat.ThousandSeparator",
                 foundation::XMLEscape(f.ThousandSeparator));
    if (f.FormatStr != g.FormatStr)
      AppendDiff(out, u"DisplayFormat.FormatStr", foundation::XMLEscape(f.FormatStr));
  }
  if (FirstParaBreak()) AppendDiff(out, u"FirstParaBreak", u"1");
  if (LastParaBreak()) AppendDiff(out, u"LastParaBreak", u"1");
  // Writing the attributes moves the object on to its next part: if this part ended inside a
  // paragraph, the next one starts inside it. Diff therefore changes the object, and a second call
  // for the same part may give other text.
  SetFirstParaBreak(LastParaBreak());
  SetLastParaBreak(false);
  return out;
}

long double CustomMemoView::RestoreContentScale() {
  if (!HasContentScaleOptions()) return Height();
  // Goes back to the size saved by BeforePrint before measuring, so the height is that of the
  // unscaled text. Without content scaling the current height is returned unmeasured.
  if (run_ && run_->FontSize > 0) Font().SetSize(run_->FontSize);
  return CalcHeight();
}

void CustomMemoView::WriteNestedProperties(foundation::XMLItem& item, Component* ancestor) {
  Stretcheable::WriteNestedProperties(item, ancestor);
  auto* theirs = dynamic_cast<CustomMemoView*>(ancestor);
  // A single format or highlight is stored as the DisplayFormat or Highlight property instead, so
  // nothing is written twice. Highlights are given the ancestor's collection to compare with,
  // formats are not.
  if (formats_.Count() > 1)
    WriteCollectionToXML(formats_, u"Formats", item, true, SerializeState::Template, nullptr, this);
  if (highlights_.Count() > 1)
    WriteCollectionToXML(highlights_, u"Highlights", item, true, SerializeState::Template,
                         theirs ? &theirs->highlights_ : nullptr, this);
}

void CustomMemoView::ResetNestedProperties() {
  formats_.Clear();
  highlights_.Clear();
}

bool CustomMemoView::ReadNestedProperty(foundation::XMLItem& item) {
  if (foundation::XMLSameName(item.Name(), u"Formats")) {
    // Emptied first, so that what the object already holds, such as a default format added by
    // DisplayFormat, does not stay in front of the items read.
    formats_.Clear();
    ReadCollectionFromXML(formats_, item, this);
    return true;
  }
  if (foundation::XMLSameName(item.Name(), u"Highlights")) {
    highlights_.Clear();
    ReadCollectionFromXML(highlights_, item, this);
    return true;
  }
  // Tells the caller that the item is not one of these two collections.
  return false;
}

// ---- linked content

bool CustomMemoView::LoadDataLinkContent(core::Stream& stream, StringView) {
  try {
    std::string bytes;
    std::vector<char> block(1 << 20);
    for (int64_t n; (n = stream.Read(block.data(), static_cast<int64_t>(block.size()))) > 0;)
      bytes.append(block.data(), static_cast<size_t>(n));
    // Converted only after all blocks are joined, so a character of several bytes that falls
    // across two reads stays whole. If reading throws, this line is not reached and the old text
    // remains.
    SetText(core::U16(bytes));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void CustomMemoView::ClearDataLinkContent() {
  SetText(u"");
}

String CustomMemoView::GetDataLink(DataLinkLoadMethod method) {
  // The pointer is null when no link was ever made; it is passed on as it is, so asking does not
  // create a link.
  return DataLink::GetLink(dataLink_.get(), method);
}

bool CustomMemoView::IsExpressionDataLink() {
  return DataLink::IsExpressionLink(dataLink_.get());
}

}  // namespace qv::report
