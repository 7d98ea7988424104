// The PDF window over the viewer control: texts and caption, page label and zoom, file
// commands and their failures, read-only mode, links, attachments, the modified state
// and printing, with the dialogs and the desktop opener answered by the test.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "apps/pdf/form_pdf.h"
#include "apps/pdf/pdf_connector.h"
#include "apps/pdf/pdf_viewer_adapter.h"
#include "core/file_utils.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/viewer/selection.h"
#include "pdf/viewer/thumbnail_viewer.h"
#include "pdf/viewer/viewer_control.h"
#include "platform/ui/application.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/shell_open.h"
#include "platform/ui/services/timer.h"
#include "shell/base_settings.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/pdf_test_files.h"
#include "tests/support/peers.h"
#include "tests/support/ribbon_look.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::pdf {
namespace {

namespace ui = platform::ui;
using core::String;

// Answers file dialogs from a queue (an empty queue cancels) and the print dialog.
class PdfFileDialogs : public ui::FileDialogPresenter, public ui::CommonDialogPresenter {
 public:
  // The object takes over both dialog hooks for its lifetime and keeps the presenters it replaced,
  // so two of these must be destroyed in the reverse order of their creation for the right ones to
  // come back.
  PdfFileDialogs() {
    oldFiles_ = ui::SetFileDialogPresenter(this);
    oldCommon_ = ui::SetCommonDialogPresenter(this);
  }
  ~PdfFileDialogs() override {
    ui::SetFileDialogPresenter(oldFiles_);
    ui::SetCommonDialogPresenter(oldCommon_);
  }
  // The request is recorded before the answer is taken, so a test can check what was asked even
  // when the dialog was cancelled.
  String PresentOpen(const ui::OpenDialogRequest& r) override {
    opens.push_back(r);
    return Next();
  }
  // Save shares the answer queue with Open; with nothing queued the returned name is empty, which
  // stands for Cancel.
  ui::SaveDialogAnswer PresentSave(const ui::SaveDialogRequest& r) override {
    saves.push_back(r);
    return {Next(), 1};
  }
  String PresentFolder(const String&, const String&) override { return {}; }
  bool PresentColor(ui::ColorDialogRequest&) override { return false; }
  bool PresentFont(ui::FontDialogRequest&) override { return false; }
  // The request is copied into prints before the callback edits it. A test therefore finds there
  // what the window proposed, such as MaxPage, and not its own answers. Without a callback the
  // dialog counts as cancelled.
  bool PresentPrint(ui::PrintDialogRequest& r) override {
    prints.push_back(r);
    if (!print) return false;
    print(r);
    return true;
  }
  bool PresentPrinterSetup(ui::PrintDialogRequest&) override { return false; }
  // Answers are used up first in, first out, one per dialog, so a test must queue them in the
  // order in which its dialogs appear.
  String Next() {
    if (answers.empty()) return {};
    String a = answers.front();
    answers.pop_front();
    return a;
  }
  std::deque<String> answers;
  std::vector<ui::OpenDialogRequest> opens;
  std::vector<ui::SaveDialogRequest> saves;
  std::vector<ui::PrintDialogRequest> prints;
  std::function<void(ui::PrintDialogRequest&)> print;

 private:
  // The replaced presenters are held but not owned; they are kept just to be put back.
  ui::FileDialogPresenter* oldFiles_;
  ui::CommonDialogPresenter* oldCommon_;
};

// Pages of 200 × 200 with "Page n" on each; the first page carries three links (a local
// file, a web address, a jump to the third page), the catalog an attachment named with
// folders and a bookmark to the third page.
std::string PdfWindowFixture(int pages) {
  using qv::pdf::test::BuildClassicPdf;
  // Must equal the number of entries in the list below plus one, since objects are numbered from
  // 1. Eight entries put the first page at object 9, and the third at 9 + 4 = 13, which the
  // bookmark and the jump link name. A fixture of one or two pages has no object 13, so tests that
  // follow those targets need three pages or more.
  const int firstPage = 9;  // objects before the pages
  // The position in this list is the object number less one, and the bodies refer to each other by
  // number, so inserting or moving an entry means renumbering the references. Object 2, the page
  // tree, stays empty here because its list of kids is not known until the pages have been made.
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Names [(evil) 4 0 R] >> >> "
      "/Outlines 6 0 R >>",
      "",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< /Type /Filespec /F (../../escape.txt) /UF (../../escape.txt) /EF << /F 5 0 R >> >>",
      "<< /Type /EmbeddedFile /Length 5 >>\nstream\nhello\nendstream",
      "<< /Type /Outlines /First 7 0 R /Last 7 0 R /Count 1 >>",
      "<< /Title (Third page) /Parent 6 0 R /Dest [" + std::to_string(firstPage + 4) +
          " 0 R /XYZ 0 200 0] >>",
      "[<< /Type /Annot /Subtype /Link /Rect [10 10 60 40] /A << /S /URI /URI (file:///etc/passwd) "
      ">> >> << /Type /Annot /Subtype /Link /Rect [70 10 120 40] /A << /S /URI /URI "
      "(https://example.org/) >> >> << /Type /Annot /Subtype /Link /Rect [130 10 180 40] /Dest [" +
          std::to_string(firstPage + 4) + " 0 R /XYZ 0 200 0] >>]",
  };
  std::string kids;
  for (int i = 0; i < pages; ++i) {
    // Taken before the page is pushed, so it is the page's own number, and its content stream,
    // pushed next, gets number + 1. For the first page: eight bodies are present, the page is
    // object 9 and its content object 10.
    const int number = int(bodies.size()) + 1;
    kids += std::to_string(number) + " 0 R ";
    // The text starts at (20, 150) in 12-point type; the test that drags over the text relies on
    // this position.
    const std::string content =
        "BT /F1 12 Tf 20 150 Td (Page " + std::to_string(i + 1) + " fox) Tj ET";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " +
                     std::to_string(number + 1) + " 0 R /Resources << /Font << /F1 3 0 R >> >>" +
                     (i == 0 ? " /Annots 8 0 R" : "") + " >>");
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                     "\nendstream");
  }
  // The pages start at object 9 and come in pairs: page n is object 9 + 2 (n - 1).
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
  return BuildClassicPdf(bodies).Bytes;
}

// The order of the members matters. The directory comes first because both environment variables
// are built from its path, and the window comes last. Destruction runs the other way, so the
// dialogs, the environment and the folder outlive the window that uses them.
class PdfWindow : public ::testing::Test {
 protected:
  test::TempDir dir;
  // Configuration and temporary files are directed into the test's own folder, so a run neither
  // reads nor changes the settings of the user who runs it.
  test::ScopedEnv cfg{"XDG_CONFIG_HOME", core::U8(dir.File(u"cfg")).c_str()};
  test::ScopedEnv tmp{"TMPDIR", core::U8(dir.Path()).c_str()};
  test::MessageDialogRecorder dialogs;
  PdfFileDialogs files;
  std::vector<String> opened;
  std::unique_ptr<FormPDF> form;

  void SetUp() override {
    // Stands in for the desktop: the target is noted and success reported, so nothing is launched
    // and a test can compare the exact list of what was handed over.
    ui::SetShellOpener([this](const String& target) {
      opened.push_back(target);
      return true;
    });
    form = std::make_unique<FormPDF>();
    // Page layout, hit tests and scrolling depend on the size of the area, so it is fixed here at
    // 600 by 400 before a test loads a document.
    form->ViewerView.SetAreaClientSize(ui::PdfViewerArea::Pages, 600, 400);
  }
  void TearDown() override {
    // The window goes first, while the opener and the dialog recorders still work. The opener is
    // cleared next because its lambda points at this fixture, and the last call handles events
    // still queued before the fixture's members are destroyed.
    form.reset();
    ui::SetShellOpener(nullptr);
    ui::ProcessEvents();
  }
  // Returns the path of the written file. Two calls with the same name in one test write to the
  // same path, so tests that need two files pass different names.
  String Fixture(int pages, const char16_t* name = u"doc.pdf") {
    return dir.Write(name, PdfWindowFixture(pages));
  }
  qv::pdf::PDFCustomViewer& V() { return form->Viewer(); }
  PdfFormDesigner& D() { return form->Designer(); }
};

TEST_F(PdfWindow, CaptionFollowsTheLanguageInUpperCaseAndNamesTheFile) {
  EXPECT_EQ(form->Caption(), u"QV PDF VIEWER");
  EXPECT_EQ(form->ActionPreviousView.Caption(), u"Previous View");
  D().Settings().LanguageCode = u"srb_cyr";
  // The language code is just a setting; this call is what puts the new texts on the caption, the
  // ribbon and the actions.
  form->LoadLanguage();
  EXPECT_EQ(form->Caption(), u"ПДФ ПРЕГЛЕДАЧ");
  EXPECT_EQ(form->RibbonTabHome->Caption(), u"Почетна");
  EXPECT_EQ(form->RibbonTabHome->Group(3).Caption(), u"Навигација");
  EXPECT_EQ(form->ActionOpen.Caption(), u"Отвори");
  EXPECT_EQ(form->ActionOpen.Hint(), u"Отвори");
  ASSERT_TRUE(form->LoadFile(Fixture(2, u"report.pdf")));
  // The upper case applies to the title alone: the file's name is added in brackets exactly as it
  // is spelled on disk.
  EXPECT_EQ(form->Caption(), u"ПДФ ПРЕГЛЕДАЧ (report.pdf)");
  EXPECT_EQ(form->StatusBar.SimpleText(), u"Страна 1/2");
}

TEST_F(PdfWindow, PageLabelThumbnailsAndZoomFollowTheViewer) {
  ASSERT_TRUE(form->LoadFile(Fixture(12)));
  qv::pdf::PDFDocumentPageThumbnailViewer& thumbs = form->Adapter().Thumbnails();
  thumbs.SetClientSize({200, 400});
  // The cells have no usable bounds until the layout has been calculated for the size set above.
  thumbs.CalculateLayout();
  V().SetCurrentPageIndex(2);
  // Indexes count from 0 and the label from 1, so index 2 of 12 pages reads 3/12.
  EXPECT_EQ(form->StatusBar.SimpleText(), u"Page 3/12");
  // The thumbnails scroll to the current page when it is out of their view.
  V().SetCurrentPageIndex(10);
  // The bounds are relative to the visible area, so a cell lying between 0 and the client height
  // of 400 is wholly in view.
  EXPECT_GE(thumbs.Page(10)->Bounds().Top, 0);
  EXPECT_LE(thumbs.Page(10)->Bounds().Bottom, 400);
  EXPECT_EQ(form->ZoomButton.Caption(), u"100 %");
  EXPECT_EQ(form->ZoomTrackBar.Position(), 100);
  form->ZoomTrackBar.UserSetPosition(50);
  EXPECT_EQ(V().ZoomFactor(), 50);
  // The number is padded to three characters, hence the space in front of 50 where 100 has none.
  EXPECT_EQ(form->ZoomButton.Caption(), u" 50 %");
  form->ActionZoomIn.Execute();
  // The step is added to the zoom set through the track bar, 50 + 10 = 60, and the bar follows.
  // This shows that the bar and the action work on one shared value in both directions.
  EXPECT_EQ(V().ZoomFactor(), 60);
  EXPECT_EQ(form->ZoomTrackBar.Position(), 60);
}

TEST_F(PdfWindow, SaveAndCloseWithoutADocumentOrChangesAskNothing) {
  // With no document loaded both commands give up before they reach the file dialog, which the
  // empty list of save requests confirms.
  EXPECT_FALSE(form->SaveCurrent());
  EXPECT_FALSE(form->ActionSaveAsExecute());
  EXPECT_TRUE(files.saves.empty());
  ASSERT_TRUE(form->LoadFile(Fixture(3)));
  // An unmodified document closes without a question, and the close takes back all that loading
  // set: the document, the file name, the name in the caption and the page label.
  form->ActionCloseExecute();
  EXPECT_TRUE(dialogs.Requests.empty());
  EXPECT_FALSE(V().IsDocumentLoaded());
  EXPECT_TRUE(D().FileName().empty());
  EXPECT_EQ(form->Caption(), u"QV PDF VIEWER");
  EXPECT_EQ(form->StatusBar.SimpleText(), u"");
}

// Every ribbon button has a picture of its own, none the letters of its caption.
TEST_F(PdfWindow, EveryRibbonButtonHasAPicture) {
  // Comparing with an empty list, rather than testing a count, makes a failure print the captions
  // of the buttons at fault.
  EXPECT_EQ(test::LetterBadgeRibbonButtons(form->Ribbon), std::vector<String>{});
}

TEST_F(PdfWindow, LoadAndSaveFailuresSayWhyAndKeepTheState) {
  const String bad = dir.Write(u"bad.pdf", "not a pdf at all");
  EXPECT_FALSE(form->LoadFile(bad));
  // One message for a file that does not open, naming it.
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].message,
            u"Error opening file. File is not opened.\n\n\"bad.pdf\" cannot be opened.\nIt is "
            u"damaged or is not a PDF document.");
  EXPECT_EQ(dialogs.Requests[0].buttons.at(0).caption, u"OK");
  EXPECT_FALSE(V().IsDocumentLoaded());
  EXPECT_TRUE(D().FileName().empty());

  const String good = Fixture(2);
  ASSERT_TRUE(form->LoadFile(good));
  dialogs.Requests.clear();
  // The target's parent folders do not exist, so the write must fail. The failure leaves the
  // recorded file name at the path that was loaded, so a later plain save still goes to the
  // original.
  EXPECT_FALSE(form->SaveToPath(dir.File(u"missing/folder/out.pdf")));
  ASSERT_EQ(dialogs.Requests.size(), 2u);
  EXPECT_EQ(dialogs.Requests[0].message, u"Error saving file. File is not saved.");
  EXPECT_EQ(D().FileName(), good);

  // Save As proposes the document's own name with the PDF filter, and records the new name.
  files.answers.push_back(dir.File(u"copy.pdf"));
  EXPECT_TRUE(form->ActionSaveAsExecute());
  ASSERT_EQ(files.saves.size(), 1u);
  // The proposed name comes without its extension: doc.pdf is offered as doc, and the filter
  // supplies the type.
  EXPECT_EQ(files.saves[0].FileName, u"doc");
  EXPECT_EQ(files.saves[0].Filter, u"PDF files | *.pdf");
  EXPECT_EQ(D().FileName(), dir.File(u"copy.pdf"));
  EXPECT_TRUE(core::FileExists(dir.File(u"copy.pdf")));
}

TEST_F(PdfWindow, ReadOnlyModeDisablesTheFileCommands) {
  ASSERT_TRUE(form->LoadFile(Fixture(2)));
  D().SetReadOnlyMode(true);
  // The actions' enabled state is worked out in Init, so it has to run again after the mode
  // changes.
  form->Init();
  for (ui::Action* a : {&form->ActionOpen, &form->ActionClose, &form->ActionSave,
                        &form->ActionSaveAs, &form->ActionUpload})
    EXPECT_FALSE(a->Enabled()) << core::U8(a->Caption());
  // The handlers are called directly from here on, past the disabled actions, to show that they
  // check the mode themselves. The document stays loaded and no open dialog appears.
  EXPECT_FALSE(form->SaveCurrent());
  form->ActionCloseExecute();
  form->ActionOpenExecute();
  EXPECT_TRUE(V().IsDocumentLoaded());
  EXPECT_TRUE(files.opens.empty());
}

TEST_F(PdfWindow, LinksOpenOnlyWebAndMailAddressesAfterAQuestion) {
  struct Case {
    const char16_t* uri;
    bool openable;
  };
  // The scheme is compared without regard to case, so HTTP passes. A bare path has no scheme and
  // is refused like the file, script and share addresses.
  const Case cases[] = {{u"https://example.org/", true}, {u"HTTP://example.org", true},
                        {u"mailto:a@b.c", true},         {u"file:///etc/passwd", false},
                        {u"javascript:alert(1)", false}, {u"/usr/bin/xterm", false},
                        {u"smb://host/share", false}};
  for (const Case& c : cases) EXPECT_EQ(IsOpenableLinkScheme(c.uri), c.openable) << core::U8(c.uri);

  ASSERT_TRUE(form->LoadFile(Fixture(4)));
  // A refused link still produces a message naming its target, so the user learns why nothing
  // happened, but it is not passed to the opener.
  V().FollowHyperlink(u"file:///etc/passwd");
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_NE(dialogs.Requests[0].message.find(u"file:///etc/passwd"), String::npos);

  // The same address is followed twice, first with No and then with Yes, so the single entry in
  // opened must come from the confirmed attempt.
  dialogs.Answer = [](const ui::MessageDialogRequest&) { return ui::ModalResult::No; };
  V().FollowHyperlink(u"https://example.org/");
  EXPECT_TRUE(opened.empty());
  dialogs.Answer = [](const ui::MessageDialogRequest&) { return ui::ModalResult::Yes; };
  V().FollowHyperlink(u"https://example.org/");
  EXPECT_EQ(opened, std::vector<String>{u"https://example.org/"});
  EXPECT_NE(dialogs.Requests.back().message.find(u"https://example.org/"), String::npos);
}

TEST_F(PdfWindow, AFoundWordBelowTheScreenIsCentred) {
  // Two tall pages: the word near the foot of the second, far below its top.
  using qv::pdf::test::BuildClassicPdf;
  // Gives a page dictionary and its content stream as a pair. The first argument is the object
  // number the stream will have, which must agree with the order in which the pairs are pushed
  // below.
  const auto page = [](int contents, int y, const char* word) {
    return std::make_pair(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 1600] /Contents " +
            std::to_string(contents) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>",
        std::string("BT /F1 14 Tf 40 ") + std::to_string(y) + " Td (" + word + ") Tj ET");
  };
  const auto first = page(5, 1500, "start"), second = page(7, 120, "needle");
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R 6 0 R] /Count 2 >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"};
  // Each page is followed by its stream, so after the three bodies above they become objects 4, 5,
  // 6 and 7, matching both the Kids array and the numbers 5 and 7 passed to the lambda.
  for (const auto& [pageBody, content] : {first, second}) {
    bodies.push_back(pageBody);
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                     "\nendstream");
  }
  ASSERT_TRUE(form->LoadFile(dir.Write(u"tall.pdf", BuildClassicPdf(bodies).Bytes)));
  PdfViewerAdapter& a = form->Adapter();
  // The match's rectangle in the view's client coordinates.
  const auto matchCentreY = [&]() -> float {
    // A missing or empty selection gives -1, which lies far enough from the middle of the view to
    // fail the comparison at the end instead of crashing the test.
    auto* text = dynamic_cast<qv::pdf::PDFTextSelection*>(V().SelectionController().Selection());
    if (!text || text->Ranges().empty()) return -1;
    const int32_t index = text->Ranges().front().PageIndex;
    const std::vector<core::RectF>* rects = text->Rects(index);
    if (!rects || rects->empty()) return -1;
    const core::RectF r = V().ViewerPage(index)->ToViewerRect(rects->front());
    return (r.Top + r.Bottom) / 2;
  };
  ASSERT_EQ(a.Find({u"needle"}), ui::PdfViewerFindResult::Found);
  // A smooth scroll may still be under way after the search. It is finished at once, because the
  // positions read next are valid only when the view has come to rest.
  if (form->ViewerView.ScrollAnimating()) form->ViewerView.StopScrollAnimation(true);
  EXPECT_EQ(V().CurrentPageIndex(), 1);
  const core::Rect area = V().ClientBounds();
  // A word merely scrolled into view would sit near an edge, well outside this tolerance of 30, so
  // the check tells centring from simple visibility.
  EXPECT_NEAR(matchCentreY(), (area.Top + area.Bottom) / 2.0f, 30);
}

TEST_F(PdfWindow, ClicksOnLinksAndBookmarksGoToTheirTargets) {
  ASSERT_TRUE(form->LoadFile(Fixture(6)));
  PdfViewerAdapter& a = form->Adapter();
  // The jump link sits at x 130-180, y 10-40 of the 200-point page (y up).
  qv::pdf::PDFDocumentCustomViewerPage* page = V().ViewerPage(0);
  ASSERT_NE(page, nullptr);
  // (150, 25) lies inside the link's rectangle in page units; the conversion gives the place where
  // it is drawn in the view at the current zoom and scroll.
  const core::PointF p = page->ToViewerPoint({150, 25});
  const core::Point scroll = V().ScrollPosition();
  // The cursor query takes positions in the whole scrolled content, so the scroll offset is added,
  // while the mouse calls below take positions in the visible area and get the point without it.
  const core::Point content{int(p.X) + scroll.X, int(p.Y) + scroll.Y};
  EXPECT_EQ(a.CursorAt(ui::PdfViewerArea::Pages, content), ui::PdfViewerCursor::Hand);
  // Pressing and releasing at one point makes a click; with movement in between it would be a
  // drag.
  form->ViewerView.UserMouse(ui::PdfViewerArea::Pages, ui::PdfViewerMouseKind::Down, int(p.X),
                             int(p.Y));
  form->ViewerView.UserMouse(ui::PdfViewerArea::Pages, ui::PdfViewerMouseKind::Up, int(p.X),
                             int(p.Y));
  if (form->ViewerView.ScrollAnimating()) form->ViewerView.StopScrollAnimation(true);
  EXPECT_EQ(V().CurrentPageIndex(), 2);

  // Both the link and the bookmark lead to the third page, so the view goes back to the first one;
  // otherwise the last check would hold even if the bookmark did nothing.
  V().SetCurrentPageIndex(0);
  ASSERT_EQ(form->ViewerView.OutlineItems().size(), 1u);
  EXPECT_EQ(form->ViewerView.OutlineItems()[0].Text, u"Third page");
  form->ViewerView.ClickOutline({0});
  if (form->ViewerView.ScrollAnimating()) form->ViewerView.StopScrollAnimation(true);
  EXPECT_EQ(V().CurrentPageIndex(), 2);
}

TEST_F(PdfWindow, AttachmentsAreWrittenUnderTheirBaseNameOnly) {
  struct Case {
    const char16_t* name;
    const char16_t* base;
  };
  // Both kinds of slash separate folders, on whatever system the document was made. Where nothing
  // usable is left, as with "..", "dir/" or an empty name, the fixed name is used, so the result
  // is never empty and never points to a folder.
  const Case cases[] = {{u"../../escape.txt", u"escape.txt"},
                        {u"/etc/cron.d/job", u"job"},
                        {u"C:\\Users\\x\\a.doc", u"a.doc"},
                        {u"..", u"attachment"},
                        {u"dir/", u"attachment"},
                        {u"", u"attachment"},
                        {u"plain.pdf", u"plain.pdf"}};
  for (const Case& c : cases) EXPECT_EQ(AttachmentBaseName(c.name), c.base) << core::U8(c.name);

  ASSERT_TRUE(form->LoadFile(Fixture(2)));
  ASSERT_EQ(form->ViewerView.AttachmentItems().size(), 1u);
  // The document calls this file ../../escape.txt; the list already shows the reduced name.
  EXPECT_EQ(form->ViewerView.AttachmentItems()[0].Name, u"escape.txt");
  // Opening: written into the private folder, handed over only after Yes.
  dialogs.Answer = [](const ui::MessageDialogRequest&) { return ui::ModalResult::No; };
  form->ViewerView.OpenAttachment(0);
  const String folder = form->Adapter().AttachmentFolder();
  // The file is written before the question is asked, so the folder and its content exist even
  // after No. What the answer decides is whether the path reaches the opener.
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(test::ReadFile(folder + u"/escape.txt"), "hello");
  EXPECT_FALSE(core::FileExists(dir.File(u"escape.txt")));
  EXPECT_TRUE(opened.empty());
  // Without an answer function the recorder falls back to its default reply, which lets the
  // opening go ahead.
  dialogs.Answer = nullptr;
  form->ViewerView.OpenAttachment(0);
  EXPECT_EQ(opened, std::vector<String>{folder + u"/escape.txt"});
  // Saving proposes the base name.
  files.answers.push_back(dir.File(u"saved.txt"));
  form->ViewerView.SaveAttachment(0);
  ASSERT_EQ(files.saves.size(), 1u);
  EXPECT_EQ(files.saves[0].FileName, u"escape.txt");
  EXPECT_EQ(test::ReadFile(dir.File(u"saved.txt")), "hello");
}

TEST_F(PdfWindow, RotatedPagesMarkTheDocumentModifiedUntilSaved) {
  const String path = Fixture(3);
  ASSERT_TRUE(form->LoadFile(path));
  EXPECT_FALSE(D().Modified());
  // Page 2 selected in the thumbnails and turned clockwise.
  qv::pdf::PDFDocumentPageThumbnailViewer& thumbs = form->Adapter().Thumbnails();
  // Tall enough for all three thumbnails to be in view, so the click below lands on its cell
  // without scrolling.
  thumbs.SetClientSize({200, 2000});
  thumbs.CalculateLayout();
  const core::Rect cell = thumbs.Page(1)->Bounds();
  thumbs.MouseDown(qv::pdf::PDFViewerMouseButton::Left, {}, {cell.Left + 5, cell.Top + 5});
  // The clicked cell has index 1, while selected pages are reported by number counted from 1,
  // hence 2.
  ASSERT_EQ(thumbs.GetSelectedPageNumbers(), std::vector<int32_t>{2});
  form->Adapter().Command(ui::PdfViewerCommand::RotatePagesClockwise);
  EXPECT_TRUE(D().Modified());
  // Closing asks; No keeps the window's question from saving.
  dialogs.Answer = [](const ui::MessageDialogRequest&) { return ui::ModalResult::No; };
  // True means that closing may go on. No discards nothing by itself: the document stays loaded
  // and modified, which is why the save that follows still has a rotation to write.
  EXPECT_TRUE(D().CheckDocumentClosing());
  EXPECT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_TRUE(form->SaveCurrent());
  EXPECT_FALSE(D().Modified());
  // The file keeps the rotation.
  qv::pdf::PDFDocument reread;
  // The file is read into a separate document, so the angles come from disk and not from the
  // window's memory.
  reread.LoadFromFile(path);
  EXPECT_EQ(reread.Pages().GetPage(1)->CalculateRotationAngle(qv::pdf::PDFRotationAngle::Angle0),
            90);
  // The first page was not selected and must stay upright, which shows that the command turns the
  // selected page and not the whole document.
  EXPECT_EQ(reread.Pages().GetPage(0)->CalculateRotationAngle(qv::pdf::PDFRotationAngle::Angle0),
            0);
  // A real reader agrees.
  if (!test::FindProgram("qpdf").empty()) {
    std::string log;
    EXPECT_EQ(test::RunProgram({"qpdf", "--check", core::U8(path)}, log), 0) << log;
  }
  // Loading again starts unchanged.
  ASSERT_TRUE(form->LoadFile(path));
  EXPECT_FALSE(D().Modified());
}

TEST_F(PdfWindow, SavingAnUntouchedFileLeavesItsBytes) {
  const String path = Fixture(3);
  ASSERT_TRUE(form->LoadFile(path));
  // Paged through and drawn (the first page's links get appearances to draw them).
  for (int i = 0; i < 3; ++i) V().GoToNextPage();
  const std::string before = test::ReadFile(path);
  // Equal bytes alone could also come from rewriting the file with the same content; the unchanged
  // time shows that it was not written at all.
  const auto stamp = std::filesystem::last_write_time(core::U8(path));
  // Having nothing to save counts as success, so callers that save before going on are not stopped
  // by an unchanged document.
  EXPECT_TRUE(form->SaveCurrent());
  EXPECT_EQ(test::ReadFile(path), before);
  EXPECT_EQ(std::filesystem::last_write_time(core::U8(path)), stamp);
  EXPECT_TRUE(dialogs.Requests.empty());
  // Upload without a server: nothing saved, and the message says so.
  form->ActionUploadExecute();
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].message,
            u"\"doc.pdf\" is unchanged: the file on this computer stays as it was. It was not "
            u"uploaded: no server is set up for QV Office.");
  EXPECT_EQ(test::ReadFile(path), before);
  // A change is saved.
  V().GetDocument().Pages().GetPage(0)->Rotate(90);
  EXPECT_TRUE(form->SaveCurrent());
  EXPECT_NE(test::ReadFile(path), before);
}

TEST_F(PdfWindow, AnAesFileIsSavedWithRc4OrWithoutAPasswordAsTheUserChooses) {
  if (test::FindProgram("qpdf").empty()) QV_PEER_MISSING() << "qpdf is not installed";
  const String plain = Fixture(2, u"plain.pdf");
  const String locked = dir.File(u"locked.pdf");
  std::string log;
  // The arguments are the user password, the owner password and the key length; a 256-bit key
  // means AES, the case that raises the question on saving.
  ASSERT_EQ(test::RunProgram({"qpdf", "--encrypt", "secret", "owner", "256", "--", core::U8(plain),
                              core::U8(locked)},
                             log),
            0)
      << log;
  dialogs.InputTexts = {u"secret"};
  ASSERT_TRUE(form->LoadFile(locked));
  // Drops whatever was shown while opening, so the counts below cover the save alone.
  dialogs.Requests.clear();
  // Cancel: nothing is written and nothing else is said.
  dialogs.Answer = [](const ui::MessageDialogRequest&) { return ui::ModalResult::Cancel; };
  files.answers.push_back(dir.File(u"copy.pdf"));
  EXPECT_FALSE(form->ActionSaveAsExecute());
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  // Copied, because the recorder's list is extended and cleared later in the test.
  const ui::MessageDialogRequest question = dialogs.Requests[0];
  EXPECT_NE(question.message.find(u"encrypted with AES"), String::npos);
  EXPECT_NE(question.message.find(u"RC4"), String::npos);
  ASSERT_EQ(question.buttons.size(), 3u);
  EXPECT_EQ(question.buttons[0].caption, u"Keep password");
  EXPECT_EQ(question.buttons[1].caption, u"No password");
  EXPECT_FALSE(core::FileExists(dir.File(u"copy.pdf")));
  // Keep password: the copy opens with the password it was opened with.
  dialogs.Answer = [](const ui::MessageDialogRequest&) { return ui::ModalResult::Yes; };
  files.answers.push_back(dir.File(u"copy.pdf"));
  EXPECT_TRUE(form->ActionSaveAsExecute());
  const std::string copy = core::U8(dir.File(u"copy.pdf"));
  // The two runs belong together: the first shows that the password opens the copy, the second
  // that the copy cannot be read without it and so really is encrypted.
  EXPECT_EQ(test::RunProgram({"qpdf", "--password=secret", "--check", copy}, log), 0) << log;
  EXPECT_NE(test::RunProgram({"qpdf", "--check", copy}, log), 0);
  EXPECT_EQ(D().FileName(), dir.File(u"copy.pdf"));
  // The choice holds for the document: the next save asks nothing.
  dialogs.Requests.clear();
  V().GetDocument().Pages().GetPage(0)->Rotate(90);
  EXPECT_TRUE(form->SaveCurrent());
  EXPECT_TRUE(dialogs.Requests.empty());
}

TEST_F(PdfWindow, ThePasswordBoxIsAskedUpToTheAttemptsLimit) {
  if (test::FindProgram("qpdf").empty()) QV_PEER_MISSING() << "qpdf is not installed";
  const String plain = Fixture(2, u"plain.pdf");
  const String locked = dir.File(u"locked.pdf");
  std::string log;
  // With a 128-bit key qpdf uses RC4 unless AES is asked for, so the option is needed to get an
  // AES file of this length.
  ASSERT_EQ(test::RunProgram({"qpdf", "--encrypt", "secret", "owner", "128", "--use-aes=y", "--",
                              core::U8(plain), core::U8(locked)},
                             log),
            0)
      << log;
  // The texts are handed out in order, one per password box, so the first attempt fails and the
  // second opens the file.
  dialogs.InputTexts = {u"wrong", u"secret"};
  ASSERT_TRUE(form->LoadFile(locked));
  ASSERT_EQ(dialogs.Inputs.size(), 2u);
  EXPECT_TRUE(dialogs.Inputs[0].password);
  // The second question says at once that the first answer was wrong.
  EXPECT_EQ(dialogs.Inputs[0].prompt, u"Password:");
  EXPECT_NE(dialogs.Inputs[1].prompt.find(u"not correct"), String::npos);
  EXPECT_EQ(V().PageCount(), 2);
  // Three wrong answers: the load fails with one message, the translated line and why.
  dialogs.Inputs.clear();
  dialogs.Requests.clear();
  // The fourth text is the right password. It must stay unused: three boxes are the limit, and a
  // fourth would let the load succeed.
  dialogs.InputTexts = {u"a", u"b", u"c", u"secret"};
  EXPECT_FALSE(form->LoadFile(locked));
  EXPECT_EQ(dialogs.Inputs.size(), 3u);
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].message,
            u"Error opening file. File is not opened.\n\n\"locked.pdf\" cannot be opened.\nThe "
            u"password you supplied is not correct.");
  // The same file was open before this attempt, so a failed load leaves the window empty and does
  // not keep the earlier document.
  EXPECT_FALSE(V().IsDocumentLoaded());
}

TEST_F(PdfWindow, ADragOverTheTextSelectsItForCopying) {
  ASSERT_TRUE(form->LoadFile(Fixture(2)));
  String copied;
  // The hook receives the copied text in place of the system clipboard, and each copy replaces the
  // last, so the checks after Select All see the second copy alone.
  V().Hooks.SetClipboardText = [&](const String& text) { copied = text; };
  // "Page 1 fox" is drawn at (20, 150) in 12-point Helvetica on the 200-point page.
  qv::pdf::PDFDocumentCustomViewerPage* page = V().ViewerPage(0);
  ASSERT_NE(page, nullptr);
  // The line at y 154 runs through the letters, 4 points above their baseline at 150. The text is
  // about 57 points wide and ends near x 77, so stopping at 90 goes past its end.
  const core::PointF from = page->ToViewerPoint({21, 154}), to = page->ToViewerPoint({90, 154});
  ui::PdfViewerView& view = form->ViewerView;
  view.UserMouse(ui::PdfViewerArea::Pages, ui::PdfViewerMouseKind::Down, int(from.X), int(from.Y));
  // The move carries the selection from the pressed point to the far end; the release then comes
  // at the same point, and the copy takes what lies between.
  view.UserMouse(ui::PdfViewerArea::Pages, ui::PdfViewerMouseKind::Move, int(to.X), int(to.Y));
  view.UserMouse(ui::PdfViewerArea::Pages, ui::PdfViewerMouseKind::Up, int(to.X), int(to.Y));
  view.UserShortcut(ui::PdfViewerView::Shortcut::Copy);
  EXPECT_NE(copied.find(u"Page 1"), String::npos) << core::U8(copied);
  // The selection is painted over the page.
  EXPECT_FALSE(form->Adapter().Marks().empty());
  // Ctrl+A takes every page.
  view.UserShortcut(ui::PdfViewerView::Shortcut::SelectAll);
  view.UserShortcut(ui::PdfViewerView::Shortcut::Copy);
  EXPECT_NE(copied.find(u"Page 2 fox"), String::npos) << core::U8(copied);
  // Lines end as this platform's programs expect: LF, no CR.
  EXPECT_NE(copied.find(u"fox\nPage 2"), String::npos) << core::U8(copied);
  EXPECT_EQ(copied.find(u'\r'), String::npos);
}

TEST_F(PdfWindow, PrintingARangeToAFileGivesThosePages) {
  ASSERT_TRUE(form->LoadFile(Fixture(5)));
  const String out = dir.File(u"printed.pdf");
  files.print = [&](ui::PrintDialogRequest& r) {
    r.Range = ui::PrintRange::PageNums;
    r.FromPage = 2;
    r.ToPage = 4;
    r.PrintToFile = true;
    r.FileName = out;
  };
  EXPECT_TRUE(form->Print());
  ASSERT_EQ(files.prints.size(), 1u);
  // The upper limit offered by the dialog is the document's page count, here before the callback
  // narrowed the range.
  EXPECT_EQ(files.prints[0].MaxPage, 5);
  qv::pdf::PDFDocument printed;
  printed.LoadFromFile(out);
  // Both ends of the range are included: pages 2, 3 and 4.
  EXPECT_EQ(printed.PageCount(), 3);
  if (!test::FindProgram("pdfinfo").empty()) {
    std::string info;
    ASSERT_EQ(test::RunProgram({"pdfinfo", core::U8(out)}, info), 0) << info;
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  }
  // A bookmark's pages: the third page alone, or its section up to the end.
  for (const auto& [sections, count] : {std::pair{false, 1}, std::pair{true, 3}}) {
    files.print = [&](ui::PrintDialogRequest& r) {
      r.PrintToFile = true;
      r.FileName = out;
    };
    // The bookmark points to page 3 of 5. With sections set its range runs up to the next bookmark
    // or the end, and as there is no other bookmark it covers pages 3, 4 and 5.
    form->ViewerView.PrintOutline({0}, sections);
    qv::pdf::PDFDocument bookmarked;
    bookmarked.LoadFromFile(out);
    EXPECT_EQ(bookmarked.PageCount(), count) << sections;
  }
  // Cancelling the dialog prints nothing.
  files.print = nullptr;
  // A cancelled dialog is reported as false, the same result as a print stopped halfway, so
  // callers cannot tell the two apart by it.
  EXPECT_FALSE(form->Print());
}

TEST_F(PdfWindow, ConnectorOpensTheWindowWithTheViewer) {
  PdfConnector connector;
  // The connector creates its window on construction, without a separate call to show or open it,
  // and the window starts with no document.
  ASSERT_NE(connector.Window(), nullptr);
  EXPECT_FALSE(connector.Window()->Viewer().IsDocumentLoaded());
  EXPECT_EQ(connector.Window()->Adapter().Thumbnails().Size(), 200);
}

// The dialog's choices as pages printed: "Selection" takes the thumbnails' selected pages,
// or else the current page alone.
TEST_F(PdfWindow, PrintDialogChoicesGiveTheirPages) {
  ASSERT_TRUE(form->LoadFile(Fixture(5)));
  qv::pdf::PDFDocumentPageThumbnailViewer& thumbs = form->Adapter().Thumbnails();
  thumbs.SetClientSize({200, 2000});
  thumbs.CalculateLayout();
  // Clicks the cell a little inside its corner. A plain click replaces the selection and one with
  // Ctrl adds to it.
  const auto click = [&](int index, bool ctrl) {
    const core::Rect cell = thumbs.Page(index)->Bounds();
    thumbs.MouseDown(qv::pdf::PDFViewerMouseButton::Left, {false, ctrl},
                     {cell.Left + 5, cell.Top + 5});
  };
  struct Case {
    ui::PrintRange range;
    std::vector<int> thumbnails;  // clicked, the later ones with Ctrl
    int32_t pages;
  };
  // All cases share one window and its thumbnail selection, so the order counts: the case that
  // expects the current page alone must run before any thumbnail is clicked.
  const Case cases[] = {
      {ui::PrintRange::AllPages, {}, 5},
      {ui::PrintRange::Selection, {}, 1},
      {ui::PrintRange::Selection, {1, 3, 4}, 3},
  };
  for (const Case& c : cases) {
    // The first click is plain and starts a new selection, the later ones hold Ctrl: indexes 1, 3
    // and 4 give pages 2, 4 and 5, so three pages are printed.
    for (size_t i = 0; i < c.thumbnails.size(); ++i) click(c.thumbnails[i], i > 0);
    const String out = dir.File(u"choice.pdf");
    files.print = [&](ui::PrintDialogRequest& r) {
      r.Range = c.range;
      r.PrintToFile = true;
      r.FileName = out;
    };
    ASSERT_TRUE(form->Print()) << int(c.range);
    qv::pdf::PDFDocument printed;
    printed.LoadFromFile(out);
    EXPECT_EQ(printed.PageCount(), c.pages) << int(c.range);
    EXPECT_FALSE(form->ViewerView.ProgressVisible());
  }
}

TEST_F(PdfWindow, CancelOnTheProgressBarStopsPrinting) {
  ASSERT_TRUE(form->LoadFile(Fixture(5)));
  const String out = dir.File(u"cancelled.pdf");
  files.print = [&](ui::PrintDialogRequest& r) {
    r.PrintToFile = true;
    r.FileName = out;
  };
  // Cancel is pressed once the bar shows, at the first events it lets through.
  ui::Timer press;
  // With no delay the timer is due at once, but it can fire only when printing lets events
  // through, which is the moment being tested.
  press.SetInterval(0);
  press.OnTimer = [&] {
    // Switched off first so that it presses once; left running, it would cancel the second print
    // below as well.
    press.SetEnabled(false);
    form->ViewerView.UserCancel();
  };
  press.SetEnabled(true);
  EXPECT_FALSE(form->Print());
  // The timer turns itself off when it fires, so this proves that the press took place and that
  // the failed print was not due to something else.
  EXPECT_FALSE(press.Enabled());
  // A cancelled print leaves no partial file behind, and as the user asked for it, no message is
  // shown either.
  EXPECT_FALSE(std::filesystem::exists(core::U8(out)));
  EXPECT_FALSE(form->ViewerView.ProgressVisible());
  EXPECT_TRUE(dialogs.Requests.empty());
  // The next print is not cancelled by the last one's press.
  EXPECT_TRUE(form->Print());
  EXPECT_TRUE(std::filesystem::exists(core::U8(out)));
}

}  // namespace
}  // namespace qv::apps::pdf
