// The mail-merge helper over a three-record SQLite table: the three merge modes, the
// events with their cancellation, the Selected records, headers and footers of new
// sections, joined tables, document variables and a record that fails.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/sqlite_source.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/model/base/document_container.h"
#include "wordprocessor/model/fields/document_variables.h"
#include "wordprocessor/model/fields/mail_merge_helper.h"
#include "wordprocessor/model/fields/mail_merge_properties.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tests/story_fixtures.h"
#include "wordprocessor/model/units/events.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/progress_indication_service.h"

namespace qv::wp {
namespace {

using core::String;

PieceTable* MergeStory(DocumentModel& model) {
  return static_cast<PieceTable*>(model.MainPieceTable());
}

// Text, then a field with that code and result, at the end of the story.
void AppendMergeText(PieceTable* story, const String& text) {
  // The end position lies before the story's last paragraph mark, so appended text joins the last
  // paragraph and the mark stays behind it.
  story->InsertText(story->DocumentEndLogPosition(), text);
}
void AppendMergeField(PieceTable* story, const String& code, const String& result) {
  // The start is kept because inserting moves the end of the story. Code and result go in as one
  // plain text, then the two lengths split it: for MERGEFIELD Name and «Name» that is 15
  // characters of code followed by 6 of result.
  const int32_t start = story->DocumentEndLogPosition();
  story->InsertText(start, code + result);
  story->CreateFieldWithResult(start, start + static_cast<int32_t>(code.size()), false,
                               static_cast<int32_t>(result.size()));
}

// A record document as the record-started listener sees it: the template's fields as copied.
constexpr const char* kUnmergedRecord =
    "record started Dear {MERGEFIELD Name}«Name»› of {MERGEFIELD City}«City»›";

// What the user interface's progress service was told, in order.
class MergeProgressLog : public IRichTextProgressIndicationService {
 public:
  // Each call becomes one line, so a whole run can be compared as a list; three records give begin
  // Merging letters 0 3 0.
  void Begin(const String& displayName, int32_t minProgress, int32_t maxProgress,
             int32_t currentProgress) override {
    Calls.push_back("begin " + core::U8(displayName) + " " + std::to_string(minProgress) + " " +
                    std::to_string(maxProgress) + " " + std::to_string(currentProgress));
  }
  void SetProgress(int32_t currentProgress) override {
    Calls.push_back("at " + std::to_string(currentProgress));
  }
  void End() override { Calls.push_back("end"); }
  // Suspending and resuming leave no line, so the expected lists do not depend on whether a merge
  // does either.
  void SuspendProgressIndication() override {}
  void ResumeProgressIndication() override {}
  std::vector<std::string> Calls;
};

// Wraps models as documents for the listeners and remembers which models it wrapped.
class MergeDocumentOwner : public IInnerRichTextDocumentContainerOwner {
 public:
  class Container : public IRichTextDocumentContainer {
   public:
    // The listeners work on the wrapped models directly, so the container has no document to
    // offer.
    std::shared_ptr<IRichTextDocument> Document() override { return nullptr; }
  };
  std::shared_ptr<IRichTextDocumentContainer> CreateDocumentContainer(
      CustomDocumentModel* model) override {
    Wrapped.push_back(dynamic_cast<DocumentModel*>(model));
    return std::make_shared<Container>();
  }
  // Bare pointers that are not cleared between runs. A record's model is read just while its event
  // is being handled; later entries are found by position from the size at that moment.
  std::vector<DocumentModel*> Wrapped;
};

// Three letters (Ann in Oslo, Ben in Rome, Cid in Bern) over the template
// "Dear «Name» of «City»".
class MailMergeHelperFixture : public ::testing::Test {
 protected:
  MailMergeHelperFixture() {
    db.SetDatabaseName(dir.File(u"letters.db"));
    db.ExecSQL(u"CREATE TABLE people (Name TEXT, City TEXT)");
    db.ExecSQL(u"INSERT INTO people VALUES ('Ann', 'Oslo'), ('Ben', 'Rome'), ('Cid', 'Bern')");
    table.Database = &db;
    table.SetTableName(u"people");
    source.SetDataSet(&table);
    // The table is opened after its database, name and rows are in place, and before any merge
    // reads from it.
    table.Open();
    options.SetDataSource(&source);

    PieceTable* story = MergeStory(*templateModel);
    AppendMergeText(story, u"Dear ");
    AppendMergeField(story, u"MERGEFIELD Name", u"«Name»");
    AppendMergeText(story, u" of ");
    AppendMergeField(story, u"MERGEFIELD City", u"«City»");
    templateModel->AddService<IRichTextProgressIndicationService>(progress);
    // Each event as a line; a record event with the record's first paragraph as the
    // listener reads it through the record document.
    templateModel->OnMailMergeStarted.Add([this](void*, MailMergeStartedEventArgs& args) {
      events.push_back("started");
      // The description set by this listener is what the progress service later receives as its
      // display name.
      args.SetOperationDescription(description);
      args.SetCancel(cancelAt == "started");
    });
    templateModel->OnMailMergeRecordStarted.Add(
        [this](void*, MailMergeRecordStartedEventArgs& args) { OnRecord("record started", args); });
    templateModel->OnMailMergeRecordFinished.Add(
        [this](void*, MailMergeRecordFinishedEventArgs& args) {
          OnRecord("record finished", args);
        });
    templateModel->OnMailMergeFinished.Add([this](void*, MailMergeFinishedEventArgs& args) {
      events.push_back("finished");
      // Asking for the document makes the owner wrap a model, so the last wrapped one must be the
      // target.
      args.Document();
      EXPECT_EQ(owner.Wrapped.back(), target.get());
    });
  }
  // Closes the table while its database still exists; members are destroyed only after this body
  // has run.
  ~MailMergeHelperFixture() override { table.Close(); }

  template <typename Args>
  void OnRecord(const char* name, Args& args) {
    const size_t wrapped = owner.Wrapped.size();
    // The order of these two calls matters: each wraps one model, so the record's is found at the
    // old size and the target's right after it.
    args.RecordDocument();
    args.Document();
    ASSERT_EQ(owner.Wrapped.size(), wrapped + 2);
    EXPECT_EQ(owner.Wrapped[wrapped + 1], target.get());
    const String text = test::StoryText(*MergeStory(*owner.Wrapped[wrapped]));
    const std::string line = std::string(name) + " " + core::U8(text.substr(0, text.find(u'\r')));
    // The line is logged before the cancel and the exception, so the event that stops a run is
    // still counted.
    events.push_back(line);
    // The comparison is with the whole line. Every record starts with the same unmerged text, so
    // cancelling at kUnmergedRecord already stops at the first record, while a finished line names
    // one particular record.
    args.SetCancel(line == cancelAt);
    if (line == failAt) throw std::runtime_error("listener failed");
  }

  void Merge() {
    MailMergeHelper helper(&owner, nullptr, options, templateModel.get());
    helper.ExecuteMailMerge(target.get());
  }
  String TargetText() const { return test::StoryText(*MergeStory(*target)); }

  ::qv::test::TempDir dir;
  // Database, table, source and options each point to the one before, so this order of declaration
  // lets them be destroyed from the user back to the used.
  platform::data::SQLiteDatabase db;
  platform::data::SQLiteTable table;
  platform::data::DataSource source;
  MailMergeOptions options;
  std::unique_ptr<DocumentModel> templateModel = DocumentModel::CreateNew();
  std::unique_ptr<DocumentModel> target = DocumentModel::CreateNew();
  std::shared_ptr<MergeProgressLog> progress = std::make_shared<MergeProgressLog>();
  MergeDocumentOwner owner;
  std::vector<std::string> events;
  String description = u"Merging letters";
  std::string cancelAt;
  std::string failAt;
};

TEST_F(MailMergeHelperFixture, ThreeRecordsInEachMode) {
  // The three started lines are equal because the fields are updated after that event; the values
  // first show in the finished lines.
  const std::vector<std::string> allEvents = {"started",
                                              kUnmergedRecord,
                                              "record finished Dear Ann of Oslo",
                                              kUnmergedRecord,
                                              "record finished Dear Ben of Rome",
                                              kUnmergedRecord,
                                              "record finished Dear Cid of Bern",
                                              "finished"};
  struct Case {
    RichTextMergeMode Mode;
    const char16_t* Text;
    int32_t Sections;
  };
  // The literals are split after \x1d because a hex escape takes in every hex digit that follows:
  // joined to Dear, it would swallow the D, e and a as well.
  const Case cases[] = {
      {RichTextMergeMode::NewParagraph, u"Dear Ann of Oslo\rDear Ben of Rome\rDear Cid of Bern\r",
       1},
      {RichTextMergeMode::JoinTables, u"Dear Ann of Oslo\rDear Ben of Rome\rDear Cid of Bern\r", 1},
      {RichTextMergeMode::NewSection,
       u"Dear Ann of Oslo\r\x1d"
       u"Dear Ben of Rome\r\x1d"
       u"Dear Cid of Bern\r",
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Mode));
    target = DocumentModel::CreateNew();
    events.clear();
    progress->Calls.clear();
    // The previous mode left the table at its end, so it is moved back to the first record.
    table.First();
    options.SetMergeMode(c.Mode);
    Merge();
    EXPECT_EQ(core::U8(TargetText()), core::U8(c.Text));
    EXPECT_EQ(events, allEvents);
    // The bar runs over the three records, moved to each record after the first.
    EXPECT_EQ(progress->Calls,
              (std::vector<std::string>{"begin Merging letters 0 3 0", "at 1", "at 2", "end"}));
    ASSERT_EQ(target->Sections()->Count(), c.Sections);
    // The last section is left out of the check, and with a single section the loop does not run.
    for (int32_t i = 0; i + 1 < c.Sections; ++i)
      EXPECT_EQ(static_cast<Section*>(target->Sections()->Items(i))->GeneralSettings().StartType(),
                RichTextSectionStartType::NextPage);
    // After the merge the target's selection is an empty one at the very start, not at the end of
    // the last inserted record.
    EXPECT_EQ(target->GetSelection()->Start(), 0);
    EXPECT_EQ(target->GetSelection()->End(), 0);
    // The fields of the copies became their values; the template keeps its own.
    EXPECT_EQ(MergeStory(*target)->Fields().Count(), 0);
    EXPECT_EQ(MergeStory(*templateModel)->Fields().Count(), 2);
    EXPECT_TRUE(table.Eof());
  }
}

TEST_F(MailMergeHelperFixture, ListenersCancelTheStartOrARecord) {
  struct Case {
    const char* CancelAt;
    const char16_t* Text;
    // The finished event is not included and is added in the check below. Cancelling when Ben is
    // finished gives started, two events for Ann and two for Ben, which is 5, and then finished as
    // the sixth.
    size_t Events;
    bool Finished;
  };
  const Case cases[] = {
      // No record, no progress and no finished event.
      {"started", u"\r", 1, false},
      // The cancelled record is left out and the run ends as after the last record.
      {kUnmergedRecord, u"\r", 2, true},
      {"record finished Dear Ben of Rome", u"Dear Ann of Oslo\r", 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.CancelAt);
    target = DocumentModel::CreateNew();
    events.clear();
    progress->Calls.clear();
    table.First();
    cancelAt = c.CancelAt;
    Merge();
    EXPECT_EQ(core::U8(TargetText()), core::U8(c.Text));
    ASSERT_EQ(events.size(), c.Events + (c.Finished ? 1 : 0));
    EXPECT_EQ(events.back() == "finished", c.Finished);
    // Progress begins after the started event, so cancelling there leaves the log empty; a later
    // cancel still has to close it with end.
    EXPECT_EQ(progress->Calls.empty(), !c.Finished);
    if (c.Finished) {
      EXPECT_EQ(progress->Calls.back(), "end");
    }
  }
}

TEST_F(MailMergeHelperFixture, SelectedMergesTheCurrentRecordWithoutMoving) {
  table.First();
  // The second record is made current, so that a merge which went back to the first would give Ann
  // instead of Ben.
  table.Next();
  options.SetMergeRecords(RichTextMergeRecords::Selected);
  Merge();
  EXPECT_EQ(core::U8(TargetText()), "Dear Ben of Rome\r");
  EXPECT_EQ(table.FieldByName(u"Name")->AsString(), u"Ben");
  EXPECT_EQ(progress->Calls.back(), "end");
}

TEST_F(MailMergeHelperFixture, NothingHappensWithoutData) {
  // Without a data source the merge returns before its first event, and the target keeps just its
  // own empty paragraph.
  options.SetDataSource(nullptr);
  Merge();
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(progress->Calls.empty());
  EXPECT_EQ(TargetText(), u"\r");
}

TEST_F(MailMergeHelperFixture, TheTargetTakesTheTemplatesSettingsAndStyles) {
  templateModel->GetDocumentSettings().SetDefaultTabWidth(999);
  templateModel->ParagraphStyles().Add(
      std::make_unique<ParagraphStyle>(templateModel.get(), u"Letter"));
  for (const bool copyStyles : {false, true}) {
    SCOPED_TRACE(copyStyles);
    target = DocumentModel::CreateNew();
    options.SetCopyTemplateStyles(copyStyles);
    // Cancelling at the start means that no record is merged, so settings and styles found in the
    // target were copied before that event was raised.
    cancelAt = "started";
    Merge();
    // Also when the start is cancelled.
    EXPECT_EQ(target->GetDocumentSettings().DefaultTabWidth(), 999);
    // A missing style gives a negative index. The tab width above is taken over either way, while
    // the style depends on the option.
    EXPECT_EQ(target->ParagraphStyles().GetStyleIndexByName(u"Letter") >= 0, copyStyles);
  }
}

TEST_F(MailMergeHelperFixture, DocumentVariablesAreTheTargets) {
  AppendMergeText(MergeStory(*templateModel), u" ");
  AppendMergeField(MergeStory(*templateModel), u"DOCVARIABLE Sender", u"old");
  // Both models define Sender with different values, so the merged text shows which was read: Eve
  // is the target's, and neither the template's value nor the old result remains.
  templateModel->Variables().Add(u"Sender", core::Variant(u"template"));
  target->Variables().Add(u"Sender", core::Variant(u"Eve"));
  options.SetMergeRecords(RichTextMergeRecords::Selected);
  table.First();
  Merge();
  EXPECT_EQ(core::U8(TargetText()), "Dear Ann of Oslo Eve\r");
}

TEST_F(MailMergeHelperFixture, NewSectionsGetTheirOwnHeadersUnlessLinked) {
  auto* templateSection = static_cast<Section*>(templateModel->Sections()->Items(0));
  SectionHeader* header = templateSection->CreateHeader(RichTextHeaderFooterType::Odd);
  auto* headerStory = static_cast<PieceTable*>(header->PieceTable());
  AppendMergeText(headerStory, u"To ");
  AppendMergeField(headerStory, u"MERGEFIELD Name", u"«Name»");
  // Checks the template's header first: in this notation the code stands in braces, followed by
  // the result up to the end sign.
  ASSERT_EQ(core::U8(test::StoryText(*headerStory)), "To {MERGEFIELD Name}«Name»›\r");
  options.SetMergeMode(RichTextMergeMode::NewSection);
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked);
    target = DocumentModel::CreateNew();
    table.First();
    options.SetHeaderFooterLinkToPrevious(linked);
    Merge();
    ASSERT_EQ(target->Sections()->Count(), 3);
    std::vector<std::string> headers;
    // Equal texts could also come from copies, so the header objects themselves are compared:
    // linked sections must return one and the same object.
    std::vector<const SectionHeader*> objects;
    for (int32_t i = 0; i < 3; ++i) {
      const SectionHeader* own =
          static_cast<Section*>(target->Sections()->Items(i))->GetOddPageHeader();
      ASSERT_NE(own, nullptr);
      objects.push_back(own);
      headers.push_back(core::U8(test::StoryText(*static_cast<PieceTable*>(own->PieceTable()))));
    }
    // Linked, the later sections show the first record's header, which came with its
    // section.
    const std::vector<std::string> expected =
        linked ? std::vector<std::string>{"To Ann\r", "To Ann\r", "To Ann\r"}
               : std::vector<std::string>{"To Ann\r", "To Ben\r", "To Cid\r"};
    // Linked requires all three to be one object; unlinked, the expression has to be false, and
    // the three different names show that each record filled its own header.
    EXPECT_EQ(objects[0] == objects[1] && objects[1] == objects[2], linked);
    EXPECT_EQ(headers, expected);
  }
}

TEST_F(MailMergeHelperFixture, JoinTablesJoinsTheRecordsTables) {
  // "Dear «Name» of «City»" in a one-cell table, then the empty last paragraph.
  templateModel = DocumentModel::CreateNew();
  // The replaced template has none of the fixture's listeners and no progress service, so this run
  // logs no events.
  PieceTable* story = MergeStory(*templateModel);
  story->InsertTable(0, 1, 1);
  ASSERT_EQ(story->Paragraphs().Count(), 2);
  story->InsertText(0, u"Dear ");
  story->InsertText(5, u"MERGEFIELD Name«Name»");
  // The code starts at 5, after the five characters of Dear and its space, and is 15 long, so it
  // ends at 20; the 6 characters of «Name» follow as the result.
  story->CreateFieldWithResult(5, 20, false, 6);
  options.SetMergeMode(RichTextMergeMode::JoinTables);
  table.First();
  Merge();
  // Each cell ends with its own paragraph mark and the template's empty last paragraph appears
  // once, at the end. An empty paragraph left between two records would keep their tables apart
  // instead of making one with three rows.
  EXPECT_EQ(core::U8(TargetText()), "Dear Ann\rDear Ben\rDear Cid\r\r");
  ASSERT_EQ(MergeStory(*target)->Tables().Count(), 1);
  EXPECT_EQ(MergeStory(*target)->Tables().Items(0)->Rows().Count(), 3);
}

// A record that fails is left out, and the run still ends its progress and its data.
class FailingMailMergeHelper : public MailMergeHelper {
 public:
  using MailMergeHelper::MailMergeHelper;
  // Counts from 1, because the counter is raised before it is compared; 0 therefore matches no
  // record.
  int FailOnRecord = 0;

 protected:
  void SetRecordServices(DocumentModel* recordModel, IMailMergeDataService* dataService,
                         const std::shared_ptr<IFieldCalculatorService>& calculatorService,
                         const std::shared_ptr<IUriStreamService>& uriService) override {
    // Throwing before the base call leaves the record's document without its services, so the
    // failure comes ahead of that record's started event.
    if (++records_ == FailOnRecord) throw std::runtime_error("record failed");
    MailMergeHelper::SetRecordServices(recordModel, dataService, calculatorService, uriService);
  }

 private:
  int records_ = 0;
};

TEST_F(MailMergeHelperFixture, AFailingRecordIsLeftOutAndProgressEnds) {
  struct Case {
    const char* Name;
    int FailOnRecord;
    const char* FailAt;
    // A failure while filling the second record leaves started and Ann's two events, which is 3. A
    // listener that fails when Ben is finished adds Ben's two, which is 5. The finished event is
    // raised in neither case.
    size_t Events;
  };
  const Case cases[] = {
      // The record document cannot be filled: no event for it.
      {"filling", 2, "", 3},
      // A listener fails after the record's update.
      {"listener", 0, "record finished Dear Ben of Rome", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    target = DocumentModel::CreateNew();
    events.clear();
    progress->Calls.clear();
    table.First();
    failAt = c.FailAt;
    // A new helper for each case restarts its count of records.
    FailingMailMergeHelper helper(&owner, nullptr, options, templateModel.get());
    helper.FailOnRecord = c.FailOnRecord;
    // The exception has to reach the caller, yet the progress must have been ended on the way out,
    // as the last check shows.
    EXPECT_THROW(helper.ExecuteMailMerge(target.get()), std::runtime_error);
    // The run stops before the target's last paragraph is fixed.
    EXPECT_EQ(core::U8(TargetText()), "Dear Ann of Oslo\r\r");
    EXPECT_EQ(events.size(), c.Events);
    EXPECT_EQ(progress->Calls.back(), "end");
  }
}

}  // namespace
}  // namespace qv::wp
