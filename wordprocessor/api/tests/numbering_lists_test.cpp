// Numbering lists through the interface: lists over one abstract list, one object per list
// while the cache lives, the templates, type changes outside the history, level writes as
// undo steps and their errors, override levels and a restart at a new start, refused
// arguments, and the server's template and fresh objects once the document is finalized.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/exception.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_server.h"
#include "wordprocessor/api/numbering_lists.h"
#include "wordprocessor/api/styles.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/numbering/list_levels.h"
#include "wordprocessor/model/numbering/numbering_counters.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

class ApiNumberingListsFixture : public ::testing::Test {
 protected:
  ApiNumberingListsFixture()
      : model(DocumentModel::CreateNew()),
        story(static_cast<PieceTable*>(model->MainPart())),
        document(story, RichTextDocumentUnit::Document) {
    story->InsertText(0, u"one");
    story->InsertParagraphs(3, 1);
    story->InsertText(4, u"two");
    model->History()->Clear();
  }
  NativeAbstractNumberingListCollection& Abstracts() { return *document.AbstractNumberingLists(); }
  NativeNumberingListCollection& Lists() { return *document.NumberingLists(); }
  bool CanUndo() const { return model->History()->CanUndo(); }
  // The message of what `action` raises, empty when it raises nothing.
  template <typename E>
  static std::string MessageOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const E& e) {
      return core::U8(e.Message());
    }
    return {};
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  NativeDocument document;
};

TEST_F(ApiNumberingListsFixture, TwoListsOverOneAbstractListAndTheirUndo) {
  const int32_t abstracts = Abstracts().Count();
  auto abstractList = Abstracts().Add();
  EXPECT_EQ(Abstracts().Count(), abstracts + 1);
  EXPECT_EQ(abstractList->Index(), abstracts);
  EXPECT_GE(abstractList->Id(), 0);  // given when added
  const int32_t before = Lists().Count();
  auto first = Lists().Add(abstracts);
  auto second = Lists().CreateNew(abstracts);
  EXPECT_EQ(Lists().Count(), before + 2);
  EXPECT_EQ(first->Index(), before);
  EXPECT_EQ(second->Index(), before + 1);
  EXPECT_NE(first->Id(), second->Id());
  EXPECT_EQ(first->AbstractNumberingListIndex(), abstracts);
  EXPECT_EQ(second->AbstractNumberingListIndex(), abstracts);
  EXPECT_EQ(first->AbstractNumberingList(), abstractList);  // the collection's object
  EXPECT_EQ(first->Levels()->Count(), 9);
  EXPECT_EQ(first->OverrideLevels()->Count(), 9);
  // Each addition is one undo step.
  model->History()->Undo();
  EXPECT_EQ(Lists().Count(), before + 1);
  // An abstract list index outside the lists: the model's error, nothing added.
  EXPECT_NE(MessageOf<core::Exception>([&] {
              Lists().Add(abstracts + 1);
            }).find("abstractNumberingListIndex"),
            std::string::npos);
  EXPECT_EQ(Lists().Count(), before + 1);
}

TEST_F(ApiNumberingListsFixture, CachedListsAndFreshLevels) {
  const int32_t index = Abstracts().Add()->Index();
  const int32_t listIndex = Lists().Add(index)->Index();
  auto list = Lists().GetItem(listIndex);
  EXPECT_EQ(Lists().GetItem(listIndex), list);
  EXPECT_EQ(Abstracts().GetItem(index), Abstracts().GetItem(index));
  EXPECT_EQ(list->Levels(), list->Levels());
  EXPECT_EQ(list->OverrideLevels(), list->OverrideLevels());
  // Levels: a new object per read over the same model level.
  auto a = list->Levels()->GetItem(0);
  auto b = list->Levels()->GetItem(0);
  EXPECT_NE(a, b);
  EXPECT_EQ(dynamic_cast<NativeListLevel&>(*a).InnerListLevel(),
            dynamic_cast<NativeListLevel&>(*b).InnerListLevel());
  EXPECT_EQ(a->CharacterProperties(), a->CharacterProperties());
  EXPECT_EQ(a->ParagraphProperties(), a->ParagraphProperties());
  // Item access outside the lists.
  EXPECT_EQ(MessageOf<core::ArgumentOutOfRangeException>([&] { Lists().GetItem(Lists().Count()); }),
            "List index out of bounds (" + std::to_string(Lists().Count()) + ")");
  EXPECT_THROW(list->Levels()->GetItem(9), core::ArgumentOutOfRangeException);
  // A list of another document is not the document's: null.
  EXPECT_EQ(Lists().GetList(nullptr), nullptr);
  EXPECT_THROW(Lists().GetList(list->Id(), Lists().Count()), core::ArgumentOutOfRangeException);
  // Invalidate forgets the objects.
  document.InvalidateNumberingLists();
  EXPECT_NE(Lists().GetItem(listIndex), list);
  // A second list given the first one's id still gets an object of its own.
  auto other = Lists().Add(index);
  auto again = Lists().GetItem(listIndex);
  other->SetId(again->Id());
  EXPECT_EQ(Lists().GetItem(other->Index())->Index(), other->Index());
  EXPECT_EQ(Lists().GetItem(listIndex)->Index(), listIndex);
}

TEST_F(ApiNumberingListsFixture, TemplatesCopyIntoTheDocument) {
  auto bulleted = Abstracts().BulletedListTemplate();
  EXPECT_EQ(Abstracts().BulletedListTemplate(), bulleted);
  EXPECT_EQ(bulleted->NumberingType(), RichTextNumberingType::Bullet);
  EXPECT_EQ(Abstracts().NumberedListTemplate()->NumberingType(), RichTextNumberingType::Simple);
  EXPECT_EQ(Abstracts().MultiLevelListTemplate()->NumberingType(),
            RichTextNumberingType::MultiLevel);
  EXPECT_EQ(bulleted->Levels()->Count(), 9);
  DocumentModel* templateModel = document.DocumentModelTemplate();
  ASSERT_NE(templateModel, model.get());
  const int32_t templateLists = templateModel->AbstractNumberingLists().Count();

  const int32_t count = Abstracts().Count();
  auto copy = bulleted->CreateNew();
  EXPECT_EQ(Abstracts().Count(), count + 1);
  EXPECT_EQ(copy->Index(), count);
  EXPECT_EQ(copy->NumberingType(), RichTextNumberingType::Bullet);
  EXPECT_EQ(copy->Levels()->GetItem(0)->NumberingFormat(), RichTextNumberingFormat::Bullet);
  EXPECT_NE(copy->Id(), bulleted->Id());
  EXPECT_EQ(templateModel->AbstractNumberingLists().Count(), templateLists);
  // Ids and types written on a template change the template document only; a template
  // whose type no list of the template document has any more is refused.
  bulleted->SetId(copy->Id() + 1);
  EXPECT_EQ(bulleted->Id(), copy->Id() + 1);
  auto numbered = Abstracts().NumberedListTemplate();
  numbered->SetNumberingType(RichTextNumberingType::MultiLevel);
  EXPECT_EQ(copy->NumberingType(), RichTextNumberingType::Bullet);
  EXPECT_EQ(MessageOf<core::Exception>([&] { numbered->CreateNew(); }),
            "'1' is not a valid value for 'type'");
  EXPECT_THROW(numbered->NumberingType(), core::Exception);
  EXPECT_EQ(Abstracts().Count(), count + 1);
  // The copy was one undo step.
  model->History()->Undo();
  EXPECT_EQ(Abstracts().Count(), count);
}

TEST_F(ApiNumberingListsFixture, TypeChangesOutsideTheHistory) {
  auto list = Abstracts().Add();
  auto levels = list->Levels();
  EXPECT_EQ(list->NumberingType(), RichTextNumberingType::MultiLevel);
  model->History()->Clear();
  list->SetNumberingType(RichTextNumberingType::MultiLevel);  // the current type
  list->SetNumberingType(RichTextNumberingType::Bullet);
  for (int32_t i = 0; i < levels->Count(); ++i)
    EXPECT_EQ(levels->GetItem(i)->NumberingFormat(), RichTextNumberingFormat::Bullet) << i;
  EXPECT_EQ(list->NumberingType(), RichTextNumberingType::Bullet);
  list->SetNumberingType(RichTextNumberingType::Simple);
  for (int32_t i = 0; i < levels->Count(); ++i)
    EXPECT_EQ(levels->GetItem(i)->NumberingFormat(), RichTextNumberingFormat::Decimal) << i;
  EXPECT_EQ(list->NumberingType(), RichTextNumberingType::Simple);
  EXPECT_FALSE(CanUndo());
  // An instance's type change reaches its abstract list's levels.
  auto instance = Lists().Add(list->Index());
  model->History()->Clear();
  instance->SetNumberingType(RichTextNumberingType::Bullet);
  EXPECT_EQ(list->NumberingType(), RichTextNumberingType::Bullet);
  EXPECT_EQ(levels->GetItem(4)->NumberingFormat(), RichTextNumberingFormat::Bullet);
  EXPECT_FALSE(CanUndo());
}

TEST_F(ApiNumberingListsFixture, LevelWritesAreUndoStepsAndRefuseNegatives) {
  auto level = Abstracts().Add()->Levels()->GetItem(2);
  model->History()->Clear();
  struct Write {
    const char* name;
    std::function<void(IRichTextListLevel&)> write;
    std::function<bool(const IRichTextListLevel&)> changed;
  };
  const Write writes[] = {
      {"Start", [](auto& l) { l.SetStart(5); }, [](auto& l) { return l.Start() == 5; }},
      {"RelativeRestartLevel", [](auto& l) { l.SetRelativeRestartLevel(1); },
       [](auto& l) { return l.RelativeRestartLevel() == 1; }},
      {"NumberingFormat",
       [](auto& l) { l.SetNumberingFormat(RichTextNumberingFormat::UpperRoman); },
       [](auto& l) { return l.NumberingFormat() == RichTextNumberingFormat::UpperRoman; }},
      {"DisplayFormatString", [](auto& l) { l.SetDisplayFormatString(u"%0:s)"); },
       [](auto& l) { return l.DisplayFormatString() == u"%0:s)"; }},
      {"Separator", [](auto& l) { l.SetSeparator(u' '); },
       [](auto& l) { return l.Separator() == u' '; }},
      {"SuppressRestart", [](auto& l) { l.SetSuppressRestart(true); },
       [](auto& l) { return l.SuppressRestart(); }},
      {"SuppressBulletResize", [](auto& l) { l.SetSuppressBulletResize(true); },
       [](auto& l) { return l.SuppressBulletResize(); }},
      {"ConvertPreviousLevelNumberingToDecimal",
       [](auto& l) { l.SetConvertPreviousLevelNumberingToDecimal(true); },
       [](auto& l) { return l.ConvertPreviousLevelNumberingToDecimal(); }},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.name);
    w.write(*level);
    EXPECT_TRUE(w.changed(*level));
    ASSERT_TRUE(CanUndo());
    model->History()->Clear();
    w.write(*level);  // the current value records nothing
    EXPECT_FALSE(CanUndo());
  }
  level->SetStart(7);
  model->History()->Undo();
  EXPECT_EQ(level->Start(), 5);

  EXPECT_EQ(MessageOf<RichTextException>([&] { level->SetStart(-1); }),
            "'-1' is not a valid value for 'Start'");
  EXPECT_EQ(MessageOf<RichTextException>([&] { level->SetRelativeRestartLevel(-1); }),
            "'-1' is not a valid value for 'RestartLevel'");
  EXPECT_EQ(level->Start(), 5);
  EXPECT_EQ(level->RelativeRestartLevel(), 1);

  // One bullet character without placeholders is a bullet level whatever its format.
  level->SetNumberingFormat(RichTextNumberingFormat::Decimal);
  level->SetDisplayFormatString(u"\u2022");
  EXPECT_TRUE(level->BulletLevel());
  level->SetDisplayFormatString(u"%2:s.");
  EXPECT_FALSE(level->BulletLevel());
}

TEST_F(ApiNumberingListsFixture, OverrideStartRestartsTheListOnly) {
  auto abstractList = Abstracts().Add();
  auto list = Lists().Add(abstractList->Index());
  story->AddParagraphToList(0, list->Index(), 0);
  story->AddParagraphToList(1, list->Index(), 0);
  auto level = list->OverrideLevels()->GetItem(0);
  EXPECT_FALSE(level->OverrideStart());
  model->History()->Clear();
  level->SetOverrideStart(true);
  level->SetNewStart(3);
  EXPECT_FALSE(CanUndo());  // a reference level's own fields
  EXPECT_EQ(list->OverrideLevels()->GetItem(0)->NewStart(), 3);
  EXPECT_EQ(abstractList->Levels()->GetItem(0)->Start(), 1);
  NumberingListCountersCalculator counters(
      model->AbstractNumberingLists().GetItem(abstractList->Index()));
  auto* second = static_cast<Paragraph*>(story->Paragraphs().GetItem(1));
  EXPECT_EQ(counters.CalculateCounters(*second)[0], 4);

  // Levels of the list's own: CreateNew adds nothing, Add appends.
  auto overrides = list->OverrideLevels();
  auto own = overrides->CreateNew();
  EXPECT_EQ(overrides->Count(), 9);
  own->SetNewStart(5);
  EXPECT_EQ(own->Start(), 5);
  EXPECT_THROW(own->SetNewStart(-1), RichTextException);
  overrides->Add(own);
  EXPECT_EQ(overrides->Count(), 10);
  EXPECT_EQ(overrides->GetItem(9)->NewStart(), 5);
  EXPECT_EQ(overrides->Add()->NewStart(), 1);  // the default level's start
  EXPECT_EQ(overrides->Count(), 11);
  // Not a level this collection can take: appended already, one of the list's, nil.
  for (const auto& refused :
       {own, overrides->GetItem(0), std::shared_ptr<IRichTextOverrideListLevel>()})
    EXPECT_THROW(overrides->Add(refused), RichTextException);
  EXPECT_EQ(overrides->Count(), 11);
}

// A numbering list of some other implementation.
class OtherNumberingList : public IRichTextNumberingList {
 public:
  int32_t Id() const override { return 0; }
  std::shared_ptr<IReadOnlyListLevelCollection> Levels() const override { return nullptr; }
  RichTextNumberingType NumberingType() const override { return RichTextNumberingType::Simple; }
  void SetId(int32_t) override {}
  void SetNumberingType(RichTextNumberingType) override {}
  std::shared_ptr<IRichTextAbstractNumberingList> AbstractNumberingList() const override {
    return nullptr;
  }
  int32_t AbstractNumberingListIndex() const override { return 0; }
  int32_t Index() const override { return 0; }
  std::shared_ptr<IRichTextListLevelCollection> OverrideLevels() const override { return nullptr; }
};

TEST_F(ApiNumberingListsFixture, NilForeignAndOtherDocumentsArguments) {
  auto abstractList = Abstracts().Add();
  Lists().Add(abstractList->Index());
  const int32_t lists = Lists().Count();
  const int32_t abstracts = Abstracts().Count();
  EXPECT_EQ(MessageOf<RichTextException>([&] { Lists().Add(nullptr); }),
            "'nil' is not a valid value for 'AList'");
  EXPECT_THROW(Lists().Add(std::make_shared<OtherNumberingList>()), RichTextException);
  EXPECT_THROW(Abstracts().Add(std::shared_ptr<IRichTextAbstractNumberingList>()),
               RichTextException);

  // Lists of another document change nothing here.
  auto otherModel = DocumentModel::CreateNew();
  NativeDocument other(static_cast<PieceTable*>(otherModel->MainPart()),
                       RichTextDocumentUnit::Document);
  auto otherAbstract = other.AbstractNumberingLists()->Add();
  auto otherList = other.NumberingLists()->Add(otherAbstract->Index());
  model->History()->Clear();
  Lists().Add(otherList);
  Abstracts().Add(otherAbstract);
  EXPECT_EQ(Lists().Count(), lists);
  EXPECT_EQ(Abstracts().Count(), abstracts);
  EXPECT_FALSE(CanUndo());
  // A level of another document.
  EXPECT_THROW(Lists().GetItem(0)->OverrideLevels()->Add(otherList->OverrideLevels()->CreateNew()),
               RichTextException);

  // Paragraph styles of levels: bound and unbound on an abstract list's level; refused on a
  // level that forwards to it, for another document's style and a foreign object.
  auto style = document.ParagraphStyles()->CreateNew();
  style->SetName(u"List Heading");
  document.ParagraphStyles()->Add(style);
  auto level = abstractList->Levels()->GetItem(1);
  EXPECT_EQ(level->ParagraphStyle(), nullptr);
  level->SetParagraphStyle(style);
  EXPECT_EQ(level->ParagraphStyle()->Name(), u"List Heading");
  auto reference = Lists().GetItem(lists - 1)->OverrideLevels()->GetItem(1);
  EXPECT_EQ(reference->ParagraphStyle()->Name(), u"List Heading");
  EXPECT_EQ(MessageOf<RichTextException>([&] { reference->SetParagraphStyle(nullptr); }),
            "'nil' is not a valid value for 'ParagraphStyle'");
  EXPECT_EQ(MessageOf<RichTextException>([&] { reference->SetParagraphStyle(style); }),
            "'List Heading' is not a valid value for 'ParagraphStyle'");
  auto otherStyle = other.ParagraphStyles()->CreateNew();
  other.ParagraphStyles()->Add(otherStyle);
  EXPECT_THROW(level->SetParagraphStyle(otherStyle), RichTextException);
  EXPECT_EQ(level->ParagraphStyle()->Name(), u"List Heading");
  level->SetParagraphStyle(nullptr);
  EXPECT_EQ(level->ParagraphStyle(), nullptr);
}

TEST(ApiNumberingListsServerTest, TheServersTemplateAndFreshObjectsAfterTheContentIsReplaced) {
  RegisterWordProcessorFormats();
  {
    auto server = NativeRichTextDocumentServer::Create();
    std::shared_ptr<NativeDocument> document = server->NativeInnerServer()->GetNativeDocument();
    EXPECT_EQ(document->DocumentModelTemplate(),
              server->NativeInnerServer()->DocumentModelTemplate());
    auto& lists = *document->NumberingLists();
    const int32_t abstractIndex = document->AbstractNumberingLists()->Add()->Index();
    auto list = lists.Add(abstractIndex);
    auto abstractList = document->AbstractNumberingLists()->GetItem(abstractIndex);
    auto levels = abstractList->Levels();
    // The replaced content's lists are gone with it: no object of theirs is handed out.
    server->CreateNewDocument();
    auto lists2 = document->NumberingLists();
    EXPECT_EQ(lists2.get(), &lists);  // the collections stay
    const int32_t fresh = document->AbstractNumberingLists()->Add()->Index();
    EXPECT_NE(document->AbstractNumberingLists()->GetItem(fresh), abstractList);
    // A kept level collection finds its list again: the one now at its index.
    EXPECT_EQ(levels->GetItem(0)->Start(), 1);
    auto newList = lists.Add(fresh);
    EXPECT_NE(newList, list);
    EXPECT_EQ(dynamic_cast<NativeNumberingList&>(*newList).InnerNumberingList(),
              server->GetDocumentModel()->NumberingLists().GetItem(newList->Index()));
    // Finalizing the document forgets its objects.
    EXPECT_EQ(lists.GetItem(newList->Index()), newList);
    document->Finalize();
    EXPECT_NE(lists.GetItem(newList->Index()), newList);
  }
  UnregisterWordProcessorFormats();
}

}  // namespace
}  // namespace qv::wp
