// Writing calculated values into fields and the updater's walk over nested fields: new text
// in place of the old result with the code's or the old result's formatting, results kept
// when a calculation or a replacement fails, one undo step per field, the selection and
// bookmarks following the value, final merging replacing a merge field by its value, and the
// order code fields, field, result fields.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/fields/field_result_replacement.h"
#include "wordprocessor/model/fields/field_updater.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tests/fields/field_calc_fixtures.h"
#include "wordprocessor/model/tests/picture_fixtures.h"

namespace qv::wp {
namespace {

using core::String;
using test::FieldCalcFixture;
using UT = UpdateFieldOperationType;

// What the kinds of this file calculated, in order.
std::vector<String>& UpdateLog() {
  static std::vector<String> log;
  return log;
}

// A kind whose value a function makes from the piece table and the first argument; it
// logs the argument before calculating.
class ScriptedFieldKind : public CalculatedFieldBase {
 public:
  using MakeValue = std::function<CalculatedFieldValuePtr(PieceTable*, const String&)>;
  ScriptedFieldKind(String typeName, FieldMailMergeTypes mailMergeType, MakeValue make)
      : typeName_(std::move(typeName)), mailMergeType_(mailMergeType), make_(std::move(make)) {}

  String GetFieldTypeName() const override { return typeName_; }
  FieldMailMergeTypes GetMailMergeType() const override { return mailMergeType_; }
  UpdateFieldOperationTypes GetAllowedUpdateFieldTypes(
      const FieldUpdateOnLoadOptions*) const override {
    return kAllUpdateFieldOperationTypes;
  }
  CalculatedFieldValuePtr GetCalculatedValueCore(PieceTable* pieceTable, MailMergeDataMode,
                                                 Field&) override {
    const String argument = Switches()->GetArgumentAsString(0);
    UpdateLog().push_back(argument);
    return make_(pieceTable, argument);
  }

 private:
  String typeName_;
  FieldMailMergeTypes mailMergeType_;
  MakeValue make_;
};

CalculatedFieldValuePtr TextValue(PieceTable*, const String& argument) {
  return CalculatedFieldValuePtr(new CalculatedFieldValue(core::Variant(argument)));
}

// A result model: "<argument> " and two fields, {XLOG inner} and {XPAGEREF ref}, each with
// the result "r".
CalculatedFieldValuePtr ModelWithFields(PieceTable* pieceTable, const String& argument) {
  std::unique_ptr<DocumentModel> model = pieceTable->DocumentModel()->GetFieldResultModel();
  SimplePieceTable* content = model->MainPieceTable();
  content->InsertText(0, argument + u" ");
  for (const char16_t* code : {u"XLOG inner", u"XPAGEREF ref"}) {
    const int32_t start = content->DocumentEndLogPosition();
    content->InsertText(start, String(code) + u"r");
    content->CreateFieldWithResult(start, start + static_cast<int32_t>(String(code).size()), false,
                                   1);
  }
  return CalculatedFieldValuePtr(new CalculatedFieldValue(std::move(model)));
}

// A result model whose first paragraph is the one cell of a table holding the argument.
CalculatedFieldValuePtr TableModel(PieceTable* pieceTable, const String& argument) {
  std::unique_ptr<DocumentModel> model = pieceTable->DocumentModel()->GetFieldResultModel();
  auto* content = static_cast<PieceTable*>(model->MainPieceTable());
  content->InsertTable(0, 1, 1);
  content->InsertText(0, argument);
  return CalculatedFieldValuePtr(new CalculatedFieldValue(std::move(model)));
}

// A result model holding one picture of 30 x 20 pixels at its own size.
CalculatedFieldValuePtr PictureModel(PieceTable* pieceTable, const String&) {
  std::unique_ptr<DocumentModel> model = pieceTable->DocumentModel()->GetFieldResultModel();
  model->MainPieceTable()->InsertInlinePicture(
      0, OfficeImage::CreateImage(test::Encoded(platform::imaging::ImageFormat::Png, 30, 20)));
  return CalculatedFieldValuePtr(new CalculatedFieldValue(std::move(model)));
}

// The words: XPICTURE (a picture), XLOG (its argument), XNEST (a model with nested fields),
// XPAGEREF (its argument, as a kind of the type PAGEREF), XMERGETEXT and XMERGETABLE (merge
// kinds giving their argument as text or in a table cell).
void RegisterScriptedKinds() {
  struct Registration {
    const char16_t* word;
    const char16_t* typeName;
    FieldMailMergeTypes mailMergeType;
    ScriptedFieldKind::MakeValue make;
  };
  const Registration registrations[] = {
      {u"XPICTURE", u"XPICTURE", {FieldMailMergeType::NonMailMerge}, PictureModel},
      {u"XLOG", u"XLOG", {FieldMailMergeType::NonMailMerge}, TextValue},
      {u"XNEST", u"XNEST", {FieldMailMergeType::NonMailMerge}, ModelWithFields},
      {u"XPAGEREF", u"PAGEREF", {FieldMailMergeType::NonMailMerge}, TextValue},
      {u"XMERGETEXT", u"MERGEFIELD", {FieldMailMergeType::MailMerge}, TextValue},
      {u"XMERGETABLE", u"MERGEFIELD", {FieldMailMergeType::MailMerge}, TableModel},
  };
  for (const Registration& r : registrations) {
    FieldCalculatorService::FieldTypes::Register(r.word, [r] {
      return std::make_unique<ScriptedFieldKind>(r.typeName, r.mailMergeType, r.make);
    });
  }
}

// One section over the whole main story, as every real document has.
void AddSection(test::FullModel& model) {
  std::unique_ptr<CustomSection> section = model.CreateSection();
  section->SetFirstParagraphIndex(0);
  section->SetLastParagraphIndex(model.Main()->Paragraphs().Count() - 1);
  model.Sections()->Add(std::move(section));
}

class FieldUpdateTest : public FieldCalcFixture {
 protected:
  FieldUpdateTest() {
    RegisterScriptedKinds();
    UpdateLog().clear();
    if (model.Sections()->Count() == 0) AddSection(model);
  }

  static String ResultText(const PieceTable& pieceTable, const Field& field) {
    String text;
    for (int32_t i = field.Result().Start(); i < field.Result().End(); ++i)
      text += pieceTable.GetRunText(i);
    return text;
  }
  String ResultText(const Field& field) const { return ResultText(*story, field); }
  String Text() const { return test::FullModel::Text(*story); }
  const TextRunBase& RunAt(int32_t logPosition) const {
    return *story->Runs().GetItem(
        DocumentModelPosition::FromLogPosition(story, logPosition).RunIndex);
  }
  int32_t ResultStart(const Field& field) const {
    return DocumentModelPosition::FromRunStart(story, field.Result().Start()).LogPosition;
  }
  UpdateFieldOperationResult Update(Field* field, UT type = UT::Normal) {
    return story->GetFieldUpdater().UpdateField(*field, MailMergeDataMode::None, type);
  }
  // A field with the code and result texts at the end of the story.
  Field* AddFieldWithResult(const String& code, const String& result) {
    const int32_t start = story->DocumentEndLogPosition();
    story->InsertText(start, code + result);
    const int32_t end = start + static_cast<int32_t>(code.size());
    return story->CreateFieldWithResult(start, end, false, static_cast<int32_t>(result.size()));
  }
  // Bold from the position over the length, the runs split at both ends.
  void SetBold(int32_t start, int32_t length) {
    for (const int32_t at : {start, start + length}) {
      const DocumentModelPosition position = DocumentModelPosition::FromLogPosition(story, at);
      if (position.RunOffset() != 0)
        story->SplitTextRun(position.ParagraphIndex, position.RunIndex, position.RunOffset());
    }
    const int32_t last = DocumentModelPosition::FromLogPosition(story, start + length).RunIndex;
    for (int32_t i = DocumentModelPosition::FromLogPosition(story, start).RunIndex; i < last; ++i)
      story->Runs().GetItem(i)->SetFontBold(true);
  }
};

TEST_F(FieldUpdateTest, NewValuesReplaceTheResult) {
  struct Case {
    const char16_t* code;
    const char16_t* oldResult;
    const char16_t* newResult;
    UpdateFieldResult outcome;
  };
  const Case cases[] = {
      {u"XTEXT new", u"old", u"new", UpdateFieldResult::FieldUpdated},
      // An empty result gets the text between its marks.
      {u"XTEXT new", u"", u"new", UpdateFieldResult::FieldUpdated},
      // Nothing to show empties the result.
      {u"XNULL", u"old", u"", UpdateFieldResult::FieldUpdated},
      // Numbers as text; a merge kind without bound data shows its type word.
      {u"XNUMBER 2.5", u"old", u"2.5", UpdateFieldResult::FieldUpdated},
      {u"XMERGE name", u"old", u"<<MERGEFIELD>>", UpdateFieldResult::FieldUpdated},
      // A value that is content.
      {u"XMODEL rich", u"old", u"rich", UpdateFieldResult::FieldUpdated},
      // Kept: no kind, a formula, a failing calculation.
      {u"REF x", u"old", u"old", UpdateFieldResult::FieldNotUpdated},
      {u"= 1 + 2", u"3", u"3", UpdateFieldResult::FieldNotUpdated},
      {u"XTHROW", u"old", u"old", UpdateFieldResult::FieldNotUpdated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.code));
    Field* field = AddFieldWithResult(c.code, c.oldResult);
    story->InsertText(story->DocumentEndLogPosition(), u" tail");
    const UpdateFieldOperationResult result = Update(field);
    EXPECT_EQ(result.GetUpdateFieldResult(), c.outcome);
    EXPECT_FALSE(result.SuppressUpdateInnerCodeFields());
    EXPECT_EQ(ResultText(*field), c.newResult);
  }
}

TEST_F(FieldUpdateTest, KeptResultsAndViews) {
  Field* locked = AddField(u"XTEXT new");
  locked->SetLocked(true);
  EXPECT_EQ(Update(locked).GetUpdateFieldResult(), UpdateFieldResult::FieldNotUpdated);
  EXPECT_EQ(ResultText(*locked), u"old");
  // A type the kind does not allow: nothing changes.
  Field* prepared = AddField(u"XPREP new");
  EXPECT_EQ(Update(prepared, UT::Load).GetUpdateFieldResult(), UpdateFieldResult::FieldNotUpdated);
  EXPECT_EQ(ResultText(*prepared), u"old");
  // A field showing its code shows its result after the update.
  Field* code = AddField(u"XTEXT shown");
  if (!code->IsCodeView()) story->ToggleFieldCodes(*code);
  ASSERT_TRUE(code->IsCodeView());
  Update(code);
  EXPECT_FALSE(code->IsCodeView());
  EXPECT_EQ(ResultText(*code), u"shown");
  // A field switched off from updates is skipped.
  Field* disabled = AddField(u"XTEXT new");
  disabled->ToggleDisableUpdate();
  const UpdateFieldOperationResult skipped = Update(disabled);
  EXPECT_EQ(skipped.GetUpdateFieldResult(), UpdateFieldResult::FieldNotUpdated);
  EXPECT_TRUE(skipped.SuppressUpdateInnerCodeFields());
  EXPECT_EQ(ResultText(*disabled), u"old");
}

// Formulas and EQ fields are not evaluated here: an ordinary update of the document keeps
// the result they show (emptying it would lose what the user sees) and adds no undo step.
TEST_F(FieldUpdateTest, FormulasAndEquationsKeepTheirShownResult) {
  Field* sum = AddFieldWithResult(u"= 2 + 3 ", u"5");
  Field* picture = AddFieldWithResult(u"=SUM(ABOVE) \\# \"0.00\" ", u"12.50");
  Field* eq = AddFieldWithResult(u"EQ \\f(1,2) ", u"\u00BD");
  Field* text = AddField(u"XLOG new");
  const int32_t steps = model.History()->Count();
  story->GetFieldUpdater().UpdateFields(UT::Normal);
  EXPECT_EQ(ResultText(*sum), u"5");
  EXPECT_EQ(ResultText(*picture), u"12.50");
  EXPECT_EQ(ResultText(*eq), u"\u00BD");
  EXPECT_EQ(ResultText(*text), u"new");  // the others update
  EXPECT_EQ(model.History()->Count(), steps + 1);
}

TEST_F(FieldUpdateTest, NewTextTakesTheFormattingOfTheCodesFirstWord) {
  // "  XTEXT new": the leading blanks plain, the type word bold.
  Field* field = AddField(u"  XTEXT new");
  const int32_t codeStart =
      DocumentModelPosition::FromRunStart(story, field->Code().Start()).LogPosition + 1;
  SetBold(codeStart + 2, 5);
  Update(field);
  ASSERT_EQ(ResultText(*field), u"new");
  EXPECT_TRUE(RunAt(ResultStart(*field)).FontBold());
  // A plain code makes the new text plain, whatever the old result was.
  Field* plain = AddField(u"XTEXT new");
  SetBold(ResultStart(*plain), 3);
  Update(plain);
  EXPECT_FALSE(RunAt(ResultStart(*plain)).FontBold());
}

TEST_F(FieldUpdateTest, MergeFormatCarriesTheOldFormattingOverWordByWord) {
  Field* field = AddFieldWithResult(u"XTEXT \"alpha beta gamma\" \\* MERGEFORMAT", u"bold plain");
  SetBold(ResultStart(*field), 4);
  Update(field);
  ASSERT_EQ(ResultText(*field), u"alpha beta gamma");
  const int32_t start = ResultStart(*field);
  EXPECT_TRUE(RunAt(start).FontBold());       // "alpha" as "bold"
  EXPECT_FALSE(RunAt(start + 6).FontBold());  // "beta" as "plain"
  // "gamma" has no old word: the code's formatting (plain here).
  EXPECT_FALSE(RunAt(start + 11).FontBold());
}

TEST_F(FieldUpdateTest, OneUndoStepPerField) {
  Field* first = AddField(u"XTEXT one");
  Field* second = AddField(u"XTEXT two");
  DocumentHistory* history = model.History();
  const int32_t before = history->CurrentIndex();
  Update(first);
  Update(second);
  EXPECT_EQ(history->CurrentIndex(), before + 2);
  model.Undo();
  EXPECT_EQ(ResultText(*second), u"old");
  EXPECT_EQ(ResultText(*first), u"one");
  model.Undo();
  EXPECT_EQ(ResultText(*first), u"old");
  model.Redo();
  EXPECT_EQ(ResultText(*first), u"one");
}

// Fails after the old result is gone and the new text is in.
class FailingUpdateFieldOperation : public UpdateFieldOperation {
 public:
  using UpdateFieldOperation::UpdateFieldOperation;

 protected:
  void ApplyCodeFormattingToRange(PieceTable* pieceTable, const TextRunBase* run, int32_t length,
                                  int32_t logPosition) override {
    UpdateFieldOperation::ApplyCodeFormattingToRange(pieceTable, run, length, logPosition);
    throw std::runtime_error("formatting failed");
  }
};

TEST_F(FieldUpdateTest, AReplacementThatFailsHalfWayKeepsTheOldResult) {
  Field* field = AddField(u"XTEXT new");
  const String text = Text();
  DocumentHistory* history = model.History();
  const int32_t before = history->CurrentIndex();
  FailingUpdateFieldOperation operation(story, MailMergeDataMode::None);
  EXPECT_EQ(operation.Execute(*field, UT::Normal).GetUpdateFieldResult(),
            UpdateFieldResult::FieldNotUpdated);
  EXPECT_EQ(ResultText(*field), u"old");
  EXPECT_EQ(Text(), text);
  // Nothing half-done is left to undo, and the story still works.
  EXPECT_EQ(history->CurrentIndex(), before);
  EXPECT_EQ(Update(field).GetUpdateFieldResult(), UpdateFieldResult::FieldUpdated);
  EXPECT_EQ(ResultText(*field), u"new");
}

TEST_F(FieldUpdateTest, ASelectionOverTheOldResultCoversTheNewOne) {
  Field* field = AddField(u"XTEXT longer");
  const int32_t start = ResultStart(*field);
  model.Selection()->SetStart(start);
  model.Selection()->SetEnd(start + 3);
  Update(field);
  EXPECT_LE(model.Selection()->NormalizedStart(), start);
  EXPECT_GE(model.Selection()->NormalizedEnd(), start + 6);
}

TEST_F(FieldUpdateTest, APictureKeepsItsSizeOnLoadButNotOnANormalUpdate) {
  for (const UT type : {UT::Load, UT::Normal}) {
    SCOPED_TRACE(static_cast<int>(type));
    Field* field = AddFieldWithResult(u"XPICTURE", u"");
    InlinePictureRun* old = story->InsertInlinePicture(
        ResultStart(*field),
        OfficeImage::CreateImage(test::Encoded(platform::imaging::ImageFormat::Png, 30, 20)), 50,
        200);
    ASSERT_EQ(field->Result().End() - field->Result().Start(), 1);
    const core::Size oldSize = old->GetActualSize();
    EXPECT_EQ(Update(field, type).GetUpdateFieldResult(), UpdateFieldResult::FieldUpdated);
    ASSERT_EQ(field->Result().End() - field->Result().Start(), 1);
    const auto* picture =
        dynamic_cast<InlinePictureRun*>(story->Runs().GetItem(field->Result().Start()));
    ASSERT_NE(picture, nullptr);
    if (type == UT::Load)
      EXPECT_EQ(picture->GetActualSize(), oldSize);
    else
      EXPECT_EQ(picture->GetActualSize(), picture->GetOriginalSize());
    EXPECT_NE(picture, old);
  }
}

TEST_F(FieldUpdateTest, FinalMergingLeavesOnlyTheValue) {
  SetDataService(std::make_shared<test::TestFieldDataService>(true));
  story->InsertText(0, u"A ");
  Field* field = AddFieldWithResult(u"XMERGETEXT Smith", u"old");
  const int32_t fieldEnd = story->DocumentEndLogPosition();
  story->InsertText(fieldEnd, u" B");
  Bookmark* bookmark = model.AddBookmark(story, 0, fieldEnd, u"upToField");
  Bookmark* after = model.AddBookmark(story, fieldEnd, fieldEnd, u"afterField");
  const UpdateFieldOperationResult result =
      story->GetFieldUpdater().UpdateField(*field, MailMergeDataMode::FinalMerging);
  EXPECT_EQ(result.GetUpdateFieldResult(), UpdateFieldResult::FieldUpdatedAndCodeDeleted);
  EXPECT_EQ(story->Fields().Count(), 0);
  EXPECT_EQ(Text().substr(0, 9), u"A Smith B");
  EXPECT_EQ(bookmark->End(), 7);
  EXPECT_EQ(after->Start(), 7);
  EXPECT_EQ(after->End(), 7);
  // One undo brings the field back.
  model.Undo();
  ASSERT_EQ(story->Fields().Count(), 1);
  EXPECT_EQ(ResultText(*story->Fields().First()), u"old");
}

TEST_F(FieldUpdateTest, FinalMergingOfATableDeletesNothingOfTheText) {
  SetDataService(std::make_shared<test::TestFieldDataService>(true));
  // The field starts its paragraph, and the paragraph goes on after it.
  Field* field = AddFieldWithResult(u"XMERGETABLE cell", u"old");
  story->InsertText(story->DocumentEndLogPosition(), u"rest");
  story->GetFieldUpdater().UpdateField(*field, MailMergeDataMode::FinalMerging);
  EXPECT_EQ(story->Fields().Count(), 0);
  // The cell's paragraph, then the rest of the field's paragraph.
  EXPECT_EQ(Text(), u"cellrest");
  ASSERT_EQ(story->Paragraphs().Count(), 2);
  EXPECT_TRUE(static_cast<Paragraph*>(story->Paragraphs().GetItem(0))->IsInCell());
  EXPECT_EQ(story->DocumentEndLogPosition(), 9);
}

// The updater.

TEST_F(FieldUpdateTest, NestedFieldsUpdateCodeFieldsFirstThenTheFieldThenItsResultFields) {
  // {XNEST outer {XLOG code}} whose new result holds {XLOG inner} and {XPAGEREF ref}.
  Field* outer = AddField(u"XNEST outer ");
  const int32_t codeEnd =
      DocumentModelPosition::FromRunStart(story, outer->Code().End()).LogPosition;
  story->InsertText(codeEnd, u"XLOG codex");
  Field* code = story->CreateFieldWithResult(codeEnd, codeEnd + 9, false, 1);
  ASSERT_EQ(code->Parent(), outer);
  story->GetFieldUpdater().UpdateFields(UT::Normal);
  EXPECT_EQ(UpdateLog(), (std::vector<String>{u"code", u"outer", u"inner"}));
  EXPECT_EQ(ResultText(*code), u"code");
  // The PAGEREF of the new result is left to its maker.
  const String text = ResultText(*outer);
  EXPECT_NE(text.find(u"outer "), String::npos) << core::U8(text);
  EXPECT_NE(text.find(u"inner"), String::npos) << core::U8(text);
}

TEST_F(FieldUpdateTest, AFailingFieldKeepsItsResultWhileTheOthersUpdate) {
  Field* first = AddField(u"XLOG a");
  Field* failing = AddField(u"XTHROW");
  Field* last = AddField(u"XLOG b");
  story->GetFieldUpdater().UpdateFields(UT::Normal);
  EXPECT_EQ(ResultText(*first), u"a");
  EXPECT_EQ(ResultText(*failing), u"old");
  EXPECT_EQ(ResultText(*last), u"b");
}

TEST_F(FieldUpdateTest, DisabledFieldsKeepEverythingInside) {
  Field* outer = AddField(u"XLOG outer ");
  const int32_t codeEnd =
      DocumentModelPosition::FromRunStart(story, outer->Code().End()).LogPosition;
  story->InsertText(codeEnd, u"XLOG innerx");
  Field* inner = story->CreateFieldWithResult(codeEnd, codeEnd + 10, false, 1);
  outer->ToggleDisableUpdate();
  story->GetFieldUpdater().UpdateFields(UT::Normal);
  EXPECT_TRUE(UpdateLog().empty());
  EXPECT_EQ(ResultText(*outer), u"old");
  EXPECT_EQ(ResultText(*inner), u"x");
}

TEST_F(FieldUpdateTest, UpdatingANestedFieldLeavesTheEnclosingOne) {
  Field* outer = AddField(u"XLOG outer ");
  const int32_t codeEnd =
      DocumentModelPosition::FromRunStart(story, outer->Code().End()).LogPosition;
  story->InsertText(codeEnd, u"XLOG innerx");
  Field* inner = story->CreateFieldWithResult(codeEnd, codeEnd + 10, false, 1);
  story->GetFieldUpdater().UpdateFieldAndNestedFields(*inner);
  EXPECT_EQ(UpdateLog(), std::vector<String>{u"inner"});
  EXPECT_EQ(ResultText(*inner), u"inner");
  EXPECT_EQ(ResultText(*outer), u"old");
}

TEST_F(FieldUpdateTest, TheModelUpdatesTheFieldsOfItsStories) {
  Field* field = AddField(u"XLOG all");
  model.UpdateFields(UT::Normal);
  EXPECT_EQ(ResultText(*field), u"all");
}

}  // namespace
}  // namespace qv::wp
