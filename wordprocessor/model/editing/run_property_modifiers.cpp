// The run property modifiers: character properties, font sizes, fonts, merged properties,
// character styles and change of case.
#include "wordprocessor/model/editing/run_property_modifiers.h"

#include <algorithm>
#include <cmath>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/story/visible_text_filter.h"
#include "wordprocessor/model/styles/styles.h"

namespace qv::wp {

namespace run_property_modifiers_impl {

// Turns a log range into an inclusive pair of run indexes. The last index is never below the
// first, so a loop from one to the other visits at least one run.
void FindRangeRuns(const CustomPieceTable& pieceTable, int32_t logPositionStart, int32_t length,
                   int32_t& firstRunIndex, int32_t& lastRunIndex) {
  // A length of 0 is looked up as 1, so an empty range still resolves to the run at its start.
  const std::unique_ptr<RunInfo> info =
      pieceTable.FindRunInfo(logPositionStart, std::max(length, 1));
  firstRunIndex = info->Start.RunIndex;
  lastRunIndex = std::max(info->End.RunIndex, firstRunIndex);
}

// The cast is unchecked: it relies on the collection holding only runs derived from TextRunBase,
// and on the caller passing a valid index.
const TextRunBase& RunAt(const CustomPieceTable& pieceTable, int32_t runIndex) {
  return *static_cast<const TextRunBase*>(pieceTable.Runs().Items(runIndex));
}

}  // namespace run_property_modifiers_impl

// Single character properties.

template <typename T, typename Property>
void CharacterPropertyModifier<T, Property>::ModifyTextRun(TextRunBase& run, int32_t) {
  // The base class depends on the template parameters, so NewValue is found only through `this->`.
  Property::Set(run.GetCharacterProperties(), this->NewValue());
}

template <typename T, typename Property>
T CharacterPropertyModifier<T, Property>::GetRunPropertyValue(const TextRunBase& run) const {
  // Reads the merged formatting, while ModifyTextRun writes the run's own properties.
  return Property::Get(run.MergedCharacterFormatting());
}

template <typename T, typename Property>
T CharacterPropertyModifier<T, Property>::GetInputPositionPropertyValue(
    const InputPosition& position) const {
  return Property::Get(position.MergedCharacterFormatting());
}

template <typename T, typename Property>
void CharacterPropertyModifier<T, Property>::ModifyInputPositionCore(InputPosition& position) {
  // Both formattings take the value, because GetInputPositionPropertyValue reads the merged one.
  // With the first write alone, a query right after the change would still give the old value.
  Property::Set(position.CharacterFormatting(), this->NewValue());
  Property::Set(position.MergedCharacterFormatting(), this->NewValue());
}

// The member templates are defined in this source file, so other files can link only against the
// combinations instantiated here. A modifier for a further property needs a line of its own.
template class CharacterPropertyModifier<String, run_properties::FontName>;
template class CharacterPropertyModifier<bool, run_properties::FontBold>;
template class CharacterPropertyModifier<bool, run_properties::FontItalic>;
template class CharacterPropertyModifier<RichTextUnderlineType, run_properties::FontUnderlineType>;
template class CharacterPropertyModifier<RichTextStrikeoutType, run_properties::FontStrikeoutType>;
template class CharacterPropertyModifier<AlphaColor, run_properties::BackColor>;
template class CharacterPropertyModifier<AlphaColor, run_properties::ForeColor>;
template class CharacterPropertyModifier<AlphaColor, run_properties::UnderlineColor>;
template class CharacterPropertyModifier<CharacterFormattingScript, run_properties::Script>;

// Font size.

namespace run_property_modifiers_impl {

// Font sizes are stored in half points, so 10.5 points become 21. A size between two steps is
// rounded: 10.3 gives 20.6 and so 21, 10.25 gives 20.5 and so 20, 10.75 gives 21.5 and so 22.
int32_t PointsToDoubleFontSize(float points) {
  // The default rounding mode sends halves to the even count.
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(points) * 2));
}

// Shared by the absolute and the stepwise size modifiers, so that the two formattings of the
// position end with the same size.
void SetDoubleFontSizeOfInputPosition(InputPosition& position, int32_t value) {
  position.CharacterFormatting().SetDoubleFontSize(value);
  position.MergedCharacterFormatting().SetDoubleFontSize(value);
}

}  // namespace run_property_modifiers_impl

void RunFontSizePropertyModifier::ModifyTextRun(TextRunBase& run, int32_t) {
  run.GetCharacterProperties().SetDoubleFontSize(
      run_property_modifiers_impl::PointsToDoubleFontSize(NewValue()));
}

float RunFontSizePropertyModifier::GetRunPropertyValue(const TextRunBase& run) const {
  return static_cast<float>(run.DoubleFontSize()) / 2;
}

float RunFontSizePropertyModifier::GetInputPositionPropertyValue(
    const InputPosition& position) const {
  return static_cast<float>(position.MergedCharacterFormatting().DoubleFontSize()) / 2;
}

void RunFontSizePropertyModifier::ModifyInputPositionCore(InputPosition& position) {
  run_property_modifiers_impl::SetDoubleFontSizeOfInputPosition(
      position, run_property_modifiers_impl::PointsToDoubleFontSize(NewValue()));
}

// The new size is worked out from each run's current size, so runs of different sizes in one range
// step independently instead of all getting one size.
void RunFontSizeStepModifierBase::ModifyTextRun(TextRunBase& run, int32_t) {
  run.GetCharacterProperties().SetDoubleFontSize(CalculateNewDoubleFontSize(run.DoubleFontSize()));
}

// This value is in half points, while RunFontSizePropertyModifier reports points. The two are not
// interchangeable.
int32_t RunFontSizeStepModifierBase::GetRunPropertyValue(const TextRunBase& run) const {
  return run.DoubleFontSize();
}

int32_t RunFontSizeStepModifierBase::GetInputPositionPropertyValue(
    const InputPosition& position) const {
  return position.MergedCharacterFormatting().DoubleFontSize();
}

void RunFontSizeStepModifierBase::ModifyInputPositionCore(InputPosition& position) {
  run_property_modifiers_impl::SetDoubleFontSizeOfInputPosition(
      position, CalculateNewDoubleFontSize(position.CharacterFormatting().DoubleFontSize()));
}

// Adds one point, validates, then cuts down to whole points. A size of 20 (10 points) becomes 11
// points and so 22. A size of 21 (10.5 points) becomes 11.5, is cut to 11 and gives 22 as well,
// provided validation leaves those sizes alone.
int32_t RunIncrementFontSizeModifier::CalculateNewDoubleFontSize(int32_t doubleFontSize) const {
  const float points =
      PredefinedFontSizeCollection::ValidateFontSize(static_cast<float>(doubleFontSize) / 2 + 1);
  return 2 * static_cast<int32_t>(std::trunc(points));
}

// Steps down by one half point and keeps half sizes: 22 (11 points) asks for 21 (10.5 points).
// Validation comes after the subtraction, so it judges the new size and not the old one.
int32_t RunDecrementFontSizeModifier::CalculateNewDoubleFontSize(int32_t doubleFontSize) const {
  return PredefinedFontSizeCollection::ValidateDoubleFontSize(doubleFontSize - 1);
}

// The step comes from the predefined size collection, so its width depends on the current size,
// unlike the fixed step of the increment modifier.
int32_t RunIncreaseFontSizeModifier::CalculateNewDoubleFontSize(int32_t doubleFontSize) const {
  return predefinedFontSizeCollection_.CalculateNextDoubleFontSize(doubleFontSize);
}

int32_t RunDecreaseFontSizeModifier::CalculateNewDoubleFontSize(int32_t doubleFontSize) const {
  return predefinedFontSizeCollection_.CalculatePreviousDoubleFontSize(doubleFontSize);
}

// Platform font.

void RunFontModifier::ModifyTextRun(TextRunBase& run, int32_t) {
  // Without a font the run stays as it is, and the method returns before a transaction is opened.
  if (!NewValue()) return;
  // Lives to the end of the method, so that whatever property changes the assignment records form
  // one undo step.
  HistoryTransaction transaction(run.DocumentModel()->History());
  AssignFontToCharacterProperties(run.GetCharacterProperties(), *NewValue());
}

void RunFontModifier::ModifyInputPositionCore(InputPosition& position) {
  if (!NewValue()) return;
  CharacterFormattingBase& formatting = position.CharacterFormatting();
  formatting.BeginUpdate();
  AssignFontToCharacterProperties(formatting, *NewValue());
  formatting.EndUpdate();
}

// Merged character properties.

void FontPropertiesModifier::ApplyCharacterProperties(ICharacterProperties& target) const {
  using O = RichTextUsedCharacterFormattingOption;
  // Only properties whose use flag is set are written; for the others the target keeps what it
  // has. So a value in which Merge cleared UseFontBold, because the runs differed, can be applied
  // to the same runs without changing which of them are bold.
  const CharacterFormattingInfo& info = NewValue()->Info();
  const CharacterFormattingOptions options = NewValue()->Options();
  if (options.GetValue(O::UseFontName)) target.SetFontName(info.FontName());
  if (options.GetValue(O::UseFontBold)) target.SetFontBold(info.FontBold());
  if (options.GetValue(O::UseFontItalic)) target.SetFontItalic(info.FontItalic());
  if (options.GetValue(O::UseDoubleFontSize)) target.SetDoubleFontSize(info.DoubleFontSize());
  if (options.GetValue(O::UseForeColor)) target.SetForeColor(info.ForeColor());
  if (options.GetValue(O::UseFontUnderlineType))
    target.SetFontUnderlineType(info.FontUnderlineType());
  if (options.GetValue(O::UseUnderlineColor)) target.SetUnderlineColor(info.UnderlineColor());
  if (options.GetValue(O::UseFontStrikeoutType))
    target.SetFontStrikeoutType(info.FontStrikeoutType());
  if (options.GetValue(O::UseScript)) target.SetScript(info.Script());
  if (options.GetValue(O::UseAllCaps)) target.SetAllCaps(info.AllCaps());
  if (options.GetValue(O::UseUnderlineWordsOnly))
    target.SetUnderlineWordsOnly(info.UnderlineWordsOnly());
  if (options.GetValue(O::UseHidden)) target.SetHidden(info.Hidden());
}

void FontPropertiesModifier::ModifyTextRun(TextRunBase& run, int32_t) {
  ApplyCharacterProperties(run.GetCharacterProperties());
}

// Both formattings are updated, since GetInputPositionPropertyValue takes its answer from the
// merged one.
void FontPropertiesModifier::ModifyInputPositionCore(InputPosition& position) {
  ApplyCharacterProperties(position.CharacterFormatting());
  ApplyCharacterProperties(position.MergedCharacterFormatting());
}

std::unique_ptr<MergedCharacterProperties> FontPropertiesModifier::GetRunPropertyValue(
    const TextRunBase& run) const {
  // Every option starts as used, since a single run has a definite value for each property. Merge
  // then clears the options in which runs differ.
  return std::make_unique<MergedCharacterProperties>(run.MergedCharacterFormatting(),
                                                     CharacterFormattingOptions::AllOptions());
}

std::unique_ptr<MergedCharacterProperties> FontPropertiesModifier::GetInputPositionPropertyValue(
    const InputPosition& position) const {
  return std::make_unique<MergedCharacterProperties>(position.MergedCharacterFormatting(),
                                                     CharacterFormattingOptions::AllOptions());
}

bool FontPropertiesModifier::CanModifyRun(const TextRunBase& run) const {
  // The pointer form of dynamic_cast gives null for other kinds of run, so only separator runs are
  // refused.
  return dynamic_cast<const SeparatorTextRun*>(&run) == nullptr;
}

// Reduces two values to what they agree on. For a bold run of size 24 and a bold run of size 28
// the result keeps UseFontBold and loses UseDoubleFontSize; its info still holds the left 24,
// which means nothing without the flag. The right value's flags are not consulted, so it should
// come from a getter above, where all are set.
std::unique_ptr<MergedCharacterProperties> FontPropertiesModifier::Merge(
    const std::unique_ptr<MergedCharacterProperties>& leftValue,
    const std::unique_ptr<MergedCharacterProperties>& rightValue) const {
  using O = RichTextUsedCharacterFormattingOption;
  // The result is a copy, so neither input changes; `options` below refers into this copy.
  auto result = std::make_unique<MergedCharacterProperties>(*leftValue);
  const CharacterFormattingInfo& l = leftValue->Info();
  const CharacterFormattingInfo& r = rightValue->Info();
  CharacterFormattingOptions& options = result->Options();
  // A cleared option never comes back. For bold, plain, bold, merged from the left, the second run
  // clears UseFontBold. The third equals the info carried along, yet the option stays cleared
  // because its old state is part of the condition.
  const auto keep = [&](O option, bool equal) {
    options.SetValue(option, options.GetValue(option) && equal);
  };
  keep(O::UseAllCaps, l.AllCaps() == r.AllCaps());
  keep(O::UseBackColor, l.BackColor() == r.BackColor());
  keep(O::UseFontBold, l.FontBold() == r.FontBold());
  keep(O::UseFontItalic, l.FontItalic() == r.FontItalic());
  keep(O::UseFontName, l.FontName() == r.FontName());
  keep(O::UseDoubleFontSize, l.DoubleFontSize() == r.DoubleFontSize());
  keep(O::UseFontStrikeoutType, l.FontStrikeoutType() == r.FontStrikeoutType());
  keep(O::UseFontUnderlineType, l.FontUnderlineType() == r.FontUnderlineType());
  keep(O::UseForeColor, l.ForeColor() == r.ForeColor());
  keep(O::UseScript, l.Script() == r.Script());
  keep(O::UseStrikeoutColor, l.StrikeoutColor() == r.StrikeoutColor());
  keep(O::UseStrikeoutWordsOnly, l.StrikeoutWordsOnly() == r.StrikeoutWordsOnly());
  keep(O::UseUnderlineColor, l.UnderlineColor() == r.UnderlineColor());
  keep(O::UseUnderlineWordsOnly, l.UnderlineWordsOnly() == r.UnderlineWordsOnly());
  keep(O::UseHidden, l.Hidden() == r.Hidden());
  return result;
}

// Character styles.
std::unique_ptr<RunCharacterStyleModifier>
RunCharacterStyleModifier::CreateReplaceRunCharacterStyleProperties(
    int32_t styleIndex, const MergedCharacterProperties& sourceProperties) {
  return std::make_unique<ReplaceRunCharacterStylePropertiesModifier>(styleIndex, sourceProperties);
}

std::unique_ptr<RunCharacterStyleModifier>
RunCharacterStyleModifier::CreateRunCharacterStyleKeepOldStyleProperties(
    int32_t styleIndex, bool applyDefaultHyperlinkStyle,
    CharacterFormattingOptions ignoredOptions) {
  return std::make_unique<RunCharacterStyleKeepOldStylePropertiesModifier>(
      styleIndex, applyDefaultHyperlinkStyle, ignoredOptions);
}

void RunCharacterStyleModifier::ModifyTextRun(TextRunBase& run, int32_t) {
  // Puts the reset and the style change into one undo step.
  HistoryTransaction transaction(run.DocumentModel()->History());
  // The run's own settings are dropped on request, so that they do not override those of the new
  // style.
  if (resetProperties_) run.ResetCharacterProperties();
  run.SetCharacterStyleIndex(NewValue());
}

int32_t RunCharacterStyleModifier::GetRunPropertyValue(const TextRunBase& run) const {
  return run.CharacterStyleIndex();
}

int32_t RunCharacterStyleModifier::GetInputPositionPropertyValue(
    const InputPosition& position) const {
  return position.CharacterStyleIndex();
}

// Here NewValue is the style to take off, not one to apply: runs with another style are left
// alone, and a matching run ends with style index 0.
void ReplaceRunCharacterStylePropertiesModifier::ModifyTextRun(TextRunBase& run, int32_t) {
  if (run.CharacterStyleIndex() != NewValue()) return;
  SimpleDocumentModel* model = run.DocumentModel();
  HistoryTransaction transaction(model->History());
  // The style supplies only the set of options it uses; the values for them come from the source
  // properties.
  const std::unique_ptr<MergedCharacterProperties> styleProperties =
      model->CharacterStyles().GetItem(NewValue())->GetMergedCharacterProperties();
  // The source's values for what the style sets; the run's own values win.
  const MergedCharacterProperties source(sourceProperties_.Info(), styleProperties->Options());
  // Works on a copy that is written back afterwards. If the style sets bold and colour and the run
  // has a colour of its own, the run gains the source's bold and keeps its colour.
  MergedCharacterProperties own(run.GetCharacterProperties());
  own.Merge(source);
  run.GetCharacterProperties().CopyFrom(own);
  run.SetCharacterStyleIndex(0);
}

void RunCharacterStyleKeepOldStylePropertiesModifier::ModifyTextRun(TextRunBase& run,
                                                                    int32_t runIndex) {
  // A run that already has the style is skipped; otherwise the style's values would be copied into
  // the run's own properties.
  if (run.CharacterStyleIndex() != NewValue()) ModifyTextRunCore(run, runIndex);
}

void RunCharacterStyleKeepOldStylePropertiesModifier::ModifyTextRunCore(TextRunBase& run, int32_t) {
  SimpleDocumentModel* model = run.DocumentModel();
  HistoryTransaction transaction(model->History());
  // Must be read before the style index changes at the end, because it follows the run's current
  // style.
  const std::unique_ptr<MergedCharacterProperties> oldStyle =
      run.GetCharacterStyle()->GetMergedCharacterProperties();
  if (applyDefaultHyperlinkStyle_) {
    // What the new style sets is decided by it, not by the old style or the run.
    const std::unique_ptr<MergedCharacterProperties> newStyle =
        model->CharacterStyles().GetItem(NewValue())->GetMergedCharacterProperties();
    CharacterFormattingOptions decided = newStyle->Options();
    // Ignored options do not count as decided by the new style. If that style sets colour and
    // underline and underline is ignored, only colour is cleared from the old style's values and
    // from the run, while their underline is carried over.
    decided.ResetUse(ignoredOptions_.Value);
    oldStyle->Options().ResetUse(decided.Value);
    run.GetCharacterProperties().ResetUse(decided.Value);
  }
  // Taken after the resets above, so the cleared properties do not return with the copy. The merge
  // then fills in what the run does not set itself from the old style, which keeps its look under
  // the new one.
  MergedCharacterProperties own(run.GetCharacterProperties());
  own.Merge(*oldStyle);
  run.GetCharacterProperties().CopyFrom(own);
  run.SetCharacterStyleIndex(NewValue());
}

// Change of case.

void RunChangeCaseModifierBase::ModifyTextRun(TextRunBase& run, int32_t runIndex) {
  // Only text runs have their case changed; other kinds of run pass through untouched.
  if (!dynamic_cast<TextRun*>(&run)) return;
  const auto* pieceTable = static_cast<const SimplePieceTable*>(run.PieceTable());
  const VisibleTextFilterBase* filter = pieceTable->VisibleTextFilter();
  // Runs the filter reports as hidden keep their case. Without a filter no run is skipped on this
  // ground.
  if (filter && filter->GetRunVisibilityInField(runIndex) == RunVisibility::Hidden) return;
  ChangeRunCase(run, runIndex);
}

void RunChangeCaseModifierBase::ChangeRunCase(TextRunBase& run, int32_t runIndex) {
  SimpleDocumentModel* model = run.DocumentModel();
  // The characters are changed by executing a history item, which makes the change undoable. With
  // no item factory set, only the capitals formatting below is dealt with.
  if (richTextHistoryItemClass_) {
    auto* pieceTable = static_cast<SimplePieceTable*>(run.PieceTable());
    model->AddHistoryItem(richTextHistoryItemClass_(pieceTable, runIndex))->Execute();
  }
  // The new case is in the characters now: capitals from formatting would hide it.
  CharacterProperties& properties = run.GetCharacterProperties();
  // First the run's own setting is dropped. That is enough when nothing else asks for capitals.
  if (properties.UseAllCaps())
    properties.ResetUse(RichTextUsedCharacterFormattingOption::UseAllCaps);
  // Asked again after the reset: if the run still shows capitals, they come from elsewhere, such
  // as its style, and only an explicit false on the run turns them off. In the other case no
  // needless override is left behind.
  if (run.AllCaps()) properties.SetAllCaps(false);
}

}  // namespace qv::wp
