// Paragraph formatting through the interface: the paragraphs' shared own formatting, lengths
// in the document's unit, the line-spacing rules, tab stops read and written at once, the
// default object's refused reset, and each apply as one undo step.
#include <gtest/gtest.h>

#include <memory>

#include "core/exception.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_properties.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/api/paragraph_properties.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/styles/styles.h"

namespace qv::wp {
namespace {

using LS = RichTextParagraphLineSpacing;

// Three paragraphs "one", "two", "three".
class ApiParagraphFixture : public ::testing::Test {
 protected:
  ApiParagraphFixture()
      : model(DocumentModel::CreateNew()),
        story(static_cast<PieceTable*>(model->MainPart())),
        document(story, RichTextDocumentUnit::Inch) {
    story->InsertPlainText(0, u"one\rtwo\rthree");
    model->History()->Clear();
  }
  Paragraph& P(int32_t index) {
    return *static_cast<Paragraph*>(story->Paragraphs().GetItem(index));
  }
  ParagraphProperties& Own(int32_t index) { return P(index).GetParagraphProperties(); }
  std::unique_ptr<NativeDocumentRange> Range(int32_t start, int32_t end) {
    return std::make_unique<NativeDocumentRange>(
        &document, DocumentModelPosition::FromLogPosition(story, start),
        DocumentModelPosition::FromLogPosition(story, end));
  }
  // The whole paragraph as a range object, handed back by the caller.
  std::shared_ptr<IRichTextParagraphProperties> Begin(int32_t start, int32_t end) {
    return document.BeginUpdateParagraphs(*Range(start, end));
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  NativeSubDocument document;
};

TEST_F(ApiParagraphFixture, ARangeReadsSharedOwnFormattingAndAppliesInOneStep) {
  Own(0).SetLeftIndent(720);
  Own(1).SetLeftIndent(360);
  Own(0).SetAlignment(RichTextParagraphAlignment::Center);
  Own(1).SetAlignment(RichTextParagraphAlignment::Center);
  // A left indent from the style only reads empty.
  model->DefaultParagraphProperties().SetLeftIndent(100);
  EXPECT_EQ(Begin(8, 9)->LeftIndent(), NullableValue<float>());
  model->EndUpdate();
  // "one" and "two": an end at the start of "three" leaves it out.
  auto range = Begin(0, 8);
  EXPECT_EQ(range->LeftIndent(), NullableValue<float>());
  EXPECT_EQ(range->Alignment(),
            NullableValue<RichTextParagraphAlignment>(RichTextParagraphAlignment::Center));
  const int32_t steps = model->History()->Count();
  range->SetLeftIndent(1.0f);
  range->SetSpacingBefore(0.1f);
  document.EndUpdateParagraphs(range);
  EXPECT_EQ(Own(0).LeftIndent(), 1440);
  EXPECT_EQ(Own(1).LeftIndent(), 1440);
  EXPECT_EQ(Own(1).SpacingBefore(), 144);
  EXPECT_FALSE(Own(2).UseLeftIndent());
  EXPECT_EQ(model->History()->Count(), steps + 1);
  model->Undo();
  EXPECT_EQ(Own(1).LeftIndent(), 360);
  // A reset of one option clears the paragraphs' own value.
  range = Begin(0, 8);
  range->Reset(
      ParagraphFormattingOptions::Mask(RichTextUsedParagraphFormattingOption::UseAlignment));
  document.EndUpdateParagraphs(range);
  EXPECT_FALSE(Own(0).UseAlignment());
  EXPECT_TRUE(Own(0).UseLeftIndent());
}

TEST_F(ApiParagraphFixture, LineSpacingFollowsTheRuleReadThroughTheSameObject) {
  document.UpdateUnitConverter(RichTextDocumentUnit::Point);
  Own(0).SetLineSpacingType(LS::Multiple);
  Own(0).SetLineSpacing(1.5f);
  auto range = Begin(0, 1);
  EXPECT_EQ(range->LineSpacing(), NullableValue<float>(18.0f));
  EXPECT_EQ(range->LineSpacingMultiplier(), NullableValue<float>(1.5f));
  model->EndUpdate();

  struct Case {
    const char* name;
    LS rule;
    bool ruleFirst;
    bool multiplier;
    float value;
    LS storedRule;
    float stored;
  };
  const Case cases[] = {
      {"24 pt before the rule", LS::Exactly, false, false, 24.0f, LS::Multiple, 480.0f},
      {"24 pt after the rule", LS::Exactly, true, false, 24.0f, LS::Multiple, 2.0f},
      {"multiplier over Exactly", LS::Exactly, false, true, 2.0f, LS::Multiple, 2.0f},
      {"24 pt, Exactly", LS::Exactly, false, false, 24.0f, LS::Exactly, 480.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Own(1).SetLineSpacingType(c.rule);
    Own(1).SetLineSpacing(240.0f);
    range = Begin(4, 5);
    if (c.multiplier) {
      range->SetLineSpacingMultiplier(c.value);
    } else if (c.storedRule == LS::Multiple && !c.ruleFirst) {
      range->SetLineSpacing(c.value);
      range->SetLineSpacingRule(LS::Multiple);
    } else {
      if (c.storedRule == LS::Multiple) range->SetLineSpacingRule(LS::Multiple);
      range->SetLineSpacing(c.value);
    }
    document.EndUpdateParagraphs(range);
    EXPECT_EQ(P(1).LineSpacingType(), c.storedRule);
    EXPECT_FLOAT_EQ(P(1).LineSpacing(), c.stored);
  }
  // An empty value resets all three.
  range = Begin(4, 5);
  range->SetLineSpacingMultiplier(NullableValue<float>());
  EXPECT_EQ(range->LineSpacingRule(), NullableValue<LS>());
  document.EndUpdateParagraphs(range);
  EXPECT_FALSE(Own(1).UseLineSpacing());
}

TEST_F(ApiParagraphFixture, TabStopsAreWrittenAtOnceAndMergeOnlyWhenEqual) {
  auto first = Begin(0, 1);
  auto tabs = first->BeginUpdateTabs(true);
  ASSERT_TRUE(tabs);
  EXPECT_EQ(tabs->Count(), 0);
  auto stop = tabs->CreateNew();
  EXPECT_EQ(tabs->Count(), 0);  // not added by CreateNew
  stop->SetPosition(1.0f);
  stop->SetAlignment(RichTextTabAlignmentType::Center);
  tabs->Add(stop);
  // Two stops that round to the same twip: the later one stays.
  auto a = tabs->CreateNew();
  a->SetPosition(2.0f);
  auto b = tabs->CreateNew();
  b->SetPosition(2.0f + 0.0001f);
  b->SetLeader(RichTextTabLeaderType::Dots);
  tabs->Add(a);
  tabs->Add(b);
  first->EndUpdateTabs(tabs);
  // At once, before the range object is handed back.
  std::unique_ptr<TabFormattingInfo> own = P(0).GetTabs();
  ASSERT_EQ(own->Count(), 2);
  EXPECT_EQ(own->GetItem(0).Position, 1440);
  EXPECT_EQ(own->GetItem(0).Alignment, RichTextTabAlignmentType::Center);
  EXPECT_EQ(own->GetItem(1).Position, 2880);
  EXPECT_EQ(own->GetItem(1).Leader, RichTextTabLeaderType::Dots);
  first->EndUpdateTabs(nullptr);
  model->EndUpdate();
  // Over paragraphs with different stops: an empty collection; over one, its stops.
  auto both = Begin(0, 8);
  EXPECT_EQ(both->BeginUpdateTabs(true)->Count(), 0);
  model->EndUpdate();
  auto again = Begin(0, 1)->BeginUpdateTabs(false);
  model->EndUpdate();
  ASSERT_EQ(again->Count(), 2);
  EXPECT_FLOAT_EQ(again->GetItem(0)->Position(), 1.0f);
}

TEST_F(ApiParagraphFixture, TheDefaultParagraphPropertiesCannotBeReset) {
  auto defaults = NativeProperties::GetDefaultParagraphProperties(
      &document, &model->DefaultParagraphProperties());
  defaults->SetRightIndent(0.5f);
  EXPECT_EQ(model->DefaultParagraphProperties().RightIndent(), 720);
  EXPECT_THROW(defaults->Reset(), core::InvalidOperationException);
  EXPECT_THROW(defaults->SetRightIndent(NullableValue<float>()), core::InvalidOperationException);
  EXPECT_EQ(defaults->RightIndent(), NullableValue<float>(0.5f));
}

}  // namespace
}  // namespace qv::wp
