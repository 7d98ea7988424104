// The picture file dialog: its title and filters, the importer chosen for the file, and the
// source it hands the floating-picture command: a picture inserted as one undo step, a
// cancelled dialog or a file no format takes inserting nothing, an unreadable or invalid
// picture reported as "The specified image is not valid." by the command.
#include "apps/docs/dialogs/picture_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apps/docs/dialogs/tests/dialog_test_fixture.h"
#include "platform/ui/services/file_dialog.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/commands/floating_object_commands.h"
#include "wordprocessor/commands/tests/test_pictures.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"

namespace qv::apps::docs {
namespace {

// Answers the open dialog with a file and the filter entry (from 1) it was chosen under.
class PicturePresenter : public platform::ui::FileDialogPresenter {
 public:
  PicturePresenter() { old_ = platform::ui::SetFileDialogPresenter(this); }
  ~PicturePresenter() override { platform::ui::SetFileDialogPresenter(old_); }
  core::String PresentOpen(const platform::ui::OpenDialogRequest&) override { return {}; }
  platform::ui::OpenDialogAnswer PresentOpenWithFilter(
      const platform::ui::OpenDialogRequest& r) override {
    request = r;
    return answer;
  }
  platform::ui::OpenDialogRequest request;
  platform::ui::OpenDialogAnswer answer;

 private:
  platform::ui::FileDialogPresenter* old_;
};

class PictureDialogTest : public DialogFixture {
 protected:
  PictureDialogTest() {
    Ready();
    control.Model().GetSelection()->SetInterval(5, 5);
    const std::vector<uint8_t> bitmap = ::qv::test::GreyTestBitmap(48, 24);
    folder.Write(u"grey.bmp", std::string(bitmap.begin(), bitmap.end()));
    folder.Write(u"grey.xyz", std::string(bitmap.begin(), bitmap.end()));
    folder.Write(u"broken.png", "not a picture");
  }
  int32_t Anchors() {
    int32_t count = 0;
    for (int32_t i = 0; i < story->Runs().Count(); ++i)
      if (story->Runs().GetItem(i)->AsFloatingObjectAnchorRun()) ++count;
    return count;
  }

  test::TempDir folder;
  PicturePresenter presenter;
  PictureDialog dialog{control.Model()};
};

TEST_F(PictureDialogTest, TheDialogOffersThePictureFormatsStartingOnAllOfThem) {
  const platform::ui::OpenDialogRequest request = dialog.Request();
  EXPECT_EQ(request.Title, PictureDialog::kTitle);
  EXPECT_EQ(request.FilterIndex, 2);
  const std::vector<platform::ui::FileFilter> filters =
      platform::ui::ParseFileDialogFilter(request.Filter);
  // All files, all pictures, then the seven formats.
  ASSERT_EQ(filters.size(), 9u);
  EXPECT_EQ(filters[0].Patterns, u"*.*");
  for (const char16_t* pattern :
       {u"*.bmp", u"*.jpg", u"*.png", u"*.gif", u"*.tif", u"*.emf", u"*.wmf"})
    EXPECT_NE(filters[1].Patterns.find(pattern), core::String::npos) << core::Utf16ToUtf8(pattern);
}

// Each row answers the dialog; the command then inserts the picture or reports why not.
TEST_F(PictureDialogTest, TheChosenFileReachesTheCommand) {
  struct Case {
    const char16_t* file;  // null: cancelled
    int filter;
    bool chosen;
    const char16_t* dialogMessage;
    bool inserted;
    const char16_t* commandMessage;
  };
  const Case cases[] = {
      {u"grey.bmp", 2, true, u"", true, nullptr},
      {nullptr, 2, false, u"", false, nullptr},
      // No format takes the extension under the all-files filter.
      {u"grey.xyz", 1, false, u"File format is not supported", false, nullptr},
      // Under a format's own filter the file is read as that format.
      {u"grey.xyz", 3, true, u"", true, nullptr},
      {u"broken.png", 2, true, u"", false, u"The specified image is not valid."},
      {u"missing.bmp", 2, true, u"", false, u"The specified image is not valid."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? core::Utf16ToUtf8(c.file) : "cancelled");
    presenter.answer = {c.file ? folder.File(c.file) : core::String(), c.filter};
    const int32_t anchors = Anchors();
    auto source = std::make_unique<wp::ImageImportSource>();
    core::String message;
    EXPECT_EQ(dialog.Show(*source, message), c.chosen);
    EXPECT_EQ(message, c.dialogMessage);
    control.Messages.clear();
    if (c.chosen) {
      EXPECT_EQ(source->FileName, folder.File(c.file));
      ASSERT_NE(source->Importer, nullptr);
      control.NextImage = std::move(source);
    }
    wp::InsertFloatingObjectPictureCommand(&control).Execute();
    EXPECT_EQ(Anchors(), anchors + (c.inserted ? 1 : 0));
    EXPECT_EQ(UndoSteps(), c.inserted ? 1 : 0);
    if (c.commandMessage)
      EXPECT_EQ(control.Messages, std::vector<core::String>{c.commandMessage});
    else
      EXPECT_TRUE(control.Messages.empty());
    control.Model().History()->Clear();
  }
}

}  // namespace
}  // namespace qv::apps::docs
