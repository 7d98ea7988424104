// The Docs window used hard while its background layout runs: a document of 1,000
// paragraphs with tables and floating text boxes is typed into, cut down, zoomed, scrolled,
// shown in other views, saved, reloaded and merged into new tabs (each with its own worker,
// typed into and closed) in a random order, every step followed by the frame the user would
// see. At the end the layout the worker reached is the one a fresh print layout makes of the
// final text. QV_STRESS_SEED repeats a run, QV_STRESS_STEPS sets its length and
// QV_STRESS_TRACE lists its steps.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "apps/docs/docs_connector.h"
#include "apps/docs/docs_ribbon.h"
#include "apps/docs/form_docs.h"
#include "apps/docs/rich_text_control.h"
#include "apps/docs/rich_text_editor_adapter.h"
#include "apps/docs/tests/form_docs_fixture.h"
#include "platform/data/sqlite_source.h"
#include "platform/graphics/canvas_emf.h"
#include "platform/ui/action.h"
#include "platform/ui/application.h"
#include "platform/ui/input_events.h"
#include "wordprocessor/commands/view/rich_text_views.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/layout/tree/layout_dump.h"
#include "wordprocessor/model/fields/mail_merge_data_controller.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/sections/column_presets.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::apps::docs {
namespace {

namespace ui = platform::ui;
using core::String;

// A small metafile picture as RTF hexadecimal digits.
std::string StressMetafileHex() {
  platform::graphics::EmfCanvas canvas(48, 24, u"stress");
  canvas.Rectangle(2, 2, 46, 22);
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (const uint8_t b : canvas.Finish().Write()) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

// 1,000 paragraphs of wrapping text on A4; a table of three rows every 40 paragraphs, a
// floating text box with square wrapping every 60, a bookmark around a word every 100 and a
// metafile picture every 200.
std::string StressDocumentRtf() {
  const std::string picture =
      "{\\pict\\emfblip\\picw1270\\pich635\\picwgoal720\\pichgoal360 " + StressMetafileHex() + "}";
  std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}{\\f1\\fswiss Liberation "
      "Sans;}}\n\\sectd\\pgwsxn11906\\pghsxn16838\\marglsxn1440\\margrsxn1440\\margtsxn1440"
      "\\margbsxn1440\n";
  for (int i = 1; i <= 1000; ++i) {
    const std::string n = std::to_string(i);
    if (i % 40 == 20)
      for (int row = 1; row <= 3; ++row)
        rtf +=
            "\\trowd\\trgaph108\\cellx3000\\cellx6000\\cellx9000\\pard\\plain\\intbl\\f1\\fs20 "
            "Cell " +
            n + "." + std::to_string(row) + "a\\cell Cell b with more words\\cell c\\cell\\row\n";
    rtf += "\\pard\\plain\\f0\\fs22 ";
    if (i % 60 == 30)
      rtf +=
          "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2600\\shpbottom1200\\shpwr2"
          "{\\shptxt\\pard Box " +
          n + " with its own text\\par}}}";
    if (i % 200 == 10) rtf += picture;
    rtf += "Paragraph ";
    if (i % 100 == 5)
      rtf += "{\\*\\bkmkstart bm" + n + "}" + n + "{\\*\\bkmkend bm" + n + "}";
    else
      rtf += n;
    rtf +=
        " of the stress document, with words enough to wrap across the width of the page "
        "at least once.\\par\n";
  }
  return rtf + "}";
}

uint32_t StressSeed() {
  if (const char* seed = std::getenv("QV_STRESS_SEED"))
    return uint32_t(std::strtoul(seed, nullptr, 10));
  return std::random_device()();
}

int StressSteps() {
  if (const char* steps = std::getenv("QV_STRESS_STEPS")) return std::atoi(steps);
  return 24;
}

// The data a merge goes over: two records.
class StressMergeData {
 public:
  explicit StressMergeData(const test::TempDir& dir) {
    db_.SetDatabaseName(dir.File(u"stress.db"));
    db_.ExecSQL(u"CREATE TABLE people (Name TEXT)");
    db_.ExecSQL(u"INSERT INTO people VALUES ('Ann'), ('Ben')");
    table_.Database = &db_;
    table_.SetTableName(u"people");
    source_.SetDataSet(&table_);
    table_.Open();
  }
  ~StressMergeData() { table_.Close(); }
  platform::data::DataSource* Source() { return &source_; }

 private:
  platform::data::SQLiteDatabase db_;
  platform::data::SQLiteTable table_;
  platform::data::DataSource source_;
};

class DocsLayoutStress {
 public:
  DocsLayoutStress() : data_(fixture_.Dir()) {
    const std::string rtf = StressDocumentRtf();
    bigFile_ = fixture_.Dir().Write(u"stress.rtf", rtf);
    fixture_.Dir().Write(u"saved.rtf", rtf);
    smallFile_ = fixture_.Dir().Write(u"small.txt", "A small document\nof two lines\n");
    source_.OpenNewDocumentInTab =
        [this](const String&,
               const shell::BaseConnector::PrepareConnectorProc&) -> shell::BaseConnector* {
      tabs_.push_back(std::make_unique<DocsConnector>());
      tabs_.back()->ShowForm();
      return tabs_.back().get();
    };
    source_.FileName = bigFile_;
    source_.ShowForm();
    Form().Editor().SetClientSize(900, 700);
    BindData();
  }
  ~DocsLayoutStress() {
    Form().DocumentModel().MailMergeDataController().SetDataSource(nullptr);
    tabs_.clear();
  }

  FormDocs& Form() { return *source_.Window(); }
  ui::RichTextEditorView& Editor() { return Form().Editor(); }

  void Run(uint32_t seed, int steps) {
    random_.seed(seed);
    // How often each kind of step comes: the cheap edits and frames most, a merge (two
    // copies of the whole document) least.
    static const int kWeights[] = {3, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 2, 1};
    std::discrete_distribution<int> kinds(std::begin(kWeights), std::end(kWeights));
    for (int step = 0; step < steps; ++step) {
      int kind = kinds(random_);
      if (kind == 8 && merges_++ >= 2) kind = 12;
      const auto t0 = std::chrono::steady_clock::now();
      Step(kind);
      // QV_STRESS_TRACE names each step and its time, to find what a failed run did last.
      if (std::getenv("QV_STRESS_TRACE"))
        std::fprintf(
            stderr, "step %d kind %d %.0f ms\n", step, kind,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
      ui::ProcessEvents();
      if (Pick(3) == 0) Editor().Render();
    }
  }

  // The layout of the final text once the worker reached the end, and a fresh print
  // layout of the same text.
  void ExpectTheLayoutOfTheFinalText() {
    Form().Control().SetActiveViewType(wp::RichTextViewType::PrintLayout);
    Editor().Render();
    ASSERT_TRUE(WaitForLayout());
    wp::RichTextViewBase* view = Form().Adapter().View();
    ASSERT_NE(view, nullptr);
    wp::DocumentModel& model = Form().DocumentModel();
    auto* story = static_cast<wp::PieceTable*>(model.MainPart());
    wp::RichTextViewLayoutHold hold(*view);
    const std::string shown = wp::DumpPageBreaks(view->DocumentLayout(), story);
    wp::BrickDocumentPrinter printer(model);
    printer.Format();
    EXPECT_EQ(shown, wp::DumpPageBreaks(*printer.GetDocumentLayout(), story));
  }

 private:
  int Pick(int count) { return int(random_() % uint32_t(count)); }

  bool WaitForLayout() {
    for (int waited = 0; waited < 120000; waited += 10) {
      if (Form().Adapter().LayoutComplete()) return true;
      FormDocsFixture::Spin(10);
    }
    return false;
  }

  void BindData() {
    wp::DocumentModel& model = Form().DocumentModel();
    model.MailMergeDataController().SetDataSource(data_.Source());
    // The worker reads the bookmarks' places to draw their marks.
    model.GetBookmarkOptions().SetVisibility(wp::RichTextBookmarkVisibility::Visible);
  }

  // What a dialog or the ribbon reads of the model without holding the layout: bookmarks by
  // name and their places, and the pictures' sizes.
  void ReadAsADialogDoes() {
    auto& story = *static_cast<wp::PieceTable*>(Form().DocumentModel().MainPart());
    int64_t sum = 0;
    for (int i = 5; i <= 1000; i += 100) {
      if (const wp::Bookmark* b = story.Bookmarks().FindByName(u"bm" + core::IntToStr(i)))
        sum += b->Start() + b->End();
    }
    for (int32_t i = 0; i < story.Bookmarks().Count(); ++i)
      sum += story.Bookmarks().GetItem(i)->NormalizedStart();
    const int32_t runs = story.Runs().Count();
    for (int32_t i = 0; i < runs; ++i)
      if (const auto* run = dynamic_cast<const wp::InlinePictureRun*>(story.Runs().Items(i)))
        if (auto* metafile = dynamic_cast<wp::OfficeMetafile*>(run->Image()->GetImage()))
          sum += metafile->MetafileSizeInHundredthsOfMillimeter().Width;
    EXPECT_GE(sum, 0);
  }

  void Key(uint16_t key, uint32_t shift = 0, core::StringView text = {}) {
    Editor().UserKey(key, shift, text);
  }

  void Step(int kind) {
    ui::RichTextEditorView& editor = Editor();
    const core::Size client = editor.ClientSize();
    switch (kind) {
      case 0:  // a click somewhere in view, then words typed there
        editor.UserMouse(ui::RichTextMouseKind::Down, Pick(client.Width), Pick(client.Height));
        editor.UserMouse(ui::RichTextMouseKind::Up, Pick(client.Width), Pick(client.Height));
        for (char16_t ch : String(u"typed "))
          Key(ch == u' ' ? 0x20 : uint16_t(ch & ~0x20), 0, String(1, ch));
        break;
      case 1:  // a new paragraph and a tab
        Key(0x0D);
        Key(0x09);
        break;
      case 2:  // deleting backwards and forwards, and a selection cut
        for (int i = 0; i < 4; ++i) Key(0x08);
        Key(0x2E);
        for (int i = 0; i < 12; ++i) Key(0x27, ui::ShiftBits::Shift);
        Key(0x2E);
        break;
      case 3:  // the zoom from the window, the ribbon's commands and the wheel
        Form().SetZoomFactor(float(FormDocs::kZoomFactors[Pick(7)]) / 100.0f);
        if (ui::Action* zoom =
                Form().RibbonCommands().FindAction(Pick(2) ? u"Zoom In" : u"Zoom Out"))
          zoom->Execute();
        editor.UserWheel(Pick(2) ? 120 : -120, client.Width / 2, client.Height / 2,
                         ui::ShiftBits::Ctrl);
        break;
      case 4:  // scrolling by the thumb, the wheel and the keys
        editor.SetScrollPosition({0, Pick(std::max(editor.ScrollExtent().Y, 1))});
        editor.Render();
        editor.UserWheel(-360, client.Width / 2, client.Height / 2);
        Key(Pick(2) ? 0x22 : 0x21);
        break;
      case 5:  // the caret to an end of the document
        Key(Pick(2) ? 0x23 : 0x24, ui::ShiftBits::Ctrl);
        break;
      case 6:  // undo and redo
        Key('Z', ui::ShiftBits::Ctrl);
        if (Pick(2)) Key('Y', ui::ShiftBits::Ctrl);
        break;
      case 7: {  // saved in either format, the document staying the window's
        const String path = fixture_.Dir().File(Pick(2) ? u"saved.docx" : u"saved.rtf");
        EXPECT_TRUE(Form().SaveDocumentFile(path));
        break;
      }
      case 8:  // merged into a new tab, typed into at its start and painted while it lays out
        // (Ctrl+End would lay its two copies out on this thread first: the main
        // document's step 5 takes that path)
        Form().Control().MergeRecords(
            {wp::MergeDestination::NewTab, wp::RichTextMergeRecords::Selected});
        if (!tabs_.empty() && tabs_.back()->Window()) {
          FormDocs& tab = *tabs_.back()->Window();
          tab.Editor().SetClientSize(600, 500);
          tab.Editor().UserKey(0x24, ui::ShiftBits::Ctrl);
          tab.Editor().UserKey(0x41, 0, u"a");
          tab.Editor().Render();
        }
        break;
      case 9:  // the oldest tab closed without saving
        if (!tabs_.empty()) {
          fixture_.dialogs.Choices = {1};
          if (FormDocs* tab = tabs_.front()->Window()) tab->Close();
          fixture_.dialogs.Choices.clear();
          tabs_.erase(tabs_.begin());
        }
        break;
      case 10: {  // another view of the document
        static const wp::RichTextViewType kTypes[] = {wp::RichTextViewType::PrintLayout,
                                                      wp::RichTextViewType::Draft,
                                                      wp::RichTextViewType::Simple};
        Form().Control().SetActiveViewType(kTypes[Pick(3)]);
        editor.Render();
        break;
      }
      case 11:  // reloaded from a file, or a new document and back
        if (Pick(3) == 0) {
          Form().LoadDocumentFile(smallFile_);
          editor.Render();
        }
        Form().LoadDocumentFile(Pick(2) ? bigFile_ : fixture_.Dir().File(u"saved.rtf"));
        BindData();
        break;
      case 13: {  // read as a dialog reads for a while, as the worker lays out
        // Reloaded (its pictures' sizes not asked yet) and typed into near the start (the
        // bookmarks after it owe their move), the document is read without a hold and
        // without turning the event loop, which would order the reads after the worker's.
        Form().LoadDocumentFile(bigFile_);
        BindData();
        editor.UserMouse(ui::RichTextMouseKind::Down, client.Width / 2, 40);
        editor.UserMouse(ui::RichTextMouseKind::Up, client.Width / 2, 40);
        for (char16_t ch : String(u"front "))
          Key(ch == u' ' ? 0x20 : uint16_t(ch & ~0x20), 0, String(1, ch));
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < until) {
          ReadAsADialogDoes();
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        break;
      }
      default:  // frames while the worker lays out
        for (int i = 0; i < 3; ++i) {
          ui::ProcessEvents();
          editor.Render();
        }
        break;
    }
  }

  FormDocsFixture fixture_;
  StressMergeData data_;
  DocsConnector source_;
  std::vector<std::unique_ptr<DocsConnector>> tabs_;
  String bigFile_;
  String smallFile_;
  std::mt19937 random_;
  int merges_ = 0;
};

TEST(DocsLayoutStress, EditingViewingSavingAndMergingWhileTheDocumentLaysOut) {
  const uint32_t seed = StressSeed();
  SCOPED_TRACE("QV_STRESS_SEED=" + std::to_string(seed));
  DocsLayoutStress stress;
  stress.Run(seed, StressSteps());
  stress.ExpectTheLayoutOfTheFinalText();
}

}  // namespace
}  // namespace qv::apps::docs
