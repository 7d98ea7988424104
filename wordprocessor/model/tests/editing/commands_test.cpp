// The story and document-model commands: line breaks of plain text, the runs reported
// before and after a change, section breaks, separators, autocorrect replacements as one
// undo step, and failures inside a command that leave the model editable.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/autocorrect_service.h"
#include "wordprocessor/model/editing/document_model_commands.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/structure_changed_listener.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

// The full model, with every change report kept.
class CommandsTestModel : public DocumentModel {
 public:
  struct Report {
    DocumentModelChangeType Type;
    int32_t Start;
    int32_t End;
  };

  // The model is built and taken down in this class's own constructor and destructor bodies: there
  // virtual calls still reach the ApplyChanges override, and reports is alive to take them.
  CommandsTestModel() { CreateModel(); }
  ~CommandsTestModel() override { DestroyModel(); }

  PieceTable* Main() const { return static_cast<PieceTable*>(MainPieceTable()); }
  void ApplyChanges(CustomPieceTable* pieceTable, DocumentModelChangeType changeType,
                    int32_t startRunIndex, int32_t endRunIndex) override {
    // Recorded before the base class acts, so the list keeps the order of the calls.
    reports.push_back({changeType, startRunIndex, endRunIndex});
    DocumentModel::ApplyChanges(pieceTable, changeType, startRunIndex, endRunIndex);
  }
  // The reports of one kind, in order.
  std::vector<Report> ReportsOf(DocumentModelChangeType type) const {
    // Returns copies, so a result stays valid when a test clears reports for its next step.
    std::vector<Report> result;
    for (const Report& report : reports)
      if (report.Type == type) result.push_back(report);
    return result;
  }

  // Grows from construction on; tests clear it after their setup or filter it by kind.
  std::vector<Report> reports;
};

// Each paragraph's text without its mark.
std::vector<String> CommandsParagraphTexts(const SimplePieceTable& story) {
  std::vector<String> texts;
  for (int32_t p = 0; p < story.Paragraphs().Count(); ++p) {
    const SimpleParagraph* paragraph = story.Paragraphs().GetItem(p);
    String text;
    // LastRunIndex is the mark's run, so the loop stops before it; an empty paragraph gives an
    // empty text.
    for (int32_t r = paragraph->FirstRunIndex(); r < paragraph->LastRunIndex(); ++r)
      text += story.GetRunText(r);
    texts.push_back(text);
  }
  return texts;
}

// The model is out of every update and transaction, and still takes edits and undoes them.
void ExpectEditable(CommandsTestModel& model) {
  // A command that failed half-way may have left an update or a transaction open; either would
  // show here before the trial edit runs.
  EXPECT_FALSE(model.IsUpdateLocked());
  EXPECT_EQ(model.History()->TransactionLevel(), 0);
  PieceTable* story = model.Main();
  const std::vector<String> before = CommandsParagraphTexts(*story);
  // The trial insertion is undone again, so a caller's next Undo reaches the step the caller made.
  story->InsertText(0, u"#");
  EXPECT_EQ(CommandsParagraphTexts(*story).front(), u"#" + before.front());
  model.Undo();
  EXPECT_EQ(CommandsParagraphTexts(*story), before);
}

TEST(CommandsTest, PlainTextLineBreaksAtALogPosition) {
  struct Case {
    const char16_t* text;
    std::vector<String> paragraphs;
  };
  // "XY" is the story; the text goes between X and Y.
  const Case cases[] = {
      {u"a\r\nb", {u"Xa", u"bY"}},              // CR LF is one break
      {u"\r", {u"X", u"Y"}},                    // a break alone: one paragraph, no text
      {u"\n\r", {u"X", u"", u"Y"}},             // LF then CR: two breaks
      {u"a\r\rb\n", {u"Xa", u"", u"b", u"Y"}},  // empty line; a text ending with a break
      {u"\r\n\r\n", {u"X", u"", u"Y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.text));
    CommandsTestModel model;
    PieceTable* story = model.Main();
    story->InsertText(0, u"XY");
    // Counted after the setup, so the whole text with its breaks has to add exactly one entry.
    const int32_t steps = model.History()->Count();
    // Position 1 lies between X and Y: the first line joins X, and whatever follows the last break
    // stands before Y. "a\r\rb\n" has nothing after its last break, so Y begins a paragraph alone.
    story->InsertPlainText(1, c.text);
    EXPECT_EQ(CommandsParagraphTexts(*story), c.paragraphs);
    // One undo step.
    EXPECT_EQ(model.History()->Count(), steps + 1);
    model.Undo();
    EXPECT_EQ(CommandsParagraphTexts(*story), std::vector<String>{u"XY"});
  }
}

TEST(CommandsTest, LaterLinesOfPlainTextTakeTheFirstLinesFormatting) {
  CommandsTestModel model;
  PieceTable* story = model.Main();
  story->InsertText(0, u"X");
  // Ends the run of X; without it Y could join that run and the two letters could not be formatted
  // apart.
  model.ResetMerging();
  story->InsertText(1, u"Y");
  story->Runs().GetItem(0)->SetFontBold(true);
  ASSERT_TRUE(story->Runs().GetItem(0)->FontBold());
  ASSERT_FALSE(story->Runs().GetItem(1)->FontBold());
  model.ResetMerging();
  story->InsertPlainText(1, u"a\r\nb");
  ASSERT_EQ(CommandsParagraphTexts(*story), (std::vector<String>{u"Xa", u"bY"}));
  // "a" follows the bold X; "b" would follow the plain Y at its paragraph's start but takes
  // the formatting of the first line's run.
  const SimpleParagraph* second = story->Paragraphs().GetItem(1);
  const TextRunBase* b = story->Runs().GetItem(second->FirstRunIndex());
  EXPECT_EQ(story->GetRunText(second->FirstRunIndex()), u"b");
  EXPECT_TRUE(b->FontBold());
  // The run before the mark is Y, which stays plain: the bold reaches the inserted b and no
  // further.
  EXPECT_FALSE(story->Runs().GetItem(second->LastRunIndex() - 1)->FontBold());
}

TEST(CommandsTest, PlainTextAtAnInputPositionKeepsTheOrderOfLinesAndBreaks) {
  CommandsTestModel model;
  PieceTable* story = model.Main();
  story->InsertText(0, u"XY");
  InputPosition position(story);
  // The log position and the paragraph index are set separately and have to agree: position 1 lies
  // in paragraph 0.
  position.SetLogPosition(1);
  position.SetParagraphIndex(0);
  story->InsertPlainText(position, u"a\n\rb\r\nc");
  EXPECT_EQ(CommandsParagraphTexts(*story), (std::vector<String>{u"Xa", u"", u"b", u"cY"}));
  // The position ends behind the last line.
  EXPECT_EQ(position.LogPosition(), 7);
  EXPECT_EQ(position.ParagraphIndex(), 3);
}

TEST(CommandsTest, TextAtOrPastTheEndGoesIntoTheLastParagraph) {
  CommandsTestModel model;
  PieceTable* story = model.Main();
  story->InsertPlainText(0, u"one\rtwo");
  // The end position is that of the last mark, 7 here, and the text goes in before it.
  story->InsertText(story->DocumentEndLogPosition(), u"!");
  EXPECT_EQ(CommandsParagraphTexts(*story), (std::vector<String>{u"one", u"two!"}));
  // A negative position and an empty text are refused with an exception, and neither may leave an
  // update or a transaction open.
  EXPECT_THROW(story->InsertText(-1, u"x"), RichTextException);
  EXPECT_THROW(story->InsertText(0, u""), RichTextException);
  ExpectEditable(model);
}

// "one" ends section 0; "two" and "three" form section 1.
void CommandsTwoSections(CommandsTestModel& model) {
  // The break goes in at 3, which gives these positions: one 0-2, its mark 3, two 4-6, its mark 7,
  // three from 8.
  model.Main()->InsertPlainText(0, u"onetwo\rthree");
  model.InsertSection(3, false);
  // An ASSERT in a helper returns from the helper alone; the calling test goes on.
  ASSERT_EQ(model.Sections()->Count(), 2);
  ASSERT_EQ(CommandsParagraphTexts(*model.Main()), (std::vector<String>{u"one", u"two", u"three"}));
  // Drops the reports of the setup, so the tests see those of their own edits.
  model.reports.clear();
}

TEST(CommandsTest, StoryInsertionsReportTheParagraphBeforeTheLastOfALaterSection) {
  CommandsTestModel model;
  CommandsTwoSections(model);
  PieceTable* story = model.Main();
  const auto& paragraphs = story->Paragraphs();
  // Taken before the insertion, because the first report carries run indexes from before the
  // change.
  const int32_t lastBefore = paragraphs.GetItem(2)->LastRunIndex();
  // The last paragraph of section 1: reported from the first run of the one before it, to
  // the target's last run (+1 before the change).
  story->InsertText(story->DocumentEndLogPosition(), u"!");
  auto reports = model.ReportsOf(DocumentModelChangeType::InsertText);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].Start, paragraphs.GetItem(1)->FirstRunIndex());
  EXPECT_EQ(reports[0].End, lastBefore + 1);
  // paragraphs is a reference to the live collection, so these lookups give the indexes after the
  // change.
  EXPECT_EQ(reports[1].Start, paragraphs.GetItem(1)->FirstRunIndex());
  EXPECT_EQ(reports[1].End, paragraphs.GetItem(2)->LastRunIndex());
  // The last paragraph of section 0 reports itself only.
  model.reports.clear();
  story->InsertText(0, u"#");
  reports = model.ReportsOf(DocumentModelChangeType::InsertText);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].Start, 0);
  EXPECT_EQ(reports[1].Start, 0);
  EXPECT_EQ(reports[1].End, paragraphs.GetItem(0)->LastRunIndex());
}

TEST(CommandsTest, ASectionBreakReportsTheRunsOfOneParagraph) {
  CommandsTestModel model;
  CommandsTwoSections(model);
  PieceTable* story = model.Main();
  // Inside "three", the last paragraph of section 1: both reports cover "two" alone.
  const int32_t twoFirst = story->Paragraphs().GetItem(1)->FirstRunIndex();
  const int32_t twoLast = story->Paragraphs().GetItem(1)->LastRunIndex();
  // "three" begins at 8, so 10 cuts it into "th" and "ree".
  model.InsertSection(10, false);
  auto reports = model.ReportsOf(DocumentModelChangeType::InsertSection);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].Start, twoFirst);
  EXPECT_EQ(reports[0].End, twoLast + 1);
  EXPECT_EQ(reports[1].Start, twoFirst);
  EXPECT_EQ(reports[1].End, twoLast);
  EXPECT_EQ(model.Sections()->Count(), 3);
  EXPECT_EQ(CommandsParagraphTexts(*story), (std::vector<String>{u"one", u"two", u"th", u"ree"}));
  // At paragraph 0, paragraph 0.
  model.reports.clear();
  // There is no paragraph before paragraph 0 to report, so the range starts at run 0 and ends with
  // its own mark.
  model.InsertSection(1, false);
  reports = model.ReportsOf(DocumentModelChangeType::InsertSection);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].Start, 0);
  EXPECT_EQ(reports[1].Start, 0);
  EXPECT_EQ(reports[1].End, story->Paragraphs().GetItem(0)->LastRunIndex());
  EXPECT_EQ(model.Sections()->Count(), 4);
}

TEST(CommandsTest, WithoutSectionsASectionBreakIsAParagraphMark) {
  CommandsTestModel model;
  PieceTable* story = model.Main();
  story->InsertText(0, u"onetwo");
  // With the capability disabled InsertSection still splits the paragraph, but the section count
  // stays at 1 and the mark is no SectionRun.
  model.DocumentCapabilities()->SetSections(DocumentCapability::Disabled);
  model.InsertSection(3, false);
  EXPECT_EQ(model.Sections()->Count(), 1);
  EXPECT_EQ(CommandsParagraphTexts(*story), (std::vector<String>{u"one", u"two"}));
  const int32_t mark = story->Paragraphs().GetItem(0)->LastRunIndex();
  EXPECT_EQ(dynamic_cast<SectionRun*>(story->Runs().GetItem(mark)), nullptr);
  EXPECT_THROW(model.InsertSection(-1, false), RichTextException);
  ExpectEditable(model);
}

TEST(CommandsTest, TheParagraphASectionBreakSplitsOffKeepsItsNumbering) {
  CommandsTestModel model;
  PieceTable* story = model.Main();
  story->InsertText(0, u"onetwo");
  // The abstract list goes in first, because the numbering list refers to it by its index, the
  // last one after the addition.
  model.AddAbstractNumberingListUsingHistory(std::make_unique<AbstractNumberingList>(&model));
  model.AddNumberingListUsingHistory(
      std::make_unique<NumberingList>(&model, 9, model.AbstractNumberingLists().Count() - 1));
  const int32_t list = model.NumberingLists().Count() - 1;
  // Both halves of the split have to end up with this list and level 1; one of them is a new
  // paragraph that has to take them over.
  story->AddParagraphToList(0, list, 1);
  model.InsertSection(3, false);
  ASSERT_EQ(model.Sections()->Count(), 2);
  for (int32_t p = 0; p < 2; ++p) {
    const auto* paragraph = static_cast<const Paragraph*>(story->Paragraphs().GetItem(p));
    EXPECT_EQ(paragraph->GetOwnNumberingListIndex(), list) << p;
    EXPECT_EQ(paragraph->GetOwnListLevelIndex(), 1) << p;
  }
  // One undo step takes the break, the section and the numbering back.
  model.Undo();
  EXPECT_EQ(model.Sections()->Count(), 1);
  EXPECT_EQ(CommandsParagraphTexts(*story), std::vector<String>{u"onetwo"});
  // Joining the list was an earlier step, so the rejoined paragraph still belongs to it.
  EXPECT_EQ(
      static_cast<const Paragraph*>(story->Paragraphs().GetItem(0))->GetOwnNumberingListIndex(),
      list);
}

TEST(CommandsTest, ASeparatorIsOneRunOfItsOwnAndOneUndoStep) {
  CommandsTestModel model;
  PieceTable* story = model.Main();
  story->InsertText(0, u"ab");
  story->InsertSeparator(1);
  // The separator cuts the run "ab" in two: a, separator, b and the paragraph mark make 4.
  ASSERT_EQ(story->Runs().Count(), 4);
  const TextRunBase* separator = story->Runs().GetItem(1);
  EXPECT_NE(dynamic_cast<const SeparatorTextRun*>(separator), nullptr);
  EXPECT_EQ(story->TextBuffer().GetChar(separator->StartIndex()), u'|');
  EXPECT_EQ(story->DocumentEndLogPosition(), 3);
  EXPECT_FALSE(model.ReportsOf(DocumentModelChangeType::InsertText).empty());
  model.Undo();
  // Undo also joins the two halves again, leaving "ab" and the mark.
  EXPECT_EQ(story->Runs().Count(), 2);
  EXPECT_EQ(CommandsParagraphTexts(*story), std::vector<String>{u"ab"});
}

// Counts the undos of its own state.
class CommandsCountingRule : public ISpellCheckerAutoCorrectCustomRule {
 public:
  void Undo() override { ++undone; }
  int undone = 0;
};

// Adds no behaviour of its own; the tests need it for its address.
class CommandsStubSpellChecker : public ISpellChecker {};

// Registers a spell checker for the test's duration.
class CommandsSpellCheckerScope {
 public:
  explicit CommandsSpellCheckerScope(ISpellChecker* checker) { SetGlobalSpellChecker(checker); }
  // Sets null, not the checker registered before, so scopes do not nest.
  ~CommandsSpellCheckerScope() { SetGlobalSpellChecker(nullptr); }
};

TEST(CommandsTest, AnAutoCorrectReplacementIsOneUndoStepWithTheRulesOwnUndo) {
  CommandsStubSpellChecker checker;
  CommandsSpellCheckerScope scope(&checker);
  CommandsTestModel model;
  PieceTable* story = model.Main();
  story->InsertText(0, u"say teh word");
  model.ResetMerging();
  const int32_t steps = model.History()->Count();
  auto rule = std::make_shared<CommandsCountingRule>();
  // "say " takes positions 0 to 3, so the word starts at 4 and is 3 long. The rule is handed over
  // with the replacement, and its own Undo joins the same step.
  story->ApplyAutoCorrect(4, 3, rule, u"the");
  EXPECT_EQ(CommandsParagraphTexts(*story), std::vector<String>{u"say the word"});
  EXPECT_EQ(model.History()->Count(), steps + 1);
  EXPECT_EQ(rule->undone, 0);

  model.Undo();
  EXPECT_EQ(CommandsParagraphTexts(*story), std::vector<String>{u"say teh word"});
  EXPECT_EQ(rule->undone, 1);
  model.Redo();
  EXPECT_EQ(CommandsParagraphTexts(*story), std::vector<String>{u"say the word"});

  // Another spell checker now: the rule's state is no longer touched.
  CommandsStubSpellChecker other;
  // The replacement was made under the first checker. Undoing it under another still restores the
  // text but skips the rule, so the counter stays at 1.
  SetGlobalSpellChecker(&other);
  model.Undo();
  EXPECT_EQ(CommandsParagraphTexts(*story), std::vector<String>{u"say teh word"});
  EXPECT_EQ(rule->undone, 1);
}

TEST(CommandsTest, AnAutoCorrectReplacementByNothingDeletesTheWord) {
  CommandsTestModel model;
  PieceTable* story = model.Main();
  story->InsertText(0, u"the the end");
  model.ResetMerging();
  // Removes the four characters from position 3, " the", so no double space is left. InsertText
  // refuses an empty text, so an empty replacement has to end with the deletion.
  story->ApplyAutoCorrect(3, 4, std::make_shared<CommandsCountingRule>(), u"");
  EXPECT_EQ(CommandsParagraphTexts(*story), std::vector<String>{u"the end"});
  EXPECT_THROW(story->ApplyAutoCorrect(-1, 1, nullptr, u"x"), RichTextException);
  ExpectEditable(model);
  // One Undo reaches the deletion, since the refused call recorded no step and ExpectEditable
  // undid its own.
  model.Undo();
  EXPECT_EQ(CommandsParagraphTexts(*story), std::vector<String>{u"the the end"});
}

TEST(CommandsTest, AFieldSymbolResultIsARunOfItsOwnAndTheLastInsertedOne) {
  CommandsTestModel model;
  PieceTable* story = model.Main();
  story->InsertText(0, u"ab");
  model.ResetMerging();
  model.reports.clear();
  story->InsertFieldSymbolResult(1, u'\u03a9');
  // The symbol splits "ab" as a separator does: a, the symbol, b and the mark.
  ASSERT_EQ(story->Runs().Count(), 4);
  TextRunBase* symbol = story->Runs().GetItem(1);
  EXPECT_NE(dynamic_cast<FieldSymbolRun*>(symbol), nullptr);
  EXPECT_EQ(story->GetRunText(1), u"\u03a9");
  // Has to name the symbol's run, not the b that the split also produced.
  EXPECT_EQ(story->GetLastInsertedRunInfo().Run(), symbol);
  // One report before the change and one after it.
  EXPECT_EQ(model.ReportsOf(DocumentModelChangeType::InsertText).size(), 2u);
  model.Undo();
  EXPECT_EQ(story->Runs().Count(), 2);
  EXPECT_EQ(CommandsParagraphTexts(*story), std::vector<String>{u"ab"});
}

// A custom object of the embedding application.
class CommandsCustomObject : public IInlineCustomObject {
 public:
  core::Size GetOriginalSize(const IDocumentModelUnitConverter&) const override { return {10, 10}; }
  std::shared_ptr<IInlineCustomObject> Clone() const override {
    return std::make_shared<CommandsCustomObject>();
  }
};

TEST(CommandsTest, AnInlineCustomObjectThatCannotBeMadeLeavesTheStoryEditable) {
  CommandsTestModel model;
  PieceTable* story = model.Main();
  story->InsertText(0, u"ab");
  // Custom-object runs are not supported: the failure inside the command passes on.
  EXPECT_ANY_THROW(story->InsertInlineCustomObject(1, std::make_shared<CommandsCustomObject>()));
  EXPECT_EQ(CommandsParagraphTexts(*story), std::vector<String>{u"ab"});
  ExpectEditable(model);
}

// Story and document-model commands that fail before or inside their core.
class CommandsFailingPrepare : public PieceTableInsertTextAtLogPositionCommand {
 public:
  using PieceTableInsertTextAtLogPositionCommand::PieceTableInsertTextAtLogPositionCommand;

 protected:
  // Throws while the command is still looking for its paragraph, before ExecuteCore changes the
  // story.
  int32_t FindTargetParagraphIndex() override { throw std::runtime_error("injected"); }
};

class CommandsFailingCore : public PieceTableInsertTextAtLogPositionCommand {
 public:
  using PieceTableInsertTextAtLogPositionCommand::PieceTableInsertTextAtLogPositionCommand;

 protected:
  void ExecuteCore() override {
    // The real insertion is done first, so the exception meets a story already changed.
    PieceTableInsertTextAtLogPositionCommand::ExecuteCore();
    throw std::runtime_error("injected");
  }
};

class CommandsFailingSectionPrepare : public DocumentModelInsertSectionAtLogPositionCommand {
 public:
  using DocumentModelInsertSectionAtLogPositionCommand::
      DocumentModelInsertSectionAtLogPositionCommand;

 protected:
  int32_t FindTargetParagraphIndex() override { throw std::runtime_error("injected"); }
};

class CommandsFailingSectionCore : public DocumentModelInsertSectionAtLogPositionCommand {
 public:
  using DocumentModelInsertSectionAtLogPositionCommand::
      DocumentModelInsertSectionAtLogPositionCommand;

 protected:
  // The same for a section break: the break and the new section are in place when the exception is
  // thrown.
  void ExecuteCore() override {
    DocumentModelInsertSectionAtLogPositionCommand::ExecuteCore();
    throw std::runtime_error("injected");
  }
};

TEST(CommandsTest, AFailureInsideACommandLeavesTheModelEditable) {
  CommandsTestModel model;
  PieceTable* story = model.Main();
  story->InsertText(0, u"abc");
  model.ResetMerging();
  const int32_t steps = model.History()->Count();

  // Failing before the change: nothing recorded.
  EXPECT_THROW(CommandsFailingPrepare(story, 1, u"X", false).Execute(), std::runtime_error);
  EXPECT_THROW(CommandsFailingSectionPrepare(&model, 1, false).Execute(), std::runtime_error);
  EXPECT_EQ(CommandsParagraphTexts(*story), std::vector<String>{u"abc"});
  EXPECT_EQ(model.History()->Count(), steps);
  ExpectEditable(model);

  // Failing inside the core: what was done stays, as one undo step.
  EXPECT_THROW(CommandsFailingCore(story, 1, u"X", false).Execute(), std::runtime_error);
  // The X stays: a failure closes the step but does not roll it back, so undoing it is left to the
  // caller.
  EXPECT_EQ(CommandsParagraphTexts(*story), std::vector<String>{u"aXbc"});
  ExpectEditable(model);
  model.Undo();
  EXPECT_EQ(CommandsParagraphTexts(*story), std::vector<String>{u"abc"});

  EXPECT_THROW(CommandsFailingSectionCore(&model, 1, false).Execute(), std::runtime_error);
  EXPECT_EQ(model.Sections()->Count(), 2);
  ExpectEditable(model);
  model.Undo();
  EXPECT_EQ(model.Sections()->Count(), 1);
  EXPECT_EQ(CommandsParagraphTexts(*story), std::vector<String>{u"abc"});
}

// Every structure notification of the story, with its arguments and history id.
class StructureLog : public DocumentModelStructureChangedListenerBase {
 public:
  void OnParagraphInserted(CustomPieceTable*, int32_t section, int32_t paragraph, int32_t run,
                           TableCell* cell, bool merged, int32_t actual, int32_t id) override {
    // The cell is logged as present or not, because runs on separate models have different
    // addresses that would not compare equal.
    Add("P+", {section, paragraph, run, cell ? 1 : 0, merged ? 1 : 0, actual, id});
  }
  void OnParagraphRemoved(CustomPieceTable*, int32_t section, int32_t paragraph, int32_t run,
                          int32_t id) override {
    Add("P-", {section, paragraph, run, id});
  }
  void OnRunInserted(CustomPieceTable*, int32_t paragraph, int32_t run, int32_t length,
                     int32_t id) override {
    Add("R+", {paragraph, run, length, id});
  }
  void OnRunRemoved(CustomPieceTable*, int32_t paragraph, int32_t run, int32_t length,
                    int32_t id) override {
    Add("R-", {paragraph, run, length, id});
  }
  void OnRunSplit(CustomPieceTable*, int32_t paragraph, int32_t run, int32_t offset) override {
    Add("RS", {paragraph, run, offset});
  }
  void OnRunJoined(CustomPieceTable*, int32_t paragraph, int32_t run, int32_t offset,
                   int32_t tail) override {
    Add("RJ", {paragraph, run, offset, tail});
  }
  void OnRunMerged(CustomPieceTable*, int32_t paragraph, int32_t run, int32_t delta) override {
    Add("RM", {paragraph, run, delta});
  }
  void OnRunUnmerged(CustomPieceTable*, int32_t paragraph, int32_t run, int32_t delta) override {
    Add("RU", {paragraph, run, delta});
  }

  std::vector<std::string> calls;

 private:
  void Add(const char* kind, std::initializer_list<int32_t> values) {
    // A removed run gives an entry such as "R- 1 4 2 7", so two logs can be compared entry by
    // entry and a mismatch is readable.
    std::string call = kind;
    for (int32_t value : values) call += " " + std::to_string(value);
    calls.push_back(call);
  }
};

// Each paragraph as its runs' texts between bars, its mark left out.
std::vector<std::string> CommandsStoryRuns(const SimplePieceTable& story) {
  std::vector<std::string> result;
  for (int32_t p = 0; p < story.Paragraphs().Count(); ++p) {
    const SimpleParagraph* paragraph = story.Paragraphs().GetItem(p);
    std::string runs;
    // The bar after each run shows the boundaries: one run reads "XY|", two runs "X|Y|", which a
    // comparison of plain texts would miss.
    for (int32_t r = paragraph->FirstRunIndex(); r < paragraph->LastRunIndex(); ++r)
      runs += core::U8(story.GetRunText(r)) + "|";
    result.push_back(runs);
  }
  return result;
}

// Each case runs twice on fresh models, once through the commands and once through the InRange
// functions, and texts, notifications, change reports, step counts and the results of undo and
// redo have to agree.
TEST(CommandsTest, InsertingInsideAnOpenUpdateGivesWhatTheCommandsGive) {
  // One insertion: a paragraph mark, or a text; `paragraph` is the index given with it.
  struct Step {
    bool mark;
    // Used by the InRange functions alone; the commands search for the paragraph themselves.
    int32_t paragraph;
    int32_t logPosition;
    // Null for a mark.
    const char16_t* text;
  };
  struct Case {
    const char* name;
    bool openUpdate;
    // Positions count what earlier steps inserted. In the first case the mark at 0 opens a new
    // paragraph, ab and cd fill it up to position 4, its mark, and the second mark goes in at 5
    // with e before it: abcd, e, XY, Z.
    std::vector<Step> steps;
  };
  // The story is "XY" then "Z": as a copy inserts, each mark goes in first and its runs
  // before it.
  const Case cases[] = {
      {"two paragraphs at a paragraph's start",
       true,
       {{true, 0, 0, nullptr},
        {false, 0, 0, u"ab"},
        {false, 0, 2, u"cd"},
        {true, 1, 5, nullptr},
        {false, 1, 5, u"e"}}},
      {"an empty paragraph", true, {{true, 0, 0, nullptr}}},
      {"a text and a mark inside a run", true, {{false, 0, 1, u"ab"}, {true, 0, 2, nullptr}}},
      {"at the second paragraph", true, {{true, 1, 3, nullptr}, {false, 1, 3, u"q"}}},
      // A paragraph holds the positions up to its mark, not the next paragraph's start.
      {"a text before a paragraph's mark", true, {{false, 0, 2, u"t"}}},
      {"the next paragraph's start given with the one before", true, {{true, 0, 3, nullptr}}},
      // The command's search finds the paragraph instead.
      {"an index that does not hold the position",
       true,
       {{true, 1, 0, nullptr}, {false, 0, 0, u"a"}, {false, 5, 1, u"b"}}},
      // Each insertion is its own command and undo step.
      {"no update open", false, {{true, 0, 0, nullptr}, {false, 0, 0, u"ab"}}},
  };
  struct Result {
    std::vector<std::string> runs;
    std::vector<std::string> calls;
    std::vector<std::string> reports;
    int32_t steps = 0;
    std::vector<std::string> undone;
    std::vector<std::string> undoCalls;
    std::vector<std::string> redone;
    std::vector<std::string> redoCalls;
  };
  auto run = [](const Case& c, bool inRange) {
    CommandsTestModel model;
    PieceTable* story = model.Main();
    story->InsertPlainText(0, u"XY\rZ");
    // Drops the setup's steps, so the undo loop below stops at XY and Z and not at an empty story.
    model.History()->Clear();
    model.reports.clear();
    StructureLog log;
    story->AddStructureChangedDependent(&log);
    auto insert = [&] {
      for (const Step& step : c.steps) {
        // Keeps the insertions from growing one another's runs: ab and cd stay two runs, which the
        // run texts then show.
        model.ResetMerging();
        if (step.mark && inRange)
          story->InsertParagraphInRange(step.paragraph, step.logPosition);
        else if (step.mark)
          story->InsertParagraph(step.logPosition);
        else if (inRange)
          story->InsertTextInRange(step.paragraph, step.logPosition, step.text);
        else
          story->InsertText(step.logPosition, step.text);
      }
    };
    if (c.openUpdate) {
      // The transaction ends inside the batch and gathers the insertions into one undo step.
      InModelBatch(&model, [&] {
        HistoryTransaction transaction(model.History());
        insert();
      });
    } else {
      insert();
    }
    Result result;
    result.runs = CommandsStoryRuns(*story);
    result.calls = std::move(log.calls);
    // Read before the undo loop, which may add reports of its own.
    for (const CommandsTestModel::Report& report : model.reports)
      result.reports.push_back(std::to_string(static_cast<int>(report.Type)) + " " +
                               std::to_string(report.Start) + " " + std::to_string(report.End));
    result.steps = model.History()->Count();
    // calls was moved from and is cleared to be certainly empty before the next phase is logged.
    log.calls.clear();
    while (model.History()->CanUndo()) model.Undo();
    result.undone = CommandsStoryRuns(*story);
    result.undoCalls = std::move(log.calls);
    log.calls.clear();
    while (model.History()->CanRedo()) model.Redo();
    result.redone = CommandsStoryRuns(*story);
    result.redoCalls = std::move(log.calls);
    // log goes out of scope before model, so it has to be detached first.
    story->RemoveStructureChangedDependent(&log);
    return result;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result commands = run(c, false);
    const Result inRange = run(c, true);
    // Two empty logs would be equal; this makes sure there is something to compare.
    ASSERT_FALSE(commands.calls.empty());
    EXPECT_EQ(inRange.runs, commands.runs);
    EXPECT_EQ(inRange.calls, commands.calls);
    EXPECT_EQ(inRange.reports, commands.reports);
    EXPECT_EQ(inRange.steps, commands.steps);
    // Compared with a literal, bars included, so undo must also rejoin the runs it had split.
    EXPECT_EQ(commands.undone, (std::vector<std::string>{"XY|", "Z|"}));
    EXPECT_EQ(inRange.undone, commands.undone);
    EXPECT_EQ(inRange.undoCalls, commands.undoCalls);
    // Redo is measured against the state right after the insertions.
    EXPECT_EQ(inRange.redone, commands.runs);
    EXPECT_EQ(inRange.redoCalls, commands.redoCalls);
  }
}

}  // namespace
}  // namespace qv::wp
