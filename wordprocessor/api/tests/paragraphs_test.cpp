// Paragraphs through the interface: one object per model paragraph kept in order under
// edits and undo, writes that change nothing record nothing, the line-spacing rules, list
// membership and its refusals, the style and its refusals, ranges and lookups, both insert
// options, tab stops, Reset, equality and a deleted paragraph.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/exception.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/numbering_lists.h"
#include "wordprocessor/api/paragraph_properties.h"
#include "wordprocessor/api/paragraphs.h"
#include "wordprocessor/api/styles.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/styles/styles.h"

namespace qv::wp {
namespace {

using LineRule = RichTextParagraphLineSpacing;

// "one", "two", an empty paragraph and "three", in inches.
class ApiParagraphsFixture : public ::testing::Test {
 protected:
  ApiParagraphsFixture()
      : model(DocumentModel::CreateNew()),
        story(static_cast<PieceTable*>(model->MainPart())),
        document(story, RichTextDocumentUnit::Inch) {
    story->InsertPlainText(0, u"one\rtwo\r\rthree");
    model->History()->Clear();
  }
  Paragraph& P(int32_t index) {
    return *static_cast<Paragraph*>(story->Paragraphs().GetItem(index));
  }
  NativeParagraphCollection& Paragraphs() { return *document.Paragraphs(); }
  std::shared_ptr<IRichTextParagraph> Item(int32_t index) { return Paragraphs().GetItem(index); }
  std::unique_ptr<NativeDocumentPosition> At(int32_t logPosition) {
    return std::make_unique<NativeDocumentPosition>(
        &document, DocumentModelPosition::FromLogPosition(story, logPosition));
  }
  std::unique_ptr<NativeDocumentRange> Range(int32_t start, int32_t end) {
    return std::make_unique<NativeDocumentRange>(
        &document, DocumentModelPosition::FromLogPosition(story, start),
        DocumentModelPosition::FromLogPosition(story, end));
  }
  int32_t Steps() const { return model->History()->Count(); }
  int32_t AddList() {
    model->AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(model.get()));
    model->NumberingLists().Add(std::make_unique<NumberingList>(
        model.get(), 9, model->AbstractNumberingLists().Count() - 1));
    return model->NumberingLists().Count() - 1;
  }
  // Every item is the object of the model paragraph at its index.
  void ExpectInStep(int line) {
    SCOPED_TRACE(line);
    ASSERT_EQ(Paragraphs().Count(), story->Paragraphs().Count());
    for (int32_t i = 0; i < Paragraphs().Count(); ++i) {
      EXPECT_EQ(Paragraphs().Item(i)->InnerParagraph(), &P(i));
      EXPECT_EQ(Item(i)->Index(), i);
    }
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  NativeDocument document;
};

TEST_F(ApiParagraphsFixture, OneObjectPerModelParagraphThroughEditsAndUndo) {
  ExpectInStep(__LINE__);
  auto two = Item(1);
  story->InsertParagraph(1);  // "o" | "ne"
  ExpectInStep(__LINE__);
  EXPECT_EQ(two->Index(), 2);
  story->InsertPlainText(story->DocumentEndLogPosition(), u"\rfour\rfive");
  ExpectInStep(__LINE__);
  // "two" with its mark.
  story->DeleteContent(5, 4, false);
  ExpectInStep(__LINE__);
  EXPECT_FALSE(dynamic_cast<NativeParagraph&>(*two).IsValid());
  model->Undo();
  ExpectInStep(__LINE__);
  // The restored paragraph has a new object; the old one stays deleted.
  EXPECT_NE(Item(2), two);
  model->Undo();
  model->Undo();
  ExpectInStep(__LINE__);
  model->Redo();
  ExpectInStep(__LINE__);
  // The same collection every time; new content is listed anew.
  EXPECT_EQ(document.Paragraphs(), document.Paragraphs());
  auto first = Item(0);
  model->InternalAPI()->SetText(u"a\rb\rc\rd\re");
  ExpectInStep(__LINE__);
  EXPECT_FALSE(dynamic_cast<NativeParagraph&>(*first).IsValid());
}

TEST_F(ApiParagraphsFixture, TheListKeepsOrderUnderManyInsertsAndRemovals) {
  // Enough objects for leaves and branches to split and empty, against a plain vector.
  NativeReadOnlyParagraphCollection list;
  std::vector<std::shared_ptr<NativeParagraph>> expected;
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int32_t>((seed >> 8) % bound);
  };
  for (int32_t step = 0; step < 6000; ++step) {
    const bool remove = !expected.empty() && (step >= 4000 ? next(4) != 0 : next(3) == 0);
    if (remove) {
      const int32_t index = next(static_cast<uint32_t>(expected.size()));
      EXPECT_EQ(list.Delete(index), expected[static_cast<size_t>(index)]);
      expected.erase(expected.begin() + index);
    } else {
      const int32_t index = next(static_cast<uint32_t>(expected.size() + 1));
      auto item = std::make_shared<NativeParagraph>(&document, &P(0));
      list.Insert(index, item);
      expected.insert(expected.begin() + index, item);
    }
    if (step % 500 != 0) continue;
    ASSERT_EQ(list.Count(), static_cast<int32_t>(expected.size()));
    for (int32_t i = 0; i < list.Count(); ++i)
      ASSERT_EQ(list.Item(i), expected[static_cast<size_t>(i)]) << step << " " << i;
  }
  EXPECT_THROW(list.Item(list.Count()), core::ArgumentOutOfRangeException);
  EXPECT_THROW(list.Insert(list.Count() + 1, nullptr), core::ArgumentOutOfRangeException);
  list.InvalidateAndClear();
  EXPECT_EQ(list.Count(), 0);
  for (const auto& item : expected) EXPECT_FALSE(item->IsValid());
}

TEST_F(ApiParagraphsFixture, ADeletedParagraphRaisesFromEveryMember) {
  auto two = Item(1);
  auto one = Item(0);
  story->DeleteContent(4, 4, false);
  const std::function<void()> members[] = {
      [&] { two->Alignment(); },
      [&] { two->Index(); },
      [&] { two->ParagraphIndex(); },
      [&] { two->Range(); },
      [&] { two->SetLeftIndent(1.0f); },
      [&] { two->Reset(); },
      [&] { two->BeginUpdateTabs(true); },
      [&] { dynamic_cast<NativeParagraph&>(*two).GetHashCode(); },
      [&] { dynamic_cast<NativeParagraph&>(*two).Equals(one.get()); },
      [&] { dynamic_cast<NativeParagraph&>(*one).Equals(two.get()); },
  };
  for (const auto& member : members) {
    try {
      member();
      ADD_FAILURE() << "no error";
    } catch (const core::InvalidOperationException& e) {
      EXPECT_EQ(e.Message(), u"Error: using deleted paragraph");
    }
  }
  EXPECT_EQ(one->Index(), 0);
}

TEST_F(ApiParagraphsFixture, WritesOfTheShownValueRecordNothing) {
  auto p = Item(0);
  P(0).SetLeftIndent(725);
  model->History()->Clear();
  // Each value as read, written back.
  p->SetLeftIndent(p->LeftIndent());
  p->SetRightIndent(p->RightIndent());
  p->SetFirstLineIndent(p->FirstLineIndent());
  p->SetSpacingBefore(p->SpacingBefore());
  p->SetLineSpacing(p->LineSpacing());
  p->SetLineSpacingMultiplier(p->LineSpacingMultiplier());
  p->SetLineSpacingRule(p->LineSpacingRule());
  p->SetOutlineLevel(p->OutlineLevel());
  p->SetKeepLinesTogether(p->KeepLinesTogether());
  p->SetListIndex(p->ListIndex());
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(P(0).LeftIndent(), 725);

  // A paragraph centred by its style records no own value, so the style still moves it.
  auto style = document.ParagraphStyles()->CreateNew();
  style->SetName(u"Centred");
  style->ParagraphProperties()->SetAlignment(RichTextParagraphAlignment::Center);
  document.ParagraphStyles()->Add(style);
  auto three = Item(3);
  three->SetStyle(style);
  three->SetAlignment(RichTextParagraphAlignment::Center);
  EXPECT_FALSE(P(3).GetParagraphProperties().UseAlignment());
  style->ParagraphProperties()->SetAlignment(RichTextParagraphAlignment::Right);
  EXPECT_EQ(three->Alignment(), RichTextParagraphAlignment::Right);

  // A changed value is one undo step, in whole twips.
  const int32_t before = Steps();
  p->SetLeftIndent(0.5f);
  EXPECT_EQ(P(0).LeftIndent(), 720);
  EXPECT_EQ(Steps(), before + 1);
  model->Undo();
  EXPECT_EQ(P(0).LeftIndent(), 725);
}

TEST_F(ApiParagraphsFixture, LineSpacingRules) {
  auto p = Item(0);
  // Exactly: the multiplier's write turns the rule to Multiple, two steps.
  p->SetLineSpacingRule(LineRule::Exactly);
  p->SetLineSpacing(0.25f);
  EXPECT_EQ(P(0).LineSpacing(), 360.0f);
  EXPECT_FLOAT_EQ(p->LineSpacing(), 0.25f);
  model->History()->Clear();
  p->SetLineSpacingMultiplier(2.0f);
  EXPECT_EQ(p->LineSpacingRule(), LineRule::Multiple);
  EXPECT_EQ(p->LineSpacingMultiplier(), 2.0f);
  EXPECT_EQ(Steps(), 2);
  // Multiple 1.5 reads 18 points; 24 points make the multiplier 2, the rule unchanged.
  p->SetLineSpacingMultiplier(1.5f);
  EXPECT_FLOAT_EQ(p->LineSpacing(), 0.25f);
  p->SetLineSpacing(24.0f / 72.0f);
  EXPECT_FLOAT_EQ(p->LineSpacingMultiplier(), 2.0f);
  EXPECT_EQ(p->LineSpacingRule(), LineRule::Multiple);
}

TEST_F(ApiParagraphsFixture, ListIndexWritesAndRefusals) {
  const int32_t list = AddList();
  auto p = Item(1);
  p->SetListIndex(list);
  EXPECT_EQ(p->ListIndex(), list);
  EXPECT_TRUE(p->IsInList());
  EXPECT_EQ(model->NumberingLists().GetItem(list)->ReferringParagraphsCount(), 1);
  // Out of its own list in one undo step.
  model->History()->Clear();
  p->SetListIndex(-1);
  EXPECT_FALSE(p->IsInList());
  EXPECT_EQ(p->ListIndex(), -1);
  EXPECT_EQ(Steps(), 1);
  model->Undo();
  EXPECT_EQ(p->ListIndex(), list);

  // No list of that index: refused before any change.
  for (const int32_t value : {-3, list + 1}) {
    SCOPED_TRACE(value);
    try {
      p->SetListIndex(value);
      ADD_FAILURE() << "no error";
    } catch (const core::Exception& e) {
      EXPECT_EQ(e.Message(),
                u"'" + core::IntToStr(value) + u"' is not a valid value for 'ListIndex'");
    }
    EXPECT_EQ(p->ListIndex(), list);
    EXPECT_FALSE(model->IsUpdateLocked());
  }
  // A level alone cannot be applied.
  EXPECT_THROW(p->SetListLevel(1), core::NotImplementedException);
  EXPECT_EQ(p->ListLevel(), 0);
  EXPECT_FALSE(model->IsUpdateLocked());
}

TEST_F(ApiParagraphsFixture, StyleWritesAndRefusals) {
  auto p = Item(0);
  auto heading = document.ParagraphStyles()->CreateNew();
  heading->SetName(u"Heading");
  document.ParagraphStyles()->Add(heading);
  const int32_t before = Steps();
  p->SetStyle(heading);
  EXPECT_EQ(p->Style()->Name(), u"Heading");
  EXPECT_EQ(Steps(), before + 1);
  p->SetStyle(heading);
  EXPECT_EQ(Steps(), before + 1);

  auto other = DocumentModel::CreateNew();
  NativeDocument otherDocument(static_cast<PieceTable*>(other->MainPart()),
                               RichTextDocumentUnit::Inch);
  auto pending = document.ParagraphStyles()->CreateNew();
  pending->SetName(u"Pending");
  const struct {
    std::shared_ptr<IRichTextParagraphStyle> style;
    const char16_t* message;
  } refused[] = {
      {nullptr, u"'nil' is not a valid value for 'Style'"},
      {otherDocument.ParagraphStyles()->GetItem(0),
       u"'qv::wp::NativeParagraphStyle' is not a valid value for 'Style'"},
      {pending, u"'Pending' is not a valid value for 'Style'"},
  };
  const int32_t steps = Steps();
  for (const auto& c : refused) {
    try {
      p->SetStyle(c.style);
      ADD_FAILURE() << "no error";
    } catch (const core::Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(p->Style()->Name(), u"Heading");
    EXPECT_FALSE(model->IsUpdateLocked());
  }
  EXPECT_EQ(Steps(), steps);
}

TEST_F(ApiParagraphsFixture, RangesAndLookups) {
  // "one\r" 0-3, "two\r" 4-7, "\r" 8, "three\r" 9-14.
  EXPECT_EQ(Item(2)->Range()->Length(), 1);
  EXPECT_EQ(Item(1)->Range()->Start().LogPosition(), 4);
  EXPECT_EQ(Item(1)->Range()->End().LogPosition(), 8);
  // A range ending at the first character of paragraph 2 leaves it out; an empty range
  // there gives it alone.
  auto upTo = Paragraphs().Get(*Range(0, 8));
  ASSERT_EQ(upTo->Count(), 2);
  EXPECT_EQ(upTo->GetItem(1), Item(1));
  auto empty = Paragraphs().Get(*Range(8, 8));
  ASSERT_EQ(empty->Count(), 1);
  EXPECT_EQ(empty->GetItem(0), Item(2));
  EXPECT_THROW(empty->GetItem(1), core::ArgumentOutOfRangeException);
  // By position; after the end gives the last paragraph.
  EXPECT_EQ(Paragraphs().Get(*At(5)), Item(1));
  EXPECT_EQ(Paragraphs().Get(*At(14)), Item(3));
  // A snapshot's own lookups: by paragraph index, by range start.
  auto all = Paragraphs().Get(*Range(0, 15));
  EXPECT_EQ(all->Get(*At(9)), Item(3));
  EXPECT_EQ(all->Get(*Range(4, 9))->Count(), 2);
  // A snapshot of the story's collection looks among its own paragraphs.
  auto later =
      std::dynamic_pointer_cast<NativeParagraphCollection>(Paragraphs().Get(*Range(4, 15)));
  ASSERT_TRUE(later);
  EXPECT_EQ(later->Get(*At(5)), Item(1));
  EXPECT_EQ(later->Get(*At(0)), nullptr);
  auto tail = later->Get(*Range(0, 9));
  ASSERT_EQ(tail->Count(), 2);
  EXPECT_EQ(tail->GetItem(0), Item(1));
  // A position or range of another story is refused.
  auto other = DocumentModel::CreateNew();
  NativeDocument otherDocument(static_cast<PieceTable*>(other->MainPart()),
                               RichTextDocumentUnit::Inch);
  NativeDocumentPosition foreign(&otherDocument,
                                 DocumentModelPosition::FromLogPosition(other->MainPart(), 0));
  EXPECT_THROW(Paragraphs().Get(foreign), core::InvalidOperationException);
  EXPECT_THROW(Paragraphs().Insert(foreign), core::InvalidOperationException);
}

TEST_F(ApiParagraphsFixture, InsertOptionsAndAppend) {
  const int32_t list = AddList();
  story->AddParagraphToList(3, list, 0);
  // Match: both parts of "three" stay numbered.
  auto second = Paragraphs().Insert(*At(11));
  EXPECT_EQ(second->Index(), 4);
  EXPECT_TRUE(P(3).IsInList());
  EXPECT_TRUE(P(4).IsInList());
  ExpectInStep(__LINE__);
  // Keep source: the part after the new mark leaves the list.
  auto third = Paragraphs().Insert(*At(10), RichTextInsertOptions::KeepSourceFormatting);
  EXPECT_EQ(third->Index(), 4);
  EXPECT_TRUE(P(3).IsInList());
  EXPECT_FALSE(P(4).IsInList());
  EXPECT_TRUE(P(5).IsInList());
  ExpectInStep(__LINE__);
  // Append: the new last paragraph, at the old count.
  const int32_t count = Paragraphs().Count();
  auto last = Paragraphs().Append();
  EXPECT_EQ(last->Index(), count);
  EXPECT_EQ(Paragraphs().Count(), count + 1);
  ExpectInStep(__LINE__);
}

TEST_F(ApiParagraphsFixture, ListOperations) {
  auto& lists = *document.NumberingLists();
  auto list = lists.Add(document.AbstractNumberingLists()->Add()->Index());
  // "one" and "two": the range ends at the empty paragraph's first character.
  const int32_t before = Steps();
  Paragraphs().AddParagraphsToList(*Range(1, 8), list, 1);
  EXPECT_EQ(Steps(), before + 1);
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Item(i)->IsInList(), i < 2);
    if (i < 2) EXPECT_EQ(Item(i)->ListLevel(), 1);
  }
  // One paragraph alone, by the list's index; then out again, each one step.
  Paragraphs().AddParagraphToList(Item(3), list->Index(), 0);
  EXPECT_TRUE(Item(3)->IsInList());
  EXPECT_FALSE(Item(2)->IsInList());
  Paragraphs().RemoveNumberingFromParagraph(Item(3));
  EXPECT_FALSE(Item(3)->IsInList());
  Paragraphs().RemoveNumberingFromParagraphs(*Range(0, 15));
  EXPECT_FALSE(Item(0)->IsInList());
  EXPECT_FALSE(Item(1)->IsInList());
  model->Undo();
  EXPECT_TRUE(Item(0)->IsInList());
  EXPECT_TRUE(Item(1)->IsInList());
  EXPECT_FALSE(Item(3)->IsInList());

  // A list the document does not have: one whose creation was undone, one of another
  // document; refused before any paragraph changes.
  auto undone = lists.Add(0);
  model->Undo();
  auto other = DocumentModel::CreateNew();
  NativeDocument otherDocument(static_cast<PieceTable*>(other->MainPart()),
                               RichTextDocumentUnit::Inch);
  auto foreign =
      otherDocument.NumberingLists()->Add(otherDocument.AbstractNumberingLists()->Add()->Index());
  const int32_t steps = Steps();
  for (const auto& absent : {undone, foreign}) {
    try {
      Paragraphs().AddParagraphToList(Item(3), absent, 0);
      ADD_FAILURE() << "no error";
    } catch (const core::InvalidOperationException& e) {
      EXPECT_EQ(e.Message(),
                u"Cannot use a numbering List. The numbering list must be added to "
                u"Document.NumberingLists collection");
    }
  }
  EXPECT_THROW(Paragraphs().AddParagraphsToList(*Range(9, 10), nullptr, 0), core::Exception);
  // A level the list does not have.
  for (const int32_t level : {-1, 9})
    EXPECT_THROW(Paragraphs().AddParagraphToList(Item(3), list, level), core::Exception);
  EXPECT_FALSE(Item(3)->IsInList());
  EXPECT_EQ(Steps(), steps);
  EXPECT_FALSE(model->IsUpdateLocked());
}

TEST_F(ApiParagraphsFixture, TabStopsAndReset) {
  auto p = Item(0);
  auto tabs = p->BeginUpdateTabs(true);
  EXPECT_EQ(tabs->Count(), 0);
  auto stop = tabs->CreateNew();
  stop->SetPosition(1.0f);
  tabs->Add(stop);
  // Detached until handed back.
  EXPECT_EQ(p->BeginUpdateTabs(false)->Count(), 0);
  p->EndUpdateTabs(tabs);
  auto merged = p->BeginUpdateTabs(false);
  ASSERT_EQ(merged->Count(), 1);
  EXPECT_EQ(merged->GetItem(0)->Position(), 1.0f);
  p->EndUpdateTabs(nullptr);

  auto heading = document.ParagraphStyles()->CreateNew();
  heading->SetName(u"Heading");
  heading->ParagraphProperties()->SetSpacingAfter(0.25f);
  document.ParagraphStyles()->Add(heading);
  p->SetStyle(heading);
  p->SetSpacingAfter(0.5f);
  p->SetKeepLinesTogether(true);
  const int32_t before = Steps();
  p->Reset();
  EXPECT_EQ(Steps(), before + 1);
  EXPECT_FLOAT_EQ(p->SpacingAfter(), 0.25f);
  EXPECT_FALSE(p->KeepLinesTogether());
  EXPECT_EQ(p->Style()->Name(), u"Heading");
  EXPECT_EQ(p->BeginUpdateTabs(true)->Count(), 1);
}

TEST_F(ApiParagraphsFixture, EqualityByIndexAcrossStories) {
  auto other = DocumentModel::CreateNew();
  NativeDocument otherDocument(static_cast<PieceTable*>(other->MainPart()),
                               RichTextDocumentUnit::Inch);
  auto& mine = dynamic_cast<NativeParagraph&>(*Item(0));
  auto theirs = otherDocument.Paragraphs()->GetItem(0);
  EXPECT_TRUE(mine.Equals(theirs.get()));
  EXPECT_EQ(mine.GetHashCode(), dynamic_cast<NativeParagraph&>(*theirs).GetHashCode());
  EXPECT_FALSE(mine.Equals(Item(1).get()));
  EXPECT_FALSE(mine.Equals(nullptr));
}

}  // namespace
}  // namespace qv::wp
