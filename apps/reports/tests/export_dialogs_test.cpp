// The export settings dialogs: they show a filter's options, write back only what the
// user confirms, and show only the options the export has.
#include <gtest/gtest.h>

#include "apps/reports/export_dialogs.h"
#include "core/stream.h"
#include "reports/export/image/image_exports.h"
#include "reports/export/text/csv_export.h"
#include "reports/export/text/text_export.h"

namespace qv::apps::reports {
namespace {

namespace ui = platform::ui;

class AnsweringPresenter {
 public:
  explicit AnsweringPresenter(std::function<int(ExportDialogForm&)> answer)
      : previous_(SetExportDialogPresenter([this](ExportDialogForm& f) {
          ++shown;
          return answer_(f);
        })),
        answer_(std::move(answer)) {
    RegisterExportDialogs();
  }
  ~AnsweringPresenter() { SetExportDialogPresenter(std::move(previous_)); }
  int shown = 0;

 private:
  ExportDialogPresenter previous_;
  std::function<int(ExportDialogForm&)> answer_;
};

TEST(ExportDialogsTest, ImageOptionsReachTheFilterOnlyWhenConfirmed) {
  report::TIFFExport tiff;
  tiff.Resolution = 150;
  tiff.SeparateFiles = false;
  tiff.MultiImage = true;
  tiff.PageNumbers = u"2-3";
  {
    AnsweringPresenter user([](ExportDialogForm& f) {
      EXPECT_EQ(f.Resolution.Value(), 150);
      EXPECT_FALSE(f.SeparateFiles.Checked());
      EXPECT_TRUE(f.MultiImage.Checked());
      EXPECT_TRUE(f.MultiImage.Enabled());
      EXPECT_FALSE(f.Quality.Enabled());  // TIFF has no quality
      EXPECT_EQ(f.Pages.ItemIndex(), 2);
      EXPECT_EQ(f.PageNumbers.Text(), u"2-3");
      f.Resolution.UserSetValue(300);
      f.Monochrome.Click();
      f.Pages.Click(0);
      return ui::ModalResult::Cancel;
    });
    EXPECT_EQ(tiff.ShowModal(), ui::ModalResult::Cancel);
    EXPECT_EQ(user.shown, 1);
  }
  EXPECT_EQ(tiff.Resolution, 150);
  EXPECT_FALSE(tiff.Monochrome);
  EXPECT_EQ(tiff.PageNumbers, u"2-3");
  {
    AnsweringPresenter user([](ExportDialogForm& f) {
      f.Resolution.UserSetValue(300);
      f.Monochrome.Click();
      f.MultiImage.Click();
      f.OpenAfter.Click();
      f.Pages.Click(1);
      return ui::ModalResult::OK;
    });
    EXPECT_EQ(tiff.ShowModal(), ui::ModalResult::OK);
  }
  EXPECT_EQ(tiff.Resolution, 300);
  EXPECT_TRUE(tiff.Monochrome);
  EXPECT_FALSE(tiff.MultiImage);
  EXPECT_TRUE(tiff.OpenAfterExport);
  EXPECT_TRUE(tiff.CurPage);
  EXPECT_EQ(tiff.PageNumbers, u"");

  report::JPEGExport jpeg;
  {
    AnsweringPresenter user([](ExportDialogForm& f) {
      EXPECT_TRUE(f.Quality.Enabled());
      EXPECT_FALSE(f.MultiImage.Visible());
      f.Quality.UserSetValue(40);
      return ui::ModalResult::OK;
    });
    EXPECT_EQ(jpeg.ShowModal(), ui::ModalResult::OK);
    // Writing to a stream shows no dialog.
    core::MemoryStream stream;
    jpeg.Stream = &stream;
    EXPECT_EQ(jpeg.ShowModal(), ui::ModalResult::OK);
    EXPECT_EQ(user.shown, 1);
    jpeg.Stream = nullptr;
  }
  EXPECT_EQ(jpeg.JPEGQuality, 40);
}

TEST(ExportDialogsTest, TextExportOptions) {
  report::CSVExport csv;
  csv.Separator = u";";
  {
    AnsweringPresenter user([](ExportDialogForm& f) {
      EXPECT_EQ(f.Separator.Text(), u";");
      EXPECT_TRUE(f.NoSysSymbols.Checked());
      f.Separator.SetText(u"\t");
      f.UTF8.Click();
      f.NoSysSymbols.Click();
      return ui::ModalResult::OK;
    });
    EXPECT_EQ(csv.ShowModal(), ui::ModalResult::OK);
  }
  EXPECT_EQ(csv.Separator, u"\t");
  EXPECT_TRUE(csv.UTF8);
  EXPECT_FALSE(csv.NoSysSymbols);

  report::SimpleTextExport text;
  {
    AnsweringPresenter user([](ExportDialogForm& f) {
      EXPECT_TRUE(f.PageBreaks.Checked());
      EXPECT_TRUE(f.DeleteEmptyColumns.Checked());
      f.Frames.Click();
      f.PageBreaks.Click();
      return ui::ModalResult::OK;
    });
    EXPECT_EQ(text.ShowModal(), ui::ModalResult::OK);
  }
  EXPECT_TRUE(text.Frames);
  EXPECT_FALSE(text.PageBreaks);
}

// An export that renders pictures at a scale, with the generic dialog.
class ScaledExport : public report::BaseImageSettingsExportFilter {
 public:
  ScaledExport() : BaseImageSettingsExportFilter(NoRegister{}) {}
  void ExportObject(platform::components::Component*) override {}
};

TEST(ExportDialogsTest, GenericDialogTakesTheScaleThroughItsSetter) {
  ScaledExport scaled;
  AnsweringPresenter user([](ExportDialogForm& f) {
    EXPECT_EQ(f.Scale.Text(), u"100");
    EXPECT_TRUE(f.Scale.Enabled());
    f.Scale.SetText(u"1");  // ignored by the setter
    f.Pages.Click(2);
    f.PageNumbers.SetText(u" 1,3 ");
    return ui::ModalResult::OK;
  });
  EXPECT_EQ(scaled.ShowModal(), ui::ModalResult::OK);
  EXPECT_EQ(scaled.PictureScale(), 100);
  EXPECT_EQ(scaled.PageNumbers, u"1,3");
  EXPECT_FALSE(scaled.CurPage);
}

}  // namespace
}  // namespace qv::apps::reports
