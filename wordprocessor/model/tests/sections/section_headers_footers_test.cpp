// Which header or footer a page shows, their captions, how their changes reach the main
// story, copying them from another document, resetting a section and the size snapshot.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties_snapshot.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace section_headers_footers_test {

using K = RichTextHeaderFooterType;
using A = DocumentModelChangeAction;

// One recorded call. Story is a plain pointer that the record does not own, and Start and End are
// run indexes, which may be -1.
struct AppliedChange {
  CustomPieceTable* Story;
  DocumentModelChangeActions Actions;
  int32_t Start;
  int32_t End;
};

// Records every change that reaches the model.
class RecordingModel : public DocumentModel {
 public:
  // The model is created in the body of this constructor, when the vector already exists and the
  // override below is in force, so changes raised during creation can be recorded too.
  RecordingModel() { CreateModel(); }
  // Tearing down here, not in the base destructor, means that the override and its vector are
  // still alive if a change arrives while the model is destroyed.
  ~RecordingModel() override { DestroyModel(); }
  void ApplyChangesCore(CustomPieceTable* pieceTable, DocumentModelChangeActions actions,
                        int32_t startRunIndex, int32_t endRunIndex) override {
    // The arguments are stored before the base class handles them, so the records keep the order
    // of arrival even if handling one change raises another.
    applied.push_back({pieceTable, actions, startRunIndex, endRunIndex});
    DocumentModel::ApplyChangesCore(pieceTable, actions, startRunIndex, endRunIndex);
  }
  std::vector<AppliedChange> applied;
};

PieceTable* MainStoryOf(const DocumentModel& model) {
  return static_cast<PieceTable*>(model.MainPart());
}

PieceTable* StoryOf(const ContentTypeBase* object) {
  return static_cast<PieceTable*>(object->PieceTable());
}

// Joining the text of the runs makes a comparison independent of how the story is divided into
// runs.
String TextOf(const ContentTypeBase* object) {
  String text;
  const PieceTable* story = StoryOf(object);
  for (int32_t i = 0; i < story->Runs().Count(); ++i) text += story->GetRunText(i);
  return text;
}

// A section knows only its paragraphs, so its run range is looked up through them at the time of
// the call. The result is out of date once the main story is edited.
int32_t FirstRunOf(const DocumentModel& model, const Section& section) {
  return MainStoryOf(model)->Paragraphs().GetItem(section.FirstParagraphIndex())->FirstRunIndex();
}

int32_t LastRunOf(const DocumentModel& model, const Section& section) {
  return MainStoryOf(model)->Paragraphs().GetItem(section.LastParagraphIndex())->LastRunIndex();
}

// The same objects are asked twice, first with both settings off and then with both on, so
// differences in the answers come from the settings alone.
TEST(SectionHeadersFootersTest, WhatAPageShowsFollowsTheSettings) {
  auto model = DocumentModel::CreateNew();
  auto* section = static_cast<Section*>(model->Sections()->Items(0));
  SectionHeader* first = section->CreateHeader(K::First);
  SectionHeader* odd = section->CreateHeader(K::Odd);
  SectionHeader* even = section->CreateHeader(K::Even);
  SectionFooter* oddFooter = section->CreateFooter(K::Odd);
  // Four objects exist by now, but none has text, and having objects is not enough to count as
  // non-empty.
  EXPECT_FALSE(section->GetHasNonEmptyHeadersOrFooters());
  EXPECT_EQ(section->GetCorrespondingFooter(*odd), oddFooter);
  EXPECT_EQ(section->GetCorrespondingHeader(*oddFooter), odd);
  EXPECT_EQ(section->GetCorrespondingFooter(*first), nullptr);

  // Neither a different first page nor odd and even pages.
  EXPECT_EQ(section->GetFirstPageHeader(), nullptr);
  // With odd and even pages alike, the even page shows the odd object, although an even header
  // exists.
  EXPECT_EQ(section->GetEvenPageHeader(), odd);
  EXPECT_EQ(section->GetEvenPageFooter(), oddFooter);
  EXPECT_EQ(first->GetCaption(), u"First Page Header");
  EXPECT_EQ(odd->GetCaption(), u"Header");
  EXPECT_EQ(even->GetCaption(), u"Header");
  EXPECT_EQ(oddFooter->GetCaption(), u"Footer");
  struct Case {
    bool firstPage, evenPage;
    SectionHeader* shown;
  };
  // The flags describe the page, not the settings. With both settings off, a first page that is
  // also even still gets the odd header.
  for (const Case& c : {Case{true, true, odd}, Case{false, true, odd}, Case{false, false, odd}})
    EXPECT_EQ(section->Headers().CalculateActualObject(c.firstPage, c.evenPage), c.shown);

  section->GeneralSettings().SetDifferentFirstPage(true);
  model->GetDocumentSettings().SetDifferentOddAndEvenPages(true);
  EXPECT_EQ(section->GetFirstPageHeader(), first);
  EXPECT_EQ(section->GetEvenPageHeader(), even);
  // Only an odd footer was made. Once even pages are separate, it no longer stands in for them.
  EXPECT_EQ(section->GetEvenPageFooter(), nullptr);
  EXPECT_EQ(odd->GetCaption(), u"Odd Page Header");
  EXPECT_EQ(even->GetCaption(), u"Even Page Header");
  EXPECT_EQ(oddFooter->GetCaption(), u"Odd Page Footer");
  // A first page that is also even gets the first page header, so the first page is decided before
  // odd or even.
  for (const Case& c : {Case{true, true, first}, Case{false, true, even}, Case{false, false, odd}})
    EXPECT_EQ(section->Headers().CalculateActualObject(c.firstPage, c.evenPage), c.shown);
  // An empty slot shows nothing: no other kind stands in.
  EXPECT_EQ(section->Footers().CalculateActualObject(false, true), nullptr);
  section->Headers().Remove(K::Even);
  EXPECT_EQ(section->Headers().CalculateActualObject(false, true), nullptr);

  StoryOf(odd)->InsertText(0, u"Odd");
  EXPECT_TRUE(section->GetHasNonEmptyHeadersOrFooters());
  // The main story was never touched: text in a header alone makes the document non-empty.
  EXPECT_FALSE(model->IsEmpty());
}

TEST(SectionHeadersFootersTest, ChangesOfAHeaderReachTheRunsOfTheSectionsSharingIt) {
  RecordingModel model;
  auto* first = static_cast<Section*>(model.Sections()->Items(0));
  // The header is added before the split, so all three sections end up using this one object.
  first->Headers().Add(K::Odd);
  std::vector<Section*> sections = test::SplitIntoSections(model, 3);
  SectionHeader* shared = first->GetOddPageHeader();
  // The paragraph index does not steer the answer: it is the section that owns the header, 0 here
  // and 1 for the copy made below.
  EXPECT_EQ(shared->LookupSectionIndexByParagraphIndex(7), 0);

  // Clears the record, applies one change and returns what arrived. The return type is deduced as
  // a value, so the caller's vector survives the clearing in the next call.
  auto changeOf = [&](SectionHeaderFooterBase* object, DocumentModelChangeActions actions,
                      int32_t start, int32_t end) {
    model.applied.clear();
    object->ApplyChangesCore(actions, start, end);
    return model.applied;
  };
  std::vector<AppliedChange> applied = changeOf(shared, {A::Redraw}, 0, 0);
  ASSERT_EQ(applied.size(), 1u);
  // The reported story is still the header's own, while the run indexes belong to the main story.
  // Run 0 of the header becomes the range from the first run of section 0 to the last run of
  // section 2.
  EXPECT_EQ(applied[0].Story, shared->PieceTable());
  EXPECT_EQ(applied[0].Start, FirstRunOf(model, *sections[0]));
  EXPECT_EQ(applied[0].End, LastRunOf(model, *sections[2]));
  // The pair -1, -1 is passed on as it is and not mapped to the sections.
  applied = changeOf(shared, {A::Redraw}, -1, -1);
  EXPECT_EQ(std::tie(applied[0].Start, applied[0].End), std::make_tuple(-1, -1));

  // The second section takes a copy, the third follows it: the copy covers those two.
  sections[1]->Headers().UnlinkFromPrevious(K::Odd);
  SectionHeader* copy = sections[1]->GetOddPageHeader();
  EXPECT_EQ(copy->LookupSectionIndexByParagraphIndex(0), 1);
  // A split by character set keeps the story's own runs; the rest maps.
  applied = changeOf(copy, {A::SplitRunByCharset, A::Redraw}, 0, 0);
  // One call arrives as two: the character set split with the header's own run range, then the
  // remaining actions with the mapped range.
  ASSERT_EQ(applied.size(), 2u);
  EXPECT_EQ(applied[0].Actions, DocumentModelChangeActions({A::SplitRunByCharset}));
  EXPECT_EQ(std::tie(applied[0].Start, applied[0].End), std::make_tuple(0, 0));
  EXPECT_EQ(applied[1].Actions, DocumentModelChangeActions({A::Redraw}));
  EXPECT_EQ(applied[1].Start, FirstRunOf(model, *sections[1]));
  EXPECT_EQ(applied[1].End, LastRunOf(model, *sections[2]));
  // The first section's header now covers only it.
  applied = changeOf(shared, {A::Redraw}, 0, 0);
  EXPECT_EQ(applied[0].End, LastRunOf(model, *sections[0]));
}

TEST(SectionHeadersFootersTest, AHeaderBelongsToTheFirstSectionInTheDocumentUsingIt) {
  auto model = DocumentModel::CreateNew();
  auto* first = static_cast<Section*>(model->Sections()->Items(0));
  first->Headers().Add(K::Odd);
  std::vector<Section*> sections = test::SplitIntoSections(*model, 3);
  SectionHeader* shared = sections[0]->GetOddPageHeader();
  ASSERT_EQ(sections[2]->GetOddPageHeader(), shared);
  EXPECT_EQ(shared->GetSectionIndex(), 0);

  // Slot writes move the answer; undoing them moves it back.
  sections[0]->Headers().Remove(K::Odd);
  EXPECT_EQ(shared->GetSectionIndex(), 1);
  EXPECT_EQ(shared->GetSection(), sections[1]);
  sections[1]->Headers().Remove(K::Odd);
  // With the slots of the first two sections empty, only the third still uses the header.
  EXPECT_EQ(shared->GetSectionIndex(), 2);
  // The same object in two kinds of one section answers once.
  sections[2]->Headers().SetIndexCore(K::First, sections[2]->Headers().GetIndex(K::Odd));
  EXPECT_EQ(shared->OnRequestSectionIndex.Count(), 1u);
  // Writing a slot with SetIndexCore adds no undo step. This undo therefore already reverses the
  // removal from the second section, and the next one reverses the removal from the first.
  model->History()->Undo();
  EXPECT_EQ(shared->GetSectionIndex(), 1);
  model->History()->Undo();
  EXPECT_EQ(shared->GetSectionIndex(), 0);

  // A section taken out of the document stops answering until it is put back.
  std::unique_ptr<CustomSection> taken = model->Sections()->Extract(0);
  EXPECT_EQ(shared->GetSectionIndex(), 0);  // the former second section, now first
  EXPECT_EQ(shared->GetSection(), sections[1]);
  // One answering from outside the document is a broken invariant.
  taken->SubscribeHeadersFootersEvents();
  // The section is subscribed again but not in the collection, so the index it would answer with
  // does not exist.
  EXPECT_THROW(shared->GetSectionIndex(), RichTextException);
  // The subscription made by hand has to go before the section is put back, so that the answer
  // checked below comes from the insertion itself.
  taken->UnsubscribeHeadersFootersEvents();
  model->Sections()->Insert(0, std::move(taken));
  EXPECT_EQ(shared->GetSection(), sections[0]);

  // A header no section uses, and one whose sections are gone, report section 0.
  for (Section* section : sections) section->Headers().Remove(K::Odd);
  // The First slot written earlier was not undone and still refers to the header, so it has to be
  // emptied separately. Index -1 marks an empty slot.
  sections[2]->Headers().SetIndexCore(K::First, -1);
  EXPECT_TRUE(shared->OnRequestSectionIndex.Empty());
  EXPECT_EQ(shared->GetSectionIndex(), 0);
  // Gives the header a user again, so that clearing the collection really has a subscription to
  // end. The section pointers are not used after that.
  first->Headers().SetIndexCore(K::Even, 0);
  model->Sections()->Clear();
  EXPECT_EQ(shared->GetSectionIndex(), 0);
  // The index falls back to 0, but with no sections left there is no object behind it. A caller
  // has to check the section for null.
  EXPECT_EQ(shared->GetSection(), nullptr);
}

TEST(SectionHeadersFootersTest, CopyingFromAnotherDocument) {
  auto source = DocumentModel::CreateNew();
  auto* sourceFirst = static_cast<Section*>(source->Sections()->Items(0));
  StoryOf(sourceFirst->CreateHeader(K::Odd))->InsertText(0, u"Odd");
  StoryOf(sourceFirst->CreateHeader(K::First))->InsertText(0, u"First");
  // The split comes after the headers are made, so the second source section is linked to the
  // first.
  std::vector<Section*> sourceSections = test::SplitIntoSections(*source, 2);

  auto target = DocumentModel::CreateNew();
  std::vector<Section*> targetSections = test::SplitIntoSections(*target, 2);
  targetSections[0]->Headers().CopyFrom(*sourceSections[0]);
  // Two objects for three kinds: the source has no even header, and no empty one is made for it.
  ASSERT_EQ(target->Headers().Count(), 2);
  EXPECT_EQ(TextOf(targetSections[0]->GetOddPageHeader()), u"Odd");
  EXPECT_EQ(TextOf(targetSections[0]->GetInnerFirstPageHeader()), u"First");
  EXPECT_EQ(targetSections[0]->GetInnerEvenPageHeader(), nullptr);
  EXPECT_NE(targetSections[0]->GetOddPageHeader()->PieceTable(),
            sourceSections[0]->GetOddPageHeader()->PieceTable());
  // Linked slots of the source link here, and no object is made for them.
  targetSections[1]->Headers().CopyFrom(*sourceSections[1]);
  EXPECT_EQ(target->Headers().Count(), 2);
  // The even kind is empty in both sections and counts as linked as well.
  for (K kind : {K::First, K::Odd, K::Even})
    EXPECT_TRUE(targetSections[1]->Headers().IsLinkedToPrevious(kind));
}

TEST(SectionHeadersFootersTest, UnlinkingAHeaderCopiesItsFieldsAndFormatting) {
  auto model = DocumentModel::CreateNew();
  auto* first = static_cast<Section*>(model->Sections()->Items(0));
  PieceTable* story = StoryOf(first->CreateHeader(K::Odd));
  story->InsertText(0, u"abcoderes cd");
  // Positions 2 to 6 hold "code" and the next 3 characters, "res", become the result. "ab" and "
  // cd" stay outside the field.
  story->CreateFieldWithResult(2, 6, false, 3);  // "ab{code}res> cd"
  // Only the first run is bold, so the copy must keep formatting run by run: the checks below want
  // its first run bold and its last run not.
  story->Runs().GetItem(0)->SetFontBold(true);
  const String text = TextOf(first->GetOddPageHeader());
  std::vector<Section*> sections = test::SplitIntoSections(*model, 2);

  // The order matters. The first pass gives section 1 its own copy. The second links section 1
  // back to the original, and then section 0 takes a copy while section 1 keeps the original.
  for (bool previous : {true, false}) {
    Section* taking = sections[previous ? 1 : 0];
    if (previous) {
      taking->Headers().UnlinkFromPrevious(K::Odd);
    } else {
      sections[1]->Headers().LinkToPrevious(K::Odd);
      taking->Headers().UnlinkFromNext(K::Odd);
    }
    SCOPED_TRACE(previous ? "from the previous section" : "from the next section");
    ASSERT_NE(sections[0]->GetOddPageHeader(), sections[1]->GetOddPageHeader());
    const PieceTable* copy = StoryOf(taking->GetOddPageHeader());
    EXPECT_NE(copy, story);
    EXPECT_EQ(TextOf(taking->GetOddPageHeader()), text);
    ASSERT_EQ(copy->Fields().Count(), 1);
    // The result starts at the same run index in both stories, so the field was rebuilt over the
    // copy's own runs.
    EXPECT_EQ(copy->Fields().GetItem(0)->Result().Start(),
              story->Fields().GetItem(0)->Result().Start());
    EXPECT_TRUE(copy->Runs().GetItem(0)->FontBold());
    EXPECT_FALSE(copy->Runs().GetItem(copy->Runs().Count() - 1)->FontBold());
    EXPECT_EQ(copy->Paragraphs().Count(), story->Paragraphs().Count());
  }
}

TEST(SectionHeadersFootersTest, ResetAndTheSizeSnapshot) {
  auto model = DocumentModel::CreateNew();
  auto* section = static_cast<Section*>(model->Sections()->Items(0));
  section->Page().SetWidth(5000);
  section->Margins().SetLeft(100);
  section->FootNote().SetStartingNumber(3);
  // Makes sure that the setters moved the section off the default item, as the reset would
  // otherwise prove nothing.
  EXPECT_NE(section->Page().Index(), 0);
  section->Reset();
  EXPECT_EQ(section->Page().Index(), 0);
  EXPECT_EQ(section->Margins().Index(), 0);
  EXPECT_EQ(section->FootNote().Index(), 0);
  // The end note default is item 1 of the cache that foot notes and end notes share, so a reset to
  // 0 would give end notes the foot note settings.
  EXPECT_EQ(section->EndNote().Index(), 1);

  section->Columns().SetColumnCount(2);
  // The snapshot holds values of its own: the setters below leave the section alone until
  // CopyToSection writes them back.
  SectionProperties snapshot(section);
  EXPECT_EQ(snapshot.PageWidth(), section->Page().Width());
  EXPECT_EQ(snapshot.ColumnCount(), 2);
  snapshot.SetPageWidth(9000);
  snapshot.SetLeftMargin(700);
  snapshot.SetSpace(300);
  snapshot.ColumnInfos() = {{2000, 100}, {3000, 0}};
  snapshot.SetColumnCount(2);
  snapshot.SetEqualWidthColumns(false);
  // A copy keeps the sizes but reads the columns again from the section.
  SectionProperties copy(snapshot);
  EXPECT_EQ(copy.PageWidth(), 9000);
  EXPECT_EQ(copy.Space(), 300);
  // The section has two equal columns and no column list at this point, so the copy finds nothing
  // to read, although the snapshot holds two entries.
  EXPECT_TRUE(copy.ColumnInfos().empty());
  // Counted just before writing back, so the difference is the number of undo steps made by
  // CopyToSection alone.
  const int32_t steps = model->History()->Count();
  snapshot.CopyToSection(*section);
  EXPECT_EQ(section->Page().Width(), 9000);
  EXPECT_EQ(section->Margins().Left(), 700);
  EXPECT_EQ(section->Columns().Space(), 300);
  EXPECT_EQ(section->GetActualColumnsCount(), 2);
  EXPECT_EQ(section->Columns().GetColumns().size(), 2u);
  // The columns change in one step: left margin, columns, page width.
  EXPECT_EQ(model->History()->Count() - steps, 3);
  section->Columns().SetEqualWidthColumns(true);
  section->Columns().SetColumnCount(4);
  // With equal widths the count follows the stored number 4, not the two columns listed before.
  EXPECT_EQ(section->GetActualColumnsCount(), 4);
}

}  // namespace section_headers_footers_test
}  // namespace qv::wp
