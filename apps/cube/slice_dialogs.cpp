// The slice grid's dialogs.
#include "apps/cube/slice_dialogs.h"

#include <algorithm>
#include <utility>

#include "olap/cube/script_texts.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/continuous_highlights.h"
#include "olap/slice/highlights.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_field.h"
#include "olap/slice/top_n.h"
#include "platform/components/string_list.h"
#include "platform/ui/common_dialogs.h"

namespace qv::apps::cube {

namespace ui = platform::ui;
using core::String;

namespace {

// Holds the one presenter shared by every slice dialog. Being a function-local static it is built
// at first use, starts empty, and is returned by reference so that the setter can replace it in
// place.
SliceDialogPresenter& SliceDialogPresenterSlot() {
  static SliceDialogPresenter presenter;
  return presenter;
}

// Folds only ASCII letters, so the filter search matches "apple" with "Apple" but compares other
// letters exactly as they are written.
String SliceDialogLower(const String& text) {
  return core::AsciiLower(text);
}

}  // namespace

// Hands back the presenter that was installed before, so a caller can put it back when done.
// Passing an empty one makes Execute use ShowModal again.
SliceDialogPresenter SetSliceDialogPresenter(SliceDialogPresenter presenter) {
  return std::exchange(SliceDialogPresenterSlot(), std::move(presenter));
}

// Builds the frame the derived dialogs fill: their inputs go into Body, extra buttons into
// ButtonBar. OK and Cancel only set the modal result; the changes themselves are made by Apply,
// which Execute calls after the dialog has been answered.
SliceDialog::SliceDialog(core::StringView caption) {
  SetCaption(caption);
  SetBorderStyle(ui::FormBorderStyle::Dialog);
  SetSize(420, 460);
  ButtonBar.SetParent(*this, ui::Align::Bottom);
  ButtonBar.SetHeight(36);
  ButtonBar.SetPadding(4);
  ButtonBar.SetSpacing(6);
  CancelButton.SetParent(ButtonBar, ui::Align::Right);
  CancelButton.SetCaption(u"Cancel");
  CancelButton.SetWidth(90);
  CancelButton.OnClick = [this] { SetModalResult(ui::ModalResult::Cancel); };
  OkButton.SetParent(ButtonBar, ui::Align::Right);
  OkButton.SetCaption(u"OK");
  OkButton.SetWidth(90);
  OkButton.OnClick = [this] { SetModalResult(ui::ModalResult::OK); };
  SetDefaultButton(&OkButton);
  Body.SetParent(*this, ui::Align::Client);
  Body.SetPadding(6);
  Body.SetSpacing(6);
}

SliceDialog::~SliceDialog() = default;

// True means the dialog was accepted and Apply succeeded. Cancel short-circuits before Apply, so a
// cancelled dialog leaves the model alone; false can therefore mean cancelled, rejected input or,
// in dialogs that compare first, nothing to change.
bool SliceDialog::Execute() {
  const SliceDialogPresenter& presenter = SliceDialogPresenterSlot();
  const int result = presenter ? presenter(*this) : ShowModal();
  return result == ui::ModalResult::OK && Apply();
}

// ---------------------------------------------------------------------------------------
// The filter popup

FormSliceFilter::FormSliceFilter(olap::SliceField& field)
    : SliceDialog(u"Filter: " + field.Caption()), field_(field) {
  // The search runs on Return or by its button, not while typing. Two lists work together here:
  // checked_ has one flag per unique value of the field, and listed_ gives the value index behind
  // each visible row.
  Search.SetParent(Body, ui::Align::Top);
  Search.SetHint(u"Search");
  Search.OnReturn = [this] { ApplySearch(); };
  SearchButton.SetParent(Body, ui::Align::Top);
  SearchButton.SetCaption(u"Search");
  SearchButton.OnClick = [this] { ApplySearch(); };
  AllButton.SetParent(ButtonBar, ui::Align::Left);
  AllButton.SetCaption(u"All");
  AllButton.SetWidth(70);
  AllButton.OnClick = [this] { CheckAll(); };
  InvertButton.SetParent(ButtonBar, ui::Align::Left);
  InvertButton.SetCaption(u"Invert");
  InvertButton.SetWidth(70);
  InvertButton.OnClick = [this] { Invert(); };
  Values.SetParent(Body, ui::Align::Client);
  Values.SetColumns({field.Caption()});
  Values.SetCheckable(true);
  // A row number is not a value index once a search has narrowed the list. With the values Apple,
  // Banana and Cherry and the search "an", row 0 is Banana, listed_[0] is 1, and a click on it
  // writes checked_[1].
  Values.OnCheck = [this](int row) {
    if (row >= 0 && row < static_cast<int>(listed_.size()))
      checked_[static_cast<size_t>(listed_[static_cast<size_t>(row)])] = Values.Checked(row);
  };
  // A negative count is raised to zero, because the cast to size_t below would turn it into a huge
  // size.
  const int32_t count = std::max(field_.UVCount(), 0);
  checked_.assign(static_cast<size_t>(count), 1);
  // A field without an active filter passes every value.
  if (field_.UVFilterActive())
    for (int32_t i = 0; i < count; ++i) checked_[static_cast<size_t>(i)] = field_.GetUVFilterOf(i);
  Fill();
}

// Copies the visible rows' checks into checked_. Values hidden by the search have no row and keep
// their flags, which is how choices made under one search survive the next.
void FormSliceFilter::TakeChecks() {
  for (size_t row = 0; row < listed_.size(); ++row)
    checked_[static_cast<size_t>(listed_[row])] = Values.Checked(static_cast<int>(row));
}

// Rebuilds the rows from checked_ for the current search text; an empty or blank text lists every
// value. Values and listed_ are cleared and filled in step, since the position in listed_ has to
// equal the row number.
void FormSliceFilter::Fill() {
  const String needle = SliceDialogLower(core::Trim(Search.Text()));
  Values.Clear();
  listed_.clear();
  for (int32_t i = 0; i < static_cast<int32_t>(checked_.size()); ++i) {
    const String caption = field_.GetUVCaption(i);
    if (!needle.empty() && SliceDialogLower(caption).find(needle) == String::npos) continue;
    const int row = Values.AddRow({caption});
    Values.SetChecked(row, checked_[static_cast<size_t>(i)] != 0);
    listed_.push_back(i);
  }
}

// The checks must be taken first: Fill clears the rows and restores them from checked_, so the
// reverse order would read back the old flags.
void FormSliceFilter::ApplySearch() {
  TakeChecks();
  Fill();
}

// Acts on the listed rows only. With the search "an" it checks Banana and leaves the flags of
// Apple and Cherry as they were.
void FormSliceFilter::CheckAll() {
  for (int row = 0; row < Values.Count(); ++row) Values.SetChecked(row, true);
  TakeChecks();
}

// Like CheckAll, this touches just the listed rows. The closing TakeChecks brings checked_ up to
// date without relying on SetChecked to raise OnCheck.
void FormSliceFilter::Invert() {
  for (int row = 0; row < Values.Count(); ++row) Values.SetChecked(row, !Values.Checked(row));
  TakeChecks();
}

// Refuses a choice that passes no value, which also covers a field without values, and returns
// false without touching the filter when the choice equals the present one.
bool FormSliceFilter::Apply() {
  TakeChecks();
  if (std::none_of(checked_.begin(), checked_.end(), [](uint8_t c) { return c != 0; }))
    return false;
  bool changed = false;
  const bool active = field_.UVFilterActive();
  for (int32_t i = 0; i < static_cast<int32_t>(checked_.size()); ++i) {
    // An inactive filter counts as passing everything, so leaving all values checked on an
    // unfiltered field is no change, while unchecking a single one is.
    const bool pass = checked_[static_cast<size_t>(i)] != 0;
    if ((active ? field_.GetUVFilterOf(i) : true) != pass) changed = true;
  }
  if (!changed) return false;
  // One change of the field's filter for all the values.
  field_.BeginUpdateFieldFilter();
  // Starting from "all pass" makes the result independent of the earlier filter, and only
  // unchecked values need a call. For the flags 1, 0, 1 that is one call, for value 1. If the
  // update is not accepted, it is rolled back and the caller is told nothing changed.
  field_.SetAllFilter();
  for (int32_t i = 0; i < static_cast<int32_t>(checked_.size()); ++i)
    if (!checked_[static_cast<size_t>(i)]) field_.SetUVFilterOf(i, false);
  if (!field_.EndUpdateFieldFilter()) {
    field_.RollBackFieldFilter();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Top-N

FormTopN::FormTopN(olap::Slice& slice, olap::AxisField& field)
    : SliceDialog(u"Top N"), slice_(slice), field_(field) {
  SetSize(360, 260);
  Measure.SetParent(Body, ui::Align::Top);
  // Items are added in the container's order, so the selected item's index is also the measure's
  // index, and Apply passes it straight to GetMeasure. Without measures the index is -1.
  const olap::MeasuresContainer& measures = slice.MeasuresContainer();
  for (int32_t i = 0; i < measures.Count(); ++i)
    Measure.AddItem(measures.GetMeasure(i)->Caption(), core::IntToStr(i));
  Measure.SetItemIndex(measures.Count() > 0 ? 0 : -1);
  Kind.SetParent(Body, ui::Align::Top);
  Kind.SetCaption(u"Show");
  Kind.SetItems({u"Top", u"Bottom"});
  Kind.SetItemIndex(0);
  Kind.SetHeight(70);
  Count.SetParent(Body, ui::Align::Top);
  // Zero is allowed on purpose: Apply takes it as the request to remove the Top-N.
  Count.SetRange(0, 1000000);
  Count.SetValue(10);
  Others.SetParent(Body, ui::Align::Top);
  Others.SetCaption(u"Create <others>");
  Others.SetChecked(true);
}

// Always reports true, even if the settings equal those already in force. With the defaults and at
// least one measure it sets the top 10 by the first measure, with the others item created.
bool FormTopN::Apply() {
  olap::TopNs& topNs = slice_.TopNs();
  const int32_t measure = Measure.ItemIndex();
  if (Count.Value() <= 0 || measure < 0) {
    // The Top-N of the field's axis goes.
    topNs.ClearTopNInAxis(field_.Region() == olap::RegionOfField::rf_CapXAx);
    return true;
  }
  // "Bottom" is item 1 and maps to ttMin; any other index gives ttMax.
  topNs.SetTopN(&field_, slice_.MeasuresContainer().GetMeasure(measure),
                Kind.ItemIndex() == 1 ? olap::TopType::ttMin : olap::TopType::ttMax, Count.Value(),
                Others.Checked());
  return true;
}

// ---------------------------------------------------------------------------------------
// Highlights

FormHighlight::FormHighlight(olap::MeasureField& measure)
    : SliceDialog(u"Highlight: " + measure.Caption()), measure_(measure) {
  SetSize(360, 220);
  // The items have to stay in the order of the k constants, because Apply switches on the item
  // index.
  Kind.SetParent(Body, ui::Align::Top);
  for (const char16_t* k :
       {u"Top values", u"Above average", u"Data bar", u"Colour scale", u"Icon set"})
    Kind.AddItem(k, k);
  Kind.SetItemIndex(kTopValues);
  Count.SetParent(Body, ui::Align::Top);
  Count.SetRange(1, 1000000);
  Count.SetValue(5);
  ColorButton.SetParent(Body, ui::Align::Top);
  ColorButton.SetCaption(u"Colour...");
  // Color is overwritten only when the colour dialog is accepted; cancelling it keeps the earlier
  // choice.
  ColorButton.OnClick = [this] {
    ui::ColorDialogRequest request;
    request.Color = Color;
    if (ui::ExecuteColorDialog(request)) Color = request.Color;
  };
}

// Each accepted dialog adds one highlight to the measure's collection. The count matters only for
// the top values, and the chosen colour is not used by the colour scale or the icon set. No
// selected kind ends in the default branch and adds nothing.
bool FormHighlight::Apply() {
  olap::CustomHighlights& highlights = measure_.Highlights();
  // Keeps the low 24 bits, so 0xFF3366CC becomes 0x3366CC and the signed result cannot be
  // negative.
  const int32_t color = static_cast<int32_t>(Color & 0xFFFFFF);
  switch (Kind.ItemIndex()) {
    case kTopValues: {
      auto* h = highlights.Add<olap::TopHighlight>();
      h->SetTopCount(Count.Value());
      h->Style().SetFillColor(color);
      return true;
    }
    case kAboveAverage: {
      auto* h = highlights.Add<olap::AverageHighlight>();
      h->Style().SetFillColor(color);
      return true;
    }
    case kDataBar: {
      auto* h = highlights.Add<olap::ContinuousHighlight>();
      h->SetKind(olap::ContinuousHighlightKind::chkBarChart);
      h->SetBarColor(color);
      return true;
    }
    case kColorScale:
      highlights.Add<olap::ContinuousHighlight>()->SetKind(
          olap::ContinuousHighlightKind::chkThreeColorScale);
      return true;
    case kIconSet:
      highlights.Add<olap::ContinuousHighlight>()->SetKind(
          olap::ContinuousHighlightKind::chkIconSet);
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------
// Calculated measures

FormCalculatedMeasure::FormCalculatedMeasure(olap::Slice& slice)
    : SliceDialog(u"Calculated Measure"), slice_(slice) {
  Caption.SetParent(Body, ui::Align::Top);
  Caption.SetHint(u"Caption");
  Caption.SetText(u"Calculated");
  ErrorLabel.SetParent(Body, ui::Align::Bottom);
  ErrorLabel.SetHeight(60);
  Expression.SetParent(Body, ui::Align::Client);
}

// Adds the measure first and then judges it by the script errors gathered meanwhile; a measure
// whose expression raised an error is deleted again. True is returned only with the new measure in
// place and its index in added_.
bool FormCalculatedMeasure::Apply() {
  const String expression = core::Trim(Expression.Text());
  ErrorLabel.SetCaptionText(u"");
  if (expression.empty()) {
    ErrorLabel.SetCaptionText(u"The expression is empty.");
    return false;
  }
  // The script's errors of this change are the dialog's; the slice's own handler is put
  // back afterwards.
  std::vector<String> errors;
  olap::OnScriptError previous = slice_.OnScriptError;
  // The handler refers to the local errors vector, so it must not stay on the slice after this
  // call. Exceptions caught below go into the same vector, which leaves one check for both kinds
  // of failure.
  slice_.OnScriptError = [&errors](olap::CalcScriptType, const String& message) {
    errors.push_back(message);
  };
  // A slice without a script gets the empty one of its language, so that the expression
  // has a place to be compiled into.
  if (slice_.Interpreter() && slice_.ScriptLines().Count() == 0) {
    String language = slice_.ScriptLanguage();
    if (language.empty()) {
      language = u"DiraruRizazu";
      slice_.SetScriptLanguage(language);
    }
    platform::components::StringList empty;
    olap::MakeEmptyScript(empty, language);
    slice_.Interpreter()->SetScript(empty);
  }
  olap::MeasuresContainer& measures = slice_.MeasuresContainer();
  const String caption = core::Trim(Caption.Text());
  // Looks for the first free name: with Calc1 and Calc3 present, the loop stops at Calc2. The name
  // is kept apart from the caption, which is taken as typed and may repeat.
  String name = u"Calc";
  for (int32_t n = 1; n < 10000; ++n) {
    name = u"Calc" + core::IntToStr(n);
    bool taken = false;
    for (int32_t i = 0; i < measures.Count(); ++i)
      taken = taken || measures.GetMeasure(i)->Name() == name;
    if (!taken) break;
  }
  try {
    // Adding the measure and giving it its expression form one update of the slice.
    slice_.BeginUpdate();
    added_ = measures.AddMeasure(nullptr, name, caption, olap::AgrFunc::af_Formula);
    if (added_ >= 0) measures.GetMeasure(added_)->SetExpression(expression);
    slice_.EndUpdate();
  } catch (const std::exception& e) {
    errors.push_back(core::U16(e.what()));
  }
  slice_.OnScriptError = previous;
  // This test comes before the one for errors, because DeleteMeasure below needs a valid index.
  if (added_ < 0) {
    ErrorLabel.SetCaptionText(u"The measure could not be added.");
    return false;
  }
  if (!errors.empty()) {
    // Resetting added_ after the deletion keeps it from naming a measure that no longer exists. Of
    // several errors the first is the one put in the label.
    measures.DeleteMeasure(added_);
    added_ = -1;
    ErrorLabel.SetCaptionText(errors.front());
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Aggregate and display form

FormMeasureSettings::FormMeasureSettings(olap::MeasureField& measure)
    : SliceDialog(u"Measure: " + measure.Caption()), measure_(measure) {
  SetSize(360, 180);
  Aggregate.SetParent(Body, ui::Align::Top);
  // The list's order is its own, so each item carries the numeric value of its function as its
  // code, and Apply reads that code rather than the index. A function outside this list, such as
  // af_Formula, matches no item in the loop below.
  const std::pair<const char16_t*, olap::AgrFunc> functions[] = {
      {u"Sum", olap::AgrFunc::af_Sum},
      {u"Count", olap::AgrFunc::af_Count},
      {u"Minimum", olap::AgrFunc::af_Min},
      {u"Maximum", olap::AgrFunc::af_Max},
      {u"Average", olap::AgrFunc::af_Avg},
      {u"Median", olap::AgrFunc::af_Median},
      {u"Count of unique", olap::AgrFunc::af_CountOfUnique},
      {u"Standard deviation", olap::AgrFunc::af_StdDev}};
  for (const auto& [caption, function] : functions) {
    const int index = Aggregate.AddItem(caption, core::IntToStr(static_cast<int32_t>(function)));
    if (function == measure.GetAgrFunc()) Aggregate.SetItemIndex(index);
  }
  DisplayAs.SetParent(Body, ui::Align::Top);
  // Here the index itself is the value: it is cast to and from olap::DisplayAs, so the texts must
  // follow the order of that enumeration.
  const char16_t* const forms[] = {u"Value",          u"% of row total",    u"% of column total",
                                   u"% of row level", u"% of column level", u"% of grand total",
                                   u"Rank in row",    u"Rank in column"};
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(forms)); ++i)
    DisplayAs.AddItem(forms[i], core::IntToStr(i));
  DisplayAs.SetItemIndex(static_cast<int>(measure.GetDisplayAs()));
}

// Sets only what differs from the measure's present settings and returns true if at least one of
// the two was set. A list with no selection leaves its setting alone.
bool FormMeasureSettings::Apply() {
  bool changed = false;
  if (Aggregate.ItemIndex() >= 0) {
    int32_t code = 0;
    core::TryStrToInt(Aggregate.ItemCode(Aggregate.ItemIndex()), code);
    const auto f = static_cast<olap::AgrFunc>(code);
    if (f != measure_.GetAgrFunc()) {
      measure_.SetAgrFunc(f);
      changed = true;
    }
  }
  if (DisplayAs.ItemIndex() >= 0) {
    const auto d = static_cast<olap::DisplayAs>(DisplayAs.ItemIndex());
    if (d != measure_.GetDisplayAs()) {
      measure_.SetDisplayAs(d);
      changed = true;
    }
  }
  return changed;
}

}  // namespace qv::apps::cube
