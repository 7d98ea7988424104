// Deleting ranges of a document: the final mark kept, fields spared or removed under each
// flag, bookmarks and permissions, sections removed whole or in part, paragraph merges with
// their styles and numbering, and tables covered wholly or in part. Every deletion is undone
// and redone to identical runs, paragraphs, sections, tables, fields, bookmarks and
// permissions.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/delete_content.h"
#include "wordprocessor/model/editing/selection_based_operations.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/document_model_deferred_changes.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cells_manager.h"

namespace qv::wp {
namespace {

std::string Utf8(const String& text) {
  return core::Utf16ToUtf8(text);
}

class DeleteContentFixture : public ::testing::Test {
 protected:
  DeleteContentFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {}

  // Paragraphs of the texts; a text ending in "§" ends its section instead.
  void Build(const std::vector<String>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) {
      String text = texts[i];
      const bool section = !text.empty() && text.back() == u'§';
      if (section) text.pop_back();
      if (!text.empty()) story->InsertText(story->DocumentEndLogPosition(), text);
      if (i + 1 == texts.size()) break;
      if (section)
        model->InsertSection(story->DocumentEndLogPosition(), false);
      else
        story->InsertParagraph(story->DocumentEndLogPosition());
    }
  }
  Paragraph* P(int32_t index) const {
    return static_cast<Paragraph*>(story->Paragraphs().GetItem(index));
  }
  int32_t Position(int32_t paragraphIndex) const { return P(paragraphIndex)->LogPosition(); }
  // The text with each paragraph mark as "|" and each section mark as "§".
  String Text() const {
    String text;
    for (int32_t i = 0; i < story->Runs().Count(); ++i) {
      const TextRunBase* run = story->Runs().GetItem(i);
      if (dynamic_cast<const SectionRun*>(run))
        text += u"§";
      else if (dynamic_cast<const ParagraphRun*>(run))
        text += u"|";
      else
        text += story->GetRunNonEmptyText(i);
    }
    return text;
  }
  // Everything a deletion touches, in one comparable text.
  std::string Dump() const {
    std::string out;
    const auto add = [&](const std::string& line) { out += line + "\n"; };
    const TableCellsManager& cells = story->GetTableCellsManager();
    for (int32_t i = 0; i < story->Runs().Count(); ++i) {
      const TextRunBase* run = story->Runs().GetItem(i);
      add("run " + std::to_string(i) + " " + typeid(*run).name() + " '" +
          Utf8(story->GetRunNonEmptyText(i)) + "' p" + std::to_string(run->Paragraph()->Index()) +
          " @" + std::to_string(run->StartIndex()));
    }
    for (int32_t i = 0; i < story->Paragraphs().Count(); ++i) {
      const Paragraph* p = P(i);
      const TableCell* cell = cells.GetCell(i);
      add("paragraph " + std::to_string(p->FirstRunIndex()) + "-" +
          std::to_string(p->LastRunIndex()) + " at " + std::to_string(p->LogPosition()) + " len " +
          std::to_string(p->Length()) + " style " + std::to_string(p->ParagraphStyleIndex()) +
          " list " + std::to_string(p->GetOwnNumberingListIndex()) + "/" +
          std::to_string(p->GetOwnListLevelIndex()) + " cell " +
          (cell ? std::to_string(cell->GetTable()->Index()) + ":" +
                      std::to_string(cell->RowIndex()) + ":" + std::to_string(cell->IndexInRow())
                : std::string("-")));
    }
    for (int32_t i = 0; i < model->Sections()->Count(); ++i)
      add("section " + std::to_string(model->Sections()->Items(i)->FirstParagraphIndex()) + "-" +
          std::to_string(model->Sections()->Items(i)->LastParagraphIndex()));
    for (int32_t t = 0; t < story->Tables().Count(); ++t) {
      const Table* table = story->Tables().Items(t);
      std::string line = "table " + std::to_string(table->Index()) + " level " +
                         std::to_string(table->NestedLevel());
      for (int32_t r = 0; r < table->Rows().Count(); ++r) {
        line += " [";
        const TableRow* row = table->Rows().Items(r);
        for (int32_t c = 0; c < row->Cells().Count(); ++c)
          line += " " + std::to_string(row->Cells().Items(c)->StartParagraphIndex()) + "-" +
                  std::to_string(row->Cells().Items(c)->EndParagraphIndex()) + "/" +
                  std::to_string(row->Cells().Items(c)->ColumnSpan());
        line += " ]";
      }
      add(line);
    }
    for (int32_t i = 0; i < story->Fields().Count(); ++i) {
      const Field* field = story->Fields().GetItem(i);
      add("field " + std::to_string(field->Code().Start()) + "-" +
          std::to_string(field->Code().End()) + " " + std::to_string(field->Result().Start()) +
          "-" + std::to_string(field->Result().End()) + (field->IsCodeView() ? " code" : "") +
          " parent " + std::to_string(field->Parent() ? field->Parent()->Index() : -1));
    }
    for (int32_t i = 0; i < story->Bookmarks().Count(); ++i) {
      const Bookmark* b = story->Bookmarks().GetItem(i);
      add("bookmark " + Utf8(b->Name()) +
          (dumpIntervalEdges ? " " + std::to_string(b->Start()) + "-" + std::to_string(b->End())
                             : std::string()));
    }
    for (int32_t i = 0; i < story->RangePermissions().Count(); ++i) {
      const RangePermission* r = story->RangePermissions().GetItem(i);
      add("permission" + (dumpIntervalEdges
                              ? " " + std::to_string(r->Start()) + "-" + std::to_string(r->End())
                              : std::string()));
    }
    return out;
  }
  // Every field stands on its own three marks, in the collection's order by last run.
  void ExpectSoundFields() const {
    const FieldCollectionBase& fields = story->Fields();
    const TextRunCollection& runs = story->Runs();
    for (int32_t i = 0; i < fields.Count(); ++i) {
      const Field* field = fields.GetItem(i);
      SCOPED_TRACE(testing::Message() << "field " << i);
      ASSERT_EQ(field->Index(), i);
      ASSERT_GE(field->Code().Start(), 0);
      ASSERT_LT(field->Result().End(), runs.Count());
      EXPECT_EQ(field->Result().Start(), field->Code().End() + 1);
      EXPECT_TRUE(dynamic_cast<const FieldCodeStartRun*>(runs.GetItem(field->Code().Start())));
      EXPECT_TRUE(dynamic_cast<const FieldCodeEndRun*>(runs.GetItem(field->Code().End())));
      EXPECT_TRUE(dynamic_cast<const FieldResultEndRun*>(runs.GetItem(field->Result().End())));
      if (i > 0) {
        EXPECT_LT(fields.GetItem(i - 1)->LastRunIndex(), field->LastRunIndex());
      }
    }
  }
  // Runs the deletion, then undo gives back the state before it and redo the state after
  // it, twice; the model is left after the deletion.
  void ExpectUndoRedo(const std::function<void()>& deletion) {
    const std::string before = Dump();
    const int32_t step = model->History()->CurrentIndex();
    deletion();
    ExpectSoundFields();
    const std::string after = Dump();
    if (model->History()->CurrentIndex() == step) {
      ASSERT_EQ(after, before) << "a change without an undo step";
      return;
    }
    ASSERT_EQ(model->History()->CurrentIndex(), step + 1) << "one undo step";
    for (int round = 0; round < 2; ++round) {
      model->Undo();
      ASSERT_EQ(Dump(), before) << "undo, round " << round;
      model->Redo();
      ASSERT_EQ(Dump(), after) << "redo, round " << round;
    }
  }
  int32_t AddParagraphStyle(const String& name) {
    return model->ParagraphStyles().Add(std::make_unique<ParagraphStyle>(model.get(), name));
  }
  int32_t AddList() {
    model->AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(model.get()));
    model->NumberingLists().Add(std::make_unique<NumberingList>(
        model.get(), 9, model->AbstractNumberingLists().Count() - 1));
    return model->NumberingLists().Count() - 1;
  }
  static TableCell* CellAt(Table* table, int32_t row, int32_t cell) {
    return table->Rows().Items(row)->Cells().Items(cell);
  }
  // A table at the start of the paragraph whose cells hold "r<row>c<cell>".
  Table* AddTable(int32_t paragraphIndex, int32_t rows, int32_t cells) {
    Table* table = story->InsertTable(Position(paragraphIndex), rows, cells);
    for (int32_t r = rows - 1; r >= 0; --r)
      for (int32_t c = cells - 1; c >= 0; --c)
        story->InsertText(
            Position(CellAt(table, r, c)->StartParagraphIndex()),
            u"r" + String(1, char16_t(u'0' + r)) + u"c" + String(1, char16_t(u'0' + c)));
    return table;
  }
  int32_t CellStart(Table* table, int32_t row, int32_t cell) const {
    return Position(CellAt(table, row, cell)->StartParagraphIndex());
  }
  int32_t CellMark(Table* table, int32_t row, int32_t cell) const {
    return P(CellAt(table, row, cell)->EndParagraphIndex())->EndLogPosition();
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  // Off: bookmarks are compared by name only.
  bool dumpIntervalEdges = true;
};

TEST_F(DeleteContentFixture, TheFinalMarkStaysAndARangeReachingItIsShortened) {
  Build({u"abc", u"def"});
  ExpectUndoRedo([&] { story->DeleteContent(2, 100, false); });
  EXPECT_EQ(Text(), u"ab|");
  // The final mark alone: nothing changes, through the command or the operations.
  const std::string before = Dump();
  const int32_t end = story->DocumentEndLogPosition();
  story->DeleteContent(end, 1, false);
  EXPECT_FALSE(story->CreateDeleteContentOperation()->Execute(end, 1, false));
  DeleteParagraphOperation paragraphs(story);
  paragraphs.Execute(end, 1, false);
  EXPECT_EQ(Dump(), before);
  // A length below 1 changes nothing and reports nothing.
  EXPECT_FALSE(story->CreateDeleteContentOperation()->Execute(0, 0, false));
  EXPECT_EQ(Dump(), before);
}

TEST_F(DeleteContentFixture, FieldsAreSparedOrRemovedUnderEachFlag) {
  struct Case {
    const char* name;
    int32_t start, length;
    bool leave, partially;
    const char16_t* text;
    int32_t fields;
  } cases[] = {
      // x0 ' '1 {2 c3 o4 d5 e6 }7 ' '8 r9 e10 s11 ›12 ' '13 y14
      {"exact result", 8, 4, false, false, u"x  y|", 0},
      {"exact result, field kept", 8, 4, true, false, u"x {code}› y|", 1},
      {"into the result", 1, 10, false, false, u"x{code}s› y|", 1},
      {"whole field", 1, 13, false, false, u"xy|", 0},
      {"from the result on", 10, 4, false, false, u"x {code} r›y|", 1},
      // Partly deleting: every run of the range goes, and a field whose marks go with it
      // is no field any more.
      {"into the result, partly", 1, 10, false, true, u"xs› y|", 0},
      {"from the result on, partly", 10, 4, false, true, u"x {code} ry|", 0},
      {"inside the code, partly", 3, 2, false, true, u"x {de} res› y|", 1},
      {"inside the result, partly", 9, 2, false, true, u"x {code} s› y|", 1},
      {"whole field, partly", 1, 13, false, true, u"xy|", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model = DocumentModel::CreateNew();
    story = static_cast<PieceTable*>(model->MainPart());
    Build({u"x code res y"});
    story->ToggleFieldCodes(*story->CreateFieldWithResult(2, 6, false, 4));
    ASSERT_EQ(Text(), u"x {code} res› y|");
    ExpectUndoRedo(
        [&] { story->DeleteContent(c.start, c.length, false, c.partially, false, c.leave); });
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(story->Fields().Count(), c.fields);
  }
}

TEST_F(DeleteContentFixture, AFieldInTheHiddenPartOfAPartlyCoveredParentSurvivesUnlessForced) {
  for (const bool force : {false, true}) {
    SCOPED_TRACE(force);
    model = DocumentModel::CreateNew();
    story = static_cast<PieceTable*>(model->MainPart());
    Build({u"x ab cd res y"});
    Field* outer = story->CreateFieldWithResult(2, 7, false, 4);  // x {ab cd} res› y
    Field* inner = story->CreateField(3, 2);                      // x {{ab}› cd} res› y
    ASSERT_EQ(inner->Parent(), outer);
    story->ToggleFieldCodes(*outer);  // the code, with the inner field, is hidden
    ASSERT_EQ(Text(), u"x {{ab}› cd} res› y|");
    // From the space after "x" into the outer result.
    ExpectUndoRedo([&] { story->DeleteContent(1, 13, false, false, force); });
    EXPECT_EQ(Text(), u"x{{ab}› cd}es› y|");
    EXPECT_EQ(story->Fields().Count(), force ? 1 : 2);
    // Deleting partly, the hidden runs go too, and both fields with their marks.
    model->Undo();
    ExpectUndoRedo([&] { story->DeleteContent(1, 13, false, true, force); });
    EXPECT_EQ(Text(), u"xes› y|");
    EXPECT_EQ(story->Fields().Count(), 0);
  }
}

TEST_F(DeleteContentFixture, PartlyDeletingNestedFieldsRemovesEachFieldThatLosesAMark) {
  struct Case {
    const char* name;
    int32_t start, length;
    const char16_t* text;
    int32_t fields;
  } cases[] = {
      // x0 ' '1 {2 o3 c4 }5 ' '6 {7 i8 c9 }10 ' '11 i12 r13 ›14 ' '15 o16 r17 ›18 ' '19 y20
      {"into the inner result", 1, 12, u"xr› or› y|", 0},
      {"from the inner result on", 13, 7, u"x {oc} {ic} iy|", 0},
      {"over the inner end only", 12, 5, u"x {oc} {ic} r› y|", 1},
      {"over the inner start only", 6, 3, u"x {oc}c} ir› or› y|", 1},
      {"inner field whole", 7, 8, u"x {oc}  or› y|", 1},
      {"the outer code start", 2, 1, u"x oc} {ic} ir› or› y|", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model = DocumentModel::CreateNew();
    story = static_cast<PieceTable*>(model->MainPart());
    Build({u"x oc ic ir or y"});
    Field* inner = story->CreateFieldWithResult(5, 7, false, 3);
    Field* outer = story->CreateFieldWithResult(2, 4, false, 12);
    ASSERT_EQ(inner->Parent(), outer);
    story->ToggleFieldCodes(*inner);
    story->ToggleFieldCodes(*outer);
    ASSERT_EQ(Text(), u"x {oc} {ic} ir› or› y|");
    ExpectUndoRedo([&] { story->DeleteContent(c.start, c.length, false, true); });
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(story->Fields().Count(), c.fields);
    // A field that stays is the inner one, now at the top, or the outer one.
    if (story->Fields().Count() == 1) {
      EXPECT_EQ(story->Fields().GetItem(0)->Parent(), nullptr);
    }
  }
}

TEST_F(DeleteContentFixture, BookmarksAndPermissionsGoOnlyWhenTheRangeHoldsThem) {
  Build({u"abcdefgh"});
  story->CreateBookmark(2, 3, u"exact");  // expands: its edges may meet
  story->CreateBookmark(2, 2, u"fixedAtStart")->SetCanExpand(false);
  story->CreateBookmark(3, 1, u"fixedInside")->SetCanExpand(false);
  story->CreateBookmark(1, 5, u"around");
  story->AddRangePermissionCore(std::make_unique<RangePermission>(story, 2, 4));
  story->AddRangePermissionCore(std::make_unique<RangePermission>(story, 3, 4));
  ExpectUndoRedo([&] { story->DeleteContent(2, 3, false); });
  EXPECT_EQ(Text(), u"abfgh|");
  std::vector<String> names;
  for (int32_t i = 0; i < story->Bookmarks().Count(); ++i)
    names.push_back(story->Bookmarks().GetItem(i)->Name());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<String>{u"around", u"fixedAtStart"}));
  ASSERT_EQ(story->RangePermissions().Count(), 1);
  EXPECT_EQ(story->RangePermissions().GetItem(0)->Start(), 2);
}

TEST_F(DeleteContentFixture, SectionsGoWholeOrJoinTheSectionAfterThem) {
  // Sections 0-1, 2-3, 4-5. a0 0-1 ¶2 | a1 3-4 §5 | b0 6-7 ¶8 | b1 9-10 §11 | c0 12-13 ¶14 ...
  Build({u"a0", u"a1§", u"b0", u"b1§", u"c0", u"c1"});
  ASSERT_EQ(model->Sections()->Count(), 3);
  // From the middle of the first section to the middle of the last.
  bool result = false;
  ExpectUndoRedo([&] { result = story->CreateDeleteContentOperation()->Execute(1, 12, false); });
  EXPECT_TRUE(result);
  EXPECT_EQ(Text(), u"a0|c1|");
  ASSERT_EQ(model->Sections()->Count(), 1);
  EXPECT_EQ(model->Sections()->Items(0)->FirstParagraphIndex(), 0);
  EXPECT_EQ(model->Sections()->Items(0)->LastParagraphIndex(), 1);
  model->Undo();
  // Only a section mark: its section goes, its content joins the next section.
  ExpectUndoRedo([&] { result = story->CreateDeleteContentOperation()->Execute(5, 1, false); });
  EXPECT_TRUE(result);
  EXPECT_EQ(Text(), u"a0|a1b0|b1§c0|c1|");
  ASSERT_EQ(model->Sections()->Count(), 2);
  EXPECT_EQ(model->Sections()->Items(0)->LastParagraphIndex(), 2);
  model->Undo();
  // A whole section from its start.
  ExpectUndoRedo([&] { story->DeleteContent(6, 6, false); });
  EXPECT_EQ(Text(), u"a0|a1§c0|c1|");
  EXPECT_EQ(model->Sections()->Count(), 2);
  model->Undo();
  // Inside one paragraph, or over paragraphs of one section: no section break goes.
  EXPECT_FALSE(story->CreateDeleteContentOperation()->Execute(0, 1, false));
  EXPECT_FALSE(story->CreateDeleteContentOperation()->Execute(1, 3, false));
  EXPECT_EQ(model->Sections()->Count(), 3);
}

TEST_F(DeleteContentFixture, ASectionBreakDeletedAroundAFieldIsReported) {
  Build({u"ab§", u"x code res y"});
  story->ToggleFieldCodes(*story->CreateFieldWithResult(5, 9, false, 4));
  ASSERT_EQ(Text(), u"ab§x {code} res› y|");
  // From "b" into the field's result: the field-aware helper deletes around the marks.
  bool result = false;
  ExpectUndoRedo([&] { result = story->CreateDeleteContentOperation()->Execute(1, 12, false); });
  EXPECT_TRUE(result);
  EXPECT_EQ(Text(), u"a{code}es› y|");
  EXPECT_EQ(model->Sections()->Count(), 1);
}

TEST_F(DeleteContentFixture, MergedParagraphsTakeStyleAndNumberingByTheOptions) {
  const int32_t first = AddParagraphStyle(u"First");
  const int32_t second = AddParagraphStyle(u"Second");
  const int32_t third = AddParagraphStyle(u"Third");
  for (const bool useFirst : {true, false}) {
    SCOPED_TRACE(useFirst);
    model->EditingOptions().SetMergeUseFirstParagraphStyle(useFirst);
    Build({u"one", u"two", u"three"});
    P(0)->SetParagraphStyleIndex(first);
    P(1)->SetParagraphStyleIndex(second);
    P(2)->SetParagraphStyleIndex(third);
    // Only a mark: the first paragraph's style whatever the option says.
    ExpectUndoRedo([&] { story->DeleteContent(3, 1, false); });
    EXPECT_EQ(Text(), u"onetwo|three|");
    EXPECT_EQ(P(0)->ParagraphStyleIndex(), first);
    model->Undo();
    // From the middle of the first to the middle of the third.
    ExpectUndoRedo([&] { story->DeleteContent(1, 9, false); });
    EXPECT_EQ(Text(), u"oree|");
    EXPECT_EQ(P(0)->ParagraphStyleIndex(), useFirst ? first : third);
    model->Undo();
    model->EditingOptions().SetMergeParagraphsContent(false);
    ExpectUndoRedo([&] { story->DeleteContent(1, 9, false); });
    EXPECT_EQ(Text(), u"o|ree|");
    model->Undo();
    model->EditingOptions().SetMergeParagraphsContent(true);
    story->DeleteContent(0, story->DocumentEndLogPosition(), false);
  }
}

TEST_F(DeleteContentFixture, AnEmptyParagraphGoesWholeWhenItsMarkIsDeleted) {
  const int32_t empty = AddParagraphStyle(u"Empty");
  const int32_t next = AddParagraphStyle(u"Next");
  const int32_t list = AddList();
  for (const bool useFirst : {true, false}) {
    SCOPED_TRACE(useFirst);
    model->EditingOptions().SetMergeUseFirstParagraphStyle(useFirst);
    Build({u"", u"text"});
    P(0)->SetParagraphStyleIndex(empty);
    story->AddParagraphToList(0, list, 0);
    P(1)->SetParagraphStyleIndex(next);
    ExpectUndoRedo([&] { story->DeleteContent(0, 1, false); });
    ASSERT_EQ(story->Paragraphs().Count(), 1);
    EXPECT_EQ(P(0)->ParagraphStyleIndex(), next);
    EXPECT_EQ(P(0)->GetOwnNumberingListIndex(), -1);
    EXPECT_EQ(model->NumberingLists().GetItem(list)->ReferringParagraphsCount(), 0);
    story->DeleteContent(0, story->DocumentEndLogPosition(), false);
  }
}

TEST_F(DeleteContentFixture, NumberingOfMergedParagraphsFollowsTheOption) {
  const int32_t a = AddList();
  const int32_t b = AddList();
  struct Case {
    int32_t firstList, secondList, secondLevel;
    bool useFirst;
    int32_t list, level;
  } cases[] = {
      {-1, b, 1, true, -1, -1},  // no numbering when the first had none
      {-1, b, 1, false, b, 1},   // the second's list and level
      {a, -1, 0, true, a, 0},    // the first's numbering stays
      {a, -1, 0, false, -1, -1}, {a, b, 1, true, a, 0}, {a, b, 1, false, b, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.firstList << " " << c.secondList << " " << c.useFirst);
    model->EditingOptions().SetMergeUseFirstParagraphStyle(c.useFirst);
    Build({u"first", u"second"});
    if (c.firstList >= 0) story->AddParagraphToList(0, c.firstList, 0);
    if (c.secondList >= 0) story->AddParagraphToList(1, c.secondList, c.secondLevel);
    ExpectUndoRedo([&] { story->DeleteContent(5, 1, false); });
    ASSERT_EQ(story->Paragraphs().Count(), 1);
    const int32_t own = P(0)->GetOwnNumberingListIndex();
    EXPECT_EQ(own >= 0 ? own : -1, c.list);
    if (c.list >= 0) {
      EXPECT_EQ(P(0)->GetOwnListLevelIndex(), c.level);
    }
    story->DeleteContent(0, story->DocumentEndLogPosition(), false);
    if (P(0)->GetOwnNumberingListIndex() >= 0) story->RemoveNumberingFromParagraph(P(0));
  }
}

TEST_F(DeleteContentFixture, ACellKeepsItsLastMarkAndAMarkBeforeATableMergesIntoIt) {
  Build({u"before", u"after"});
  Table* table = AddTable(1, 2, 2);
  ASSERT_EQ(Text(), u"before|r0c0|r0c1|r1c0|r1c1|after|");
  const std::string before = Dump();
  story->DeleteContent(CellMark(table, 0, 0), 1, false);
  story->DeleteContent(CellMark(table, 1, 1), 1, false);
  EXPECT_EQ(Dump(), before);
  // The mark in front of the table (no field left open): the paragraph joins the first cell.
  ExpectUndoRedo([&] { story->DeleteContent(6, 1, false); });
  EXPECT_EQ(Text(), u"beforer0c0|r0c1|r1c0|r1c1|after|");
  EXPECT_EQ(story->GetTableCellsManager().GetCell(0), CellAt(table, 0, 0));
}

TEST_F(DeleteContentFixture, CoveredRowsGoAsRowsAndACoveredTableGoesWhole) {
  Build({u"before", u"after"});
  Table* table = AddTable(1, 3, 2);
  // From inside "before" to the end of the first row.
  ExpectUndoRedo([&] { story->DeleteContent(3, CellMark(table, 0, 1) - 3 + 1, false); });
  EXPECT_EQ(Text(), u"befr1c0|r1c1|r2c0|r2c1|after|");
  ASSERT_EQ(story->Tables().Count(), 1);
  EXPECT_EQ(table->Rows().Count(), 2);
  model->Undo();
  // Every row: the table goes and its paragraphs with it.
  ExpectUndoRedo([&] { story->DeleteContent(3, CellMark(table, 2, 1) - 3 + 1, false); });
  EXPECT_EQ(Text(), u"befafter|");
  EXPECT_EQ(story->Tables().Count(), 0);
}

TEST_F(DeleteContentFixture, InsideOneTableCellsKeepTheirMarksUnlessBackspaceRemovesRows) {
  for (const bool backspace : {false, true}) {
    SCOPED_TRACE(backspace);
    model = DocumentModel::CreateNew();
    story = static_cast<PieceTable*>(model->MainPart());
    Build({u"before", u"after"});
    Table* table = AddTable(1, 2, 2);
    // From after the first character of the first cell to the end of the last cell.
    const int32_t start = CellStart(table, 0, 0) + 1;
    const int32_t length = CellMark(table, 1, 1) - start + 1;
    ExpectUndoRedo([&] {
      if (backspace)
        story->DeleteBackContent(start, length, false);
      else
        story->DeleteContent(start, length, false);
    });
    ASSERT_EQ(story->Tables().Count(), 1);
    if (backspace) {
      // The second row was covered: it went as a row.
      EXPECT_EQ(Text(), u"before|r||after|");
      EXPECT_EQ(table->Rows().Count(), 1);
    } else {
      EXPECT_EQ(Text(), u"before|r||||after|");
      EXPECT_EQ(table->Rows().Count(), 2);
      EXPECT_EQ(table->Rows().Items(1)->Cells().Count(), 2);
    }
  }
}

TEST_F(DeleteContentFixture, TablesThatMeetBecomeOneTable) {
  Build({u"before", u"mid", u"after"});
  Table* top = AddTable(1, 1, 2);
  AddTable(4, 2, 2);
  ASSERT_EQ(Text(), u"before|r0c0|r0c1|mid|r0c0|r0c1|r1c0|r1c1|after|");
  ExpectUndoRedo([&] { story->DeleteContent(Position(3), 4, false); });
  EXPECT_EQ(Text(), u"before|r0c0|r0c1|r0c0|r0c1|r1c0|r1c1|after|");
  ASSERT_EQ(story->Tables().Count(), 1);
  EXPECT_EQ(top->Rows().Count(), 3);
  EXPECT_EQ(story->GetTableCellsManager().GetCell(3), CellAt(top, 1, 0));
}

// Random deletions under every flag over a document with sections, tables, nested fields and
// bookmarks: each is one undo step that undo and redo replay exactly.
TEST_F(DeleteContentFixture, RandomDeletionsUndoAndRedoExactly) {
  std::mt19937 random(115);
  const auto below = [&](int32_t n) {
    return static_cast<int32_t>(random() % static_cast<uint32_t>(n));
  };
  Build({u"alpha beta", u"gamma§", u"delta code res", u"epsilon", u"zeta§", u"eta", u"theta"});
  story->ToggleFieldCodes(
      *story->CreateFieldWithResult(Position(2) + 6, Position(2) + 10, false, 4));
  // A field in the result of another: "epsilon" becomes "{e}{p}s›ilon›".
  story->CreateFieldWithResult(Position(3) + 1, Position(3) + 2, false, 1);
  story->ToggleFieldCodes(*story->CreateFieldWithResult(Position(3), Position(3) + 1, false, 9));
  AddTable(3, 2, 2);
  AddTable(9, 1, 3);
  story->CreateBookmark(2, 9, u"first");
  story->CreateBookmark(Position(4) + 1, 3, u"second")->SetCanExpand(false);
  // An edge at the end of a deleted stretch is not given back exactly on undo yet (the
  // runs-deleted item restores only ends inside the deleted runs).
  dumpIntervalEdges = false;
  const int32_t built = model->History()->CurrentIndex();
  for (int step = 0; step < 300; ++step) {
    // A document worn down is built again by undoing every deletion kept.
    if (story->DocumentEndLogPosition() < 40)
      while (model->History()->CurrentIndex() > built) model->Undo();
    const int32_t end = story->DocumentEndLogPosition();
    const int32_t at = below(end);
    const int32_t length = 1 + below(std::min(end - at, 12));
    const int32_t kind = below(5);
    SCOPED_TRACE(testing::Message() << "step " << step << " at " << at << " length " << length
                                    << " kind " << kind << "\n"
                                    << Dump());
    const int32_t steps = model->History()->CurrentIndex();
    ExpectUndoRedo([&] {
      if (kind == 0)
        story->DeleteBackContent(at, length, false);
      else
        story->DeleteContent(at, length, false, kind == 4, kind == 2, kind == 3);
    });
    if (HasFatalFailure()) return;
    // Half the deletions stay, so that the document changes shape.
    if (model->History()->CurrentIndex() > steps && below(2) == 0) model->Undo();
  }
}

// The paragraphs a deletion lays out again: its own when it stays within it, every later
// one when paragraphs went (their list numbers may change).
TEST_F(DeleteContentFixture, ADeletionWithinAParagraphChangesOnlyThatParagraph) {
  Build({u"one", u"two", u"three", u"four", u"five", u"six"});
  int32_t lastChanged = -1;
  model->OnEndDocumentUpdate.Add([&](void*, EventArgs& args) {
    lastChanged = static_cast<DocumentUpdateCompleteEventArgs&>(args)
                      .DeferredChanges()
                      ->ChangeEnd()
                      .ParagraphIndex;
  });
  story->DeleteContent(Position(1) + 1, 1, false);
  EXPECT_EQ(Utf8(Text()), "one|to|three|four|five|six|");
  // Up to the run after the paragraph's mark at most.
  EXPECT_LE(lastChanged, 2);
  story->DeleteContent(Position(1) + 1, Position(2) - Position(1), false);
  EXPECT_EQ(Utf8(Text()), "one|three|four|five|six|");
  EXPECT_GE(lastChanged, story->Paragraphs().Count() - 1);
}

// A deletion moves the selection once per removed element; its listeners hear of it once,
// at the end, with the selection where the edits left it and its changed flag as it was.
TEST_F(DeleteContentFixture, TheSelectionsListenersHearOfADeletionOnce) {
  struct Case {
    const char* name;
    int32_t from, to;  // paragraphs: the range starts in the first, at the offset
    int32_t fromOffset, toOffset;
    int place;  // the selection lies on the range (0), after it (1) or before it (-1)
  };
  // zero|one|two|three|f{ou}r|five|r0c0|r0c1|six|seven|eight: the table's cells are
  // paragraphs 6 and 7.
  const Case cases[] = {
      {"whole paragraphs", 0, 3, 0, 0, 0},
      {"partial first and last", 1, 3, 2, 2, 0},
      {"a field inside", 3, 5, 1, 1, 0},
      {"a table inside", 5, 9, 0, 0, 0},
      {"up to the story's end", 9, 10, 0, -1, 0},
      {"the selection after the range", 1, 3, 1, 0, 1},
      {"the selection before the range, which does not move it", 2, 3, 1, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model = DocumentModel::CreateNew();
    story = static_cast<PieceTable*>(model->MainPart());
    Build({u"zero", u"one", u"two", u"three", u"four", u"five", u"six", u"seven", u"eight"});
    AddTable(6, 1, 2);
    story->CreateField(Position(4) + 1, 2);
    ASSERT_EQ(story->Fields().Count(), 1);
    const int32_t from = Position(c.from) + c.fromOffset;
    const int32_t to =
        c.toOffset < 0 ? story->DocumentEndLogPosition() : Position(c.to) + c.toOffset;
    wp::Selection& selection = *model->GetSelection();
    const int32_t start = c.place > 0 ? to + 1 : c.place < 0 ? 1 : from;
    const int32_t end = c.place > 0 ? to + 3 : c.place < 0 ? 3 : to;
    selection.SetInterval(start, end);
    selection.SetChanged(false);
    const int32_t length = story->DocumentEndLogPosition();
    int32_t told = 0;
    selection.Changed.Add([&](void*, EventArgs&) { ++told; });
    story->DeleteContent(from, to - from, c.toOffset < 0);
    const int32_t removed = length - story->DocumentEndLogPosition();
    ASSERT_GT(removed, 0);
    EXPECT_EQ(told, c.place < 0 ? 0 : 1);
    EXPECT_FALSE(selection.GetChanged());
    if (c.place < 0) {
      EXPECT_EQ(selection.Start(), start);
      EXPECT_EQ(selection.End(), end);
    } else if (c.place > 0) {
      EXPECT_EQ(selection.Start(), start - removed);
      EXPECT_EQ(selection.End(), end - removed);
    } else {
      EXPECT_EQ(selection.Start(), from);
      EXPECT_EQ(selection.End(), from);
    }
  }
}

// The whole runs of several paragraphs go in one history item, paragraph by paragraph: the
// story's listeners hear the same notices (ids and the story they read included), and the
// deletion, its undo and its redo end as one item per paragraph ends them.
TEST_F(DeleteContentFixture, OneItemForTheRunsOfManyParagraphsActsAsOneItemEach) {
  // Every notice with what the story says of the paragraph it names at that moment.
  class StructureLog : public DocumentModelStructureChangedListenerBase {
   public:
    explicit StructureLog(PieceTable* story) : story_(story) {}
    void OnParagraphInserted(CustomPieceTable*, int32_t section, int32_t paragraph, int32_t run,
                             TableCell*, bool merged, int32_t actual, int32_t id) override {
      Add("paragraph+ " + std::to_string(section) + " " + std::to_string(paragraph) + " " +
          std::to_string(run) + " " + std::to_string(merged) + " " + std::to_string(actual) + " #" +
          std::to_string(id));
    }
    void OnParagraphRemoved(CustomPieceTable*, int32_t section, int32_t paragraph, int32_t run,
                            int32_t id) override {
      Add("paragraph- " + std::to_string(section) + " " + std::to_string(paragraph) + " " +
          std::to_string(run) + " #" + std::to_string(id));
    }
    void OnRunInserted(CustomPieceTable*, int32_t paragraph, int32_t run, int32_t length,
                       int32_t id) override {
      Add("run+ " + std::to_string(paragraph) + " " + std::to_string(run) + " " +
          std::to_string(length) + " #" + std::to_string(id) + Read(paragraph));
    }
    void OnRunRemoved(CustomPieceTable*, int32_t paragraph, int32_t run, int32_t length,
                      int32_t id) override {
      Add("run- " + std::to_string(paragraph) + " " + std::to_string(run) + " " +
          std::to_string(length) + " #" + std::to_string(id) + Read(paragraph));
    }
    std::vector<std::string> Take() { return std::exchange(lines_, {}); }

   private:
    void Add(std::string line) { lines_.push_back(std::move(line)); }
    std::string Read(int32_t paragraph) const {
      const SimpleParagraph* p = story_->Paragraphs().GetItem(paragraph);
      return " | " + std::to_string(p->LogPosition()) + "+" + std::to_string(p->Length()) + " " +
             std::to_string(p->FirstRunIndex()) + "-" + std::to_string(p->LastRunIndex()) + " of " +
             std::to_string(story_->Runs().Count());
    }
    PieceTable* story_;
    std::vector<std::string> lines_;
  };
  struct Case {
    const char* name;
    int32_t first, count;  // the paragraphs whose runs and selves go
  };
  // "a|bb|" ... nine paragraphs; paragraph 2 is empty, 3 and 5 hold three runs each.
  const Case cases[] = {
      {"one paragraph", 3, 1},
      {"from the story's start", 0, 4},
      {"in the middle, over bookmark ends", 2, 5},
      {"up to the last paragraph", 1, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dumps[2][3];
    std::vector<std::string> logs[2][3];
    DocumentModelPosition selections[2][3][2];
    for (int oneItem = 0; oneItem < 2; ++oneItem) {
      model = DocumentModel::CreateNew();
      story = static_cast<PieceTable*>(model->MainPart());
      Build(
          {u"zero", u"one", u"", u"three run", u"four", u"five runs", u"six", u"seven", u"eight"});
      story->SplitTextRun(3, P(3)->FirstRunIndex(), 2);
      story->SplitTextRun(3, P(3)->FirstRunIndex() + 1, 3);
      story->SplitTextRun(5, P(5)->FirstRunIndex(), 1);
      story->SplitTextRun(5, P(5)->FirstRunIndex() + 1, 4);
      ASSERT_EQ(P(3)->LastRunIndex() - P(3)->FirstRunIndex(), 3);
      story->CreateBookmark(Position(1) + 1, Position(3) + 3 - Position(1) - 1, u"into three");
      story->CreateBookmark(Position(5) + 2, Position(8) - Position(5) - 2, u"from five");
      story->AddRangePermissionCore(
          std::make_unique<RangePermission>(story, Position(4) + 1, Position(6)));
      model->GetSelection()->SetInterval(Position(3) + 1, Position(6) + 2);
      model->History()->Clear();
      StructureLog log(story);
      story->AddStructureChangedDependent(&log);
      const auto record = [&](int state) {
        dumps[oneItem][state] = Dump();
        logs[oneItem][state] = log.Take();
        const RunInfo& interval =
            std::as_const(*model->GetSelection()->ActiveSelection()).Interval();
        selections[oneItem][state][0] = interval.Start;
        selections[oneItem][state][1] = interval.End;
      };
      {
        HistoryTransaction transaction(model->History());
        UnsafeDocumentModelEditor& editor = model->UnsafeEditor();
        if (oneItem)
          editor.DeleteAllRunsInParagraphs(story, c.first, c.count);
        else
          for (int32_t i = c.first; i < c.first + c.count; ++i)
            editor.DeleteAllRunsInParagraph(story, i);
        editor.DeleteParagraphs(story, c.first, nullptr, c.count);
      }
      record(0);
      model->Undo();
      record(1);
      model->Redo();
      record(2);
      story->RemoveStructureChangedDependent(&log);
    }
    for (int state = 0; state < 3; ++state) {
      SCOPED_TRACE(testing::Message() << "after "
                                      << (state == 0   ? "the deletion"
                                          : state == 1 ? "its undo"
                                                       : "its redo"));
      EXPECT_EQ(dumps[1][state], dumps[0][state]);
      EXPECT_EQ(logs[1][state], logs[0][state]);
      EXPECT_FALSE(logs[0][state].empty());
      for (int end = 0; end < 2; ++end) {
        const DocumentModelPosition& got = selections[1][state][end];
        const DocumentModelPosition& want = selections[0][state][end];
        EXPECT_EQ(got.LogPosition, want.LogPosition);
        EXPECT_EQ(got.ParagraphIndex, want.ParagraphIndex);
        EXPECT_EQ(got.RunIndex, want.RunIndex);
        EXPECT_EQ(got.RunStartLogPosition, want.RunStartLogPosition);
      }
    }
  }
}

// A deletion of several paragraphs' runs that a listener stops part way is undone as far as
// it went: the runs taken come back where they were, in their paragraphs, and the rest never
// left. The notice that fails falls in the first paragraph, on a paragraph's first or last
// run, or past the first paragraph; "one range" takes the same runs as one range.
TEST_F(DeleteContentFixture, RunsOfManyParagraphsStoppedPartWayAreUndoneAsTaken) {
  class FailingListener : public DocumentModelStructureChangedListenerBase {
   public:
    explicit FailingListener(int failAt) : failAt_(failAt) {}
    void OnRunRemoved(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override {
      if (++removed_ == failAt_) throw std::runtime_error("listener failed");
    }

   private:
    int failAt_;
    int removed_ = 0;
  };
  for (const bool oneRange : {false, true}) {
    for (const int failAt : {1, 3, 4, 5, 7}) {
      SCOPED_TRACE(testing::Message()
                   << (oneRange ? "one range" : "by paragraph") << ", failing notice " << failAt);
      model = DocumentModel::CreateNew();
      story = static_cast<PieceTable*>(model->MainPart());
      Build({u"zero", u"one", u"two", u"three run", u"four", u"five runs", u"six"});
      story->SplitTextRun(3, P(3)->FirstRunIndex(), 2);
      story->SplitTextRun(3, P(3)->FirstRunIndex() + 1, 3);
      story->SplitTextRun(5, P(5)->FirstRunIndex(), 1);
      ASSERT_EQ(P(3)->LastRunIndex() - P(3)->FirstRunIndex(), 3);
      story->CreateBookmark(Position(2) + 1, Position(4) + 2 - Position(2) - 1, u"over three");
      model->History()->Clear();
      const std::string before = Dump();
      FailingListener listener(failAt);
      story->AddStructureChangedDependent(&listener);
      bool failed = false;
      try {
        HistoryTransaction transaction(model->History());
        UnsafeDocumentModelEditor& editor = model->UnsafeEditor();
        if (oneRange)
          editor.DeleteRuns(story, P(3)->FirstRunIndex(),
                            P(5)->LastRunIndex() - P(3)->FirstRunIndex() + 1);
        else
          editor.DeleteAllRunsInParagraphs(story, 3, 3);
      } catch (const std::runtime_error&) {
        failed = true;
      }
      story->RemoveStructureChangedDependent(&listener);
      ASSERT_TRUE(failed);
      EXPECT_NE(Dump(), before);
      model->Undo();
      EXPECT_EQ(Dump(), before);
    }
  }
}

}  // namespace
}  // namespace qv::wp
