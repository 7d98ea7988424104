// Character formatting through the interface: what a range reads (own formatting shared by
// every run), the snapshot applied as one undo step, the script and font size rules, the
// resets, the simple and default objects, and a range that follows text inserted meanwhile.
#include <gtest/gtest.h>

#include <memory>

#include "core/exception.h"
#include "wordprocessor/api/character_properties.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_properties.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using O = RichTextUsedCharacterFormattingOption;

// "alpha beta gamma" in three runs: "alpha ", "beta ", "gamma".
class ApiCharacterFixture : public ::testing::Test {
 protected:
  ApiCharacterFixture()
      : model(DocumentModel::CreateNew()),
        story(static_cast<PieceTable*>(model->MainPart())),
        document(story, RichTextDocumentUnit::Document) {
    story->InsertText(0, u"alpha beta gamma");
    story->SplitTextRun(0, 0, 6);
    story->SplitTextRun(0, 1, 5);
    model->History()->Clear();
  }
  TextRunBase& Run(int32_t index) { return *story->Runs().GetItem(index); }
  CharacterProperties& Own(int32_t index) { return Run(index).GetCharacterProperties(); }
  // The simple object over a run's own properties, to give runs formatting of their own.
  std::shared_ptr<IRichTextCharacterPropertiesBase> OwnOf(int32_t index) {
    return NativeProperties::GetNativeSimpleCharacterProperties(&Own(index));
  }
  int32_t RunAt(int32_t logPosition) {
    return DocumentModelPosition::FromLogPosition(story, logPosition).RunIndex;
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  NativeSubDocument document;
};

TEST_F(ApiCharacterFixture, ARangeReadsOnlyTheOwnFormattingEveryRunShares) {
  // Bold through a style only: empty. Own colours alike, own font names different.
  auto strong = std::make_unique<CharacterStyle>(model.get(), u"Strong");
  strong->GetCharacterProperties().SetFontBold(true);
  const int32_t strongIndex = model->CharacterStyles().Add(std::move(strong));
  for (int32_t i = 0; i < 3; ++i) {
    Run(i).SetCharacterStyleIndex(strongIndex);
    OwnOf(i)->SetForeColor(0xFF112233u);
    OwnOf(i)->SetFontName(i == 1 ? core::String(u"Arial") : core::String(u"Cambria"));
  }
  // Italic of the first run's own only: not shared.
  OwnOf(0)->SetFontItalic(true);
  auto range = document.BeginUpdateCharacters(0, 16);
  EXPECT_EQ(range->FontItalic(), NullableValue<bool>());
  EXPECT_TRUE(Run(0).FontBold());
  EXPECT_EQ(range->FontBold(), NullableValue<bool>());
  EXPECT_EQ(range->ForeColor(), NullableValue<AlphaColor>(0xFF112233u));
  EXPECT_EQ(range->FontName(), NullableValue<core::String>());
  // Within one run the name reads.
  auto first = document.BeginUpdateCharacters(0, 3);
  EXPECT_EQ(first->FontName(), NullableValue<core::String>(u"Cambria"));
  document.EndUpdateCharacters(first);

  const int32_t steps = model->History()->Count();
  range->SetFontBold(true);
  range->SetFontSize(10.75f);
  EXPECT_EQ(range->FontSize(), NullableValue<float>(10.5f));
  EXPECT_FALSE(Own(0).UseFontBold());  // nothing reaches the text before the end
  document.EndUpdateCharacters(range);
  for (int32_t i = 0; i < story->Runs().Count() - 1; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Own(i).UseFontBold());
    EXPECT_EQ(Own(i).DoubleFontSize(), 21);
  }
  EXPECT_EQ(model->History()->Count(), steps + 1);
  model->Undo();
  EXPECT_FALSE(Own(0).UseFontBold());
  EXPECT_EQ(Own(1).FontName(), u"Arial");
}

TEST_F(ApiCharacterFixture, ScriptRulesResetsAndTheStrikeoutColour) {
  OwnOf(0)->SetSuperscript(true);
  OwnOf(1)->SetSubscript(true);
  // False on superscript text leaves it superscript.
  auto range = document.BeginUpdateCharacters(0, 3);
  EXPECT_EQ(range->Superscript(), NullableValue<bool>(true));
  EXPECT_EQ(range->Subscript(), NullableValue<bool>(false));
  range->SetSubscript(false);
  document.EndUpdateCharacters(range);
  EXPECT_EQ(Run(RunAt(0)).Script(), CharacterFormattingScript::Superscript);
  // Over text partly subscript: the whole range Normal.
  range = document.BeginUpdateCharacters(0, 11);
  EXPECT_EQ(range->Subscript(), NullableValue<bool>());
  range->SetSubscript(false);
  range->SetStrikeoutColor(0xFF00FF00u);
  document.EndUpdateCharacters(range);
  EXPECT_EQ(Run(RunAt(0)).Script(), CharacterFormattingScript::Normal);
  EXPECT_EQ(Run(RunAt(7)).Script(), CharacterFormattingScript::Normal);
  EXPECT_EQ(Own(RunAt(7)).StrikeoutColor(), 0xFF00FF00u);

  // A reset of one option removes the runs' own value; the style shows again.
  OwnOf(RunAt(12))->SetFontBold(false);
  auto strong = std::make_unique<CharacterStyle>(model.get(), u"Strong");
  strong->GetCharacterProperties().SetFontBold(true);
  Run(RunAt(12)).SetCharacterStyleIndex(model->CharacterStyles().Add(std::move(strong)));
  EXPECT_FALSE(Run(RunAt(12)).FontBold());
  range = document.BeginUpdateCharacters(12, 3);
  range->Reset(CharacterFormattingOptions::Mask(O::UseFontBold));
  EXPECT_EQ(range->FontBold(), NullableValue<bool>());
  document.EndUpdateCharacters(range);
  EXPECT_FALSE(Own(RunAt(12)).UseFontBold());
  EXPECT_TRUE(Run(RunAt(12)).FontBold());
}

TEST_F(ApiCharacterFixture, SimpleAndDefaultObjectsWriteAtOnceAndTheDefaultsCannotBeReset) {
  auto defaults =
      NativeProperties::GetDefaultCharacterProperties(&model->DefaultCharacterProperties());
  const int32_t steps = model->History()->Count();
  defaults->SetFontItalic(true);
  EXPECT_EQ(model->History()->Count(), steps + 1);
  EXPECT_EQ(defaults->FontItalic(), NullableValue<bool>(true));
  EXPECT_THROW(defaults->Reset(), core::InvalidOperationException);
  EXPECT_THROW(defaults->SetFontItalic(NullableValue<bool>()), core::InvalidOperationException);
  EXPECT_EQ(defaults->FontItalic(), NullableValue<bool>(true));

  auto own = OwnOf(0);
  own->SetFontSize(12.0f);
  EXPECT_EQ(Own(0).DoubleFontSize(), 24);
  own->SetFontSize(NullableValue<float>());
  EXPECT_FALSE(Own(0).UseDoubleFontSize());
  EXPECT_THROW(own->SetFontSize(-1.0f), RichTextException);     // the model refuses
  EXPECT_THROW(own->SetFontSize(40000.0f), RichTextException);  // beyond its field
}

TEST_F(ApiCharacterFixture, AnEmptyRangeIsRefusedAndTheUpdateStillCloses) {
  auto range = document.BeginUpdateCharacters(5, 0);
  range->SetFontBold(true);
  try {
    document.EndUpdateCharacters(range);
    FAIL() << "an empty range applied";
  } catch (const RichTextException& e) {
    EXPECT_EQ(e.Message(), u"'0' is not a valid value for 'length'");
  }
  EXPECT_FALSE(Own(0).UseFontBold());
  EXPECT_EQ(model->History()->Count(), 0);
  // No update stays open: a change now is its own step.
  OwnOf(0)->SetFontBold(true);
  EXPECT_EQ(model->History()->Count(), 1);
  // A position of another story is refused before anything opens.
  auto other = DocumentModel::CreateNew();
  NativeDocumentPosition foreign(nullptr,
                                 DocumentModelPosition::FromLogPosition(other->MainPart(), 0));
  EXPECT_THROW(document.BeginUpdateCharacters(foreign, 1), core::InvalidOperationException);
  EXPECT_THROW(NativeSubDocument::CheckValid(nullptr), core::InvalidOperationException);
}

TEST_F(ApiCharacterFixture, ASeparatorRunDoesNotEmptyARead) {
  story->InsertSeparator(6);  // between "alpha " and "beta "
  model->History()->Clear();
  const int32_t separator = RunAt(6);
  ASSERT_TRUE(Run(separator).IsSeparatorRun());
  for (int32_t i = 0; i < story->Runs().Count(); ++i)
    if (i != separator) OwnOf(i)->SetFontBold(true);
  auto range = document.BeginUpdateCharacters(0, 17);
  EXPECT_EQ(range->FontBold(), NullableValue<bool>(true));
  EXPECT_EQ(document.BeginUpdateCharacters(6, 1)->FontBold(), NullableValue<bool>());
  model->EndUpdate();
  range->SetFontItalic(true);
  document.EndUpdateCharacters(range);
  EXPECT_TRUE(Run(RunAt(0)).FontItalic());
  EXPECT_TRUE(Run(RunAt(16)).FontItalic());
}

TEST_F(ApiCharacterFixture, ARangeFollowsTextInsertedBeforeItUntilItIsHandedBack) {
  // "gamma", then text inserted at the start: the bold still lands on "gamma".
  auto range = document.BeginUpdateCharacters(11, 5);
  range->SetFontBold(true);
  story->InsertText(0, u"new ");
  document.EndUpdateCharacters(range);
  EXPECT_FALSE(Run(RunAt(11)).FontBold());
  EXPECT_TRUE(Run(RunAt(15)).FontBold());
  EXPECT_TRUE(Run(RunAt(19)).FontBold());
  EXPECT_FALSE(Run(RunAt(14)).FontBold());
  // The insertion was made inside the update: one undo takes back both.
  model->Undo();
  EXPECT_EQ(story->DocumentEndLogPosition(), 16);
  for (int32_t i = 0; i < story->Runs().Count(); ++i) EXPECT_FALSE(Run(i).FontBold());
}

}  // namespace
}  // namespace qv::wp
