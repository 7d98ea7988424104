// Widening a copied range over the fields it cuts, and the fields the copy makes in the
// target: nesting under the field that holds the pasted content, hyperlink data, fields that
// lose their status where hyperlinks are not allowed, and the update of the copies.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "wordprocessor/model/fields/copy_fields_operation.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_calculator.h"
#include "wordprocessor/model/fields/field_interfaces.h"
#include "wordprocessor/model/fields/hyperlink_info.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tests/story_fixtures.h"

namespace qv::wp {
namespace copy_fields_operation_test {

using test::StoryModel;
using test::StoryPieceTable;
using test::StoryText;

struct WideningCase {
  const char* name;
  int32_t start, end;  // first and last character of the copied range
  bool allowWholeResult;
  bool innerInCodeView;
  int32_t expectedStart, expectedEnd;
};

TEST(CopyFieldsOperationTest, ARangeCuttingAFieldGrowsToWholeFieldsOutToTheOutermost) {
  //                      0         1         2         3
  //                      0123456789012345678901234567890123
  const core::String kText = u"xx {code} outer {in}ner\u203A tail\u203A yy\r";
  const WideningCase cases[] = {
      {"inner result to outer result widens to the inner field only", 21, 26, false, false, 16, 26},
      {"inner result to after outer widens to the outer field", 21, 31, false, false, 3, 31},
      {"strictly inside a code copies plain text", 5, 6, false, false, 5, 6},
      {"exactly the whole result takes the whole field", 20, 22, false, false, 16, 23},
      {"exactly the whole result stays when whole results are allowed", 20, 22, true, false, 20,
       22},
      {"a field shown as code never has its whole result taken", 20, 22, false, true, 20, 22},
      {"ending inside a code reaches the field's last run", 0, 5, false, false, 0, 29},
      {"the whole field stays as it is", 3, 29, false, false, 3, 29},
  };
  for (const WideningCase& c : cases) {
    SCOPED_TRACE(c.name);
    StoryModel model;
    StoryPieceTable* story = model.Main();
    story->InsertText(0, u"xx code outer inner tail yy");
    Field* outer = story->CreateFieldWithResult(3, 7, false, 17);
    Field* inner = story->CreateFieldWithResult(16, 18, false, 3);
    ASSERT_EQ(StoryText(*story), kText);
    ASSERT_EQ(inner->Parent(), outer);
    outer->SetIsCodeView(false);
    inner->SetIsCodeView(c.innerInCodeView);

    CopyFieldsOperation operation(story, story);
    EXPECT_EQ(operation.GetUpdateFieldOperationType(), UpdateFieldOperationType::Copy);
    operation.SetAllowCopyWholeFieldResult(c.allowWholeResult);
    // Forward and backward ranges widen alike; a backward one keeps its direction.
    for (const bool forward : {true, false}) {
      SCOPED_TRACE(forward ? "forward" : "backward");
      RunInfo range(story);
      range.Start = DocumentModelPosition::FromLogPosition(story, forward ? c.start : c.end);
      range.End = DocumentModelPosition::FromLogPosition(story, forward ? c.end : c.start);
      operation.RecalculateRunInfo(range);
      // Whole positions, not only log positions.
      EXPECT_EQ(range.NormalizedStart(),
                DocumentModelPosition::FromLogPosition(story, c.expectedStart));
      EXPECT_EQ(range.NormalizedEnd(),
                DocumentModelPosition::FromLogPosition(story, c.expectedEnd));
      EXPECT_EQ((forward ? range.Start : range.End).LogPosition, c.expectedStart);
    }
  }
}

// Copies are made for content whose text (with its field marks) is already in the target. A
// story gets the same content as the source by building it with the same steps and then
// dropping the field objects: what the text copy leaves before Execute.
struct CopiedFieldsStory {
  // Four fields over "c1 r1 h1 o1 i1 r2 tail" from `at` on, last first: o1 with i1 nested in
  // its result, a hyperlink over h1 and c1 with the result " r1".
  static std::vector<Field*> Build(PieceTable* story, int32_t at) {
    story->InsertText(at, u"c1 r1 h1 o1 i1 r2 tail");
    Field* outer = story->CreateFieldWithResult(at + 9, at + 11, false, 6);
    Field* inner = story->CreateFieldWithResult(at + 14, at + 16, false, 2);
    HyperlinkInfo info;
    info.SetNavigateUri(u"http://example.com/");
    Field* link = story->CreateHyperlinkField(at + 6, 2, false, info);
    Field* code = story->CreateFieldWithResult(at, at + 2, false, 3);
    return {code, link, inner, outer};
  }
  static String Text(const PieceTable& story) {
    String text;
    for (int32_t r = 0; r < story.Runs().Count(); ++r) text += story.GetRunPlainText(r);
    return text;
  }
};

// Records what the update asks the calculator to prepare.
class RecordingCalculator : public IFieldCalculatorService {
 public:
  std::unique_ptr<CalculateFieldResult> CalculateField(PieceTable*, Field&,
                                                       UpdateFieldOperationType,
                                                       MailMergeDataMode) override {
    return std::make_unique<CalculateFieldResult>(
        NullFieldValue(), UpdateFieldOperationTypes{UpdateFieldOperationType::Normal});
  }
  void BeginUpdateFieldsOnLoad(const FieldUpdateOnLoadOptions*) override {}
  void EndUpdateFieldsOnLoad() override {}
  void PrepareField(PieceTable*, Field& field, UpdateFieldOperationType updateType) override {
    prepared.push_back(&field);
    types.push_back(updateType);
  }
  std::vector<Field*> prepared;
  std::vector<UpdateFieldOperationType> types;
};

class CopiedFieldsFixture : public ::testing::Test {
 protected:
  // The source holds the four fields; the target the same text inside the result of a field
  // "E" when `enclosed`, without field objects for the copied part.
  void Make(bool enclosed, bool hyperlinksAllowed) {
    source = DocumentModel::CreateNew();
    target = DocumentModel::CreateNew();
    target->DocumentCapabilities()->SetHyperlinks(hyperlinksAllowed ? DocumentCapability::Enabled
                                                                    : DocumentCapability::Disabled);
    from = static_cast<PieceTable*>(source->MainPart());
    to = static_cast<PieceTable*>(target->MainPart());
    sourceFields = CopiedFieldsStory::Build(from, 0);
    enclosing = nullptr;
    expected.clear();
    if (enclosed) to->InsertText(0, u"E ");
    std::vector<Field*> built = CopiedFieldsStory::Build(to, enclosed ? 2 : 0);
    if (enclosed)
      enclosing = to->CreateFieldWithResult(0, 1, false, to->DocumentEndLogPosition() - 1);
    for (Field* field : built) {
      expected.push_back({field->Code().Start(), field->Code().End(), field->Result().Start(),
                          field->Result().End()});
    }
    contentRun = built.front()->FirstRunIndex();
    for (Field* field : built) to->RemoveField(*field);
    range = std::make_unique<RunInfo>(from);
    range->Start = DocumentModelPosition::FromRunStart(from, sourceFields.front()->FirstRunIndex());
    range->End = DocumentModelPosition::FromRunStart(from, sourceFields.back()->LastRunIndex());
  }

  std::unique_ptr<DocumentModel> source, target;
  PieceTable* from = nullptr;
  PieceTable* to = nullptr;
  std::vector<Field*> sourceFields;
  Field* enclosing = nullptr;
  std::vector<std::vector<int32_t>> expected;
  int32_t contentRun = -1;
  std::unique_ptr<RunInfo> range;
};

TEST_F(CopiedFieldsFixture, CopiesKeepTheirNestingUnderTheFieldHoldingThePaste) {
  for (const bool enclosed : {false, true}) {
    SCOPED_TRACE(enclosed ? "pasted into a field's result" : "pasted at the top level");
    Make(enclosed, true);
    CopyFieldsOperation operation(from, to);
    operation.Execute(*range, contentRun);
    CopyFieldsOperation::UpdateFieldsParameters* parameters = operation.GetUpdateFieldsParameters();
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(parameters->Parent(), enclosing);
    EXPECT_TRUE(parameters->FieldsToDelete().empty());
    const std::vector<Field*>& copies = parameters->Fields();
    ASSERT_EQ(copies.size(), 4u);
    ASSERT_EQ(to->Fields().Count(), enclosed ? 5 : 4);
    for (size_t k = 0; k < copies.size(); ++k) {
      SCOPED_TRACE(k);
      Field* copy = copies[k];
      EXPECT_EQ(to->Fields().GetItem(static_cast<int32_t>(k)), copy);
      EXPECT_EQ(copy->Index(), static_cast<int32_t>(k));
      EXPECT_EQ(copy->PieceTable(), to);
      EXPECT_EQ((std::vector<int32_t>{copy->Code().Start(), copy->Code().End(),
                                      copy->Result().Start(), copy->Result().End()}),
                expected[k]);
    }
    // c1, the hyperlink and o1 lie under the enclosing field; i1 under o1's copy.
    EXPECT_EQ(copies[0]->Parent(), enclosing);
    EXPECT_EQ(copies[1]->Parent(), enclosing);
    EXPECT_EQ(copies[2]->Parent(), copies[3]);
    EXPECT_EQ(copies[3]->Parent(), enclosing);
    if (enclosed) {
      EXPECT_EQ(enclosing->Index(), 4);
    }
    ASSERT_TRUE(to->IsHyperlinkField(*copies[1]));
    EXPECT_EQ(to->GetHyperlinkInfo(*copies[1]).NavigateUri(), u"http://example.com/");
    EXPECT_FALSE(to->IsHyperlinkField(*copies[0]));
    // Executing again drops what the first run made.
    operation.Execute(*range, contentRun);
    EXPECT_NE(operation.GetUpdateFieldsParameters(), parameters);
  }
}

TEST_F(CopiedFieldsFixture, AHyperlinkWhereHyperlinksAreForbiddenKeepsOnlyItsResultText) {
  Make(false, false);
  const String before = CopiedFieldsStory::Text(*to);
  CopyFieldsOperation operation(from, to);
  operation.Execute(*range, contentRun);
  CopyFieldsOperation::UpdateFieldsParameters* parameters = operation.GetUpdateFieldsParameters();
  ASSERT_NE(parameters, nullptr);
  ASSERT_EQ(parameters->FieldsToDelete().size(), 1u);
  Field* link = parameters->FieldsToDelete().front();
  EXPECT_FALSE(to->IsHyperlinkField(*link));
  operation.UpdateCopiedFields();
  EXPECT_EQ(to->Fields().Count(), 3);
  EXPECT_EQ(parameters->Fields().size(), 3u);
  for (Field* field : parameters->Fields()) EXPECT_NE(field, link);
  const String after = CopiedFieldsStory::Text(*to);
  EXPECT_NE(after.find(u"h1"), String::npos);
  EXPECT_EQ(after.find(u"HYPERLINK"), String::npos);
  EXPECT_NE(before.find(u"HYPERLINK"), String::npos);
}

TEST_F(CopiedFieldsFixture, TheUpdateTakesTheTopCopiesWithTheirNestedFields) {
  struct UpdateCase {
    const char* name;
    bool suppress;
    UpdateFieldOperationType type;
  };
  const UpdateCase cases[] = {
      {"copy update", false, UpdateFieldOperationType::Copy},
      {"export update", false, UpdateFieldOperationType::CreateModelForExport},
      {"suppressed", true, UpdateFieldOperationType::Copy}};
  for (const UpdateCase& c : cases) {
    SCOPED_TRACE(c.name);
    Make(true, true);
    auto calculator = std::make_shared<RecordingCalculator>();
    target->RemoveService<IFieldCalculatorService>();
    target->AddService<IFieldCalculatorService>(calculator);
    CopyFieldsOperation operation(from, to);
    operation.SetSuppressFieldsUpdate(c.suppress);
    operation.SetUpdateFieldOperationType(c.type);
    operation.Execute(*range, contentRun);
    const std::vector<Field*> copies = operation.GetUpdateFieldsParameters()->Fields();
    operation.UpdateCopiedFields();
    if (c.suppress) {
      EXPECT_TRUE(calculator->prepared.empty());
      continue;
    }
    // The enclosing field is not updated: only the copies, i1 before o1.
    EXPECT_EQ(calculator->prepared, copies);
    for (UpdateFieldOperationType type : calculator->types) EXPECT_EQ(type, c.type);
  }
}

TEST_F(CopiedFieldsFixture, ARangeWithoutAWholeFieldMakesNoFields) {
  Make(false, true);
  auto calculator = std::make_shared<RecordingCalculator>();
  target->RemoveService<IFieldCalculatorService>();
  target->AddService<IFieldCalculatorService>(calculator);
  // Inside the code of o1.
  Field* outer = sourceFields.back();
  RunInfo inside(from);
  inside.Start = DocumentModelPosition::FromRunStart(from, outer->Code().Start() + 1);
  inside.End = inside.Start;
  CopyFieldsOperation operation(from, to);
  operation.RecalculateRunInfo(inside);
  operation.Execute(inside, contentRun);
  EXPECT_EQ(operation.GetUpdateFieldsParameters(), nullptr);
  operation.UpdateCopiedFields();
  EXPECT_EQ(to->Fields().Count(), 0);
  EXPECT_TRUE(calculator->prepared.empty());
}

}  // namespace copy_fields_operation_test
}  // namespace qv::wp
