// The field model beyond a single edit: the story's runs and fields after every undo and
// redo of a mixed run of field steps, the objects a field owns freed once, the counters a
// collection clears, and the fields found under a hit point or a selection.
#include <gtest/gtest.h>

#include <typeinfo>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_history_items.h"
#include "wordprocessor/model/fields/hyperlink_info.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tests/story_fixtures.h"

namespace qv::wp {
namespace field_model_test {

using test::StoryModel;
using test::StoryPieceTable;
using test::StoryText;

// Everything undo must give back: each run's class, length and text, and each field's
// intervals, parent, index and flags.
core::String Snapshot(const SimplePieceTable& story) {
  core::String s;
  auto number = [&s](int32_t value) {
    for (const char c : std::to_string(value)) s += static_cast<char16_t>(c);
    s += u',';
  };
  for (int32_t i = 0; i < story.Runs().Count(); ++i) {
    const RunBase* run = story.Runs().GetItem(i);
    for (const char* c = typeid(*run).name(); *c; ++c) s += static_cast<char16_t>(*c);
    number(run->GetLength());
    s += story.GetRunPlainText(i) + u"|";
  }
  const FieldCollectionBase& fields = story.Fields();
  for (int32_t i = 0; i < fields.Count(); ++i) {
    const Field& f = *fields.GetItem(i);
    for (const int32_t v :
         {f.Code().Start(), f.Code().End(), f.Result().Start(), f.Result().End(),
          f.Parent() ? f.Parent()->Index() : -1, f.Index(), int32_t{f.IsCodeView()},
          int32_t{f.Locked()}, int32_t{f.DisableUpdate()}, int32_t{story.IsHyperlinkField(f)}})
      number(v);
    s += u';';
  }
  return s;
}

// Counts its objects so a test sees each freed exactly once.
class CountedCalculatedField : public CalculatedFieldBase {
 public:
  static inline int Alive = 0;
  CountedCalculatedField() { ++Alive; }
  ~CountedCalculatedField() override { --Alive; }
  core::String GetFieldTypeName() const override { return u"COUNTED"; }
  CalculatedFieldValuePtr GetCalculatedValueCore(PieceTable*, MailMergeDataMode, Field&) override {
    return NullFieldValue();
  }
};

TEST(FieldModelTest, EveryUndoAndRedoOfFieldStepsGivesBackTheSameRunsAndFields) {
  CountedCalculatedField::Alive = 0;
  {
    StoryModel model;
    StoryPieceTable* story = model.Main();
    story->InsertText(0, u"alpha beta gamma delta epsilon");
    std::vector<core::String> states{Snapshot(*story)};
    // Each step one undo step.
    const auto step = [&](const std::function<void()>& edit) {
      {
        HistoryTransaction transaction(model.History());
        edit();
      }
      states.push_back(Snapshot(*story));
    };
    step([&] { story->CreateField(0, 5); });                        // {alpha}>
    step([&] { story->CreateField(9, 4); });                        // {beta}>
    step([&] { story->CreateField(0, 16); });                       // around both
    step([&] { story->CreateFieldWithResult(20, 25, false, 6); });  // {gamma} delta>
    step([&] { story->ToggleFieldCodes(*story->Fields().GetItem(3)); });
    step([&] { story->ToggleFieldLocked(*story->Fields().GetItem(0)); });
    step([&] { story->Fields().GetItem(1)->SetDisableUpdate(true); });
    step([&] { story->RemoveField(*story->Fields().GetItem(2)); });  // the outer one
    step([&] {
      // As a copy does: the field object replaced by its clone, which owns a prepared kind.
      Field* original = story->Fields().GetItem(0);
      std::unique_ptr<Field> copy = original->CloneField();
      copy->SetPreparedCalculatedField(std::make_unique<CountedCalculatedField>());
      story->RemoveField(*original);
      model.AddHistoryItem(std::make_unique<InsertFieldHistoryItem>(story, 0, std::move(copy)))
          ->Execute();
    });
    step([&] {
      HyperlinkInfo info;
      info.SetNavigateUri(u"http://example.com");
      story->InsertHyperlinkInfo(0, info);
    });
    step([&] {
      HyperlinkInfo info;
      info.SetNavigateUri(u"http://example.org");
      story->ReplaceHyperlinkInfo(0, info);
    });
    step([&] {
      Field* gamma = story->Fields().GetItem(2);
      gamma->SetPreparedCalculatedField(std::make_unique<CountedCalculatedField>());
      story->RemoveField(*gamma);
    });
    step([&] { story->RemoveHyperlinkInfo(0); });
    step([&] { story->RemoveField(*story->Fields().GetItem(0)); });
    ASSERT_EQ(StoryText(*story),
              u"{{alpha}\u203A {beta}\u203A}\u203A {gamma} delta\u203A epsilon\r");

    for (int round = 0; round < 2; ++round) {
      for (size_t i = states.size() - 1; i > 0; --i) {
        model.Undo();
        ASSERT_EQ(Snapshot(*story), states[i - 1]) << "undo to step " << i - 1;
      }
      for (size_t i = 1; i < states.size(); ++i) {
        model.Redo();
        ASSERT_EQ(Snapshot(*story), states[i]) << "redo of step " << i;
      }
    }
    // The clone came back as the same object each time, with its kind; gamma's kind went
    // with the field the first undo of its creation freed (a redo creates a fresh field).
    for (int i = 0; i < 3; ++i) model.Undo();
    EXPECT_EQ(CountedCalculatedField::Alive, 1);
  }
  EXPECT_EQ(CountedCalculatedField::Alive, 0);
}

TEST(FieldModelTest, APreparedFieldKindBelongsToItsFieldAndIsNeverCopied) {
  CountedCalculatedField::Alive = 0;
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"ab");
  Field* field = story->CreateField(0, 2);
  field->SetPreparedCalculatedField(std::make_unique<CountedCalculatedField>());
  EXPECT_EQ(field->CloneField()->PreparedCalculatedField(), nullptr);
  std::unique_ptr<CustomCalculatedField> taken = field->TakePreparedCalculatedField();
  EXPECT_EQ(field->PreparedCalculatedField(), nullptr);
  field->SetPreparedCalculatedField(std::move(taken));
  field->SetPreparedCalculatedField(std::make_unique<CountedCalculatedField>());  // replaces
  EXPECT_EQ(CountedCalculatedField::Alive, 1);
  model.Undo();  // the field made by the step is freed with its kind
  EXPECT_EQ(CountedCalculatedField::Alive, 0);
}

class CountingManager : public SequentialFieldCustomManager {
 public:
  explicit CountingManager(int& clears) : clears_(clears) {}
  int32_t CalculateCounterValue(SequenceField&, Field&) override { return 0; }
  void ClearCounters() override { ++clears_; }

 private:
  int& clears_;
};

TEST(FieldModelTest, TheFullCollectionClearsItsCountersOnEveryChange) {
  int clears = 0;
  FieldCollection fields(nullptr, std::make_unique<CountingManager>(clears));
  auto field = [] { return std::make_unique<Field>(nullptr, -1); };
  const struct {
    const char* name;
    std::function<void()> change;
    int clears;
  } cases[] = {
      {"Add", [&] { fields.Add(field()); }, 1},
      {"Insert", [&] { fields.Insert(0, field()); }, 1},
      {"SetItem", [&] { fields.SetItem(1, field()); }, 1},
      {"ExtractAt", [&] { fields.ExtractAt(0); }, 1},
      {"Remove", [&] { fields.Remove(fields.First()); }, 1},
      {"Extract (no clearing)",
       [&] {
         fields.Add(field());
         clears = 0;
         fields.Extract(fields.First());
       },
       0},
      {"IndexOf and CopyTo (no clearing)",
       [&] {
         fields.Add(field());
         fields.Add(field());
         clears = 0;
         std::vector<Field*> array(3);
         fields.CopyTo(array, 1);
         EXPECT_EQ(array[0], nullptr);
         EXPECT_EQ(array[2], fields.Last());
         EXPECT_EQ(fields.IndexOf(fields.Last()), 1);
       },
       0},
      {"RemoveAt", [&] { fields.RemoveAt(0); }, 1},
      {"Clear", [&] { fields.Clear(); }, 1},
  };
  for (const auto& c : cases) {
    clears = 0;
    c.change();
    EXPECT_EQ(clears, c.clears) << c.name;
  }
  fields.Add(field());
  std::vector<Field*> small(1);
  EXPECT_ANY_THROW(fields.CopyTo(small, 1));

  // Every full story has the full collection.
  auto model = DocumentModel::CreateNew();
  EXPECT_NE(dynamic_cast<FieldCollection*>(&static_cast<PieceTable*>(model->MainPart())->Fields()),
            nullptr);
}

class FakeHitTestResult : public IRichTextHitTestResult {
 public:
  FakeHitTestResult(CustomPieceTable* pieceTable, DocumentLayoutDetailsLevel level, int32_t run)
      : pieceTable_(pieceTable), level_(level), run_(run) {}
  DocumentLayoutDetailsLevel DetailsLevel() const override { return level_; }
  CustomPieceTable* PieceTable() const override { return pieceTable_; }
  int32_t BoxStartRunIndex() const override { return run_; }

 private:
  CustomPieceTable* pieceTable_;
  DocumentLayoutDetailsLevel level_;
  int32_t run_;
};

class FixedSelection : public SimpleSelection {
 public:
  FixedSelection(CustomPieceTable* pieceTable, int32_t start, int32_t end)
      : SimpleSelection(pieceTable), start_(start), end_(end) {}
  int32_t NormalizedStart() const override { return std::min(start_, end_); }
  int32_t NormalizedEnd() const override { return std::max(start_, end_); }

 private:
  int32_t start_, end_;
};

TEST(FieldModelTest, TheControllerFindsTheFieldUnderAHitOrASelection) {
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"aa bb cc dd");
  Field* inner = story->CreateField(0, 2);   // {aa}> : positions 0..4
  Field* outer = story->CreateField(0, 8);   // {{aa}> bb}> : 0..10
  Field* other = story->CreateField(12, 2);  // {cc}> : 12..16
  ASSERT_EQ(StoryText(*story), u"{{aa}\u203A bb}\u203A {cc}\u203A dd\r");

  const int32_t innerCodeRun = inner->Code().Start() + 1;
  using L = DocumentLayoutDetailsLevel;
  EXPECT_EQ(
      FieldController::FindFieldByHitTestResult(FakeHitTestResult(story, L::Row, innerCodeRun)),
      nullptr);  // not down to a box
  EXPECT_EQ(
      FieldController::FindFieldByHitTestResult(FakeHitTestResult(story, L::Box, innerCodeRun)),
      inner);
  EXPECT_EQ(FieldController::FindFieldByHitTestResult(
                FakeHitTestResult(story, L::Character, innerCodeRun)),
            inner);
  EXPECT_EQ(FieldController::FindFieldByHitTestResult(
                FakeHitTestResult(story, L::Box, outer->LastRunIndex() + 1)),
            nullptr);  // the space between the fields

  const struct {
    int32_t start, end;
    Field *byField, *topmost;
  } cases[] = {
      {2, 3, inner, inner},    // inside the inner code
      {3, 2, inner, inner},    // backwards
      {1, 5, inner, inner},    // ends on the inner result end mark
      {1, 6, inner, inner},    // ends right behind the inner field, in the outer code
      {2, 7, nullptr, outer},  // from the inner field into the outer code
      {7, 2, nullptr, outer},      {2, 13, nullptr, nullptr},  // from one field into another
      {11, 13, nullptr, nullptr},                              // starts outside any field
      {14, 100, nullptr, nullptr},  // past the end: clamped to the paragraph mark
      {12, 17, other, other},       // the whole field, right behind it
  };
  for (const auto& c : cases) {
    FixedSelection selection(story, c.start, c.end);
    EXPECT_EQ(FieldController::FindFieldBySelection(selection), c.byField)
        << c.start << ".." << c.end;
    EXPECT_EQ(FieldController::FindTopmostFieldBySelection(selection), c.topmost)
        << c.start << ".." << c.end;
  }
}

}  // namespace field_model_test
}  // namespace qv::wp
