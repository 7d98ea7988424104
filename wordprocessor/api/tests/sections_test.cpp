// Sections through the interface: the upright page over the model's landscape one, paper
// kinds, no-change writes, margins and numbering in the document's unit, equal and explicit
// columns, header and footer batches and links, and the list of sections kept with the
// model's.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/exception.h"
#include "core/strings.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/api/paragraphs.h"
#include "wordprocessor/api/sections.h"
#include "wordprocessor/api/tests/api_test_support.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {
namespace {

using HF = RichTextHeaderFooterType;

constexpr const char* kDeletedSection = "Error: using deleted section";

// One section of the model's default Letter page, "abc", the document in inches.
class ApiSectionFixture : public ::testing::Test {
 protected:
  ApiSectionFixture()
      : model(DocumentModel::CreateNew()),
        story(static_cast<PieceTable*>(model->MainPart())),
        document(std::make_unique<NativeDocument>(story, RichTextDocumentUnit::Inch)) {
    story->InsertPlainText(0, u"abc");
    model->History()->Clear();
  }
  std::shared_ptr<NativeSection> S(int32_t index) const {
    return std::static_pointer_cast<NativeSection>(document->Sections()->GetItem(index));
  }
  SectionPage& ModelPage(int32_t index = 0) const { return S(index)->InnerSection()->Page(); }
  int32_t Steps() const { return model->History()->Count(); }
  // A second section starting after "ab".
  void SplitAfterAb() {
    model->InsertSection(2, false);
    model->History()->Clear();
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  std::unique_ptr<NativeDocument> document;
};

TEST_F(ApiSectionFixture, WidthAndHeightNameTheUprightSheet) {
  ASSERT_EQ(document->Sections()->Count(), 1);
  auto page = S(0)->Page();
  ASSERT_EQ(ModelPage().Width(), 12240);
  ASSERT_EQ(ModelPage().Height(), 15840);
  EXPECT_FLOAT_EQ(page->Width(), 8.5f);
  EXPECT_FLOAT_EQ(page->Height(), 11.0f);
  EXPECT_EQ(page->PaperKind(), RichTextPaperKind::Letter);

  page->SetLandscape(true);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(ModelPage().Width(), 15840);
  EXPECT_EQ(ModelPage().Height(), 12240);
  EXPECT_TRUE(page->Landscape());
  EXPECT_FLOAT_EQ(page->Width(), 8.5f);
  EXPECT_FLOAT_EQ(page->Height(), 11.0f);

  // Writes of the current value record nothing.
  page->SetLandscape(true);
  page->SetPaperKind(RichTextPaperKind::Letter);
  page->SetWidth(8.5f);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(page->PaperKind(), RichTextPaperKind::Letter);

  // A new upright width lands on the model's height of a landscape page, as Custom.
  page->SetWidth(8.0f);
  EXPECT_EQ(Steps(), 2);
  EXPECT_EQ(ModelPage().Height(), 11520);
  EXPECT_EQ(ModelPage().Width(), 15840);
  EXPECT_EQ(page->PaperKind(), RichTextPaperKind::Custom);
  // The model names the side the value lands on: the width of a landscape page.
  EXPECT_EQ(ErrorText([&] { page->SetHeight(0.0f); }), "'0' is not a valid value for 'Width'");
}

TEST_F(ApiSectionFixture, APaperKindTakesItsSheetInTheCurrentOrientationInOneStep) {
  struct Case {
    bool landscape;
    int32_t modelWidth, modelHeight;
  };
  // The calculator's A4 is 11907 x 16839 twips upright.
  ASSERT_EQ(PaperSizeCalculator::CalculatePaperSize(RichTextPaperKind::A4),
            (core::Size{11907, 16839}));
  for (const Case& c : {Case{false, 11907, 16839}, Case{true, 16839, 11907}}) {
    SCOPED_TRACE(c.landscape ? "landscape" : "portrait");
    auto page = S(0)->Page();
    page->SetLandscape(c.landscape);
    model->History()->Clear();
    page->SetPaperKind(RichTextPaperKind::A4);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(page->PaperKind(), RichTextPaperKind::A4);
    EXPECT_EQ(page->Landscape(), c.landscape);
    EXPECT_EQ(ModelPage().Width(), c.modelWidth);
    EXPECT_EQ(ModelPage().Height(), c.modelHeight);
    EXPECT_NEAR(page->Width(), 11907 / 1440.0, 1e-5);
    // Custom only stores the kind; Letter brings the Letter sheet back.
    page->SetPaperKind(RichTextPaperKind::Custom);
    EXPECT_EQ(ModelPage().Width(), c.modelWidth);
    page->SetPaperKind(RichTextPaperKind::Letter);
    EXPECT_FLOAT_EQ(page->Width(), 8.5f);
    EXPECT_FLOAT_EQ(page->Height(), 11.0f);
    model->History()->Undo();
    model->History()->Undo();
    model->History()->Undo();
    EXPECT_EQ(page->PaperKind(), RichTextPaperKind::Letter);
    EXPECT_EQ(ModelPage().Width(), c.landscape ? 15840 : 12240);
    page->SetLandscape(false);
  }
}

TEST_F(ApiSectionFixture, MarginsAndLineNumberingConvertAndRefuseNegativeValues) {
  NativeDocument millimetres(story, RichTextDocumentUnit::Millimeter);
  auto section = std::static_pointer_cast<NativeSection>(millimetres.Sections()->GetItem(0));
  auto margins = section->Margins();
  margins->SetLeft(25.4f);
  EXPECT_EQ(section->InnerSection()->Margins().Left(), 1440);
  EXPECT_FLOAT_EQ(margins->Left(), 25.4f);
  margins->SetLeft(25.4f);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(ErrorText([&] { margins->SetLeft(-1.0f); }), "'-57' is not a valid value for 'Left'");
  EXPECT_EQ(ErrorText([&] { S(0)->Margins()->SetHeaderOffset(-0.1f); }),
            "'-144' is not a valid value for 'HeaderOffset'");
  EXPECT_FLOAT_EQ(margins->Left(), 25.4f);
  margins->SetTop(-10.0f);
  EXPECT_EQ(section->InnerSection()->Margins().Top(), -567);

  auto lines = S(0)->LineNumbering();
  lines->SetDistance(0.5f);
  lines->SetCountBy(5);
  lines->SetStart(3);
  EXPECT_EQ(S(0)->InnerSection()->LineNumbering().Distance(), 720);
  EXPECT_EQ(lines->CountBy(), 5);
  EXPECT_EQ(lines->Start(), 3);
  EXPECT_EQ(ErrorText([&] { lines->SetCountBy(-1); }), "'-1' is not a valid value for 'Step'");
  EXPECT_EQ(ErrorText([&] { lines->SetStart(-2); }),
            "'-2' is not a valid value for 'StartingLineNumber'");
}

TEST_F(ApiSectionFixture, ColumnsFillingThePageExactlyAreStoredAsEqualWidthColumns) {
  auto columns = S(0)->Columns();
  auto page = S(0)->Page();
  EXPECT_EQ(columns->CreateUniformColumns(*page, 0.5f, 0)->Count(), 0);
  EXPECT_EQ(columns->CreateUniformColumns(2.0f, 0.5f, -1)->Count(), 0);

  // 4 + 0.5 + 4 fills the 8.5 inch page exactly.
  columns->SetColumns(columns->CreateUniformColumns(4.0f, 0.5f, 2));
  const SectionColumns& inner = S(0)->InnerSection()->Columns();
  EXPECT_TRUE(inner.EqualWidthColumns());
  EXPECT_EQ(inner.ColumnCount(), 2);
  EXPECT_EQ(inner.Space(), 720);
  EXPECT_EQ(columns->Count(), 2);
  EXPECT_EQ(Steps(), 1);

  // Equal widths follow the page's width without any change to the columns.
  page->SetWidth(10.5f);
  auto wide = columns->GetColumns();
  ASSERT_EQ(wide->Count(), 2);
  EXPECT_FLOAT_EQ(wide->GetItem(0)->Width(), 5.0f);
  EXPECT_FLOAT_EQ(wide->GetItem(1)->Spacing(), 0.5f);
  // The collection is a copy: changing it changes nothing until it is set.
  wide->GetItem(0)->SetWidth(1.0f);
  EXPECT_FLOAT_EQ(columns->GetColumns()->GetItem(0)->Width(), 5.0f);

  // Equal columns that miss the page's width, or unequal ones, become an explicit list.
  struct Case {
    float width0, width1, spacing;
  };
  for (const Case& c : {Case{5.0f, 5.0f, 0.25f}, Case{6.0f, 4.0f, 0.5f}}) {
    auto list = columns->CreateUniformColumns(c.width0, c.spacing, 2);
    list->GetItem(1)->SetWidth(c.width1);
    columns->SetColumns(list);
    EXPECT_FALSE(inner.EqualWidthColumns());
    ASSERT_EQ(inner.GetColumns().size(), 2u);
    EXPECT_EQ(inner.GetColumns()[1].Width, static_cast<int32_t>(c.width1 * 1440));
    EXPECT_EQ(inner.GetColumns()[0].Space, static_cast<int32_t>(c.spacing * 1440));
    EXPECT_EQ(inner.ColumnCount(), 2);
    auto read = columns->GetColumns();
    EXPECT_FLOAT_EQ(read->GetItem(0)->Width(), c.width0);
    EXPECT_FLOAT_EQ(read->GetItem(1)->Width(), c.width1);
  }
  // Three columns whose single-precision sum misses the width by rounding are explicit.
  page->SetWidth(8.5f);
  auto thirds = columns->CreateUniformColumns(*page, 0.3f, 3);
  float sum = 0;
  for (int32_t i = 0; i < 3; ++i) sum = sum + thirds->GetItem(i)->Width() + 0.3f;
  columns->SetColumns(thirds);
  EXPECT_EQ(inner.EqualWidthColumns(), sum - 0.3f == page->Width());
  columns->SetColumns(columns->CreateUniformColumns(1.0f, 1.0f, 0));
  EXPECT_EQ(columns->Count(), 3);
}

TEST_F(ApiSectionFixture, PageNumberingStartAndTheGeneralSettings) {
  auto numbering = S(0)->GetPageNumbering();
  numbering->SetStart(5);
  EXPECT_FALSE(numbering->ContinueNumbering());
  EXPECT_EQ(numbering->FirstPageNumber(), 5);
  EXPECT_EQ(numbering->Start(), 5);
  EXPECT_EQ(Steps(), 1);
  numbering->SetStart(0);
  EXPECT_TRUE(numbering->ContinueNumbering());
  EXPECT_EQ(numbering->Start(), 0);
  numbering->SetNumberingFormat(RichTextNumberingFormat::UpperRoman);
  EXPECT_EQ(S(0)->PageNumbering()->NumberingFormat(), RichTextNumberingFormat::UpperRoman);

  S(0)->SetDifferentFirstPage(true);
  S(0)->SetFirstPagePaperSource(7);
  S(0)->SetStartType(RichTextSectionStartType::OddPage);
  EXPECT_TRUE(S(0)->DifferentFirstPage());
  EXPECT_EQ(S(0)->FirstPagePaperSource(), 7);
  EXPECT_EQ(S(0)->StartType(), RichTextSectionStartType::OddPage);
}

TEST_F(ApiSectionFixture, HeadersAreEditedInOneBatchAndLinkedBetweenSections) {
  SplitAfterAb();
  ASSERT_EQ(document->Sections()->Count(), 2);
  auto first = S(0);
  auto second = S(1);

  // On the first section linking to the previous one only creates the header.
  EXPECT_FALSE(first->HasHeader(HF::Odd));
  first->LinkHeaderToPrevious();
  EXPECT_TRUE(first->HasHeader(HF::Odd));
  EXPECT_FALSE(first->IsHeaderLinkedToPrevious());
  EXPECT_EQ(Steps(), 1);

  auto header = first->BeginUpdateHeader();
  EXPECT_TRUE(model->IsUpdateLocked());
  header->GetPieceTable()->InsertPlainText(0, u"Head");
  first->EndUpdateHeader();
  EXPECT_FALSE(model->IsUpdateLocked());
  EXPECT_EQ(Steps(), 2);

  // The second section's header, created by linking, shares the first's story.
  second->LinkHeaderToPrevious();
  EXPECT_TRUE(second->IsHeaderLinkedToPrevious());
  EXPECT_TRUE(first->IsHeaderLinkedToNext());
  EXPECT_EQ(second->BeginUpdateHeader()->GetPieceTable(), header->GetPieceTable());
  second->EndUpdateHeader();
  second->UnlinkHeaderFromPrevious();
  EXPECT_FALSE(second->IsHeaderLinkedToPrevious());
  EXPECT_TRUE(second->HasHeader(HF::Odd));

  // A footer created by its begin, edited and undone in one step.
  EXPECT_FALSE(second->IsFooterLinkedToPrevious(HF::First));
  auto footer = second->BeginUpdateFooter(HF::First);
  footer->GetPieceTable()->InsertPlainText(0, u"Foot");
  second->EndUpdateFooter();
  EXPECT_TRUE(second->HasFooter(HF::First));
  model->History()->Undo();
  EXPECT_FALSE(second->HasFooter(HF::First));
}

TEST_F(ApiSectionFixture, ARemovedSectionRefusesEveryCallAndItsOpenBatchCloses) {
  SplitAfterAb();
  auto first = S(0);
  auto second = S(1);
  auto margins = first->Margins();
  auto page = first->Page();
  first->BeginUpdateHeader();
  first->BeginUpdateFooter();
  // Deleting the section mark after "ab" joins the text to the second section; the first
  // one leaves the model.
  story->DeleteContent(2, 1, false);
  ASSERT_EQ(document->Sections()->Count(), 1) << "the break was not deleted";
  EXPECT_FALSE(first->IsValid());
  EXPECT_EQ(S(0), second);
  EXPECT_TRUE(second->IsValid());
  // Each batch stays open until its end closes it and raises.
  EXPECT_TRUE(model->IsUpdateLocked());
  EXPECT_EQ(ErrorText([&] { first->EndUpdateFooter(); }), kDeletedSection);
  EXPECT_TRUE(model->IsUpdateLocked());
  EXPECT_EQ(ErrorText([&] { first->EndUpdateHeader(); }), kDeletedSection);
  EXPECT_FALSE(model->IsUpdateLocked());
  EXPECT_EQ(ErrorText([&] { first->EndUpdateFooter(); }), kDeletedSection);
  EXPECT_EQ(ErrorText([&] { first->EndUpdateHeader(); }), kDeletedSection);
  EXPECT_EQ(ErrorText([&] { first->StartType(); }), kDeletedSection);
  EXPECT_EQ(ErrorText([&] { margins->Left(); }), kDeletedSection);
  EXPECT_EQ(ErrorText([&] { page->SetLandscape(true); }), kDeletedSection);
  EXPECT_EQ(ErrorText([&] { first->LinkFooterToNext(); }), kDeletedSection);
  EXPECT_EQ(ErrorText([&] { first->GetPageNumbering()->Start(); }), kDeletedSection);
}

TEST_F(ApiSectionFixture, ASectionListsItsOwnParagraphsAndRangesCrossSections) {
  // "ab" | "c" in the second section, then two more paragraphs there.
  story->InsertPlainText(story->DocumentEndLogPosition(), u"\rde\rf");
  SplitAfterAb();
  auto first = S(0)->Paragraphs();
  auto second = S(1)->Paragraphs();
  ASSERT_EQ(first->Count(), 1);
  ASSERT_EQ(second->Count(), 3);
  EXPECT_EQ(second->GetItem(0)->ParagraphIndex(), 1);
  EXPECT_EQ(second->GetItem(2)->ParagraphIndex(), 3);
  for (int32_t index : {-1, 3})
    EXPECT_NE(ErrorText([&] { second->GetItem(index); }), "no error") << index;
  auto At = [&](int32_t log) {
    return std::make_unique<NativeDocumentPosition>(
        document.get(), DocumentModelPosition::FromLogPosition(story, log));
  };
  EXPECT_EQ(first->Get(*At(4)), nullptr);
  ASSERT_NE(second->Get(*At(4)), nullptr);
  EXPECT_EQ(second->Get(*At(4))->ParagraphIndex(), 1);
  // "ab|c\rde\rf": from 0 to just after "de"'s mark holds the first three paragraphs
  // wholly, whichever section's collection is asked.
  NativeDocumentRange range(document.get(), DocumentModelPosition::FromLogPosition(story, 0),
                            DocumentModelPosition::FromLogPosition(story, 8));
  auto inside = first->Get(range);
  ASSERT_EQ(inside->Count(), 3);
  EXPECT_EQ(inside->GetItem(2)->ParagraphIndex(), 2);
  EXPECT_EQ(second->Get(range)->Count(), 3);
}

TEST_F(ApiSectionFixture, TheListFollowsTheModelAndARebuild) {
  auto before = S(0);
  model->InsertSection(1, false);
  ASSERT_EQ(document->Sections()->Count(), 2);
  EXPECT_EQ(S(0), before);
  EXPECT_EQ(S(1)->InnerSection(), model->Sections()->Items(1));
  document->Rebuild();
  EXPECT_FALSE(before->IsValid());
  ASSERT_EQ(document->Sections()->Count(), 2);
  EXPECT_TRUE(S(0)->IsValid());
  EXPECT_EQ(S(0)->InnerSection(), model->Sections()->Items(0));
}

}  // namespace
}  // namespace qv::wp
