/*
 * Checks the nesting counter for batch updates on its own, and then the document model that builds
 * on it. A recording handler turns each notification into one letter, so order and number can be
 * compared as a string. The model tests follow what a batch does to history transactions and
 * deferred changes, how a new layout unit changes converters and font cache, and how the kind of
 * history depends on the undo capability. Section lookup, content types, services and clearing are
 * checked on a small test model.
 */
#include <gtest/gtest.h>

#include <string>

#include "wordprocessor/model/base/font_cache.h"
#include "wordprocessor/model/tests/model_fixtures.h"

namespace qv::wp {
namespace {

using test::TestContentType;
using test::TestDocumentModel;
using test::TestSection;

// Writes every notification into a log; can bracket its own helper while it reacts.
class RecordingHandler : public IBatchUpdateHandler {
 public:
  std::string log;
  // Borrowed, and set by the test after the helper is built, since the helper needs the handler
  // first.
  BatchUpdateHelper* helper = nullptr;
  bool reenter = false;
  bool failFirst = false;
  void OnFirstBeginUpdate() override {
    log += "F";
    if (reenter) helper->BeginUpdate();
    // Thrown after the letter is written and before the helper can report the ordinary begin, so
    // the first level is left half opened.
    if (failFirst) throw std::runtime_error("first");
  }
  void OnBeginUpdate() override { log += "b"; }
  void OnEndUpdate() override { log += "e"; }
  void OnLastEndUpdate() override {
    log += "L";
    if (reenter) {
      helper->BeginUpdate();
      helper->EndUpdate();
    }
  }
  void OnCancelUpdate() override { log += "c"; }
  void OnLastCancelUpdate() override { log += "C"; }
};

TEST(BatchUpdateHelper, NestedBracketsNotifyOnceAtTheOutsideAndIgnoreReentry) {
  RecordingHandler handler;
  BatchUpdateHelper helper(&handler, BatchUpdateHelper::LifetimeStrategy::Persistent);
  handler.helper = &helper;
  helper.EndUpdate();  // nothing open: nothing happens
  helper.CancelUpdate();
  helper.BeginUpdate();
  helper.BeginUpdate();
  EXPECT_EQ(helper.SuspendUpdateCount(), 2);
  helper.EndUpdate();
  helper.EndUpdate();
  // F and L come once, at the outermost level, while b and e come for each level: F before the
  // first b, L after the last e.
  EXPECT_EQ(handler.log, "FbbeeL");
  EXPECT_FALSE(helper.IsUpdateLocked());

  handler.log.clear();
  handler.reenter = true;  // calls from inside first-begin and last-end are swallowed
  helper.BeginUpdate();
  helper.CancelUpdate();
  // The handler's nested calls leave no letters and don't change the count, so one begin and one
  // cancel still give four letters.
  EXPECT_EQ(handler.log, "FbcC");
  EXPECT_FALSE(helper.OverlappedTransaction());

  handler.log.clear();
  handler.reenter = false;
  handler.failFirst = true;
  EXPECT_THROW(helper.BeginUpdate(), std::runtime_error);
  // A caller whose BeginUpdate threw has nothing to close: the count is back at 0, and an
  // EndUpdate would be one too many.
  EXPECT_EQ(helper.SuspendUpdateCount(), 0);  // the level counts only when both returned
  EXPECT_FALSE(helper.OverlappedTransaction());
}

// Frees its helper inside the last notification, as property objects do.
class SelfFreeingHandler : public IBatchUpdateHandler {
 public:
  std::unique_ptr<BatchUpdateHelper> helper;
  int last = 0;
  void OnFirstBeginUpdate() override {}
  void OnBeginUpdate() override {}
  void OnEndUpdate() override {}
  void OnLastEndUpdate() override {
    ++last;
    // This destroys the helper while its own EndUpdate is still on the stack, so the helper must
    // not read or write its members once this notification returns.
    helper.reset();
  }
  void OnCancelUpdate() override {}
  void OnLastCancelUpdate() override { OnLastEndUpdate(); }
};

TEST(BatchUpdateHelper, AHelperFreedInsideItsLastNotificationIsNotTouchedAgain) {
  SelfFreeingHandler handler;
  handler.helper = std::make_unique<BatchUpdateHelper>(
      &handler, BatchUpdateHelper::LifetimeStrategy::FreeAfterTransaction);
  // Two levels are opened to show that the helper survives the inner end and is freed only by the
  // outer one.
  handler.helper->BeginUpdate();
  handler.helper->BeginUpdate();
  handler.helper->EndUpdate();
  handler.helper->EndUpdate();  // frees the helper (AddressSanitizer watches)
  EXPECT_EQ(handler.helper, nullptr);
  EXPECT_EQ(handler.last, 1);
}

TEST(DocumentModel, BatchesOpenHistoryTransactionsAndKeepOneDeferredRecord) {
  TestDocumentModel model;
  DocumentHistory* history = model.History();
  EXPECT_EQ(model.DeferredChanges(), nullptr);
  model.BeginUpdate();
  // The outermost BeginUpdate opens two transaction levels, and each nested one adds a single
  // level. The closing calls mirror this: 3, 2, then 0.
  EXPECT_EQ(history->TransactionLevel(), 2);
  CustomDocumentModelDeferredChanges* deferred = model.DeferredChanges();
  ASSERT_NE(deferred, nullptr);
  model.BeginUpdate();
  EXPECT_EQ(history->TransactionLevel(), 3);
  // A nested batch goes on using the deferred record of the outer one, so changes gathered at
  // different depths end up together.
  EXPECT_EQ(model.DeferredChanges(), deferred);
  EXPECT_TRUE(model.IsUpdateLocked());
  model.EndUpdate();
  EXPECT_EQ(history->TransactionLevel(), 2);
  model.CancelUpdate();  // closes the levels exactly as EndUpdate does
  EXPECT_EQ(history->TransactionLevel(), 0);
  EXPECT_EQ(model.DeferredChanges(), nullptr);
  EXPECT_FALSE(model.IsUpdateLockedOrOverlapped());
}

TEST(DocumentModel, LayoutUnitChangesRebuildConvertersAndRefetchTheFontCache) {
  TestDocumentModel model;
  int changes = 0;
  model.LayoutUnitChanged.Add([&](void* sender, EventArgs&) {
    EXPECT_EQ(sender, &model);
    ++changes;
  });
  EXPECT_EQ(model.LayoutUnit(), DocumentLayoutUnit::Document);
  FontCache* documentCache = model.GetFontCache();
  EXPECT_EQ(documentCache->Unit(), DocumentLayoutUnit::Document);
  EXPECT_EQ(documentCache->Dpi(), 96);
  // Setting the unit that is already in use raises no event.
  model.SetLayoutUnit(DocumentLayoutUnit::Document);
  EXPECT_EQ(changes, 0);
  model.SetLayoutUnit(DocumentLayoutUnit::Pixel);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(model.LayoutUnitConverter()->Dpi(), 96);
  // 1440 twips are one inch, which is 96 pixels at 96 dpi.
  EXPECT_EQ(model.ToDocumentLayoutUnitConverter()->ToLayoutUnits(int32_t{1440}), 96);
  FontCache* pixelCache = model.GetFontCache();
  EXPECT_NE(pixelCache, documentCache);
  EXPECT_EQ(pixelCache->Unit(), DocumentLayoutUnit::Pixel);
  model.SetLayoutUnit(DocumentLayoutUnit::Document);
  // The model only refers to the cache, so switching away and back finds the same object with the
  // fonts it already holds.
  EXPECT_EQ(model.GetFontCache(), documentCache);  // shared and kept by the manager
  EXPECT_EQ(FontCacheManager::GetFontCache(DocumentLayoutUnit::Pixel, 96), pixelCache);
}

TEST(DocumentModel, FindSectionIndexSearchesTheMainStory) {
  TestDocumentModel model;
  EXPECT_EQ(model.FindSectionIndex(0), -1);  // no sections
  // Ten paragraphs of 4 characters (3 + mark): positions 0, 4, ..., 36; end 39.
  model.Main()->Build(std::vector<std::vector<int32_t>>(10, {3}));
  // Each pair is the first and last paragraph of a section. Paragraph 3 starts at 3 * 4 = 12 and
  // ends at 15, so section 1 covers exactly those positions, and section 2 runs from 16 to 35.
  for (auto [first, last] : {std::pair{0, 2}, {3, 3}, {4, 8}, {9, 9}})
    model.Sections()->Add(std::make_unique<TestSection>(&model, first, last));
  // The cases sit on both sides of each border. A position past the end belongs to the last
  // section, while a negative one has none.
  struct Case {
    int32_t position, section;
  } cases[] = {{0, 0},  {11, 0}, {12, 1}, {15, 1},   {16, 2}, {35, 2},
               {36, 3}, {39, 3}, {40, 3}, {1000, 3}, {-1, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(model.FindSectionIndex(c.position), c.section) << c.position;
}

TEST(DocumentModel, HistorySwitchesAndTheUndoCapability) {
  TestDocumentModel model;
  DocumentHistory* normal = model.History();
  // The exact type is compared, because the empty and the disabled history derive from
  // DocumentHistory and would pass a dynamic_cast to it.
  EXPECT_EQ(typeid(*normal), typeid(DocumentHistory));
  model.SwitchToEmptyHistory(false);  // still frees the old one and subscribes
  ASSERT_NE(dynamic_cast<EmptyHistory*>(model.History()), nullptr);
  model.History()->SetModified(true);
  // The count shows that the model listens to the new history and not just to the one it replaced.
  EXPECT_EQ(model.modifiedChanges, 1);
  const int resets = model.mergingResets;
  model.SwitchToNormalHistory(true);
  EXPECT_EQ(model.mergingResets, resets + 1);
  DocumentHistory* before = model.History();
  auto* capabilities =
      static_cast<SimpleDocumentCapabilitiesOptions*>(model.DocumentCapabilities());
  capabilities->SetParagraphs(DocumentCapability::Hidden);  // not Undo: the history stays
  EXPECT_EQ(model.History(), before);
  capabilities->SetUndo(DocumentCapability::Disabled);
  ASSERT_NE(dynamic_cast<DisabledHistory*>(model.History()), nullptr);
  SimpleDocumentCapabilitiesOptions allowed;
  model.SetDocumentCapabilities(&allowed);  // assigned into the model's own object
  // The pointer taken earlier stays valid: only the values are copied in, and the restored undo
  // capability brings the normal history back.
  EXPECT_EQ(model.DocumentCapabilities(), capabilities);
  EXPECT_EQ(capabilities->Undo(), DocumentCapability::Default);
  const auto& history = *model.History();
  EXPECT_EQ(typeid(history), typeid(DocumentHistory));
}

TEST(DocumentModel, ContentTypesServicesAndClearing) {
  TestDocumentModel model;
  ASSERT_EQ(model.ContentTypes().size(), 1u);
  EXPECT_TRUE(model.MainPart()->IsMain());
  // The constructor adds the object to the model's list and the destructor takes it out, so the
  // test needs no call of its own for either.
  auto* header = new TestContentType(&model);
  EXPECT_EQ(model.ContentTypes().size(), 2u);
  delete header;  // removes itself and frees its own story
  EXPECT_EQ(model.ContentTypes().size(), 1u);

  struct IThing {
    virtual ~IThing() = default;
  };
  auto thing = std::make_shared<IThing>();
  model.AddService<IThing>(thing);
  EXPECT_EQ(model.GetService<IThing>(), thing);
  model.RemoveService<IThing>();
  EXPECT_EQ(model.GetService<IThing>(), nullptr);

  test::TestValue bigger;
  bigger.Size = 30;
  // Index 0 is taken by the default value, so the first different value gets 1.
  EXPECT_EQ(model.Values().GetItemIndex(bigger), 1);
  const CustomDocumentCache* cache = model.Cache();
  model.ClearDocument();
  // The old address is only compared, never followed, as clearing replaces the cache. The new one
  // starts with just the default value, hence the count of 1.
  EXPECT_NE(model.Cache(), cache);
  EXPECT_EQ(model.Values().Count(), 1);

  EXPECT_FALSE(WebSettings{}.IsBodyMarginsSet());
  // One margin other than zero is enough. The extra parentheses keep the macro from splitting the
  // braces at their commas.
  EXPECT_TRUE((WebSettings{0, 0, 0, 5}.IsBodyMarginsSet()));
  model.BeginSuppressPerformLayout();
  EXPECT_TRUE(model.SuppressPerformLayout());
  model.EndSuppressPerformLayout();
  EXPECT_FALSE(model.SuppressPerformLayout());
}

}  // namespace
}  // namespace qv::wp
