// Character, paragraph and table styles through the interface: lookups, Delete and its one
// undo, Add reviving parents, names, the circular-parent error, links checked before they
// change, list indexes, undoable flag and index writes, a range's character style, and a
// table style's kept property objects and conditional styles cached per wrapper.
#include <gtest/gtest.h>

#include <memory>

#include "core/exception.h"
#include "wordprocessor/api/character_properties.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/styles.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

// The fixture builds a new model with the text "styled text" and wraps its main story in a
// document that uses the Document unit. Tests make and change styles through interface wrappers,
// then compare the model styles behind them with Inner() or GetInnerStyle(), because two wrappers
// of one style are different pointers. Most changes are recorded in the model's history, so a test
// that counts steps clears it after its own setup.
class ApiStylesFixture : public ::testing::Test {
 protected:
  ApiStylesFixture()
      : model(DocumentModel::CreateNew()),
        story(static_cast<PieceTable*>(model->MainPart())),
        document(story, RichTextDocumentUnit::Document) {
    // The text goes in through the story directly. Clearing the history afterwards keeps this
    // insert from being counted or undone by a test.
    story->InsertText(0, u"styled text");
    model->History()->Clear();
  }
  // The style is named before it is added. The returned wrapper is the one that was added and goes
  // on working as a handle to the style in the collection.
  std::shared_ptr<IRichTextCharacterStyle> AddCharacterStyle(const core::String& name) {
    auto style = document.CharacterStyles()->CreateNew();
    style->SetName(name);
    document.CharacterStyles()->Add(style);
    return style;
  }
  std::shared_ptr<IRichTextParagraphStyle> AddParagraphStyle(const core::String& name) {
    auto style = document.ParagraphStyles()->CreateNew();
    style->SetName(name);
    document.ParagraphStyles()->Add(style);
    return style;
  }
  CharacterStyle* Inner(const std::shared_ptr<IRichTextCharacterStyle>& style) {
    return document.CharacterStyles()->GetInnerStyle(style);
  }
  // The run is looked up again on each call, which matters because formatting part of the text can
  // split runs.
  TextRunBase& Run(int32_t index) { return *story->Runs().GetItem(index); }

  // Must stay the first member: both the story pointer and the document are built from it.
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  NativeDocument document;
};

TEST_F(ApiStylesFixture, LookupsNewStylesAndAdd) {
  auto& styles = *document.CharacterStyles();
  // A new model already has styles of its own, so the counts below are relative to this one.
  const int32_t before = styles.Count();
  auto a = styles.CreateNew();
  auto b = styles.CreateNew();
  EXPECT_NE(Inner(a), Inner(b));
  EXPECT_EQ(a->Name(), u"");
  EXPECT_EQ(styles.Count(), before);  // not counted until added
  a->SetName(u"Quote");
  styles.Add(a);
  EXPECT_EQ(styles.Count(), before + 1);
  styles.Add(a);  // held already: nothing
  EXPECT_EQ(styles.Count(), before + 1);
  EXPECT_EQ(Inner(styles.GetStyleByName(u"Quote")), Inner(a));
  EXPECT_EQ(styles.GetStyleByName(u"quote"), nullptr);
  // An index past the end throws, while an unknown name above gives null.
  EXPECT_THROW(styles.GetItem(styles.Count()), core::ArgumentOutOfRangeException);
  // Two reads: two wrappers of one model style.
  b->SetParent(a);
  EXPECT_NE(b->Parent(), b->Parent());
  EXPECT_EQ(Inner(b->Parent()), Inner(a));
  // A new style whose parent is deleted revives the parent.
  styles.Delete(a);
  EXPECT_TRUE(a->IsDeleted());
  EXPECT_EQ(Inner(styles.GetStyleByName(u"Quote")), Inner(a));  // deleted styles are found
  styles.Add(b);
  EXPECT_FALSE(a->IsDeleted());
  // Only b is new to the count. The style a was still counted while deleted, so reviving it adds
  // nothing.
  EXPECT_EQ(styles.Count(), before + 2);
  // Null, foreign and other documents' styles are refused.
  EXPECT_THROW(styles.Add(nullptr), RichTextException);
  auto other = DocumentModel::CreateNew();
  NativeDocument otherDocument(static_cast<PieceTable*>(other->MainPart()),
                               RichTextDocumentUnit::Document);
  // This style belongs to the other document's model, which must stay alive until the checks are
  // done.
  auto stranger = otherDocument.CharacterStyles()->GetItem(0);
  EXPECT_THROW(styles.Add(stranger), RichTextException);
  EXPECT_THROW(styles.Delete(styles.CreateNew()), RichTextException);  // not in the collection
}

TEST_F(ApiStylesFixture, DeleteMergesIntoChildrenMovesUsersAndUndoesInOneStep) {
  auto parent = AddCharacterStyle(u"Parent");
  parent->SetFontBold(true);
  auto child = AddCharacterStyle(u"Child");
  child->SetParent(parent);
  auto grand = AddCharacterStyle(u"Grand");
  // The chain is now Child, then Parent, then Grand, so deleting Parent takes out the middle link.
  parent->SetParent(grand);
  // Gives the style a user in the text, so the test can see what happens to runs that refer to a
  // deleted style.
  Run(0).SetCharacterStyleIndex(model->CharacterStyles().IndexOf(Inner(parent)));
  const int32_t count = document.CharacterStyles()->Count();
  // Cleared after the setup so that the count below shows the steps of Delete alone.
  model->History()->Clear();
  document.CharacterStyles()->Delete(parent);
  EXPECT_EQ(document.CharacterStyles()->Count(), count);
  EXPECT_TRUE(parent->IsDeleted());
  // The child moves up to the parent of the deleted style and is not left without one.
  EXPECT_EQ(Inner(child->Parent()), Inner(grand));
  // Bold was set on Parent only. It is copied into the child, which would otherwise lose it along
  // with its old parent.
  EXPECT_EQ(child->FontBold(), NullableValue<bool>(true));
  // Runs that used the deleted style fall back to index 0, the first character style.
  EXPECT_EQ(Run(0).CharacterStyleIndex(), 0);
  // Moving the child, copying the formatting, resetting the run and marking the style form one
  // step, so the single Undo below restores them together.
  EXPECT_EQ(model->History()->Count(), 1);
  model->Undo();
  EXPECT_FALSE(parent->IsDeleted());
  EXPECT_EQ(Inner(child->Parent()), Inner(parent));
  EXPECT_EQ(Run(0).CharacterStyleIndex(), model->CharacterStyles().IndexOf(Inner(parent)));
}

TEST_F(ApiStylesFixture, NamesParentsAndUndoableFlags) {
  auto a = AddCharacterStyle(u"A");
  auto b = AddCharacterStyle(u"B");
  model->History()->Clear();
  a->SetName(u"A");
  EXPECT_EQ(model->History()->Count(), 0);  // the same name records nothing
  a->SetName(u"B");                         // another style's name is accepted
  EXPECT_EQ(a->Name(), u"B");
  b->SetParent(a);
  // The parent of b is already a, so making b the parent of a would close a loop. A style as its
  // own parent is the shortest such loop. Both are refused before anything changes, so a still has
  // no parent.
  EXPECT_THROW(a->SetParent(b), core::InvalidOperationException);
  EXPECT_THROW(a->SetParent(a), core::InvalidOperationException);
  EXPECT_EQ(a->Parent(), nullptr);

  // The name and parent changes above have left steps in the history, so the flag's step is
  // counted from here.
  const int32_t steps = model->History()->Count();
  a->SetPrimary(true);
  EXPECT_TRUE(a->Primary());
  EXPECT_EQ(model->History()->Count(), steps + 1);
  model->Undo();
  EXPECT_FALSE(a->Primary());
}

TEST_F(ApiStylesFixture, LinksAreCheckedBeforeTheOldOneGoes) {
  auto heading = AddParagraphStyle(u"Heading");
  // Set before the link is made, since linking copies the formatting that the paragraph style has
  // at that moment.
  heading->CharacterProperties()->SetFontItalic(true);
  auto headingChar = AddCharacterStyle(u"Heading Char");
  auto other = AddCharacterStyle(u"Other Char");
  headingChar->SetLinkedStyle(heading);
  // The paragraph style's character formatting is copied into the character style.
  EXPECT_EQ(headingChar->FontItalic(), NullableValue<bool>(true));
  ASSERT_TRUE(heading->LinkedStyle());
  // The link was set from the character style, yet it reads from the paragraph style too: one call
  // sets both sides.
  EXPECT_EQ(Inner(heading->LinkedStyle()), Inner(headingChar));
  // A partner linked elsewhere: refused, and both links stay.
  auto quote = AddParagraphStyle(u"Quote");
  other->SetLinkedStyle(quote);
  // Dropping the old link before checking the new partner would leave Heading unlinked after the
  // error, which the next two checks rule out.
  EXPECT_THROW(headingChar->SetLinkedStyle(quote), RichTextException);
  EXPECT_EQ(Inner(heading->LinkedStyle()), Inner(headingChar));
  EXPECT_EQ(Inner(quote->LinkedStyle()), Inner(other));
  // A deleted partner: "Error: cannot link deleted style", the old link kept.
  auto gone = AddParagraphStyle(u"Gone");
  document.ParagraphStyles()->Delete(gone);
  // A deleted partner raises a different exception type from a partner that is already linked.
  EXPECT_THROW(headingChar->SetLinkedStyle(gone), core::InvalidOperationException);
  EXPECT_EQ(Inner(heading->LinkedStyle()), Inner(headingChar));
  // Removing the link is undoable.
  model->History()->Clear();
  // Null removes the link from both sides, and the one Undo below brings it back.
  headingChar->SetLinkedStyle(nullptr);
  EXPECT_EQ(heading->LinkedStyle(), nullptr);
  model->Undo();
  EXPECT_EQ(Inner(heading->LinkedStyle()), Inner(headingChar));
}

TEST_F(ApiStylesFixture, ListIndexesAreCheckedAndUndoable) {
  auto base = AddParagraphStyle(u"Base");
  auto child = AddParagraphStyle(u"Child");
  child->SetParent(base);
  // Valid list indexes run from 0 to this count less one, so the count itself is the first that
  // must be refused.
  const int32_t lists = model->NumberingLists().Count();
  // Caught by hand and not with EXPECT_THROW, because the message is checked as well.
  try {
    child->SetNumberingListIndex(lists);
    FAIL() << "an index past the lists stored";
  } catch (const core::InvalidOperationException& e) {
    EXPECT_EQ(e.Message(), u"NumberingListIndex refers to a list that does not exist.");
  }
  base->SetNumberingListIndex(-2);
  // Both negative values pass the check for existing lists, but they act differently: -1 makes the
  // child read its parent's index, while -2 is a value that the parent hands down.
  child->SetNumberingListIndex(-1);
  EXPECT_EQ(child->NumberingListIndex(), -2);  // the parent's
  model->History()->Clear();
  child->SetListLevelIndex(3);
  EXPECT_EQ(child->ListLevelIndex(), 3);
  model->Undo();
  // With its own level undone, the child reads the same level as the first paragraph style.
  EXPECT_EQ(child->ListLevelIndex(), model->ParagraphStyles().GetItem(0)->GetOwnListLevelIndex());
  // A style made by CreateNew is not checked until it is added.
  auto loose = document.ParagraphStyles()->CreateNew();
  // Far past the last list, yet accepted. The check is put off until Add, which then throws.
  loose->SetNumberingListIndex(lists + 5);
  EXPECT_THROW(document.ParagraphStyles()->Add(loose), core::InvalidOperationException);
}

TEST_F(ApiStylesFixture, ARangesStyleIsReadFromTheTextAndWrittenAtOnce) {
  auto strong = AddCharacterStyle(u"Strong");
  // Positions 0 to 5 cover "styled", so the changes below split it from the rest of the text.
  auto range = document.BeginUpdateCharacters(0, 6);
  ASSERT_TRUE(range->Style());
  // Text that was never given a style reads as the first character style, not as null.
  EXPECT_EQ(range->Style()->Name(), model->CharacterStyles().GetItem(0)->StyleName());
  range->SetFontItalic(true);
  document.EndUpdateCharacters(range);
  // Shows that the italic is now the run's own formatting, so its absence further down must come
  // from SetStyle.
  EXPECT_TRUE(Run(0).GetCharacterProperties().UseFontItalic());
  range = document.BeginUpdateCharacters(0, 6);
  range->SetStyle(strong);
  // Before the range is handed back: the runs lost their own formatting and took the style.
  EXPECT_FALSE(Run(0).GetCharacterProperties().UseFontItalic());
  EXPECT_EQ(Run(0).CharacterStyleIndex(), model->CharacterStyles().IndexOf(Inner(strong)));
  EXPECT_EQ(Inner(range->Style()), Inner(strong));
  // A style that is not in the collection cannot be applied to text.
  EXPECT_THROW(range->SetStyle(document.CharacterStyles()->CreateNew()), RichTextException);
  document.EndUpdateCharacters(range);
  // Runs of different styles read no style.
  EXPECT_EQ(document.BeginUpdateCharacters(0, 11)->Style(), nullptr);
  // The range object from the last BeginUpdateCharacters was not kept, so it cannot be handed
  // back; the update it opened is closed on the model instead.
  model->EndUpdate();
}

using Condition = RichTextConditionalTableStyleFormattingType;

TEST_F(ApiStylesFixture, TableStylesKeepTheirPropertyObjectsAndDeleteInOneStep) {
  auto& styles = *document.TableStyles();
  EXPECT_EQ(document.TableStyles(), document.TableStyles());
  ASSERT_NE(styles.GetStyleByName(u"Normal Table"), nullptr);
  EXPECT_EQ(styles.GetStyleByName(u"normal table"), nullptr);
  auto grid = styles.CreateNew();
  grid->SetName(u"Grid");
  auto banded = styles.CreateNew();
  banded->SetName(u"Banded");
  // Neither style is in the collection yet. Adding Banded has to bring in Grid, or its parent
  // would lie outside the collection.
  banded->SetParent(grid);
  styles.Add(banded);  // the new parent is added with it
  ASSERT_NE(styles.GetStyleByName(u"Grid"), nullptr);
  EXPECT_EQ(styles.GetInnerStyle(banded->Parent()), styles.GetInnerStyle(grid));
  EXPECT_THROW(grid->SetParent(banded), core::InvalidOperationException);

  EXPECT_EQ(grid->TableProperties(), grid->TableProperties());
  EXPECT_EQ(grid->ConditionalStyleProperties(), grid->ConditionalStyleProperties());
  grid->TableProperties()->SetTableCellSpacing(30.0f);  // 0.1 inch in the document's unit
  grid->TableCellProperties()->SetNoWrap(true);
  grid->ParagraphProperties()->SetLeftIndent(150.0f);
  grid->CharacterProperties()->SetFontBold(true);
  auto again = styles.GetStyleByName(u"Grid");  // another wrapper reads the model style
  EXPECT_EQ(again->TableProperties()->TableCellSpacing(), NullableValue<float>(30.0f));
  EXPECT_EQ(again->TableCellProperties()->NoWrap(), NullableValue<bool>(true));
  EXPECT_EQ(again->ParagraphProperties()->LeftIndent(), NullableValue<float>(150.0f));
  EXPECT_EQ(again->CharacterProperties()->FontBold(), NullableValue<bool>(true));

  model->History()->Clear();
  styles.Delete(grid);
  EXPECT_TRUE(grid->IsDeleted());
  // Grid had no parent of its own, so Banded is left with none.
  EXPECT_EQ(banded->Parent(), nullptr);
  // The spacing was set on Grid alone; Delete copied it into Banded.
  EXPECT_EQ(banded->TableProperties()->TableCellSpacing(), NullableValue<float>(30.0f));
  EXPECT_EQ(model->History()->Count(), 1);
  model->Undo();
  EXPECT_FALSE(grid->IsDeleted());
  EXPECT_EQ(styles.GetInnerStyle(banded->Parent()), styles.GetInnerStyle(grid));
  // Grid is the parent again and has the spacing, yet Banded reads as empty: the property objects
  // show a style's own values, not inherited ones.
  EXPECT_EQ(banded->TableProperties()->TableCellSpacing(), NullableValue<float>());

  EXPECT_EQ(document.DefaultTableProperties(), document.DefaultTableProperties());
  // The defaults have nothing below them to fall back on, so resetting them is refused.
  EXPECT_THROW(document.DefaultTableProperties()->Reset(), core::InvalidOperationException);
}

TEST_F(ApiStylesFixture, ConditionalStylesAreCachedPerWrapper) {
  auto& styles = *document.TableStyles();
  auto grid = styles.CreateNew();
  grid->SetName(u"Grid");
  styles.Add(grid);
  // The model style is kept so that writes through the wrappers can be checked where they are
  // stored.
  TableStyle* inner = styles.GetInnerStyle(grid);
  auto conditions = grid->ConditionalStyleProperties();
  for (int32_t c = 0; c < NativeTableConditionalStyleProperties::kConditionCount; ++c)
    EXPECT_EQ(conditions->Items(static_cast<Condition>(c)), nullptr);
  // A value that is no condition raises an error, unlike a valid condition without a style, which
  // gives null.
  EXPECT_THROW(conditions->Items(static_cast<Condition>(13)), RichTextException);

  auto firstRow = conditions->CreateConditionalStyle(Condition::FirstRow);
  ASSERT_NE(firstRow, nullptr);
  EXPECT_EQ(conditions->Items(Condition::FirstRow), firstRow);
  // Creating a second time gives back the cached object, so formatting already set on the region
  // is not lost.
  EXPECT_EQ(conditions->CreateConditionalStyle(Condition::FirstRow), firstRow);
  EXPECT_EQ(conditions->Items(Condition::LastRow), nullptr);
  TableConditionalStyle* region =
      inner->ConditionalStyleProperties().GetItem(ConditionalTableStyleFormattingType::FirstRow);
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(firstRow->CharacterProperties(), firstRow->CharacterProperties());
  EXPECT_EQ(firstRow->TableCellProperties(), firstRow->TableCellProperties());
  firstRow->CharacterProperties()->SetFontItalic(true);
  firstRow->TableCellProperties()->SetNoWrap(true);
  // Read from the model's region and not from the wrapper, which shows that the writes go straight
  // through.
  EXPECT_TRUE(region->GetCharacterProperties().FontItalic());
  EXPECT_TRUE(region->GetTableCellProperties().NoWrap());

  // Another wrapper starts empty, then wraps the model's region already there.
  auto other = styles.GetStyleByName(u"Grid")->ConditionalStyleProperties();
  // Null although the model already has this region: Items reports what was created through its
  // own wrapper, not what the model holds.
  EXPECT_EQ(other->Items(Condition::FirstRow), nullptr);
  auto wrapped = other->CreateConditionalStyle(Condition::FirstRow);
  EXPECT_NE(wrapped, firstRow);
  EXPECT_EQ(static_cast<NativeTableConditionalStyle&>(*wrapped).InnerStyle(), region);
  EXPECT_EQ(wrapped->CharacterProperties()->FontItalic(), NullableValue<bool>(true));

  // The owner is the style object itself, and stays reachable when only its conditions are
  // held.
  EXPECT_EQ(conditions->Owner(), grid);
  // A plain address kept for comparison; it does not keep the style object alive.
  IRichTextTableStyle* owner = grid.get();
  // Drops the test's own hold on the wrapper. The same address must still come back below, so the
  // conditions object keeps its owner alive.
  grid.reset();
  EXPECT_EQ(conditions->Owner().get(), owner);
  EXPECT_EQ(conditions->Owner()->Name(), u"Grid");
}

}  // namespace
}  // namespace qv::wp
