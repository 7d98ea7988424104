// Thousands of random edits of a story with nested fields (text, paragraph marks, deletions,
// new fields, field removals, undo and redo): after each one, every field's code and result
// intervals equal those of a reference that moves plain index records field by field on
// the same run notifications, the fields stay ordered by last run, and the parents hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/story/structure_changed_listener.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"

namespace qv::wp {
namespace {

using test::FullModel;

// Code start, code end, result start, result end of each field, in collection order,
// moved one by one as the story's runs come and go.
class ReferenceFieldIndexes : public DocumentModelStructureChangedListenerBase {
 public:
  explicit ReferenceFieldIndexes(SimplePieceTable* story) : story_(story) {}

  void OnRunInserted(CustomPieceTable*, int32_t, int32_t runIndex, int32_t, int32_t) override {
    Shift(runIndex, 1);
  }
  void OnRunRemoved(CustomPieceTable*, int32_t, int32_t runIndex, int32_t, int32_t) override {
    Shift(runIndex, -1);
  }
  void OnRunSplit(CustomPieceTable*, int32_t, int32_t runIndex, int32_t) override {
    Shift(runIndex, 1);
  }
  void OnRunJoined(CustomPieceTable*, int32_t, int32_t runIndex, int32_t, int32_t) override {
    Shift(runIndex, -1);
  }
  void OnFieldInserted(CustomPieceTable*, int32_t fieldIndex) override {
    const Field& field = *story_->Fields().GetItem(fieldIndex);
    records.insert(records.begin() + fieldIndex, {field.Code().Start(), field.Code().End(),
                                                  field.Result().Start(), field.Result().End()});
  }
  void OnFieldRemoved(CustomPieceTable*, int32_t fieldIndex) override {
    records.erase(records.begin() + fieldIndex);
  }

  std::vector<std::array<int32_t, 4>> records;

 private:
  // A field holding the run in its code keeps its start; in its result, all but its end.
  void Shift(int32_t runIndex, int32_t delta) {
    for (auto& [codeStart, codeEnd, resultStart, resultEnd] : records) {
      if (resultEnd < runIndex) continue;
      if (codeStart < runIndex && runIndex <= codeEnd) {
        codeEnd += delta;
        resultStart += delta;
        resultEnd += delta;
      } else if (resultStart <= runIndex) {
        resultEnd += delta;
      } else {
        codeStart += delta;
        codeEnd += delta;
        resultStart += delta;
        resultEnd += delta;
      }
    }
  }

  SimplePieceTable* story_;
};

void CheckFields(const PieceTable& story, const ReferenceFieldIndexes& reference) {
  const FieldCollectionBase& fields = story.Fields();
  ASSERT_EQ(static_cast<size_t>(fields.Count()), reference.records.size());
  for (int32_t i = 0; i < fields.Count(); ++i) {
    const Field& field = *fields.GetItem(i);
    const std::array<int32_t, 4> actual{field.Code().Start(), field.Code().End(),
                                        field.Result().Start(), field.Result().End()};
    ASSERT_EQ(actual, reference.records[static_cast<size_t>(i)]) << "field " << i;
    ASSERT_EQ(fields.IndexOf(&field), i);
    if (i > 0) {
      ASSERT_LT(fields.GetItem(i - 1)->LastRunIndex(), field.LastRunIndex());
    }
    if (const Field* parent = field.Parent()) {
      ASSERT_TRUE(parent->ContainsField(field)) << "field " << i;
    }
  }
}

// Whether the log range holds either all three marks of each field or none of them.
bool CrossesNoField(const PieceTable& story, int32_t start, int32_t end) {
  const FieldCollectionBase& fields = story.Fields();
  for (int32_t i = 0; i < fields.Count(); ++i) {
    const Field& field = *fields.GetItem(i);
    int32_t inside = 0;
    for (const int32_t run : {field.Code().Start(), field.Code().End(), field.Result().End()}) {
      const int32_t position = story.GetRunLogPosition(run);
      if (start <= position && position < end) ++inside;
    }
    if (inside != 0 && inside != 3) return false;
  }
  return true;
}

// `nearEnd` puts every edit among the last 48 positions, so fields come and go just
// before the last ones of a long collection (the shifts of a few later fields folded).
void RunRandomEdits(uint32_t seed, int32_t maxFields, bool nearEnd, int32_t steps) {
  std::mt19937 random(seed);
  auto pick = [&](int32_t n) {
    return n <= 0 ? 0 : static_cast<int32_t>(random() % static_cast<uint32_t>(n));
  };
  auto place = [&](int32_t n) {
    if (!nearEnd) return pick(n);
    return std::max(0, n - 1 - pick(std::min(n, 48)));
  };
  FullModel model;
  PieceTable* story = model.Main();
  ReferenceFieldIndexes reference(story);
  story->AddStructureChangedDependent(&reference);
  story->InsertText(0, u"seed text for the fields");
  // A long run of fields ahead of the edited end.
  for (int32_t i = 0; nearEnd && i < maxFields / 2; ++i) {
    const int32_t at = story->DocumentEndLogPosition();
    story->InsertText(at, u"fieldtext ");
    story->CreateFieldWithResult(at, at + 3, false, 5);
  }
  const char16_t letters[] = u"abcdefgh";
  int32_t mostFields = 0, nestedSteps = 0;
  for (int step = 0; step < steps; ++step) {
    SCOPED_TRACE(step);
    const int32_t end = story->DocumentEndLogPosition();
    const int op = pick(100);
    if (op < 25 || end < 8) {
      story->InsertText(place(end),
                        core::String(static_cast<size_t>(1 + pick(3)), letters[pick(8)]));
    } else if (op < 35) {
      story->InsertParagraph(place(end));
    } else if (op < 55 && story->Fields().Count() < maxFields) {
      // A field over a range that crosses none: its code the first part, its result the rest.
      const int32_t start = place(end - 4);
      const int32_t length = 2 + pick(std::min(12, end - start - 1));
      const int32_t codeLength = 1 + pick(length - 1);
      if (CrossesNoField(*story, start, start + length) &&
          story->FindParagraphIndex(start) == story->FindParagraphIndex(start + length))
        story->CreateFieldWithResult(start, start + codeLength, false, length - codeLength);
    } else if (op < 70) {
      const int32_t start = place(end - 1);
      const int32_t length = 1 + pick(std::min(6, end - 1 - start));
      story->DeleteContent(start, length, false);
    } else if (op < 75 && story->Fields().Count() > 0) {
      story->RemoveField(*story->Fields().GetItem(place(story->Fields().Count())));
    } else if (op < 90) {
      if (model.History()->CanUndo()) model.Undo();
    } else if (model.History()->CanRedo()) {
      model.Redo();
    }
    CheckFields(*story, reference);
    if (::testing::Test::HasFatalFailure()) break;
    mostFields = std::max(mostFields, story->Fields().Count());
    for (int32_t i = 0; i < story->Fields().Count(); ++i)
      if (story->Fields().GetItem(i)->Parent()) {
        ++nestedSteps;
        break;
      }
  }
  // The edits reached many fields, nested ones among them.
  EXPECT_GE(mostFields, nearEnd ? maxFields / 2 : 21);
  EXPECT_GT(nestedSteps, steps / 10);
  story->RemoveStructureChangedDependent(&reference);
}

TEST(FieldShiftRandomTest, RandomEditsMoveFieldsLikeTheFieldByFieldShift) {
  RunRandomEdits(2026, 60, false, 10'000);
}

TEST(FieldShiftRandomTest, EditsNearTheEndOfManyFields) {
  RunRandomEdits(77, 120, true, 3'000);
}

}  // namespace
}  // namespace qv::wp
