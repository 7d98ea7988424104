// The Scanner window and its scanner logic: pages, language, settings and saving, with
// dialogs and the desktop opener answered by the test.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <sstream>
#include <thread>

#include "apps/scanner/form_scanner.h"
#include "apps/scanner/scanner_connector.h"
#include "apps/scanner/scanner_helper.h"
#include "apps/scanner/scanner_resources.h"
#include "apps/scanner/scanner_settings.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "core/text_file.h"
#include "platform/imaging/image_codecs.h"
#include "platform/scan/source_dialog.h"
#include "platform/scan/source_manager.h"
#include "platform/ui/application.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/shell_open.h"
#include "shell/language_loader.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/peers.h"
#include "tests/support/ribbon_look.h"
#include "tests/support/run_program.h"
#include "tests/support/scan_reference.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::scanner {
namespace {

namespace ui = platform::ui;
namespace imaging = platform::imaging;
using core::String;

// Answers save dialogs from a queue (an empty queue cancels) and records the requests.
class FileDialogs : public ui::FileDialogPresenter {
 public:
  // Registers itself on construction and keeps the previous presenter, which the destructor puts
  // back. Instances therefore have to be destroyed in the reverse order of their creation.
  FileDialogs() { old_ = ui::SetFileDialogPresenter(this); }
  ~FileDialogs() override { ui::SetFileDialogPresenter(old_); }
  String PresentOpen(const ui::OpenDialogRequest&) override { return {}; }
  ui::SaveDialogAnswer PresentSave(const ui::SaveDialogRequest& r) override {
    // The request is stored before the queue is looked at, so a dialog that ends up cancelled is
    // counted as well. Tests rely on this to see whether a dialog came up a second time.
    requests.push_back(r);
    // A default answer stands for Cancel. A test therefore queues one answer for each dialog it
    // wants accepted, and a dialog too many ends the save instead of blocking.
    if (answers.empty()) return {};
    ui::SaveDialogAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  // Unlike the save answers this one is not used up: each folder request gets the current value of
  // the field, which is empty until a test sets it.
  String PresentFolder(const String&, const String&) override { return folder; }
  std::deque<ui::SaveDialogAnswer> answers;
  std::vector<ui::SaveDialogRequest> requests;
  String folder;

 private:
  // Not owned, only held for the destructor to restore.
  ui::FileDialogPresenter* old_;
};

// Red depends on the column and green on the row, so mirrored or swapped pixels can be told apart
// by value. The divisions stay below 255: for w = 30 the last column gives 29 * 255 / 30 = 246.
// The blue value wraps where x ^ y exceeds 255.
imaging::Bitmap Gradient(int32_t w, int32_t h) {
  imaging::Bitmap b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      b.SetPixel(x, y,
                 imaging::MakeArgb(uint8_t(x * 255 / w), uint8_t(y * 255 / h), uint8_t(x ^ y)));
  return b;
}

// What a grey scan delivers: red, green and blue alike.
imaging::Bitmap GrayGradient(int32_t w, int32_t h) {
  imaging::Bitmap b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // The sum is at most w + h - 2, so the value fits a byte: for 1600 x 1000 the last pixel
      // gives 2598 * 255 / 2600 = 254.
      const auto v = uint8_t((x + y) * 255 / (w + h));
      b.SetPixel(x, y, imaging::MakeArgb(v, v, v));
    }
  return b;
}

// Member order matters: cfg is built from a path inside dir, and the recorder and presenter are in
// place before SetUp creates the window. The window is made in SetUp and not as a plain member, so
// that a test can close it and open another on the same settings folder.
class ScannerWindow : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::ScopedEnv cfg{"XDG_CONFIG_HOME", core::U8(dir.File(u"cfg")).c_str()};
  test::MessageDialogRecorder dialogs;
  FileDialogs files;
  std::vector<String> opened;
  std::unique_ptr<FormScanner> form;

  void SetUp() override {
    // Installed before the window exists, so that nothing it opens reaches the real desktop.
    // Returning true reports the target as opened.
    ui::SetShellOpener([this](const String& target) {
      opened.push_back(target);
      return true;
    });
    form = std::make_unique<FormScanner>();
  }
  void TearDown() override {
    // The window goes first, while the opener, the dialogs and the settings folder it may still
    // use are there. The events left in the queue are then run here, before the fixture's members
    // are destroyed and not in the next test.
    form.reset();
    ui::SetShellOpener(nullptr);
    ui::ProcessEvents();
  }
  ScannerFormDesignerHelper& H() { return form->Helper(); }
  ScannerFormDesigner& D() { return form->Designer(); }
  // Calls the acquire handler directly, as if a source had delivered the image, so page tests need
  // no scanning. The image lands on the active page. The flag starts as false, so finding it true
  // proves that the handler set it.
  void Deliver(const imaging::Bitmap& image) {
    bool cancel = false;
    H().OnAcquire(H().Twain(), 0, image, cancel);
    EXPECT_TRUE(cancel);  // one image per scan command
  }
  const imaging::Bitmap& PagePicture(size_t i) { return H().Pages().at(i)->Image().Picture(); }
  std::vector<String> Labels() {
    std::vector<String> out;
    // Reads the labels in page order, which lets one comparison check both the numbering and the
    // number of pages.
    for (auto& p : H().Pages()) out.push_back(p->LabelPageNo().Text());
    return out;
  }
  // Returns what the program printed and puts its exit status in the out parameter.
  std::string Run(const std::vector<std::string>& argv, int& status) {
    std::string out;
    status = test::RunProgram(argv, out);
    return out;
  }
};

TEST_F(ScannerWindow, StartsWithOneBlankPageAndTheSourceList) {
  EXPECT_EQ(form->Caption(), u"QV SCANNER");
  ASSERT_EQ(H().Pages().size(), 1u);
  ASSERT_EQ(H().Thumbs().size(), 1u);
  EXPECT_EQ(H().ActivePageIndex(), 0);
  EXPECT_TRUE(H().ActivePageEmpty());
  EXPECT_EQ(Labels(), std::vector<String>{u"page 1"});
  // A page counts as empty although it holds a picture: the template gives it a size, so later
  // checks use the width 595 to recognise a blank page.
  EXPECT_EQ(PagePicture(0).Width(), 595);  // the blank A4 template
  EXPECT_FALSE(D().Modified());
  EXPECT_FALSE(form->ActionDeletePage.Enabled());
  EXPECT_FALSE(form->BarButtonUser.Visible());
  // The list of scanners comes from a worker while the window is already up.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Polls with a deadline, so a search that never ends fails at the assertion below instead of
  // hanging the run. The events are handled by hand because no message loop is running here.
  while (H().DevicesLoading() && std::chrono::steady_clock::now() < end) {
    ui::ProcessEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(H().DevicesLoading());
  ASSERT_EQ(form->BarComboDevices.Count(), 1);
  EXPECT_EQ(form->BarComboDevices.ItemCaption(0), u"frontend-tester");
  EXPECT_EQ(form->BarComboDevices.ItemIndex(), 0);
  EXPECT_TRUE(dialogs.Requests.empty());  // TWAIN loaded: no message
  EXPECT_EQ(form->RibbonBackstageView.ActiveSheetIndex(), 0);
  // A second Init (the connector's) adds no page.
  form->Init();
  EXPECT_EQ(H().Pages().size(), 1u);
}

TEST_F(ScannerWindow, PagesAreAddedMovedDeletedFlippedAndZoomed) {
  Deliver(Gradient(30, 20));
  EXPECT_FALSE(H().ActivePageEmpty());
  EXPECT_TRUE(D().Modified());
  // The flag is cleared before each step under test. Otherwise the flag left by the delivered
  // image would hide a step that fails to set it.
  D().SetModified(false);
  form->ActionAddPageExecute();
  ASSERT_EQ(H().Pages().size(), 2u);
  EXPECT_EQ(H().ActivePageIndex(), 1);
  EXPECT_TRUE(D().Modified());  // a second page
  EXPECT_FALSE(form->ActionSaveImage.Enabled());
  EXPECT_TRUE(form->ActionDeletePage.Enabled());
  Deliver(Gradient(40, 50));
  form->ActionAddPageExecute();
  EXPECT_EQ(Labels(), (std::vector<String>{u"page 1", u"page 2", u"page 3"}));
  // The thumbnails: 200 high, the active one grey.
  for (auto& t : H().Thumbs()) EXPECT_EQ(t->Panel().Height(), 200);

  // Move the 40 x 50 page (index 1) down, then up twice: it goes to the top.
  H().GoToPreviousPage();
  ASSERT_EQ(H().ActivePageIndex(), 1);
  D().SetModified(false);
  // Pages are told apart by width. The order is 30, 40, blank; moving the active 40 down gives 30,
  // blank, 40, and the page stays active at its new index 2.
  H().MovePageDown();
  EXPECT_EQ(H().ActivePageIndex(), 2);
  EXPECT_EQ(PagePicture(2).Width(), 40);
  EXPECT_TRUE(PagePicture(1).Width() == 595);
  EXPECT_TRUE(D().Modified());
  // The page list and the children of both scroll boxes are separate orders. A move has to change
  // all of them, or the columns would show another order than the one that is saved.
  EXPECT_EQ(form->ScrollBoxPages.IndexOf(H().Pages()[2]->Panel()), 2);
  EXPECT_EQ(form->ScrollBoxThumbs.IndexOf(H().Thumbs()[2]->Panel()), 2);
  H().MovePageDown();  // the last page stays
  EXPECT_EQ(H().ActivePageIndex(), 2);
  // From 30, blank, 40 the first step gives 30, 40, blank and the second 40, 30, blank. The third
  // finds the page at index 0 and changes nothing.
  H().MovePageUp();
  H().MovePageUp();
  H().MovePageUp();  // the first page stays
  EXPECT_EQ(H().ActivePageIndex(), 0);
  EXPECT_EQ(PagePicture(0).Width(), 40);
  EXPECT_EQ(PagePicture(1).Width(), 30);
  // The labels follow the position and not the page: after the moves they still read 1, 2, 3 from
  // the top.
  EXPECT_EQ(Labels(), (std::vector<String>{u"page 1", u"page 2", u"page 3"}));
  EXPECT_EQ(H().Thumbs()[0]->Image().Picture().Width(), 200);  // thumbnails moved along

  // Flip: mirrored in place, the thumbnail takes a copy of the page.
  const imaging::Bitmap before = PagePicture(0);
  H().FlipImageHorizontal();
  // In a picture 40 wide, column 0 now shows what was column 39, in the same row. A copy was taken
  // beforehand because the flip changes the page's own bitmap.
  EXPECT_EQ(PagePicture(0).Pixel(0, 7), before.Pixel(39, 7));
  H().FlipImageVertical();
  // The second flip works on the result of the first, so the corner (0, 0) comes from the opposite
  // corner (39, 49) of the original.
  EXPECT_EQ(PagePicture(0).Pixel(0, 0), before.Pixel(39, 49));
  EXPECT_TRUE(H().Thumbs()[0]->Image().Picture() == PagePicture(0));
  // An empty page is not flipped and changes nothing.
  H().GoToLastPage();
  D().SetModified(false);
  H().FlipImageHorizontal();
  EXPECT_FALSE(D().Modified());

  // Delete: confirmed, page 0 of three leaves the former page 1 active at 0.
  H().GoToFirstPage();
  // The answer function is asked for each dialog until it is reset. No has to leave all three
  // pages, which also shows that the question comes before the removal.
  dialogs.Answer = [](const ui::MessageDialogRequest&) { return ui::ModalResult::No; };
  form->ActionDeletePageExecute();
  EXPECT_EQ(H().Pages().size(), 3u);
  dialogs.Answer = nullptr;  // Yes
  form->ActionDeletePageExecute();
  ASSERT_EQ(H().Pages().size(), 2u);
  EXPECT_EQ(H().ActivePageIndex(), 0);
  // The 40-wide page at the top is gone and the 30-wide one has moved up to index 0. Comparing the
  // width shows that the right page was removed, which the count alone would not.
  EXPECT_EQ(PagePicture(0).Width(), 30);
  EXPECT_EQ(Labels(), (std::vector<String>{u"page 1", u"page 2"}));
  EXPECT_EQ(dialogs.Requests.back().message, u"Do you want to remove current active page?");
  EXPECT_EQ(dialogs.Requests.back().buttons.size(), 2u);

  // Zoom: a 200-pixel page becomes 240, then 192; later pages take the new height.
  for (auto& p : H().Pages()) p->Panel().SetHeight(200);
  // The two steps are not inverses: in gives 200 * 1.2 = 240, out gives 240 * 0.8 = 192, so a pair
  // of them ends smaller than it began.
  H().ZoomIn();
  EXPECT_EQ(H().Pages()[0]->Panel().Height(), 240);
  H().ZoomOut();
  EXPECT_EQ(H().Pages()[1]->Panel().Height(), 192);
  EXPECT_EQ(H().PageHeight(), 192);
  H().AddPage();
  EXPECT_EQ(H().Pages().back()->Panel().Height(), 192);
  // Full size is taken from the height of the main panel, not from the page's earlier height or
  // its picture.
  H().Zoom100();
  EXPECT_EQ(H().Pages()[0]->Panel().Height(), form->PanelMain.Height());

  // New: with two or more pages it leaves one blank page and no file.
  D().SetModified(false);
  form->ActionNewExecute();
  ASSERT_EQ(H().Pages().size(), 1u);
  EXPECT_TRUE(H().ActivePageEmpty());
  EXPECT_TRUE(D().FileName().empty());
  form->ActionNewExecute();  // one page: nothing changes
  EXPECT_EQ(H().Pages().size(), 1u);
}

// These helpers are static and work on the bitmap passed in, replacing its content and size. The
// solid colours make the edges of the drawn area exact to one pixel row.
TEST_F(ScannerWindow, ThumbnailsAndPdfSizesFollowTheirArithmetic) {
  const imaging::Argb red = imaging::MakeArgb(255, 0, 0), white = imaging::MakeArgb(255, 255, 255);
  imaging::Bitmap landscape(1600, 1000, red);
  ScannerFormDesignerHelper::MakeThumbnail(landscape, 200, white, 280);
  ASSERT_EQ(landscape.Width(), 200);
  ASSERT_EQ(landscape.Height(), 280);
  // The picture keeps its proportions and white fills the rest. 1000 * 200 / 1600 gives 125 rows,
  // and (280 - 125) / 2 = 77.5 puts the top at row 78. Red therefore covers rows 78 to 202, and
  // the rows on either side, 77 and 203, are white.
  EXPECT_EQ(landscape.Pixel(100, 77), white);  // drawn 200 x 125 at (0, 78)
  EXPECT_EQ(landscape.Pixel(100, 78), red);
  EXPECT_EQ(landscape.Pixel(100, 202), red);
  EXPECT_EQ(landscape.Pixel(100, 203), white);
  imaging::Bitmap portrait(1000, 1400, red);
  ScannerFormDesignerHelper::MakeThumbnail(portrait, 200, white, 280);
  EXPECT_EQ(portrait.Pixel(0, 0), red);  // 200 x 280 at (0, 0)
  EXPECT_EQ(portrait.Pixel(199, 279), red);

  imaging::Bitmap page(1000, 1414);
  ScannerFormDesignerHelper::ResizeBitmap(page);
  EXPECT_EQ(page.Width(), 600);
  EXPECT_EQ(page.Height(), 848);  // Trunc(600 x 1.414) in single precision
  imaging::Bitmap wide(1600, 1000);
  ScannerFormDesignerHelper::ResizeBitmap(wide);
  // Landscape pictures get a fixed width of 850 instead of 600, and the height follows: 850 * 1000
  // / 1600 = 531.25, cut to 531.
  EXPECT_EQ(wide.Width(), 850);
  EXPECT_EQ(wide.Height(), 531);
}

TEST_F(ScannerWindow, ScansOntoTheActivePageAndAsksBeforeReplacingIt) {
  test::ScanWatch watch;  // a stuck scan fails the test within a minute
  // Waits until the active page has a picture, handling events meanwhile because the scan finishes
  // after the command returns. It returns false after 30 seconds. It looks at the active page
  // only, so a blank page has to be active before each scan, or it would return at once.
  const auto scanned = [&] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (H().ActivePageEmpty() && std::chrono::steady_clock::now() < end) {
      ui::ProcessEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !H().ActivePageEmpty();
  };
  form->ActionScanning.Execute();
  ASSERT_TRUE(scanned());
  // Both sizes are cut, not rounded: 80 / 25.4 * 50 = 157.48 gives 157 and 100 / 25.4 * 50 =
  // 196.85 gives 196.
  EXPECT_EQ(PagePicture(0).Width(), 157);  // the test device's 80 x 100 mm at 50 dpi
  EXPECT_EQ(PagePicture(0).Height(), 196);
  EXPECT_EQ(H().Thumbs()[0]->Image().Picture().Width(), 200);
  EXPECT_EQ(H().Thumbs()[0]->Image().Picture().Height(), 280);
  EXPECT_TRUE(D().Modified());
  // The page is not empty now: the question comes first, and No stops the scan.
  dialogs.Answer = [](const ui::MessageDialogRequest&) { return ui::ModalResult::No; };
  form->ActionScanning.Execute();
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].message,
            u"Current active page is not empty. Do you want to scan it again?");
  // The finished scan has let go of its source, and the refused one has loaded none.
  EXPECT_EQ(H().Twain().SourcesLoaded(), 0);
  // A second page, scanned after the session's rebuild with the source still selected.
  dialogs.Answer = nullptr;
  form->ActionAddPageExecute();
  form->ActionScanning.Execute();
  ASSERT_TRUE(scanned());
  EXPECT_EQ(H().DeviceItemIndex(), 0);
  // With the scanner's own dialog: the user picks colour there and scans.
  platform::scan::SetSourceDialogObserver([](platform::scan::SourceDialog& d) {
    // The observer plays the user while the dialog is up. It must be registered before the command
    // runs, and it has to start the scan itself, since nobody else will press the button.
    EXPECT_TRUE(d.SetOption("mode", "Color"));
    d.Scan();
  });
  form->ActionAddPageExecute();
  form->ActionScanningWithDialog.Execute();
  ASSERT_TRUE(scanned());
  // The observer is global, so it is removed before another test can show a source dialog.
  platform::scan::SetSourceDialogObserver(nullptr);
  EXPECT_EQ(PagePicture(2).Width(), 157);
}

TEST_F(ScannerWindow, TheSaveQuestionAndMessagesSpeakTheChosenLanguage) {
  struct Lang {
    String code, caption, page, yes, no, cancel, question;
  };
  const Lang langs[] = {
      {u"srb_lat", u"QV SKENER", u"strana 1", u"Da", u"Ne", u"Otkaži",
       u"Da li želite da snimite izmene u dokument „Scanner“?"},
      {u"srb_cyr", u"QV СКЕНЕР", u"страна 1", u"Да", u"Не", u"Откажи",
       u"Да ли желите да снимите измене у документ „Scanner“?"},
      {u"eng", u"QV SCANNER", u"page 1", u"Yes", u"No", u"Cancel",
       u"Do you want to save changes to \"Scanner\"?"},
  };
  // Adding a page sets the modified flag. Without it CloseQuery would have nothing to ask and the
  // loop below could not check the question.
  H().AddPage();  // modified
  for (const Lang& l : langs) {
    SCOPED_TRACE(core::U8(l.code));
    const int item = form->ComboBoxLanguage.IndexOfCode(l.code);
    ASSERT_GE(item, 0);
    form->ComboBoxLanguage.SetItemIndex(item);
    // The test calls the change handler itself after setting the index, as a user's choice would.
    // The window and the pages already open must then change their texts in place.
    form->ComboBoxLanguage.OnChange();
    EXPECT_EQ(form->Caption(), l.caption);
    EXPECT_EQ(H().Pages()[0]->LabelPageNo().Text(), l.page);
    EXPECT_EQ(H().Thumbs()[0]->LabelPageNo().Text(), l.page);
    // Closing asks with the language's buttons; Cancel keeps the window.
    dialogs.Requests.clear();
    // Cancel makes CloseQuery return false and leaves the document modified, so the next language
    // can ask the same question again.
    dialogs.Answer = [](const ui::MessageDialogRequest&) { return ui::ModalResult::Cancel; };
    EXPECT_FALSE(form->CloseQuery());
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    const ui::MessageDialogRequest& q = dialogs.Requests[0];
    EXPECT_EQ(q.message, l.question);
    // The captions are compared by position, so the order Yes, No, Cancel is part of what is
    // checked in each language.
    ASSERT_EQ(q.buttons.size(), 3u);
    EXPECT_EQ(q.buttons[0].caption, l.yes);
    EXPECT_EQ(q.buttons[1].caption, l.no);
    EXPECT_EQ(q.buttons[2].caption, l.cancel);
    // Every text of the window comes from the table.
    for (const String& text :
         {form->ActionNew.Caption(), form->ActionScanningWithDialog.Caption(),
          form->ActionFlipImageVertical.Caption(), form->RibbonTabScann->Group(1).Caption(),
          form->LabelCompressionQualityDescription.Text(), form->ButtonSaveSettings.Caption(),
          form->RibbonBackstageView.SheetCaption(1), form->RadioGroupDefaultImageFormat.Caption(),
          form->LabelDevices.Text()})
      EXPECT_EQ(text.find(u"(NO TEXT)"), String::npos) << core::U8(text);
  }
  dialogs.Answer = nullptr;
}

// Loads the embedded table once per language and compares the lists of codes. A text added in one
// language only, or in a different order, fails here before a window could show a gap.
TEST(ScannerLanguageTable, EveryTextInEveryLanguage) {
  const std::span<const uint8_t> table = FindScannerResource("SCANNER_LANG_XML");
  ASSERT_FALSE(table.empty());
  std::vector<String> english;
  for (const char16_t* code : {u"eng", u"srb_lat", u"srb_cyr"}) {
    SCOPED_TRACE(core::U8(code));
    // A new stream for each language starts at the beginning of the table. It is declared before
    // the loader that holds a pointer to it, so it also outlives that loader.
    core::ReadOnlyMemoryStream stream(table);
    shell::LanguageLoader loader;
    loader.FileStreamXML = &stream;
    loader.LanguageCode = code;
    loader.Open();
    // The exact count has to be raised together with the table when a text is added.
    ASSERT_EQ(loader.Records().size(), 52u);
    std::vector<String> codes;
    for (const auto& r : loader.Records()) {
      codes.push_back(r.Code);
      EXPECT_FALSE(r.Text.empty()) << core::U8(r.Code);
      // The checks above apply to all three languages; only the Cyrillic one goes on to the search
      // for Latin letters.
      if (String(code) != u"srb_cyr") continue;
      // The Cyrillic texts hold no Latin letters but "QV", "PDF", file extensions and the
      // place of the document's name.
      String rest = r.Text;
      for (const char16_t* keep : {u"QV", u"PDF", u".jpeg", u".jpg", u"%s"})
        rest = core::ReplaceAll(rest, keep, u"");
      for (char16_t c : rest)
        EXPECT_FALSE((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) << core::U8(r.Text);
    }
    // English comes first in the loop and fills the reference list. The two later languages are
    // compared with it, order included.
    if (english.empty())
      english = codes;
    else
      EXPECT_EQ(codes, english);  // every entry in every language
  }
  core::ReadOnlyMemoryStream stream(table);
  shell::LanguageLoader loader;
  loader.FileStreamXML = &stream;
  // No language code is set here, and the texts that come back are the English ones.
  loader.Open();
  EXPECT_EQ(loader.GetText(u"MESSAGE_ERROR_SAVING_FILE_NOT_EXISTS"),
            u"Error saving file. File not exists.\nPlease use action 'Save as' to save file.");
  EXPECT_EQ(loader.GetText(u"TXT_LABEL_COMPRESSION_QUALITY"),
            u"Compressed image quality (\".jpeg\" and \".jpg\") with values from 1 to 100:");
}

TEST_F(ScannerWindow, SaveWithoutAFileNameSaysSo) {
  Deliver(Gradient(20, 20));
  // A new document has no file name, so Save refuses: it returns false, shows one message with a
  // single button and leaves the document modified, so the scan still counts as unsaved.
  EXPECT_FALSE(D().FormData().FormProcedureSave());
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].message,
            u"Error saving file. File not exists.\nPlease use action 'Save as' to save file.");
  ASSERT_EQ(dialogs.Requests[0].buttons.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].buttons[0].caption, u"OK");
  EXPECT_TRUE(D().Modified());
}

TEST_F(ScannerWindow, SettingsRoundTrip) {
  // The radio group counts from 0 and the dialog's filter from 1, so item 3 has to appear as
  // FilterIndex 4 below.
  form->RadioGroupDefaultImageFormat.Click(3);  // ".png"
  form->SpinEditCompession.UserSetValue(85);
  form->CheckBoxOpenFileAfterSave.Click();
  files.folder = dir.File(u"scans");
  // Browse asks the presenter for a folder, which returns the path set on the line before.
  form->JvDirectoryEdit.Browse();
  form->ComboBoxLanguage.SetItemIndex(form->ComboBoxLanguage.IndexOfCode(u"srb_cyr"));
  form->ComboBoxLanguage.OnChange();
  EXPECT_EQ(form->SaveImageDialog.FilterIndex, 4);  // the PNG entry of the image filter
  EXPECT_EQ(form->SavePdfDialog.InitialDir, dir.File(u"scans"));
  form->ButtonSaveSettings.Click();
  const String file = D().Settings().SettingsFilePath();
  EXPECT_EQ(file, dir.File(u"cfg/Terrow Soft/qvscanner/data/settings.ini"));
  // The raw text of the file is read, so the stored names and values are checked apart from the
  // code that loads them again.
  const std::string text = test::ReadFile(file);
  for (const char* line : {"DefaultImageFormat=.png", "CompressionQuality=85",
                           "OpenFileAfterSave=0", "language=srb_cyr"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

  // The old window is destroyed first. Assigning directly would build the second one while the
  // first was still open, since the new object is made before the old one is released.
  form.reset();
  form = std::make_unique<FormScanner>();
  ScannerFormDesignerSettings& s = D().ScannerSettings();
  EXPECT_EQ(s.DefaultImageFormat, u".png");
  EXPECT_EQ(s.CompressionQuality, 85);
  EXPECT_FALSE(s.OpenFileAfterSave);
  EXPECT_EQ(s.SavingFolder, dir.File(u"scans"));
  EXPECT_EQ(s.LanguageCode, u"srb_cyr");
  // The controls are checked as well as the settings object, because the values have to reach the
  // settings page and not only be loaded.
  EXPECT_EQ(form->RadioGroupDefaultImageFormat.ItemIndex(), 3);
  EXPECT_EQ(form->SpinEditCompession.Value(), 85);
  EXPECT_FALSE(form->CheckBoxOpenFileAfterSave.Checked());
  EXPECT_EQ(form->JvDirectoryEdit.Directory(), dir.File(u"scans"));
  EXPECT_EQ(form->Caption(), u"QV СКЕНЕР");

  // Values out of range in the file read as the defaults.
  core::IniFile ini(file);
  // ".exe" is not among the image formats and 0 lies below the range of 1 to 100, so both fall
  // back, to ".jpeg" and 60. UpdateFile has to come before Load, which reads the file again.
  ini.WriteString(u"app", u"DefaultImageFormat", u".exe");
  ini.WriteInteger(u"app", u"CompressionQuality", 0);
  ini.UpdateFile();
  s.Load();
  EXPECT_EQ(s.DefaultImageFormat, u".jpeg");
  EXPECT_EQ(s.CompressionQuality, 60);
}

TEST_F(ScannerWindow, SavesImagesThatPeersRead) {
  Deliver(Gradient(300, 200));
  // The name the user chose, the filter picked in the dialog and the name and format expected on
  // disk. A name without an extension takes the filter's: "f" with filter 4 becomes f.png.
  struct Case {
    const char16_t* chosen;
    int filter;
    const char16_t* written;
    const char* format;
  };
  const Case cases[] = {
      {u"a.jpeg", 1, u"a.jpeg", "JPEG"},
      {u"b.jpg", 2, u"b.jpg", "JPEG"},
      {u"c.bmp", 3, u"c.bmp", "BMP3"},
      {u"d.png", 4, u"d.png", "PNG"},
      {u"e.gif", 5, u"e.gif", "GIF"},
      {u"f", 4, u"f.png", "PNG"},
      // Not an image extension: the default format's.
      {u"scan.tif", 1, u"scan.jpeg", "JPEG"},
      {u"scan2.pdf", 1, u"scan2.jpeg", "JPEG"},
  };
  // The outside check is optional. Without the program the loop still verifies the names, the
  // recent list and a reload through the application's own decoders.
  const bool identify = !test::FindProgram("identify").empty();
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.chosen));
    files.answers.push_back({dir.File(c.chosen), c.filter});
    // Cleared in each round, so the comparison below proves that exactly one file was opened for
    // this save.
    opened.clear();
    form->ActionSaveImage.Execute();
    const String written = dir.File(c.written);
    ASSERT_TRUE(core::FileExists(written));
    // Recorded, listed and opened under the name actually written.
    EXPECT_EQ(D().FileName(), written);
    EXPECT_EQ(opened, std::vector<String>{written});
    // The newest file stands first in the recent list, so the front entry must change with each
    // case.
    EXPECT_EQ(core::LoadLinesUtf8(D().Settings().RecentFilesPath()).front(), written);
    EXPECT_FALSE(D().Modified());
    const imaging::Bitmap back = imaging::LoadImageFromFile(written);
    EXPECT_EQ(back.Width(), 300);
    EXPECT_EQ(back.Height(), 200);
    if (!identify) continue;
    int status = 0;
    const std::string info = Run({"identify", "-format", "%m %w %h", core::U8(written)}, status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_EQ(info, std::string(c.format) + " 300 200");
  }
  // The GIF holds at most 256 colours.
  EXPECT_LE(test::ReadFile(dir.File(u"e.gif")).size(), test::ReadFile(dir.File(u"c.bmp")).size());

  // Save writes the current file again.
  std::filesystem::remove(core::U8(dir.File(u"scan2.jpeg")));
  // The last case left scan2.jpeg as the current file and it has just been deleted, so finding it
  // again proves a new write and not a leftover.
  EXPECT_TRUE(D().FormData().FormProcedureSave());
  EXPECT_TRUE(core::FileExists(dir.File(u"scan2.jpeg")));
}

TEST_F(ScannerWindow, TheOverwriteQuestionNamesTheFileReallyWritten) {
  Deliver(Gradient(30, 30));
  const String existing = dir.Write(u"old.jpeg", "previous");
  // The user types old.tif; the file written would be old.jpeg, which exists.
  files.answers.push_back({dir.File(u"old.tif"), 1});
  // The extension is corrected before the check for an existing file: old.tif becomes old.jpeg,
  // and that is the name in the question. Checking the typed name would find nothing and replace
  // the file without asking.
  dialogs.Answer = [](const ui::MessageDialogRequest&) { return ui::ModalResult::No; };
  form->ActionSaveImage.Execute();
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].message, u"old.jpeg already exists.\nDo you want to replace it?");
  EXPECT_EQ(files.requests.size(), 2u);  // No shows the dialog again; it was cancelled
  EXPECT_EQ(test::ReadFile(existing), "previous");
  // A declined overwrite must not record the name either, or a later Save would write over that
  // file without a question.
  EXPECT_TRUE(D().FileName().empty());
  dialogs.Answer = nullptr;
  files.answers.push_back({dir.File(u"old.tif"), 1});
  form->ActionSaveImage.Execute();
  // Same typed name, but the recorder now answers Yes, so the content has to differ from the text
  // written at the start.
  EXPECT_NE(test::ReadFile(existing), "previous");
}

TEST_F(ScannerWindow, SavesAllPagesAsOnePdf) {
  Deliver(Gradient(1000, 1414));
  H().AddPage();
  Deliver(GrayGradient(1600, 1000));
  H().AddPage();  // a blank page too
  // The name has no extension; the save adds ".pdf", and the file name and the opened path must
  // both carry it.
  files.answers.push_back({dir.File(u"doc"), 1});
  form->ActionSavePDF.Execute();
  const String path = dir.File(u"doc.pdf");
  ASSERT_TRUE(core::FileExists(path));
  EXPECT_EQ(D().FileName(), path);
  EXPECT_EQ(opened, std::vector<String>{path});
  EXPECT_EQ(files.requests[0].Filter, u"PDF File|*.pdf");
  const std::string file = core::U8(path);
  if (test::FindProgram("qpdf").empty() || test::FindProgram("pdfimages").empty()) {
    QV_PEER_MISSING() << "qpdf or pdfimages is not installed";
  }
  int status = 0;
  const std::string check = Run({"qpdf", "--check", file}, status);
  EXPECT_EQ(status, 0) << check;
  // The program ends its output with a line break, which is part of the comparison.
  EXPECT_EQ(Run({"qpdf", "--show-npages", file}, status), "3\n");
  const std::string list = Run({"pdfimages", "-list", file}, status);
  std::vector<std::string> sizes;
  std::istringstream lines(list);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<std::string> row;
    for (std::string w; words >> w;) row.push_back(w);
    // Columns are page, number, type, width, height and colour. The title line has "type" in the
    // third place and the ruler line has too few words, so only image rows pass. A row becomes,
    // for example, "1:600x848:rgb".
    if (row.size() >= 8 && row[2] == "image")
      sizes.push_back(row[0] + ":" + row[3] + "x" + row[4] + ":" + row[5]);
  }
  // One image per page, reduced for the PDF: 600 wide when portrait, 850 when landscape;
  // the grey scan and the blank page in grey.
  EXPECT_EQ(sizes, (std::vector<std::string>{"1:600x848:rgb", "2:850x531:gray", "3:600x849:gray"}))
      << list;
  const std::string qdf = core::U8(dir.File(u"qdf.pdf"));
  // This form writes the objects uncompressed and outside object streams, so the page dictionaries
  // can be searched as plain text.
  Run({"qpdf", "--qdf", "--object-streams=disable", file, qdf}, status);
  const std::string text = test::ReadFile(dir.File(u"qdf.pdf"));
  std::vector<std::string> boxes;
  for (size_t at = text.find("/MediaBox"); at != std::string::npos;
       at = text.find("/MediaBox", at + 1)) {
    // The key is 9 characters long, so the text starts at at + 9. The length, close - at - 8,
    // reaches just past the closing bracket and keeps it in the result.
    std::istringstream words(text.substr(at + 9, text.find(']', at) - at - 8));
    std::string box;
    // Joining the words with single spaces removes line breaks and indentation, so the layout of
    // the file does not affect the comparison.
    for (std::string w; words >> w;) box += (box.empty() ? "" : " ") + w;
    boxes.push_back(box);
  }
  // All three pages get the same portrait A4 box of 595 x 842 points, the landscape scan included.
  EXPECT_EQ(boxes, std::vector<std::string>(3, "[ 0 0 595 842 ]"));
  for (int k = 0; k < 3; ++k) EXPECT_NE(text.find("/Page_" + std::to_string(k)), std::string::npos);
}

TEST_F(ScannerWindow, FailedSavesAreReportedAndRecordNothing) {
  Deliver(Gradient(30, 30));
  H().AddPage();
  // The PDF writer reports false: its folder does not exist.
  files.answers.push_back({dir.File(u"missing/doc.pdf"), 1});
  // A writer that returns false gives one message. The name, the opener and the recent list stay
  // untouched and the document remains modified, so the pages can be saved elsewhere.
  form->ActionSavePDF.Execute();
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].message, u"Error saving file. File is not saved.");
  EXPECT_TRUE(D().FileName().empty());
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(D().Modified());
  // The recent list may be missing or present but empty. The existence test comes first, so a
  // missing file is not read.
  EXPECT_FALSE(core::FileExists(D().Settings().RecentFilesPath()) &&
               !core::LoadLinesUtf8(D().Settings().RecentFilesPath()).empty());

  // An image writer raises: the message, then the error's own; the old file survives.
  form->ActionNewExecute();
  Deliver(Gradient(30, 30));
  // A folder cannot be written as a file, so the image writer fails with an error instead of a
  // false result.
  core::ForceDirectories(dir.File(u"taken.png"));  // a folder where the file should go
  dialogs.Requests.clear();
  files.answers.push_back({dir.File(u"taken.png"), 4});
  form->ActionSaveImage.Execute();
  // Exactly two messages also shows that the folder did not raise the overwrite question. The
  // second text depends on the system, so it is only required not to be empty.
  ASSERT_EQ(dialogs.Requests.size(), 2u);
  EXPECT_EQ(dialogs.Requests[0].message, u"Error saving file. File is not saved.");
  EXPECT_FALSE(dialogs.Requests[1].message.empty());
  EXPECT_TRUE(core::DirectoryExists(dir.File(u"taken.png")));
  EXPECT_TRUE(opened.empty());
}

TEST_F(ScannerWindow, OneEmptyPageIsNotSavedAndPreviewShowsThePagesOrTheFile) {
  form->ActionSaveImage.Execute();
  form->ActionSavePDF.Execute();
  EXPECT_TRUE(files.requests.empty());
  // Nothing scanned: the preview says so.
  form->ActionPreview.Execute();
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(
      dialogs.Messages(),
      std::vector<String>{u"Nothing has been scanned yet: scan a page first, then preview it."});
  Deliver(Gradient(10, 10));
  // Scanned but not saved: the pages shown as a PDF of the preview's own, gone with the window.
  form->ActionPreview.Execute();
  ASSERT_EQ(opened.size(), 1u);
  // The window offers the path of its preview file, so the test need not know where it is kept.
  EXPECT_EQ(opened[0], form->PreviewFile());
  const std::vector<uint8_t> preview = core::ReadFileBytes(opened[0]);
  // The first five bytes are the signature of a PDF, which shows that real content was written
  // before the file was opened.
  EXPECT_EQ(std::string(preview.begin(), preview.begin() + 5), "%PDF-");
  files.answers.push_back({dir.File(u"p.png"), 4});
  form->ActionSaveImage.Execute();
  EXPECT_EQ(files.requests.size(), 1u);
  EXPECT_EQ(files.requests[0].Filter,
            u"JPEG Image File|*.jpeg|JPG Image File|*.jpg|Bitmaps Image File|*.bmp|"
            u"PNG Image File|*.png|GIF Image File|*.gif");
  EXPECT_EQ(files.requests[0].FilterIndex, 1);
  opened.clear();
  form->ActionPreview.Execute();
  // Once the document is saved the preview opens that file, here a picture, instead of writing a
  // PDF of its own.
  EXPECT_EQ(opened, std::vector<String>{dir.File(u"p.png")});
  // A recent file opens with the desktop's program.
  form->Init();
  ASSERT_EQ(form->RecentFiles.GroupCount(), 1u);
  ASSERT_EQ(form->RecentFiles.Group(0).items.size(), 1u);
  opened.clear();
  // Group 0, item 0: the saved picture is the only recent entry, because the preview was never
  // recorded as one.
  form->RecentFiles.OnItemClick(0, 0);
  EXPECT_EQ(opened, std::vector<String>{dir.File(u"p.png")});
  // The path is copied before the window is destroyed, since afterwards there is no object to ask.
  const String previewFile = form->PreviewFile();
  form.reset();
  EXPECT_FALSE(core::FileExists(previewFile));
}

TEST_F(ScannerWindow, TheWheelMovesTheColumnsByFiveIncrements) {
  form->ShowWindow();
  for (int i = 0; i < 5; ++i) H().AddPage();
  for (auto& p : H().Pages()) p->Panel().SetHeight(400);
  ui::ProcessEvents();
  // More than 80 pixels of range leave room for the 40 of one wheel step. With less, the position
  // could stop at the end and the test would measure the limit instead of the step.
  ASSERT_GT(form->ScrollBoxPages.VertRange(), 80);
  form->ScrollBoxPages.SetVertPosition(0);
  EXPECT_TRUE(form->ScrollBoxPages.MouseWheel(-120));
  // One notch of 120 units moves five increments of 8 pixels, 5 * 8 = 40. A negative value scrolls
  // down, and the opposite notch returns exactly to 0.
  EXPECT_EQ(form->ScrollBoxPages.VertPosition(), 40);
  form->ScrollBoxPages.MouseWheel(120);
  EXPECT_EQ(form->ScrollBoxPages.VertPosition(), 0);
}

// Windows opened and closed while their searches for scanners still run on workers: each
// waits for its own search before its manager goes, and a late result finds nobody.
TEST(ScannerDeviceSearch, WindowsComeAndGoWhileTheirSearchesRun) {
  test::TempDir dir;
  test::ScopedEnv cfg("XDG_CONFIG_HOME", core::U8(dir.File(u"cfg")).c_str());
  test::MessageDialogRecorder dialogs;
  for (int round = 0; round < 4; ++round) {
    auto first = std::make_unique<FormScanner>();
    auto second = std::make_unique<FormScanner>();
    // Odd rounds let the second window finish its search before the first one closes; even rounds
    // close both without waiting. The two paths cover results that arrive before and after a
    // window is gone.
    if (round % 2) second->Helper().WaitForDevices();
    first.reset();
    ui::ProcessEvents();
    // Closing the first window must not take away the second one's result. Only the rounds that
    // waited can count on the device being listed.
    if (round % 2) EXPECT_EQ(second->BarComboDevices.Count(), 1);
    second.reset();
  }
  ui::ProcessEvents();
  EXPECT_TRUE(dialogs.Requests.empty());
}

TEST(ScannerWithoutTwain, SaysSoAndTheScanCommandsDoNothing) {
  test::TempDir dir;
  test::ScopedEnv cfg("XDG_CONFIG_HOME", core::U8(dir.File(u"cfg")).c_str());
  test::MessageDialogRecorder dialogs;
  // The failure is switched on before the window is created, because creating it starts the
  // search. It stays on until that search has ended and is then switched off for the tests that
  // follow.
  platform::scan::SetDsmLoadFailure(true);
  auto form = std::make_unique<FormScanner>();
  form->Helper().WaitForDevices();
  platform::scan::SetDsmLoadFailure(false);
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].message, u"Twain is not installed.");
  EXPECT_EQ(form->BarComboDevices.Count(), 0);
  // The commands run after the failure is switched off again, so they show that this window
  // remembers that there is nothing to scan with.
  form->ActionScanning.Execute();
  form->ActionScanningWithDialog.Execute();
  EXPECT_TRUE(form->Helper().ActivePageEmpty());
  EXPECT_FALSE(form->Designer().Modified());
}

TEST(ScannerConnectorWindow, EmbedsAndInitialisesOnce) {
  test::TempDir dir;
  test::ScopedEnv cfg("XDG_CONFIG_HOME", core::U8(dir.File(u"cfg")).c_str());
  test::MessageDialogRecorder dialogs;
  // The window's own settings file holds the language it shows.
  dir.Write(u"user/data/settings.ini", "[app]\r\nlanguage=srb_lat\r\n");
  // Declared before the connector, so the parent is destroyed after the window placed in it.
  ui::Container parent;
  ScannerConnector c;
  c.SetFormParent(&parent);
  c.LanguageCode = u"eng";
  c.RootPath = dir.Path();
  c.LocalAppDataRootPath = dir.File(u"user");
  EXPECT_EQ(c.ShowForm(), 0);
  // Stops the test on null, since the lines below use the window.
  ASSERT_NE(c.Window(), nullptr);
  // One page, although the window is both created and initialised through the connector: the
  // second Init adds none.
  EXPECT_EQ(c.Window()->Helper().Pages().size(), 1u);
  // The saved language wins over the connector's: "eng" was passed in, but the settings file under
  // the given data folder says srb_lat.
  EXPECT_EQ(c.Window()->Caption(), u"QV SKENER");
  EXPECT_EQ(c.Window()->Designer().ApplicationInfo().Code, 4);
}

// In a tab of the suite the preview and a saved PDF open in the suite's tab for them; what no
// application of the suite opens (a picture) goes to the desktop's program.
TEST(ScannerConnectorWindow, ThePreviewAndASavedPdfOpenInTheSuite) {
  test::TempDir dir;
  test::ScopedEnv cfg("XDG_CONFIG_HOME", core::U8(dir.File(u"cfg")).c_str());
  test::MessageDialogRecorder dialogs;
  std::vector<String> desktop, tabs;
  ui::SetShellOpener([&](const String& target) {
    desktop.push_back(target);
    return true;
  });
  // The opener refers to local variables, so it must be removed on each way out, including a
  // failed assertion. The connector is declared later and is destroyed first, while the opener is
  // still valid.
  struct RestoreOpener {
    ~RestoreOpener() { ui::SetShellOpener(nullptr); }
  } restore;
  ui::Container parent;
  ScannerConnector c;
  c.SetFormParent(&parent);
  c.RootPath = dir.Path();
  c.LocalAppDataRootPath = dir.File(u"user");
  c.OpenFileInTab = [&](const String& path) {
    // Returning false means the suite does not take the file, and the window then passes it to the
    // desktop opener.
    if (core::ExtractFileExt(path) != u".pdf") return false;
    tabs.push_back(path);
    return true;
  };
  c.ShowForm();
  FormScanner& form = *c.Window();
  bool cancel = false;
  form.Helper().OnAcquire(form.Helper().Twain(), 0, Gradient(10, 10), cancel);
  form.ActionPreview.Execute();
  EXPECT_EQ(tabs, std::vector<String>{form.PreviewFile()});
  EXPECT_TRUE(desktop.empty());
  // Set explicitly, so the outcome does not depend on the default or on a settings file.
  form.Designer().ScannerSettings().OpenFileAfterSave = true;
  ASSERT_TRUE(form.SaveFile(dir.File(u"scan.pdf")));
  EXPECT_EQ(tabs.back(), dir.File(u"scan.pdf"));
  ASSERT_TRUE(form.SaveFile(dir.File(u"scan.png")));
  // The picture is the only entry here: the preview and the saved PDF were accepted by the tab
  // callback and did not reach the desktop as well.
  EXPECT_EQ(desktop, std::vector<String>{dir.File(u"scan.png")});
}

TEST_F(ScannerWindow, AtFullSizeEveryRibbonButtonShowsItsPicture) {
  // The normal state is set before the size, and the assertion on the width of 1600 confirms that
  // the picture was taken at that size. A narrower ribbon might not show its buttons in full.
  form->SetState(ui::WindowState::Normal);
  form->SetSize(1600, 900);
  ui::ProcessEvents();
  const ui::Snapshot shot = form->Grab();
  ASSERT_EQ(shot.Width, 1600);
  shot.SavePng(u"scanner_home.png");  // for a look by eye
  // Comparing with an empty list, rather than testing a count, makes a failure print the buttons
  // whose picture is blank.
  EXPECT_EQ(test::BlankRibbonIcons(form->Ribbon, *form, shot), std::vector<String>{});
  EXPECT_EQ(form->BarButtonSave.Shortcut(), u"Ctrl+S");
  EXPECT_EQ(form->Ribbon.AccessKey(0), u'S');  // "Scanning"
}

}  // namespace
}  // namespace qv::apps::scanner
