// INCLUDEPICTURE and SHAPE fields: the candidate names in order, the picture in the result
// model (loaded or a placeholder) with its storage flag, the update types, and SHAPE keeping
// its result while losing a duplicated pseudo-inline picture on load.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include "wordprocessor/model/fields/picture_fields.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/pictures/uri_services.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/tests/fields/field_calc_fixtures.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/model/tests/picture_fixtures.h"

namespace qv::wp {
namespace {

using core::String;
using test::FieldCalcFixture;
using UT = UpdateFieldOperationType;

TEST(IncludePictureFieldTest, CandidateNamesInOrder) {
  struct Case {
    const char16_t* name;
    const char16_t* documentFile;
    std::vector<String> names;
  };
  const Case cases[] = {
      {u"img\\a.png", u"/docs/report.docx",
       {u"img\\a.png", u"img\\a.png", u"/docs/img\\a.png", u"/docs/img\\a.png"}},
      {u"img/a.png", u"/docs/report.docx",
       {u"img/a.png", u"img/a.png", u"/docs/img/a.png", u"/docs/img/a.png"}},
      // Field codes store backslashes doubled: tried as written and made single.
      {u"C:\\\\pics\\\\a.png", u"/docs/r.docx",
       {u"C:\\\\pics\\\\a.png", u"C:\\pics\\a.png", u"/docs/C:\\\\pics\\\\a.png",
        u"/docs/C:\\pics\\a.png"}},
      // An absolute name stays itself when joined.
      {u"/pics/a.png", u"/docs/r.docx", {u"/pics/a.png", u"/pics/a.png", u"/pics/a.png", u"/pics/a.png"}},
      // An unsaved document has no folder: the program's folder is not tried.
      {u"img/a.png", u"", {u"img/a.png", u"img/a.png"}},
      {u"http://example.com/a.png", u"", {u"http://example.com/a.png", u"http://example.com/a.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.name));
    EXPECT_EQ(IncludePictureField::GetCandidateNames(c.name, c.documentFile), c.names);
  }
}

class PictureFieldsTest : public FieldCalcFixture {
 protected:
  PictureFieldsTest() {
    model.AddService<IUriStreamService>(std::make_shared<UriStreamService>());
    const std::vector<uint8_t> png = test::Encoded(platform::imaging::ImageFormat::Png, 12, 8, 3);
    folder.Write(u"img/a.png",
                 std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  }

  // The one picture of the result model a calculation gives.
  OfficeImageReference* ResultPicture(const CalculateFieldResult& result) {
    DocumentModel* resultModel = result.Value().GetDocumentModel();
    EXPECT_NE(resultModel, nullptr);
    if (!resultModel) return nullptr;
    const auto& runs = resultModel->MainPieceTable()->Runs();
    EXPECT_EQ(runs.Count(), 2);  // the picture and the paragraph mark
    const auto* picture = dynamic_cast<const InlinePictureRun*>(runs.GetItem(0));
    EXPECT_NE(picture, nullptr);
    return picture ? picture->Image() : nullptr;
  }

  qv::test::TempDir folder;
};

TEST_F(PictureFieldsTest, PicturesLoadFromTheDocumentsFolderAndKeepTheirStorageFlag) {
  model.GetDocumentSaveOptions().SetCurrentFileName(folder.File(u"report.docx"));
  struct Case {
    const char16_t* code;
    MailMergeDataMode mode;
    bool loaded;
    bool suppressStore;
  };
  const Case cases[] = {
      {u"INCLUDEPICTURE img/a.png", MailMergeDataMode::None, true, false},
      {u"INCLUDEPICTURE \"img/a.png\" \\d", MailMergeDataMode::None, true, true},
      // Final merging stores the picture whatever \d says.
      {u"INCLUDEPICTURE img/a.png \\d", MailMergeDataMode::FinalMerging, true, false},
      // Nothing loads: the result still holds one picture, a placeholder never stored.
      {u"INCLUDEPICTURE img/missing.png", MailMergeDataMode::None, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.code));
    Field* field = AddField(c.code);
    const std::unique_ptr<CalculateFieldResult> result =
        Service().CalculateField(story, *field, UT::Normal, c.mode);
    ASSERT_NE(result, nullptr);
    OfficeImageReference* picture = ResultPicture(*result);
    ASSERT_NE(picture, nullptr);
    picture->EnsureLoadComplete(5000);
    EXPECT_EQ(picture->GetIsLoaded(), c.loaded);
    EXPECT_EQ(picture->GetSuppressStore(), c.suppressStore);
  }
}

TEST_F(PictureFieldsTest, UpdateTypes) {
  struct Case {
    const char16_t* code;
    UT type;
    bool calculated;
  };
  const Case cases[] = {
      {u"INCLUDEPICTURE a.png", UT::Normal, true},
      {u"INCLUDEPICTURE a.png", UT::Load, false},
      {u"INCLUDEPICTURE a.png \\d", UT::Load, true},
      {u"INCLUDEPICTURE a.png \\d", UT::CreateModelForExport, true},
      {u"SHAPE", UT::Load, true},
      {u"SHAPE", UT::Normal, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.code));
    Field* field = AddField(c.code);
    EXPECT_EQ(Calculate(field, c.type) != nullptr, c.calculated);
  }
}

TEST_F(PictureFieldsTest, ShapeKeepsItsResultAndLosesADuplicatedPicture) {
  // SHAPE with the result: a floating shape, then an inline picture; both pseudo-inline
  // or not as each case says.
  struct Case {
    bool anchorPseudoInline;
    bool picturePseudoInline;
    int32_t resultRuns;
  };
  const Case cases[] = {{true, true, 1}, {true, false, 2}, {false, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.anchorPseudoInline << c.picturePseudoInline);
    const int32_t start = story->DocumentEndLogPosition();
    story->InsertText(start, u"SHAPE ");
    FloatingObjectAnchorRun* anchor = story->InsertFloatingObjectAnchor(start + 6);
    anchor->GetFloatingObjectProperties().SetPseudoInline(c.anchorPseudoInline);
    InlinePictureRun* picture = story->InsertInlinePicture(
        start + 7, OfficeImage::CreateImage(test::Encoded(platform::imaging::ImageFormat::Png, 4, 4)));
    picture->PictureProperties().SetPseudoInline(c.picturePseudoInline);
    Field* field = story->CreateFieldWithResult(start, start + 6, false, 2);
    const std::unique_ptr<CalculateFieldResult> result = Calculate(field, UT::Load);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->KeepOldResult());
    EXPECT_EQ(field->Result().End() - field->Result().Start(), c.resultRuns);
    EXPECT_NE(dynamic_cast<FloatingObjectAnchorRun*>(story->Runs().GetItem(field->Result().Start())),
              nullptr);
  }
}

}  // namespace
}  // namespace qv::wp
