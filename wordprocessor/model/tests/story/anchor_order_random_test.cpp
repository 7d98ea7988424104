// Thousands of random edits of a story under many registered positions (text typed and
// inserted inside runs, paragraph marks, deletions across paragraphs, undo and redo,
// positions added and dropped, several at one place): each position registered with the
// internal text interface ends where a twin position ends that hears every change of the
// document by itself, with the same history ids recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_intervals.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"

namespace qv::wp {
namespace {

// The structure changes that the document model hands to the internal text interface
// (the test model drops them) go to it and to each twin anchor in turn.
class TwinModel : public test::FullModel {
 public:
  std::vector<DocumentModelPositionAnchor*> Twins;

  void OnParagraphInserted(CustomPieceTable* pieceTable, int32_t section, int32_t paragraph,
                           int32_t run, TableCell* cell, bool merged, int32_t actual,
                           int32_t id) override {
    if (!ReachesInterface(true)) return;
    for (auto* twin : Twins)
      twin->OnParagraphInserted(pieceTable, section, paragraph, run, cell, merged, actual, id);
    InternalAPI()->OnParagraphInserted(pieceTable, section, paragraph, run, cell, merged, actual,
                                       id);
  }
  void OnParagraphRemoved(CustomPieceTable* pieceTable, int32_t section, int32_t paragraph,
                          int32_t run, int32_t id) override {
    if (!ReachesInterface(true)) return;
    for (auto* twin : Twins) twin->OnParagraphRemoved(pieceTable, section, paragraph, run, id);
    InternalAPI()->OnParagraphRemoved(pieceTable, section, paragraph, run, id);
  }
  void OnParagraphMerged(CustomPieceTable* pieceTable, int32_t section, int32_t paragraph,
                         int32_t run, int32_t id) override {
    if (!ReachesInterface(true)) return;
    for (auto* twin : Twins) twin->OnParagraphMerged(pieceTable, section, paragraph, run, id);
    InternalAPI()->OnParagraphMerged(pieceTable, section, paragraph, run, id);
  }
  void OnRunInserted(CustomPieceTable* pieceTable, int32_t paragraph, int32_t run, int32_t length,
                     int32_t id) override {
    if (!ReachesInterface(false)) return;
    for (auto* twin : Twins) twin->OnRunInserted(pieceTable, paragraph, run, length, id);
    InternalAPI()->OnRunInserted(pieceTable, paragraph, run, length, id);
  }
  void OnRunRemoved(CustomPieceTable* pieceTable, int32_t paragraph, int32_t run, int32_t length,
                    int32_t id) override {
    if (!ReachesInterface(false)) return;
    for (auto* twin : Twins) twin->OnRunRemoved(pieceTable, paragraph, run, length, id);
    InternalAPI()->OnRunRemoved(pieceTable, paragraph, run, length, id);
  }
  void OnRunSplit(CustomPieceTable* pieceTable, int32_t paragraph, int32_t run,
                  int32_t offset) override {
    if (!ReachesInterface(false)) return;
    for (auto* twin : Twins) twin->OnRunSplit(pieceTable, paragraph, run, offset);
    InternalAPI()->OnRunSplit(pieceTable, paragraph, run, offset);
  }
  void OnRunJoined(CustomPieceTable* pieceTable, int32_t paragraph, int32_t run, int32_t offset,
                   int32_t tail) override {
    if (!ReachesInterface(false)) return;
    for (auto* twin : Twins) twin->OnRunJoined(pieceTable, paragraph, run, offset, tail);
    InternalAPI()->OnRunJoined(pieceTable, paragraph, run, offset, tail);
  }
  void OnRunMerged(CustomPieceTable* pieceTable, int32_t paragraph, int32_t run,
                   int32_t delta) override {
    if (!ReachesInterface(false)) return;
    for (auto* twin : Twins) twin->OnRunMerged(pieceTable, paragraph, run, delta);
    InternalAPI()->OnRunMerged(pieceTable, paragraph, run, delta);
  }
  void OnRunUnmerged(CustomPieceTable* pieceTable, int32_t paragraph, int32_t run,
                     int32_t delta) override {
    if (!ReachesInterface(false)) return;
    for (auto* twin : Twins) twin->OnRunUnmerged(pieceTable, paragraph, run, delta);
    InternalAPI()->OnRunUnmerged(pieceTable, paragraph, run, delta);
  }

 private:
  bool ReachesInterface(bool paragraphChange) const {
    return !IsSetContentMode() && !(paragraphChange && SuppressFieldsChangeNotification());
  }
};

// A registered position and its twin, made at the same place.
struct Pair {
  DocumentModelPosition Registered;
  DocumentModelPosition Twin;
  std::unique_ptr<DocumentModelPositionAnchor> RegisteredAnchor;
  std::unique_ptr<DocumentModelPositionAnchor> TwinAnchor;
};

// A position read in place is current after every change; one read through its anchor
// only when read.
void ExpectSame(const Pair& pair, size_t index) {
  const DocumentModelPosition& a =
      pair.RegisteredAnchor->ReadsInPlace() ? pair.Registered : pair.RegisteredAnchor->Position();
  const DocumentModelPosition& b = pair.Twin;
  ASSERT_EQ(a.LogPosition, b.LogPosition) << "position " << index;
  ASSERT_EQ(a.RunIndex, b.RunIndex) << "position " << index;
  ASSERT_EQ(a.RunStartLogPosition, b.RunStartLogPosition) << "position " << index;
  ASSERT_EQ(a.ParagraphIndex, b.ParagraphIndex) << "position " << index;
  const NotificationIdList* ids = pair.RegisteredAnchor->NotChangeNotificationIds();
  const NotificationIdList* twinIds = pair.TwinAnchor->NotChangeNotificationIds();
  ASSERT_EQ(ids == nullptr, twinIds == nullptr) << "position " << index;
  if (ids) ASSERT_EQ(*ids, *twinIds) << "position " << index;
}

TEST(AnchorOrderRandomTest, RegisteredPositionsMoveAsPositionsHearingEveryChange) {
  std::mt19937 random(142);
  auto pick = [&](int32_t n) {
    return n <= 0 ? 0 : static_cast<int32_t>(random() % static_cast<uint32_t>(n));
  };
  TwinModel model;
  CustomInternalAPI* api = model.InternalAPI();
  ASSERT_NE(api, nullptr);
  PieceTable* story = model.Main();
  story->InsertText(0, u"Seed text of the story,\nwith a second paragraph\nand a third.");
  std::vector<std::unique_ptr<Pair>> pairs;
  auto addPair = [&](int32_t at) {
    auto pair = std::make_unique<Pair>();
    pair->Registered = DocumentModelPosition::FromLogPosition(story, at);
    pair->Twin = pair->Registered;
    pair->RegisteredAnchor = std::make_unique<DocumentModelPositionAnchor>(pair->Registered);
    // Every other one is read through its anchor, so its moves may wait in its block.
    pair->RegisteredAnchor->SetReadsInPlace(pairs.size() % 2 == 0);
    pair->TwinAnchor = std::make_unique<DocumentModelPositionAnchor>(pair->Twin);
    api->RegisterAnchor(pair->RegisteredAnchor.get());
    model.Twins.push_back(pair->TwinAnchor.get());
    pairs.push_back(std::move(pair));
  };
  auto dropPair = [&](size_t index) {
    api->UnregisterAnchor(pairs[index]->RegisteredAnchor.get());
    auto& twins = model.Twins;
    twins.erase(std::find(twins.begin(), twins.end(), pairs[index]->TwinAnchor.get()));
    pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(index));
  };
  const char16_t letters[] = u"abcdefgh";
  int32_t typedAt = -1;
  size_t mostPairs = 0;
  for (int step = 0; step < 6'000; ++step) {
    SCOPED_TRACE(step);
    const int32_t end = story->DocumentEndLogPosition();
    const int op = pick(100);
    if (op < 10) {
      // Now and then several at one place.
      const int32_t at = pick(end + 1);
      for (int n = pick(4) == 0 ? 4 : 1; n > 0; --n) addPair(at);
    } else if (op < 14 && !pairs.empty()) {
      dropPair(static_cast<size_t>(pick(static_cast<int32_t>(pairs.size()))));
    } else if (op < 32 && typedAt >= 0 && typedAt <= end) {
      // Typing on where the last text went: the run grows.
      story->InsertText(typedAt, core::String(1, letters[pick(8)]));
      ++typedAt;
    } else if (op < 55 || end < 8) {
      const int32_t at = pick(end);
      const core::String text(static_cast<size_t>(1 + pick(3)), letters[pick(8)]);
      story->InsertText(at, text);
      typedAt = at + static_cast<int32_t>(text.size());
    } else if (op < 65) {
      story->InsertParagraph(pick(end));
      typedAt = -1;
    } else if (op < 80) {
      const int32_t start = pick(end - 1);
      const int32_t length = 1 + pick(std::min(8, end - 1 - start));
      story->DeleteContent(start, length, false);
      typedAt = -1;
    } else if (op < 92) {
      if (model.History()->CanUndo()) model.Undo();
      typedAt = -1;
    } else {
      if (model.History()->CanRedo()) model.Redo();
      typedAt = -1;
    }
    // Those read through their anchors are read now and then, so moves pile up unread.
    for (size_t i = 0; i < pairs.size(); ++i)
      if (pairs[i]->RegisteredAnchor->ReadsInPlace() || step % 16 == 0) ExpectSame(*pairs[i], i);
    if (HasFatalFailure()) break;
    mostPairs = std::max(mostPairs, pairs.size());
  }
  for (size_t i = 0; i < pairs.size(); ++i) ExpectSame(*pairs[i], i);
  EXPECT_GT(mostPairs, 200u);
  // Dropping every position leaves the interface without one.
  while (!pairs.empty()) dropPair(pairs.size() - 1);
  EXPECT_TRUE(dynamic_cast<InternalAPI*>(api)->Anchors().empty());
}

}  // namespace
}  // namespace qv::wp
