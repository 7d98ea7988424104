// The models a document derives (for export, for a field result), the preparation before
// export with fields switched off, the package password, field codes of every story, mail
// merge, autocorrection and the layout unit.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/components/component.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/base/layout_boxes.h"
#include "wordprocessor/model/editing/autocorrect_service.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_interfaces.h"
#include "wordprocessor/model/fields/mail_merge_properties.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cells_manager.h"

namespace qv::wp {
namespace document_model_export_test {

using A = DocumentModelChangeAction;

// Checks what a document model passes on to the models it derives and what it does to its own
// content and state around export and updates. Tests build small stories through piece tables,
// call a model-wide operation, then read back text, fields, options or counters raised by
// handlers. The field tests share a helper that builds one fixed layout of three fields, so the
// expected text is the same for export and for loading. Some tests go through ApplyChangesCore,
// which runs a batch with the given actions and ends in the document update event, where its
// changes can be inspected.
PieceTable* MainOfModel(const DocumentModel& model) {
  return static_cast<PieceTable*>(model.MainPart());
}

// The story's text without field marks and paragraph marks.
String PlainTextOf(const SimplePieceTable& story) {
  String text;
  // Field and paragraph marks are runs of other types, so the cast drops them; code text inside a
  // field is a text run and stays in.
  for (int32_t i = 0; i < story.Runs().Count(); ++i)
    if (dynamic_cast<const TextRun*>(story.Runs().GetItem(i))) text += story.GetRunText(i);
  return text;
}

TEST(DocumentModelExportTest, TheModelForExportIsAnIndependentCopyWithAnEmptyHistory) {
  auto model = DocumentModel::CreateNew();
  PieceTable* story = MainOfModel(*model);
  story->InsertText(0, u"one");
  story->InsertParagraph(story->DocumentEndLogPosition());
  story->InsertText(story->DocumentEndLogPosition(), u"two");
  model->GetDocumentSettings().SetDifferentOddAndEvenPages(true);
  model->GetBookmarkOptions().SetAllowNameResolution(true);
  model->GetPrintingOptions().SetEnablePageBackgroundOnPrint(true);
  model->ExtendedDocumentProperties().Pages = 7;
  int variables = 0;
  // The handler is attached to the source before the copy is made, and marking the arguments
  // handled is what makes the raise on the copy return true.
  model->OnCalculateDocumentVariable.Add([&](void*, CalculateDocumentVariableEventArgs& args) {
    ++variables;
    args.SetHandled(true);
  });
  int initialized = 0;

  std::unique_ptr<DocumentModel> copy =
      model->CreateDocumentModelForExport([&](DocumentModel&) { ++initialized; });
  EXPECT_EQ(initialized, 1);
  PieceTable* copied = MainOfModel(*copy);
  ASSERT_EQ(copied->Paragraphs().Count(), 2);
  EXPECT_EQ(PlainTextOf(*copied), u"onetwo");
  EXPECT_TRUE(copy->ModelForExport());
  EXPECT_FALSE(copy->IsSetContentMode());
  EXPECT_TRUE(copy->GetDocumentSettings().DifferentOddAndEvenPages());
  EXPECT_TRUE(copy->GetBookmarkOptions().AllowNameResolution());
  EXPECT_TRUE(copy->GetPrintingOptions().EnablePageBackgroundOnPrint());
  EXPECT_EQ(copy->ExtendedDocumentProperties().Pages, 7);
  // An enabled, empty history: nothing to undo, and edits are recorded.
  EXPECT_FALSE(copy->History()->CanUndo());
  // An empty undo list alone would also fit a disabled history, so the flag is checked too and one
  // edit shows that recording works.
  EXPECT_FALSE(copy->History()->IsHistoryDisabled());
  copied->InsertText(0, u"x");
  EXPECT_TRUE(copy->History()->CanUndo());
  EXPECT_EQ(PlainTextOf(*story), u"onetwo");  // the source is untouched
  // Handlers of the source answer for the copy.
  CalculateDocumentVariableEventArgs args(u"name", nullptr);
  EXPECT_TRUE(copy->RaiseCalculateDocumentVariable(args));
  EXPECT_EQ(variables, 1);

  std::unique_ptr<DocumentModel> fieldResult = model->GetFieldResultModel();
  EXPECT_TRUE(fieldResult->FieldResultModel());
  EXPECT_FALSE(model->FieldResultModel());
}

TEST(DocumentModelExportTest, PackagePasswordQuery) {
  auto model = DocumentModel::CreateNew();
  model->EncryptionProperties().SetPassword(u"stored");
  String password;
  EXPECT_TRUE(model->QueryEncryptionPassword(password));
  EXPECT_EQ(password, u"stored");
  // The handler's return value becomes the result of the query, and the text it writes reaches the
  // caller even when it returns false. It takes precedence over the stored password.
  model->OnEncryptionPasswordQuery = [](void*, String& value) {
    value = u"typed";
    return false;
  };
  EXPECT_FALSE(model->QueryEncryptionPassword(password));
  EXPECT_EQ(password, u"typed");
}

// "{code} result>" with a nested field in its code, then " {kept}>", a field whose updates
// are off.
void AddFields(PieceTable& story, Field** locked) {
  // The story has to be empty at this point, as the positions below count from 0. Characters 0 to
  // 3, `code`, become the code and the next 7, a space and `result`, become the result.
  story.InsertText(0, u"code result");
  story.CreateFieldWithResult(0, 4, false, 7);
  // Position 0 is now the outer field's opening mark, so 1 and 2 are the letters `co` and the
  // nested field lies inside the code.
  story.CreateField(1, 2);
  story.InsertText(story.DocumentEndLogPosition(), u" kept");
  // Read after the append, so `end - 4` is the `k` of `kept`; the space before it stays outside
  // the field.
  const int32_t end = story.DocumentEndLogPosition();
  *locked = story.CreateField(end - 4, 4);
  (*locked)->SetDisableUpdate(true);
  EXPECT_EQ(story.Fields().Count(), 3);
}

TEST(DocumentModelExportTest, FieldsSwitchedOffLeaveTheirResultsAsText) {
  auto model = DocumentModel::CreateNew();
  PieceTable* story = MainOfModel(*model);
  Field* locked = nullptr;
  AddFields(*story, &locked);
  // Fields allowed: nothing changes.
  model->PreprocessContentBeforeExport(RichTextDocumentFormat::Rtf);
  EXPECT_EQ(story->Fields().Count(), 3);

  model->DocumentCapabilities()->SetFields(DocumentCapability::Disabled);
  model->PreprocessContentBeforeExport(RichTextDocumentFormat::Rtf);
  // The outer field goes with its code and the field nested there, leaving its result as text. The
  // locked one survives and its code `kept` is still a text run, so the text below ends with it.
  ASSERT_EQ(story->Fields().Count(), 1);
  EXPECT_EQ(story->Fields().GetItem(0), locked);
  EXPECT_EQ(PlainTextOf(*story), u" result kept");

  // A reader's fields go the same way at the end of set-content mode.
  model->BeginSetContent();
  // The story is fetched again after BeginSetContent. The helper's count of three has to hold here
  // as well, so the locked field from before must no longer be in the story.
  AddFields(*MainOfModel(*model), &locked);
  model->EndSetContent(DocumentModelChangeType::LoadNewDocument, false);
  EXPECT_EQ(MainOfModel(*model)->Fields().Count(), 1);
  EXPECT_EQ(PlainTextOf(*MainOfModel(*model)), u" result kept");
}

TEST(DocumentModelExportTest, ToggleAllFieldCodesReachesEveryStory) {
  auto model = DocumentModel::CreateNew();
  PieceTable* story = MainOfModel(*model);
  story->InsertText(0, u"abc");
  Field* field = story->CreateFieldWithResult(0, 1, false, 1);
  auto* section = static_cast<Section*>(model->Sections()->Items(0));
  auto* header =
      static_cast<PieceTable*>(section->CreateHeader(RichTextHeaderFooterType::Odd)->PieceTable());
  header->InsertText(0, u"xyz");
  Field* headerField = header->CreateFieldWithResult(0, 1, false, 1);
  // Toggling to the opposite of the current view makes the test independent of the default one.
  // The header's field has to follow although it lives in another piece table.
  const bool shown = field->IsCodeView();
  model->ToggleAllFieldCodes(!shown);
  EXPECT_EQ(field->IsCodeView(), !shown);
  EXPECT_EQ(headerField->IsCodeView(), !shown);
}

TEST(DocumentModelExportTest, MailMergeSourceAndMergedDataUpdateTheFields) {
  auto model = DocumentModel::CreateNew();
  int batches = 0;
  model->OnEndDocumentUpdate.Add([&](void*, EventArgs&) { ++batches; });
  EXPECT_EQ(model->GetMailMergeDataMode(), MailMergeDataMode::None);
  model->GetMailMergeProperties().SetViewMergedData(true);
  EXPECT_EQ(model->GetMailMergeDataMode(), MailMergeDataMode::ViewMergedData);
  EXPECT_TRUE(model->MailMergeOptions().ViewMergedData());
  EXPECT_EQ(batches, 1);
  model->GetMailMergeProperties().SetDataSource(u"customers.csv");
  EXPECT_EQ(batches, 2);
  EXPECT_TRUE(model->GetDatabaseFieldNames().empty());
}

// Proposes one correction per request, or none.
class CountingAutoCorrectService : public IAutoCorrectService {
 public:
  std::unique_ptr<AutoCorrectInfo> CalculateAutoCorrectInfo() override {
    ++asked;
    auto info = std::make_unique<AutoCorrectInfo>();
    // A null info means there is nothing to correct: the service is asked, but
    // ApplyAutoCorrectInfo is not called.
    info->SetIsNull(!propose);
    return info;
  }
  void ApplyAutoCorrectInfo(const AutoCorrectInfo&) override { ++applied; }
  bool propose = true;
  int asked = 0;
  int applied = 0;
};

TEST(DocumentModelExportTest, AutocorrectRunsAtTheEndOfABatchThatAsksForIt) {
  auto model = DocumentModel::CreateNew();
  auto service = std::make_shared<CountingAutoCorrectService>();
  MainOfModel(*model)->InsertText(0, u"teh");
  EXPECT_EQ(service->asked, 0);
  model->AddService<IAutoCorrectService>(service);
  // With the service registered, plain insertion still asks for nothing; the ApplyAutoCorrect
  // action in a batch is what triggers the request.
  MainOfModel(*model)->InsertText(0, u"a");  // typing without the action
  EXPECT_EQ(service->asked, 0);
  model->ApplyChangesCore(model->MainPart(), {A::ApplyAutoCorrect}, 0, 0);
  EXPECT_EQ(service->asked, 1);
  EXPECT_EQ(service->applied, 1);
  service->propose = false;
  model->ApplyChangesCore(model->MainPart(), {A::ApplyAutoCorrect}, 0, 0);
  EXPECT_EQ(service->asked, 2);
  EXPECT_EQ(service->applied, 1);
}

TEST(DocumentModelExportTest, ALayoutUnitChangeDropsTheRunsFontCacheIndexes) {
  auto model = DocumentModel::CreateNew();
  PieceTable* story = MainOfModel(*model);
  story->InsertText(0, u"abc");
  RunBase* run = story->Runs().Items(0);
  // Called for its effect: it computes and stores the index, which FontCacheIndexCore then reads
  // without computing. A value of -1 stands for no stored index.
  run->FontCacheIndex();
  EXPECT_GE(run->FontCacheIndexCore(), 0);
  model->SetLayoutUnit(DocumentLayoutUnit::Pixel);
  EXPECT_EQ(run->FontCacheIndexCore(), -1);
}

// A caret at a fixed position that counts how often its outdated items are cleared.
class CaretSelection : public SimpleSelection {
 public:
  CaretSelection(CustomPieceTable* story, int32_t position, int* cleared)
      : SimpleSelection(story), position_(position), cleared_(cleared) {}
  int32_t Start() const override { return position_; }
  int32_t End() const override { return position_; }
  // Counts through a pointer, so the total carries over when the test replaces one selection by
  // another.
  void ClearOutdatedItems() override { ++*cleared_; }

 private:
  int32_t position_;
  int* cleared_;
};

TEST(DocumentModelExportTest, TheEmptyParagraphClosingACellAfterANestedTable) {
  auto model = DocumentModel::CreateNew();
  PieceTable* story = MainOfModel(*model);
  story->InsertText(0, u"inner");
  story->InsertParagraph(story->DocumentEndLogPosition());
  story->InsertParagraph(story->DocumentEndLogPosition());
  // Paragraphs 0-1 are the outer cell; paragraph 0 is also a nested table's cell.
  Table* outer = story->GetTableCellsManager().CreateTableCore(0, 1, 1);
  TableCell* cell = outer->FirstRow()->FirstCell();
  // The outer table is created over paragraph 0 alone; moving its cell's end to 1 lets paragraph 1
  // close the cell after the nested table.
  cell->SetEndParagraphIndex(1);
  story->GetTableCellsManager().CreateTableCore(0, 1, 1);
  auto* closing = static_cast<Paragraph*>(story->Paragraphs().GetItem(1));
  ASSERT_EQ(closing->GetCellCore(), cell);
  // Only once the layout has its (single) box.
  EXPECT_FALSE(DocumentModel::IsSpecialEmptyParagraphAfterInnerTable(*closing, cell));
  closing->BoxCollection().SetParagraphStartRunIndex(closing->FirstRunIndex());
  EXPECT_TRUE(DocumentModel::IsSpecialEmptyParagraphAfterInnerTable(*closing, cell));
  EXPECT_FALSE(DocumentModel::IsSpecialEmptyParagraphAfterInnerTable(*closing, nullptr));
  auto* first = static_cast<Paragraph*>(story->Paragraphs().GetItem(0));
  EXPECT_FALSE(DocumentModel::IsSpecialEmptyParagraphAfterInnerTable(*first, cell));

  int cleared = 0;
  model->SwitchToSelectionCore(
      std::make_unique<CaretSelection>(story, closing->LogPosition(), &cleared));
  EXPECT_TRUE(model->ShouldFormatSpecialEmptyParagraph());
  DocumentModelChangeActions seen;
  int32_t startRun = -1;
  model->OnEndDocumentUpdate.Add([&](void*, EventArgs& args) {
    auto* changes = static_cast<DocumentUpdateCompleteEventArgs&>(args).DeferredChanges();
    // The actions and the start run are copied into locals here, since the test looks at them
    // after the batch is over.
    seen = changes->ChangeActions();
    startRun = changes->ChangeStart().RunIndex;
  });
  model->ApplyChangesCore(story, {A::RaiseSelectionChanged}, 0, 0);
  EXPECT_TRUE(seen.Contains(A::ResetPrimaryLayout));
  EXPECT_EQ(startRun, closing->FirstRunIndex());
  EXPECT_EQ(cleared, 1);
  // Leaving it lays it out again once; later selection changes elsewhere do not.
  model->SwitchToSelectionCore(std::make_unique<CaretSelection>(story, 0, &cleared));
  // The caret was in the closing paragraph during the previous batch, so this one still resets the
  // layout although position 0 is not special. The next batch starts from an ordinary paragraph
  // and has nothing to reset.
  model->ApplyChangesCore(story, {A::RaiseSelectionChanged}, 0, 0);
  EXPECT_TRUE(seen.Contains(A::ResetPrimaryLayout));
  model->ApplyChangesCore(story, {A::RaiseSelectionChanged}, 0, 0);
  EXPECT_FALSE(seen.Contains(A::ResetPrimaryLayout));
  // A batch that keeps its selection items leaves them.
  model->BeginUpdate();
  model->DeferredChanges()->SetSuppressClearOutdatedSelectionItems(true);
  model->EndUpdate();
  // The three ApplyChangesCore batches above cleared once each, giving 3, and the suppressed batch
  // leaves the count there.
  EXPECT_EQ(cleared, 3);
}

}  // namespace document_model_export_test
}  // namespace qv::wp
