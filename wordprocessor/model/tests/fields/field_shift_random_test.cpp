// Thousands of random edits of a story with nested fields (text, paragraph marks, deletions,
// new fields, field removals, undo and redo): after each one, every field's code and result
// intervals equal those of a reference that moves plain index records field by field on
// the same run notifications, the fields stay ordered by last run, and the parents hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/hyperlink_info.h"
#include "wordprocessor/model/story/runs.h"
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
    ASSERT_EQ(field.Index(), i) << "field " << i;
    // Each field stands on its own marks: "{", "}" and the result end.
    const TextRunCollection& runs = story.Runs();
    ASSERT_LT(field.Result().End(), runs.Count()) << "field " << i;
    ASSERT_TRUE(dynamic_cast<const FieldCodeStartRun*>(runs.GetItem(field.Code().Start())))
        << "field " << i;
    ASSERT_TRUE(dynamic_cast<const FieldCodeEndRun*>(runs.GetItem(field.Code().End())))
        << "field " << i;
    ASSERT_EQ(field.Result().Start(), field.Code().End() + 1) << "field " << i;
    ASSERT_TRUE(dynamic_cast<const FieldResultEndRun*>(runs.GetItem(field.Result().End())))
        << "field " << i;
    if (i > 0) {
      ASSERT_LT(fields.GetItem(i - 1)->LastRunIndex(), field.LastRunIndex());
    }
    if (const Field* parent = field.Parent()) {
      // Wholly inside the parent's code or wholly inside its result.
      const bool inCode = parent->Code().Start() < field.FirstRunIndex() &&
                          field.LastRunIndex() < parent->Code().End();
      const bool inResult = parent->Result().Start() <= field.FirstRunIndex() &&
                            field.LastRunIndex() < parent->Result().End();
      ASSERT_TRUE(inCode || inResult) << "field " << i;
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
// `batchRemovals` removes two or three fields at once where one would go.
void RunRandomEdits(uint32_t seed, int32_t maxFields, bool nearEnd, int32_t steps,
                    bool batchRemovals = false) {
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
  // Chunks of four fields at most: the edits split and join them all the time.
  story->Fields().SetChunkCapacity(4);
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
    std::string action = "other";
    if (op < 22 || end < 8) {
      story->InsertText(place(end),
                        core::String(static_cast<size_t>(1 + pick(3)), letters[pick(8)]));
    } else if (op < 30) {
      story->InsertParagraph(place(end));
    } else if (op < 55 && story->Fields().Count() < maxFields) {
      // A field over a range whose two parts cross none: its code the first part, its result
      // the rest.
      const int32_t start = place(end - 4);
      const int32_t length = 2 + pick(std::min(12, end - start - 1));
      // The first split from a random one on whose parts cross no field.
      const int32_t first = pick(length - 1);
      const bool whole = CrossesNoField(*story, start, start + length);
      for (int32_t k = 0; whole && k < length - 1; ++k) {
        const int32_t codeLength = 1 + (first + k) % (length - 1);
        if (CrossesNoField(*story, start, start + codeLength) &&
            CrossesNoField(*story, start + codeLength, start + length) &&
            story->FindParagraphIndex(start) == story->FindParagraphIndex(start + length)) {
          story->CreateFieldWithResult(start, start + codeLength, false, length - codeLength);
          break;
        }
      }
    } else if (op < 64) {
      const int32_t start = place(end - 1);
      const int32_t length = 1 + pick(std::min(6, end - 1 - start));
      action = "delete at " + std::to_string(start) + " length " + std::to_string(length);
      story->DeleteContent(start, length, false);
    } else if (op < 68 && story->Fields().Count() > 0) {
      // A deletion over one mark of a field (its code start, its code end or its result
      // end), starting up to two characters before it, forward or back, under each flag.
      const Field& field = *story->Fields().GetItem(place(story->Fields().Count()));
      const int32_t marks[] = {field.Code().Start(), field.Code().End(), field.Result().End()};
      const int32_t mark = story->GetRunLogPosition(marks[pick(3)]);
      const int32_t start = std::max(0, mark - pick(3));
      const int32_t length = std::min(mark - start + 1 + pick(3), end - start);
      const int kind = pick(5);
      action = "delete over a mark at " + std::to_string(start) + " length " +
               std::to_string(length) + " kind " + std::to_string(kind);
      if (kind == 0)
        story->DeleteBackContent(start, length, false);
      else
        story->DeleteContent(start, length, false, kind == 4, kind == 2, kind == 3);
    } else if (op < 73 && story->Fields().Count() > 0 && batchRemovals) {
      std::vector<Field*> removed;
      for (int32_t n = 2 + pick(2); n > 0; --n) {
        Field* field = story->Fields().GetItem(place(story->Fields().Count()));
        if (std::find(removed.begin(), removed.end(), field) == removed.end())
          removed.push_back(field);
      }
      story->RemoveFields(removed);
    } else if (op < 73 && story->Fields().Count() > 0) {
      story->RemoveField(*story->Fields().GetItem(place(story->Fields().Count())));
    } else if (op < 88) {
      action = "undo";
      if (model.History()->CanUndo()) model.Undo();
    } else if (model.History()->CanRedo()) {
      action = "redo";
      model.Redo();
    }
    SCOPED_TRACE(action);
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

TEST(FieldShiftRandomTest, SeveralFieldsRemovedAtOnce) {
  RunRandomEdits(2026, 60, false, 6'000, true);
}

// Everything a field removal changes: the intervals, the index, the parent's place and the
// hyperlink address of each field, in collection order.
struct FieldState {
  std::array<int32_t, 4> Runs;
  int32_t Index;
  int32_t Parent;
  core::String Link;
  bool operator==(const FieldState& other) const {
    return Runs == other.Runs && Index == other.Index && Parent == other.Parent &&
           Link == other.Link;
  }
};

std::vector<FieldState> FieldStates(const PieceTable& story) {
  std::vector<FieldState> states;
  const FieldCollectionBase& fields = story.Fields();
  for (int32_t i = 0; i < fields.Count(); ++i) {
    const Field& field = *fields.GetItem(i);
    HyperlinkInfo* info = nullptr;
    const bool link = story.HyperlinkInfos().TryGetHyperlinkInfo(i, info);
    states.push_back(
        {{field.Code().Start(), field.Code().End(), field.Result().Start(), field.Result().End()},
         field.Index(),
         fields.IndexOf(field.Parent()),
         link ? u"link " + (info ? info->NavigateUri() : core::String()) : u""});
  }
  return states;
}

// Words, some made plain fields, some hyperlinks, some paragraphs, and fields around the
// last words that hold earlier fields in their code or result.
void BuildNestedFields(PieceTable& story, uint32_t seed) {
  std::mt19937 random(seed);
  story.InsertText(0, u"start ");
  for (int32_t i = 0; i < 90; ++i) {
    const int32_t at = story.DocumentEndLogPosition();
    story.InsertText(at, u"word" + core::IntToStr(i) + u" ");
    const uint32_t kind = random() % 5;
    if (kind == 0) {
      story.CreateFieldWithResult(at, at + 2, false, 3);
    } else if (kind == 1) {
      HyperlinkInfo info;
      info.SetNavigateUri(u"http://example.com/" + core::IntToStr(i));
      story.CreateHyperlink(at, 4, false, info);
    } else if (kind == 2) {
      const int32_t end = story.DocumentEndLogPosition();
      const int32_t start = std::max(0, at - 4 - static_cast<int32_t>(random() % 30));
      const int32_t codeEnd = start + 1 + static_cast<int32_t>(random() % 3);
      if (CrossesNoField(story, start, codeEnd) && CrossesNoField(story, codeEnd, codeEnd + 2) &&
          story.FindParagraphIndex(start) == story.FindParagraphIndex(end))
        story.CreateFieldWithResult(start, codeEnd, false, 2);
    } else if (kind == 3) {
      story.InsertParagraph(story.DocumentEndLogPosition());
    }
  }
}

// Removing a set of fields at once ends where removing them one by one from the last does,
// and its one undo step brings back the same fields, parents and hyperlinks.
TEST(FieldShiftRandomTest, RemovingFieldsAtOnceMatchesOneByOne) {
  for (const uint32_t seed : {1u, 7u, 99u, 2026u}) {
    SCOPED_TRACE(seed);
    FullModel together, alone;
    BuildNestedFields(*together.Main(), seed);
    BuildNestedFields(*alone.Main(), seed);
    const std::vector<FieldState> before = FieldStates(*together.Main());
    ASSERT_EQ(before, FieldStates(*alone.Main()));
    ASSERT_GT(together.Main()->HyperlinkInfos().Keys().size(), 5u);
    std::mt19937 random(seed);
    std::vector<int32_t> removed;
    for (int32_t i = 0; i < together.Main()->Fields().Count(); ++i)
      if (random() % 2 == 0) removed.push_back(i);
    ASSERT_GT(removed.size(), 4u);

    ReferenceFieldIndexes reference(together.Main());
    reference.records.resize(before.size());
    for (size_t i = 0; i < before.size(); ++i) reference.records[i] = before[i].Runs;
    together.Main()->AddStructureChangedDependent(&reference);
    std::vector<Field*> fields;
    for (const int32_t i : removed) fields.push_back(together.Main()->Fields().GetItem(i));
    std::shuffle(fields.begin(), fields.end(), random);
    together.Main()->RemoveFields(fields);
    {
      HistoryTransaction transaction(alone.History());
      for (auto i = removed.rbegin(); i != removed.rend(); ++i)
        alone.Main()->RemoveField(*alone.Main()->Fields().GetItem(*i));
    }
    const std::vector<FieldState> after = FieldStates(*together.Main());
    EXPECT_EQ(after, FieldStates(*alone.Main()));
    EXPECT_EQ(after.size(), before.size() - removed.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].Index, static_cast<int32_t>(i));
    CheckFields(*together.Main(), reference);

    together.Undo();
    alone.Undo();
    EXPECT_EQ(FieldStates(*together.Main()), before);
    EXPECT_EQ(FieldStates(*alone.Main()), before);
    CheckFields(*together.Main(), reference);
    together.Redo();
    EXPECT_EQ(FieldStates(*together.Main()), after);
    together.Main()->RemoveStructureChangedDependent(&reference);
  }
}

}  // namespace
}  // namespace qv::wp
