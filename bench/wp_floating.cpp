// Z-order normalisation of 10,000 floating objects: on plain values (the manager's own
// cost) and on floating object properties, where every write is an undoable change; and
// the bookmark marks of 100,000 laid-out rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "wordprocessor/model/floating/floating_object_formatting.h"
#include "wordprocessor/model/floating/z_order_manager.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/bookmark_boxes.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"
#include "wordprocessor/model/tests/layout_box_fixtures.h"

namespace {

using namespace qv::wp;

constexpr int32_t kObjects = 10000;

// Scattered z-orders with duplicates, a tenth behind the text and a few negative.
int32_t ScatteredZOrder(int32_t k) {
  // The remainder is 0 to 5002, so results run from -50 to 4952 and repeat every 5003 objects: k =
  // 0 and k = 5003 both give -50, k = 1 gives 2866. The 64-bit product keeps k above 271,181 from
  // overflowing.
  return static_cast<int32_t>((static_cast<int64_t>(k) * 7919) % 5003) - 50;
}

struct PlainObject : IZOrderedObject {
  bool IsBehindDoc() const override { return behind; }
  void SetIsBehindDoc(bool value) override { behind = value; }
  int32_t ZOrder() const override { return z; }
  void SetZOrder(int32_t value) override { z = value; }
  int32_t z = 0;
  bool behind = false;
};

void BM_NormalizePlain(benchmark::State& state) {
  // Sized once and never grown, because the list holds raw pointers to the elements.
  std::vector<PlainObject> objects(kObjects);
  ZOrderManager::ObjectList list;
  for (PlainObject& object : objects) list.push_back(&object);
  for (auto _ : state) {
    state.PauseTiming();
    // Normalize overwrites its input, so each pass gets the scattered values back while the clock
    // is stopped; otherwise later passes would time objects already in order.
    for (int32_t k = 0; k < kObjects; ++k) {
      objects[static_cast<size_t>(k)].z = ScatteredZOrder(k);
      objects[static_cast<size_t>(k)].behind = k % 10 == 0;
    }
    state.ResumeTiming();
    ZOrderManager().Normalize(list);
  }
}
BENCHMARK(BM_NormalizePlain)->Unit(benchmark::kMillisecond);

// The least owner that floating object properties can work with: it names the piece table they
// belong to and supplies the history item for a change to them.
class BenchFloatingObject : public IFloatingObjectPropertiesContainer,
                            public IObtainAffectedRangeListener {
 public:
  explicit BenchFloatingObject(CustomPieceTable* pieceTable)
      : pieceTable_(pieceTable), properties_(this) {}
  FloatingObjectProperties& Properties() { return properties_; }
  CustomPieceTable* GetPieceTable() const override { return pieceTable_; }
  std::unique_ptr<IndexChangedHistoryItemCore> CreateFloatingObjectPropertiesChangedHistoryItem()
      override {
    return std::make_unique<IndexChangedHistoryItem>(pieceTable_, &properties_);
  }
  void OnFloatingObjectChanged() override {}
  void NotifyObtainAffectedRange(ObtainAffectedRangeEventArgs& args) override {
    // An empty range at the start of the story, since these objects have no anchor in the text.
    args.SetStart(0);
    args.SetEnd(0);
  }

 private:
  // Declared before properties_, whose constructor receives this, so the piece table is already
  // set by then.
  CustomPieceTable* pieceTable_;
  FloatingObjectProperties properties_;
};

void BM_NormalizeProperties(benchmark::State& state) {
  test::FullModel model;
  // Held by pointer so that growing the vector leaves the properties, whose addresses are in the
  // list, where they are.
  std::vector<std::unique_ptr<BenchFloatingObject>> objects;
  ZOrderManager::ObjectList list;
  for (int32_t k = 0; k < kObjects; ++k) {
    objects.push_back(std::make_unique<BenchFloatingObject>(model.MainPieceTable()));
    list.push_back(&objects.back()->Properties());
  }
  for (auto _ : state) {
    state.PauseTiming();
    for (int32_t k = 0; k < kObjects; ++k) {
      FloatingObjectProperties& p = objects[static_cast<size_t>(k)]->Properties();
      // The reset is written with history off, so only the changes made by Normalize are undoable.
      p.SetDisableHistory(true);
      p.SetZOrder(ScatteredZOrder(k));
      p.SetIsBehindDoc(k % 10 == 0);
      p.SetDisableHistory(false);
    }
    state.ResumeTiming();
    ZOrderManager().Normalize(list);
  }
}
// The count is fixed at five; nothing in the loop empties the undo history between passes.
BENCHMARK(BM_NormalizeProperties)->Unit(benchmark::kMillisecond)->Iterations(5);

// Bookmark marks of a laid-out story: 100,000 rows of ten characters in two boxes each,
// with 10,000 bookmarks that start and end inside boxes (every mark measures text).
class BenchMeasurer : public BoxMeasurer, public IBoxMeasurerProvider {
 public:
  void MeasureText(BoxInfo& boxInfo) override {
    // EndPos is inclusive, hence the + 1: offsets 3 to 7 are five characters, 50 wide, the same
    // ten units a character as the boxes built below.
    boxInfo.Size.Width = (boxInfo.EndPos.Offset - boxInfo.StartPos.Offset + 1) * 10;
  }
  BoxMeasurer* GetMeasurer() override { return this; }
};

void BM_BookmarkBoxes(benchmark::State& state) {
  constexpr int32_t kRows = 100000;
  constexpr int32_t kBookmarks = 10000;
  test::FullModel model;
  PieceTable* story = model.Main();
  story->InsertText(0, String(static_cast<size_t>(kRows) * 10, u'x'));
  for (int32_t k = 0; k < kBookmarks; ++k) {
    // Bookmarks lie 100 characters apart: k = 2 covers 203 to 208. In rows of ten with boxes of
    // five, the start falls inside a row's first box and the end inside its second.
    const int32_t start = k * (kRows * 10 / kBookmarks) + 3;
    model.AddBookmark(story, start, start + 5, u"b" + qv::core::IntToStr(k));
  }
  model.GetBookmarkOptions().SetVisibility(RichTextBookmarkVisibility::Visible);
  // The rows follow the runs as the piece table holds them.
  std::vector<std::unique_ptr<test::MarkedRow>> rows;
  rows.reserve(kRows);
  // The story's last run gets no rows.
  for (int32_t run = 0; run < story->Runs().Count() - 1; ++run) {
    const int32_t length = story->Runs().Items(run)->Length();
    for (int32_t offset = 0; offset < length; offset += 10) {
      test::MarkedRow& row = *rows.emplace_back(std::make_unique<test::MarkedRow>());
      // Offsets count from the start of the run, and both limits stop at its end: a run of 12
      // gives a second row with the single box 10 to 11. The rectangles are relative to the row, 0
      // to 50 and 50 to 100.
      for (int32_t first = offset; first < std::min(offset + 10, length); first += 5)
        row.Boxes().Add(test::PlainTextBox::Make(
            run, first, std::min(first + 4, length - 1),
            qv::core::Rect{(first - offset) * 10, 0, (first - offset + 5) * 10, 20}));
    }
  }
  BookmarkBoxCalculator calculator(story, std::make_shared<BenchMeasurer>());
  for (auto _ : state) {
    // Each pass starts again from the first row, so the calculator must drop its position from the
    // pass before.
    calculator.Reset();
    for (const auto& row : rows) calculator.Calculate(*row);
  }
  size_t marks = 0;
  for (const auto& row : rows) marks += static_cast<size_t>(row->Bookmarks().Count());
  state.counters["rows"] = static_cast<double>(rows.size());
  state.counters["marks"] = static_cast<double>(marks);
}
BENCHMARK(BM_BookmarkBoxes)->Unit(benchmark::kMillisecond);

}  // namespace
