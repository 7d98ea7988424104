// The character-style run modifiers.
#include "wordprocessor/model/editing/run_property_modifiers.h"

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/styles/styles.h"

namespace qv::wp {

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
  HistoryTransaction transaction(run.DocumentModel()->History());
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

void ReplaceRunCharacterStylePropertiesModifier::ModifyTextRun(TextRunBase& run, int32_t) {
  if (run.CharacterStyleIndex() != NewValue()) return;
  SimpleDocumentModel* model = run.DocumentModel();
  HistoryTransaction transaction(model->History());
  const std::unique_ptr<MergedCharacterProperties> styleProperties =
      model->CharacterStyles().GetItem(NewValue())->GetMergedCharacterProperties();
  // The source's values for what the style sets; the run's own values win.
  const MergedCharacterProperties source(sourceProperties_.Info(), styleProperties->Options());
  MergedCharacterProperties own(run.GetCharacterProperties());
  own.Merge(source);
  run.GetCharacterProperties().CopyFrom(own);
  run.SetCharacterStyleIndex(0);
}

void RunCharacterStyleKeepOldStylePropertiesModifier::ModifyTextRun(TextRunBase& run,
                                                                    int32_t runIndex) {
  if (run.CharacterStyleIndex() != NewValue()) ModifyTextRunCore(run, runIndex);
}

void RunCharacterStyleKeepOldStylePropertiesModifier::ModifyTextRunCore(TextRunBase& run, int32_t) {
  SimpleDocumentModel* model = run.DocumentModel();
  HistoryTransaction transaction(model->History());
  const std::unique_ptr<MergedCharacterProperties> oldStyle =
      run.GetCharacterStyle()->GetMergedCharacterProperties();
  if (applyDefaultHyperlinkStyle_) {
    // What the new style sets is decided by it, not by the old style or the run.
    const std::unique_ptr<MergedCharacterProperties> newStyle =
        model->CharacterStyles().GetItem(NewValue())->GetMergedCharacterProperties();
    CharacterFormattingOptions decided = newStyle->Options();
    decided.ResetUse(ignoredOptions_.Value);
    oldStyle->Options().ResetUse(decided.Value);
    run.GetCharacterProperties().ResetUse(decided.Value);
  }
  MergedCharacterProperties own(run.GetCharacterProperties());
  own.Merge(*oldStyle);
  run.GetCharacterProperties().CopyFrom(own);
  run.SetCharacterStyleIndex(NewValue());
}

}  // namespace qv::wp
