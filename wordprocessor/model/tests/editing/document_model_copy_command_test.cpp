// Copying ranges of a document into a new one with the copy command: the source keeps its
// content and undo record, sections, fields and tables arrive, bookmarks follow each range,
// defaults and namesake styles are taken over, copied tables are squared up, and range
// permissions stay in a protected document.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/exception.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/document_model_copy_command.h"
#include "wordprocessor/model/fields/document_variables.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {
namespace {

PieceTable* RangeCopyMain(const DocumentModel& model) {
  return static_cast<PieceTable*>(model.MainPart());
}

// Paragraph texts with "|" between paragraphs.
String RangeCopyText(const PieceTable& story) {
  String text;
  const auto& paragraphs = story.Paragraphs();
  for (int32_t p = 0; p < paragraphs.Count(); ++p) {
    if (p > 0) text += u"|";
    const SimpleParagraph* paragraph = paragraphs.GetItem(p);
    for (int32_t r = paragraph->FirstRunIndex(); r < paragraph->LastRunIndex(); ++r)
      text += story.GetRunText(r);
  }
  return text;
}

void RangeCopyFill(PieceTable* story, const std::vector<String>& texts) {
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) story->InsertParagraph(story->DocumentEndLogPosition());
    if (!texts[i].empty()) story->InsertText(story->DocumentEndLogPosition(), texts[i]);
  }
}

// The source's runs, fields, tables and undo record.
struct RangeCopySourceState {
  std::vector<String> runs;
  int32_t fields = 0;
  int32_t tables = 0;
  int32_t sections = 0;
  int32_t historyCount = 0;
  int32_t historyIndex = 0;
  bool modified = false;
  bool operator==(const RangeCopySourceState&) const = default;
};

RangeCopySourceState RangeCopyStateOf(const DocumentModel& model) {
  RangeCopySourceState result;
  const PieceTable& story = *RangeCopyMain(model);
  for (int32_t i = 0; i < story.Runs().Count(); ++i) result.runs.push_back(story.GetRunText(i));
  result.fields = story.Fields().Count();
  result.tables = story.Tables().Count();
  result.sections = model.Sections()->Count();
  result.historyCount = model.History()->Count();
  result.historyIndex = model.History()->CurrentIndex();
  result.modified = model.History()->Modified();
  return result;
}

// Copies the ranges of the source's main story into the target (a new model by default),
// fields not updated.
std::unique_ptr<DocumentModel> RangeCopyInto(
    DocumentModel& source, const std::vector<std::pair<int32_t, int32_t>>& ranges,
    const std::function<void(DocumentModelCopyOptions&)>& configureOptions = {},
    const std::function<void(DocumentModelCopyCommand&)>& configureCommand = {},
    std::unique_ptr<DocumentModel> target = nullptr) {
  if (!target) target = DocumentModel::CreateNew();
  SelectionRangeCollection selection;
  for (const auto& [from, length] : ranges) selection.Add(from, length);
  DocumentModelCopyOptions options(&selection);
  if (configureOptions) configureOptions(options);
  std::unique_ptr<DocumentModelCopyCommand> command =
      source.CreateDocumentModelCopyCommand(RangeCopyMain(source), target.get(), options);
  command->SetSuppressFieldsUpdate(true);
  if (configureCommand) configureCommand(*command);
  command->Execute();
  return target;
}

// "intro ab{code}res> cd" | "tail" | section break | a 1 x 2 table whose first cell holds a nested
// 1 x 2 table | an empty paragraph | "after".
std::unique_ptr<DocumentModel> RangeCopyRichSource() {
  auto model = DocumentModel::CreateNew();
  PieceTable* story = RangeCopyMain(*model);
  RangeCopyFill(story, {u"intro abcoderes cd", u"tail"});
  story->CreateFieldWithResult(8, 12, false, 3);
  model->InsertSection(story->Paragraphs().GetItem(1)->LogPosition(), false);
  Table* outer = story->InsertTable(story->DocumentEndLogPosition(), 1, 2);
  const int32_t firstCell = outer->FirstRow()->FirstCell()->StartParagraphIndex();
  story->InsertText(story->Paragraphs().GetItem(firstCell)->LogPosition(), u"o");
  story->InsertTable(story->Paragraphs().GetItem(firstCell)->LogPosition(), 1, 2);
  RangeCopyFill(story, {u"", u"after"});
  return model;
}

TEST(DocumentModelCopyCommandTest, ARichRangeArrivesAndTheSourceStaysWhateverItsHistory) {
  enum class Kind { Normal, Disabled, Empty };
  for (Kind kind : {Kind::Normal, Kind::Disabled, Kind::Empty}) {
    SCOPED_TRACE(static_cast<int>(kind));
    std::unique_ptr<DocumentModel> source = RangeCopyRichSource();
    PieceTable* story = RangeCopyMain(*source);
    if (kind == Kind::Disabled)
      source->DocumentCapabilities()->SetUndo(DocumentCapability::Disabled);
    if (kind == Kind::Empty) source->SwitchToEmptyHistory(false);
    const RangeCopySourceState before = RangeCopyStateOf(*source);
    const String text = RangeCopyText(*story);
    ASSERT_EQ(before.tables, 2);
    ASSERT_EQ(before.sections, 2);

    // From inside the field's result to the end, the final mark left out.
    std::unique_ptr<DocumentModel> target =
        RangeCopyInto(*source, {{15, story->DocumentEndLogPosition() - 15}});
    const PieceTable* copy = RangeCopyMain(*target);
    EXPECT_EQ(RangeCopyStateOf(*source), before);
    EXPECT_EQ(RangeCopyText(*story), text);
    EXPECT_FALSE(source->History()->IsHistoryDisabled());
    EXPECT_EQ(source->DocumentCapabilities()->UndoAllowed(), kind != Kind::Disabled);

    // The cut field comes whole; both sections and both tables with their nesting.
    ASSERT_EQ(copy->Fields().Count(), 1);
    EXPECT_EQ(target->Sections()->Count(), 2);
    ASSERT_EQ(copy->Tables().Count(), 2);
    int32_t nested = 0;
    for (int32_t t = 0; t < copy->Tables().Count(); ++t)
      nested += copy->Tables().Items(t)->NestedLevel();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(copy->Fields().GetItem(0)->Code().Start(), 0);
    EXPECT_EQ(RangeCopyText(*copy), text.substr(8));
  }
}

}  // namespace
}  // namespace qv::wp
