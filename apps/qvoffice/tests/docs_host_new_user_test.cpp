// The Docs window tried as a new user would, through the real qvoffice program on a
// virtual X display: a ten-page DOCX that LibreOffice writes is opened once from the Home
// page (the Docs button, My Computer, the explorer's rows double-clicked) and once from the
// command line; the screen is not one flat colour; keys sent through the X server type a
// word, make it bold, undo that, type again and save; closing then asks nothing, while
// closing after a further change asks; LibreOffice's text of the saved file holds the typed
// words and its flat OpenDocument form no bold. The program is driven with xdotool only; a
// helper preloaded into it (ui_probe.cpp) tells the test where things are on the screen.
// The suite's own cases follow: Space after choosing Docs or Sheets, a new document typed
// into without a click, an ODS workbook and an MS Project plan from the command line, a new
// plan's cells left by Tab, Return and Ctrl+S, times typed into the Calendar's boxes, a
// report's e-mail and dot-matrix exports on a new account, part of a table sorted, a
// second file opened into a Docs tab, and a click after a size chosen in the ribbon's box.
// Skipped where xvfb-run, xdotool, import, soffice or xmllint is missing.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apps/docs/tests/new_user_support.h"
#include "apps/docs/tests/report_docx.h"
#include "core/strings.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::docs {
namespace {

constexpr const char* kDocsHostChildVariable = "QV_DOCS_HOST_NEW_USER_CHILD";

// One thing the probe saw on the screen.
struct SeenThing {
  std::string kind, type, text, flags;
  int x = 0, y = 0, width = 0, height = 0;
  bool Has(const std::string& flag) const {
    return ("," + flags + ",").find("," + flag + ",") != std::string::npos;
  }
  int CenterX() const { return x + width / 2; }
  int CenterY() const { return y + height / 2; }
};
using Screen = std::vector<SeenThing>;

Screen ReadSeen(const core::String& file) {
  Screen things;
  std::istringstream lines(qv::test::ReadFile(file));
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    if (fields.size() < 8) continue;
    SeenThing t;
    t.kind = fields[0];
    t.type = fields[1];
    t.text = fields[2];
    t.x = std::atoi(fields[3].c_str());
    t.y = std::atoi(fields[4].c_str());
    t.width = std::atoi(fields[5].c_str());
    t.height = std::atoi(fields[6].c_str());
    t.flags = fields[7];
    things.push_back(std::move(t));
  }
  return things;
}

using Finder = std::function<bool(const SeenThing&)>;

Finder Kind(const std::string& kind, const std::string& text) {
  return [kind, text](const SeenThing& t) { return t.kind == kind && t.text == text; };
}
Finder TypeContains(const std::string& part) {
  return [part](const SeenThing& t) {
    return t.type.find(part) != std::string::npos && t.width > 0 && t.height > 0;
  };
}
Finder ListRow(const std::string& text) {
  return [text](const SeenThing& t) {
    return t.kind == "item" && t.text == text &&
           t.type.find("ShellListWidget") != std::string::npos;
  };
}
Finder ModalWindow() {
  return [](const SeenThing& t) { return t.kind == "window" && t.Has("modal"); };
}

// Runs an X tool with the arguments; its output, or the failure.
std::string RunTool(std::vector<std::string> argv) {
  std::string output;
  const int status = qv::test::RunProgram(argv, output);
  if (status != 0) ADD_FAILURE() << argv[0] << " " << argv[1] << " failed: " << output;
  return output;
}

// What xmllint answers for the XPath expression over the file, trimmed.
std::string XPathOf(const core::String& file, const std::string& expression) {
  QProcess xmllint;
  xmllint.start("xmllint", {"--xpath", QString::fromStdString(expression),
                            QString::fromStdString(core::U8(file))});
  if (!xmllint.waitForFinished(60000)) return "xmllint did not finish";
  return xmllint.readAllStandardOutput().trimmed().toStdString();
}

// How many colours a rectangle of the screenshot has, counting up to `enough`.
size_t ColoursIn(const QImage& image, const QRect& area, size_t enough) {
  std::set<QRgb> colours;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); y += 2)
    for (int x = inside.left(); x <= inside.right(); x += 2) {
      colours.insert(image.pixel(x, y) & 0xFFFFFF);
      if (colours.size() >= enough) return colours.size();
    }
  return colours.size();
}

// qvoffice started in a home and settings folder of the test's own, with the probe.
class SuiteSession {
 public:
  SuiteSession(const qv::test::TempDir& folder, const QStringList& arguments)
      : seen_(folder.File(u"seen.txt")), log_(folder.File(u"qvoffice.log")) {
    QFile::remove(QString::fromStdString(core::U8(seen_)));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(kDocsHostChildVariable);
    env.insert("HOME", QString::fromStdString(core::U8(folder.File(u"home"))));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(core::U8(folder.File(u"cfg"))));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("ASAN_OPTIONS", "detect_leaks=0:new_delete_type_mismatch=0");
    env.insert("LD_PRELOAD", QV_UI_PROBE_LIBRARY);
    env.insert("QV_UI_PROBE_FILE", QString::fromStdString(core::U8(seen_)));
    program_.setProcessEnvironment(env);
    program_.setProcessChannelMode(QProcess::MergedChannels);
    program_.setStandardOutputFile(QString::fromStdString(core::U8(log_)));
    program_.start(QV_QVOFFICE_PROGRAM, arguments);
    started_ = program_.waitForStarted(30000);
  }
  ~SuiteSession() {
    if (program_.state() != QProcess::NotRunning) {
      program_.kill();
      program_.waitForFinished(10000);
    }
  }
  bool Started() const { return started_; }
  std::string Log() const { return qv::test::ReadFile(log_); }
  Screen Seen() const { return ReadSeen(seen_); }
  // What the probe sees, for a failure's message: windows, buttons and list rows.
  std::string SeenText() const {
    std::string text;
    for (const SeenThing& t : Seen())
      if (t.kind != "widget" && t.kind != "label")
        text += t.kind + " " + t.type + " '" + t.text + "' " + std::to_string(t.x) + "," +
                std::to_string(t.y) + " " + t.flags + "\n";
    return text;
  }

  // True once the program has ended, waiting up to `milliseconds` for that. The state is
  // asked first: QProcess's waitForFinished answers false for a program that ended before
  // the call, and the probe's file still holds what the program showed last, so a program
  // that ended in an earlier wait would be taken for one still asking its question.
  bool WaitForEnd(int milliseconds) {
    return program_.state() == QProcess::NotRunning || program_.waitForFinished(milliseconds);
  }

  // Waits until the probe sees a thing the finder accepts at the same place in two looks
  // half a second apart, so that a window still laying itself out is not clicked.
  std::optional<SeenThing> WaitFor(const Finder& finder, int seconds = 90) {
    QElapsedTimer timer;
    timer.start();
    std::optional<SeenThing> last;
    while (timer.elapsed() < seconds * 1000) {
      std::optional<SeenThing> now;
      for (const SeenThing& t : Seen())
        if (finder(t)) {
          now = t;
          break;
        }
      if (now && last && now->x == last->x && now->y == last->y && now->width == last->width &&
          now->height == last->height)
        return now;
      last = now;
      if (WaitForEnd(500)) return std::nullopt;
    }
    return std::nullopt;
  }
  // The first look the probe writes after this call; none when the program ended or no look
  // came within `seconds`. The probe writes from the program's event loop only, so the next
  // look shows what the events handled before it put on the screen.
  std::optional<Screen> NextLook(int seconds = 60) {
    const QString path = QString::fromStdString(core::U8(seen_));
    const QDateTime before = QFileInfo(path).lastModified();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < seconds * 1000) {
      const QDateTime written = QFileInfo(path).lastModified();
      if (written.isValid() && (!before.isValid() || written > before)) return Seen();
      if (WaitForEnd(100)) return std::nullopt;
    }
    return std::nullopt;
  }
  // Waits until the probe no longer sees a thing the finder accepts, or the program ended;
  // false when it stays.
  bool WaitUntilGone(const Finder& finder, int seconds = 60) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < seconds * 1000) {
      if (WaitForEnd(200)) return true;
      bool seen = false;
      for (const SeenThing& t : Seen()) seen |= finder(t);
      if (!seen) return true;
    }
    return false;
  }
  // Waits for the program to end; a modal window shown meanwhile is returned instead. A
  // sanitizer build on a loaded machine can take a minute to tear the suite down.
  std::optional<SeenThing> WaitForEndOrQuestion(int seconds = 60) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < seconds * 1000) {
      if (WaitForEnd(200)) return std::nullopt;
      for (const SeenThing& t : Seen())
        if (ModalWindow()(t)) return t;
    }
    const std::string kept = core::U8(seen_) + ".png";
    RunTool({"import", "-window", "root", kept});
    if (const char* keep = std::getenv("QV_DOCS_SCREENSHOT"))
      QFile::copy(QString::fromStdString(kept), QString(keep) + ".neither.png");
    ADD_FAILURE() << "the program neither ended nor asked\n" << SeenText();
    return std::nullopt;
  }
  // Lets the time pass (returns early when the program ends).
  void Pause(int milliseconds) { WaitForEnd(milliseconds); }
  bool Ended() const { return program_.state() == QProcess::NotRunning; }
  int ExitCode() const { return program_.exitCode(); }

  // The window's own close button: the rightmost button of its title bar.
  std::optional<SeenThing> CloseButton() {
    std::optional<SeenThing> window, close;
    for (const SeenThing& t : Seen())
      if (t.kind == "window" && t.text == "QV OFFICE") window = t;
    if (!window) return std::nullopt;
    for (const SeenThing& t : Seen())
      if (t.kind == "button" && t.y >= window->y && t.y + t.height <= window->y + 40 &&
          (!close || t.x > close->x))
        close = t;
    return close;
  }

  static void Click(const SeenThing& t) {
    RunTool({"xdotool", "mousemove", "--sync", std::to_string(t.CenterX()),
             std::to_string(t.CenterY()), "click", "1"});
  }
  static void DoubleClick(const SeenThing& t) {
    RunTool({"xdotool", "mousemove", "--sync", std::to_string(t.CenterX()),
             std::to_string(t.CenterY()), "click", "--repeat", "2", "--delay", "120", "1"});
  }
  static void Keys(std::initializer_list<const char*> keys) {
    std::vector<std::string> argv = {"xdotool", "key", "--delay", "150"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    RunTool(argv);
  }
  static void Type(const std::string& text) {
    RunTool({"xdotool", "type", "--delay", "120", text});
  }

 private:
  core::String seen_;
  core::String log_;
  QProcess program_;
  bool started_ = false;
};

class DocsHostNewUserTest : public ::testing::Test {
 protected:
  static bool InChild() { return std::getenv(kDocsHostChildVariable) != nullptr; }
  // The test again, on a virtual display.
  static void RunInChild(const char* name) {
    if (const std::string missing =
            MissingProgram({"xvfb-run", "xdotool", "import", "soffice", "xmllint"});
        !missing.empty())
      QV_PEER_MISSING() << missing << " is not installed";
    const std::string filter = std::string("DocsHostNewUserTest.") + name;
    const NewUserChild child = RunUnderXvfb(kDocsHostChildVariable, filter.c_str());
    EXPECT_EQ(child.exitCode, 0) << child.output;
  }

  // LibreOffice's ten-page DOCX, copied into the user's home as `name`.
  core::String HomeDocx(const std::string& name) {
    QDir().mkpath(QString::fromStdString(core::U8(folder.File(u"home"))));
    const core::String made = fixtures::MakeTenPageDocx(folder, "ten pages");
    if (made.empty()) return {};
    const core::String copy = folder.File(u"home/" + core::U16(name));
    QFile::copy(QString::fromStdString(core::U8(made)), QString::fromStdString(core::U8(copy)));
    return copy;
  }

  // The screen is drawn: the editor's part of a screenshot has several colours (page, text,
  // the grey around the page); the picture is kept for a look when asked. The editor is
  // found once it is laid out, which on a loaded machine can be a while before its first
  // paint, so the screenshot is taken again until it shows the page or a minute has passed.
  void ExpectEditorDrawn(SuiteSession& suite, const SeenThing& editor, const char* picture) {
    const core::String shot = folder.File(core::U16(std::string(picture) + ".png"));
    const QRect area(editor.x, editor.y, editor.width, editor.height);
    QImage image;
    QElapsedTimer timer;
    timer.start();
    do {
      RunTool({"import", "-window", "root", core::U8(shot)});
      image = QImage(QString::fromStdString(core::U8(shot)));
      if (!image.isNull() && ColoursIn(image, area, 8) > 2u) break;
      suite.Pause(500);
    } while (timer.elapsed() < 60000 && !suite.Ended());
    ASSERT_FALSE(image.isNull()) << "no screenshot";
    EXPECT_GT(ColoursIn(image, image.rect(), 8), 2u) << "the screen is one flat colour";
    EXPECT_GT(ColoursIn(image, area, 8), 2u) << "the editor is one flat colour";
    if (const char* keep = std::getenv("QV_DOCS_SCREENSHOT"))
      QFile::copy(QString::fromStdString(core::U8(shot)), QString(keep) + "." + picture + ".png");
  }

  // A click into the editor, then at the document's start: a word typed, selected, made
  // bold, the bold undone, another word typed at the line's end, and Ctrl+S; waits until
  // the file changed.
  void EditAndSave(SuiteSession& suite, const SeenThing& editor, const core::String& file,
                   const std::string& first, const std::string& second) {
    const std::string before = qv::test::ReadFile(file);
    SuiteSession::Click(editor);
    SuiteSession::Keys({"ctrl+Home"});
    SuiteSession::Type(first);
    SuiteSession::Keys({"ctrl+shift+Left", "ctrl+b", "ctrl+z", "End"});
    SuiteSession::Type(" " + second);
    SuiteSession::Keys({"ctrl+s"});
    QElapsedTimer timer;
    timer.start();
    while (qv::test::ReadFile(file) == before && timer.elapsed() < 60000 && !suite.Ended())
      suite.Pause(500);
    EXPECT_NE(qv::test::ReadFile(file), before) << "Ctrl+S did not save\n" << suite.Log();
  }

  // Closes the main window through its close button.
  void CloseWindow(SuiteSession& suite) {
    const std::optional<SeenThing> close = suite.CloseButton();
    ASSERT_TRUE(close) << "no close button";
    SuiteSession::Click(*close);
  }

  // LibreOffice's conversion of a DOCX (`filter` as soffice takes it); the converted file.
  core::String Converted(const core::String& docx, const char* filter, const char* extension) {
    const core::String out = folder.File(u"converted");
    QDir().mkpath(QString::fromStdString(core::U8(out)));
    EXPECT_TRUE(RunSoffice(
        folder, {"--convert-to", filter, "--outdir", QString::fromStdString(core::U8(out)),
                 QString::fromStdString(core::U8(docx))}));
    const std::string name = core::U8(docx).substr(core::U8(docx).rfind('/') + 1);
    return out + u"/" + core::U16(name.substr(0, name.rfind('.')) + extension);
  }
  std::string TextOf(const core::String& docx) {
    return qv::test::ReadFile(Converted(docx, "txt:Text", ".txt"));
  }

  qv::test::TempDir folder;
};

TEST_F(DocsHostNewUserTest, OpenedFromTheExplorerEditedSavedAndClosedWithoutAQuestion) {
  if (!InChild()) return RunInChild("OpenedFromTheExplorerEditedSavedAndClosedWithoutAQuestion");
  const core::String docx = HomeDocx("explorer.docx");
  ASSERT_FALSE(docx.empty()) << "LibreOffice wrote no DOCX";
  SuiteSession suite(folder, {});
  ASSERT_TRUE(suite.Started());

  // The Home page: Docs, then My Computer, then the home folder and the file in the list.
  const std::optional<SeenThing> docsButton = suite.WaitFor(Kind("button", "Docs"));
  ASSERT_TRUE(docsButton) << suite.Log();
  SuiteSession::Click(*docsButton);
  ASSERT_TRUE(suite.WaitFor(Kind("button", "Recent Files"))) << "Docs was not selected";
  const std::optional<SeenThing> myComputer = suite.WaitFor(Kind("button", "My Computer"));
  ASSERT_TRUE(myComputer);
  SuiteSession::Click(*myComputer);
  const std::optional<SeenThing> home = suite.WaitFor(ListRow("Home"));
  ASSERT_TRUE(home) << "the explorer shows no home folder\n" << suite.SeenText();
  SuiteSession::DoubleClick(*home);
  const std::optional<SeenThing> row = suite.WaitFor(ListRow("explorer.docx"));
  ASSERT_TRUE(row) << "the explorer does not list the DOCX\n" << suite.SeenText();
  SuiteSession::DoubleClick(*row);

  const std::optional<SeenThing> editor = suite.WaitFor(TypeContains("RichTextEditorArea"));
  ASSERT_TRUE(editor) << "no editor came up\n" << suite.Log() << suite.SeenText();
  ExpectEditorDrawn(suite, *editor, "explorer");
  EditAndSave(suite, *editor, docx, "Zephyr", "quokka");

  // Saved: closing asks nothing and the program ends well.
  CloseWindow(suite);
  const std::optional<SeenThing> question = suite.WaitForEndOrQuestion(240);
  EXPECT_FALSE(question) << "closing a saved document asked: " << question->text;
  ASSERT_TRUE(suite.Ended());
  EXPECT_EQ(suite.ExitCode(), 0) << suite.Log();

  const std::string text = TextOf(docx);
  EXPECT_NE(text.find("Zephyr"), std::string::npos) << text;
  EXPECT_NE(text.find("quokka"), std::string::npos) << text;
  EXPECT_NE(text.find(fixtures::kTenPageHeading), std::string::npos) << text;
  // The bold was undone: no span holding the first word has a bold style.
  const core::String fodt = Converted(docx, "fodt", ".fodt");
  EXPECT_EQ(XPathOf(fodt,
                    "count(//*[local-name()='span'][contains(.,'Zephyr')][@*[local-name()="
                    "'style-name']=//*[local-name()='style'][*[local-name()='text-"
                    "properties']/@*[local-name()='font-weight']='bold']/@*[local-name()="
                    "'name']])"),
            "0");
  EXPECT_EQ(XPathOf(fodt, "count(//*[local-name()='p' or local-name()='h'][contains(.,'Zephyr')])"),
            "1");
}

TEST_F(DocsHostNewUserTest, OpenedFromTheCommandLineAndAFurtherChangeAsksOnClosing) {
  if (!InChild()) return RunInChild("OpenedFromTheCommandLineAndAFurtherChangeAsksOnClosing");
  const core::String docx = HomeDocx("command line.docx");
  ASSERT_FALSE(docx.empty()) << "LibreOffice wrote no DOCX";
  SuiteSession suite(folder, {QString::fromStdString(core::U8(docx))});
  ASSERT_TRUE(suite.Started());

  const std::optional<SeenThing> editor = suite.WaitFor(TypeContains("RichTextEditorArea"));
  ASSERT_TRUE(editor) << "no editor came up\n" << suite.Log() << suite.SeenText();
  ExpectEditorDrawn(suite, *editor, "command_line");
  EditAndSave(suite, *editor, docx, "Walrus", "pelican");

  // A further change: closing asks whether to save; No closes without saving.
  SuiteSession::Type(" xylophone");
  CloseWindow(suite);
  const std::optional<SeenThing> question = suite.WaitForEndOrQuestion(240);
  ASSERT_TRUE(question) << "closing a changed document asked nothing";
  // The question's own No button (the ribbon behind it has buttons of its own).
  const std::optional<SeenThing> no = suite.WaitFor([&](const SeenThing& t) {
    return t.kind == "button" && (t.text == "No" || t.text == "&No") && t.x >= question->x &&
           t.y >= question->y && t.x + t.width <= question->x + question->width &&
           t.y + t.height <= question->y + question->height;
  });
  ASSERT_TRUE(no) << "the question has no No button\n" << suite.SeenText();
  SuiteSession::Click(*no);
  // The probe's last look shows the question until the program draws again, and a program
  // ending on a loaded machine may not draw for a minute.
  ASSERT_TRUE(suite.WaitUntilGone(ModalWindow(), 240)) << "the question stayed for 240 s\n"
                                                       << suite.SeenText();
  const std::optional<SeenThing> again = suite.WaitForEndOrQuestion(240);
  EXPECT_FALSE(again) << "closing asked again after No\n" << suite.SeenText();
  ASSERT_TRUE(suite.Ended());
  EXPECT_EQ(suite.ExitCode(), 0) << suite.Log();

  const std::string text = TextOf(docx);
  EXPECT_NE(text.find("Walrus"), std::string::npos) << text;
  EXPECT_NE(text.find("pelican"), std::string::npos) << text;
  EXPECT_EQ(text.find("xylophone"), std::string::npos) << text;
}

// The suite as a new user finds it, started with nothing open or with a file of another
// program: Space never reaches the title bar's close button, a new document takes the keys,
// and an ODS workbook and an MS Project XML plan named on the command line open.
class SuiteNewUserTest : public DocsHostNewUserTest {
 protected:
  static void RunSuiteInChild(const char* name) {
    if (const std::string missing =
            MissingProgram({"xvfb-run", "xdotool", "import", "soffice", "xmllint"});
        !missing.empty())
      QV_PEER_MISSING() << missing << " is not installed";
    const std::string filter = std::string("SuiteNewUserTest.") + name;
    const NewUserChild child = RunUnderXvfb(kDocsHostChildVariable, filter.c_str());
    EXPECT_EQ(child.exitCode, 0) << child.output;
  }
  // The Home page's button of a program, then its New File.
  static void NewFileOf(SuiteSession& suite, const char* program) {
    const std::optional<SeenThing> button = suite.WaitFor(Kind("button", program));
    ASSERT_TRUE(button) << program << "\n" << suite.Log();
    SuiteSession::Click(*button);
    const std::optional<SeenThing> newFile = suite.WaitFor(Kind("button", "New File"));
    ASSERT_TRUE(newFile) << suite.SeenText();
    SuiteSession::Click(*newFile);
  }
  // Keeps a screenshot for a look when QV_DOCS_SCREENSHOT names a place.
  void Screenshot(const char* picture) {
    const core::String shot = folder.File(core::U16(std::string(picture) + ".png"));
    RunTool({"import", "-window", "root", core::U8(shot)});
    if (const char* keep = std::getenv("QV_DOCS_SCREENSHOT"))
      QFile::copy(QString::fromStdString(core::U8(shot)), QString(keep) + "." + picture + ".png");
  }
  // A modal window the suite shows once the view has come up; none when the screen has none.
  // Opening a file runs within one event of the program, so a message it puts up is on the
  // probe's next look: either the open has ended or its message's own event loop is running.
  std::optional<SeenThing> QuestionNow(SuiteSession& suite) {
    const std::optional<Screen> look = suite.NextLook(60);
    if (!look) {
      ADD_FAILURE() << "no new look of the screen within 60 s (or the program ended)\n"
                    << suite.Log();
      return std::nullopt;
    }
    for (const SeenThing& t : *look)
      if (ModalWindow()(t)) return t;
    return std::nullopt;
  }
};

TEST_F(SuiteNewUserTest, SpaceNeverQuitsAndANewDocumentTakesTheKeys) {
  if (!InChild()) return RunSuiteInChild("SpaceNeverQuitsAndANewDocumentTakesTheKeys");
  QDir().mkpath(QString::fromStdString(core::U8(folder.File(u"home"))));
  SuiteSession suite(folder, {});
  ASSERT_TRUE(suite.Started());

  // Docs and Sheets chosen on the Home page, each followed by Space: the program runs on.
  for (const char* app : {"Docs", "Sheets"}) {
    const std::optional<SeenThing> button = suite.WaitFor(Kind("button", app));
    ASSERT_TRUE(button) << suite.Log();
    SuiteSession::Click(*button);
    SuiteSession::Keys({"space"});
    suite.Pause(2000);
    ASSERT_FALSE(suite.Ended()) << "Space after " << app << " quit the program\n" << suite.Log();
  }
  const std::optional<SeenThing> close = suite.CloseButton();
  ASSERT_TRUE(close);
  for (const SeenThing& t : suite.Seen())
    if (t.kind == "button" && t.y == close->y) EXPECT_FALSE(t.Has("focus")) << t.text;

  // Docs, New File: the editor has the keys without a click, and typed words with spaces go
  // into the document.
  ASSERT_NO_FATAL_FAILURE(NewFileOf(suite, "Docs"));
  const std::optional<SeenThing> editor = suite.WaitFor(
      [](const SeenThing& t) { return TypeContains("RichTextEditorArea")(t) && t.Has("focus"); });
  ASSERT_TRUE(editor) << "the new document's editor did not take the keys\n" << suite.SeenText();
  SuiteSession::Type("Hello brave new world");
  suite.Pause(1000);
  ASSERT_FALSE(suite.Ended()) << "typing into the new document quit the program\n" << suite.Log();
  Screenshot("new_document");

  // Saved under a name typed into the save dialog, which proposes the tab's name.
  const core::String saved = folder.File(u"home/typed.docx");
  SuiteSession::Keys({"ctrl+s"});
  const std::optional<SeenThing> dialog = suite.WaitFor(ModalWindow());
  ASSERT_TRUE(dialog) << "Ctrl+S showed no save dialog\n" << suite.SeenText();
  bool proposed = false;
  for (const SeenThing& t : suite.Seen()) proposed |= t.kind == "edit" && t.text == "Docs 1";
  EXPECT_TRUE(proposed) << suite.SeenText();
  SuiteSession::Keys({"ctrl+a"});
  SuiteSession::Type(core::U8(saved));
  SuiteSession::Keys({"Return"});
  QElapsedTimer timer;
  timer.start();
  while (!QFile::exists(QString::fromStdString(core::U8(saved))) && timer.elapsed() < 60000 &&
         !suite.Ended())
    suite.Pause(500);
  ASSERT_TRUE(QFile::exists(QString::fromStdString(core::U8(saved)))) << suite.SeenText();
  suite.Pause(1000);

  CloseWindow(suite);
  const std::optional<SeenThing> question = suite.WaitForEndOrQuestion(240);
  EXPECT_FALSE(question) << "closing a saved document asked: " << question->text;
  ASSERT_TRUE(suite.Ended());
  EXPECT_EQ(suite.ExitCode(), 0) << suite.Log();
  const std::string text = TextOf(saved);
  EXPECT_NE(text.find("Hello brave new world"), std::string::npos) << text;
}

TEST_F(SuiteNewUserTest, AnOdsWorkbookAndAnMsProjectPlanOpenFromTheCommandLine) {
  if (!InChild()) return RunSuiteInChild("AnOdsWorkbookAndAnMsProjectPlanOpenFromTheCommandLine");
  // LibreOffice's ODS of a flat OpenDocument spreadsheet.
  const core::String fods = folder.Write(
      u"home/sums.fods",
      "<?xml version=\"1.0\"?><office:document "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
      "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\"><office:body>"
      "<office:spreadsheet><table:table table:name=\"Sums\"><table:table-row>"
      "<table:table-cell office:value-type=\"float\" office:value=\"42\"><text:p>42</text:p>"
      "</table:table-cell></table:table-row></table:table></office:spreadsheet></office:body>"
      "</office:document>");
  ASSERT_TRUE(RunSoffice(folder, {"--convert-to", "ods", "--outdir",
                                  QString::fromStdString(core::U8(folder.File(u"home"))),
                                  QString::fromStdString(core::U8(fods))}));
  const core::String ods = folder.File(u"home/sums.ods");
  ASSERT_TRUE(QFile::exists(QString::fromStdString(core::U8(ods))));
  const core::String plan = folder.Write(
      u"home/plan.xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project "
      "xmlns=\"http://schemas.microsoft.com/project\"><SaveVersion>12</SaveVersion>"
      "<Name>plan.xml</Name><Tasks><Task><UID>1</UID><ID>1</ID><Name>Dig</Name>"
      "<Start>2024-04-01T08:00:00</Start><Finish>2024-04-02T17:00:00</Finish></Task></Tasks>"
      "</Project>");

  const struct {
    core::String file;
    const char* view;
    const char* picture;
  } opens[] = {{ods, "SheetGridViewWidget", "ods"}, {plan, "GanttViewWidget", "plan"}};
  for (const auto& o : opens) {
    SuiteSession suite(folder, {QString::fromStdString(core::U8(o.file))});
    ASSERT_TRUE(suite.Started());
    const std::optional<SeenThing> view = suite.WaitFor(TypeContains(o.view));
    ASSERT_TRUE(view) << o.picture << " opened nothing\n" << suite.Log() << suite.SeenText();
    const std::optional<SeenThing> message = QuestionNow(suite);
    EXPECT_FALSE(message) << o.picture << " said: " << message->text << "\n" << suite.SeenText();
    Screenshot(o.picture);
    CloseWindow(suite);
    // Leaving asks at most whether to save: No.
    if (const std::optional<SeenThing> question = suite.WaitForEndOrQuestion(240)) {
      const std::optional<SeenThing> no = suite.WaitFor([&](const SeenThing& t) {
        return t.kind == "button" && (t.text == "No" || t.text == "&No") && t.x >= question->x &&
               t.y >= question->y;
      });
      ASSERT_TRUE(no) << suite.SeenText();
      SuiteSession::Click(*no);
      // The probe's last look shows the question until the program draws again, which a
      // loaded machine can delay: only a question that follows this one's going is a second.
      ASSERT_TRUE(suite.WaitUntilGone(ModalWindow(), 240))
          << o.picture << ": the question stayed for 240 s after No\n"
          << suite.SeenText();
      const std::optional<SeenThing> again = suite.WaitForEndOrQuestion(240);
      EXPECT_FALSE(again) << o.picture << ": closing asked again after No: " << again->text << "\n"
                          << suite.SeenText();
    }
    ASSERT_TRUE(suite.Ended());
    EXPECT_EQ(suite.ExitCode(), 0) << suite.Log();
  }
}

// A new plan typed into with the keys alone: Tab goes to the next cell with the name kept,
// Return keeps the duration, and a name still being typed is kept by Ctrl+S; closing the
// saved plan asks nothing.
TEST_F(SuiteNewUserTest, AProjectPlanKeepsWhatTabReturnAndCtrlSLeaveInItsCells) {
  if (!InChild()) return RunSuiteInChild("AProjectPlanKeepsWhatTabReturnAndCtrlSLeaveInItsCells");
  QDir().mkpath(QString::fromStdString(core::U8(folder.File(u"home"))));
  SuiteSession suite(folder, {});
  ASSERT_TRUE(suite.Started());
  ASSERT_NO_FATAL_FAILURE(NewFileOf(suite, "Project"));
  const std::optional<SeenThing> sheet = suite.WaitFor(
      [](const SeenThing& t) { return TypeContains("GanttViewWidget")(t) && t.Has("focus"); });
  ASSERT_TRUE(sheet) << "the new plan did not take the keys\n" << suite.SeenText();
  // From the first row's ID to its name, then on to its duration and down.
  SuiteSession::Keys({"Right", "Right"});
  SuiteSession::Type("Design");
  SuiteSession::Keys({"Tab"});
  SuiteSession::Type("3");
  SuiteSession::Keys({"Return", "Left"});
  SuiteSession::Type("Build");
  suite.Pause(500);
  Screenshot("plan_typed");

  const core::String saved = folder.File(u"home/typed.qvmpp");
  SuiteSession::Keys({"ctrl+s"});
  ASSERT_TRUE(suite.WaitFor(ModalWindow())) << "Ctrl+S showed no save dialog\n" << suite.SeenText();
  SuiteSession::Keys({"ctrl+a"});
  SuiteSession::Type(core::U8(saved));
  SuiteSession::Keys({"Return"});
  QElapsedTimer timer;
  timer.start();
  while (!QFile::exists(QString::fromStdString(core::U8(saved))) && timer.elapsed() < 60000 &&
         !suite.Ended())
    suite.Pause(500);
  ASSERT_TRUE(QFile::exists(QString::fromStdString(core::U8(saved)))) << suite.SeenText();
  suite.Pause(1000);
  const std::string bytes = qv::test::ReadFile(saved);
  EXPECT_NE(bytes.find("Design"), std::string::npos) << "the name left by Tab was lost";
  EXPECT_NE(bytes.find("Build"), std::string::npos) << "the name typed before Ctrl+S was lost";

  CloseWindow(suite);
  const std::optional<SeenThing> question = suite.WaitForEndOrQuestion(240);
  EXPECT_FALSE(question) << "closing the saved plan asked: " << question->text;
  ASSERT_TRUE(suite.Ended());
  EXPECT_EQ(suite.ExitCode(), 0) << suite.Log();
}

// The Calendar's event window: a digit typed at the start time's hour and a time typed over
// the end time's whole text are what the boxes then hold.
TEST_F(SuiteNewUserTest, TheEventWindowsTimeBoxesTakeTypedDigits) {
  if (!InChild()) return RunSuiteInChild("TheEventWindowsTimeBoxesTakeTypedDigits");
  QDir().mkpath(QString::fromStdString(core::U8(folder.File(u"home"))));
  SuiteSession suite(folder, {});
  ASSERT_TRUE(suite.Started());
  ASSERT_NO_FATAL_FAILURE(NewFileOf(suite, "Calendar"));
  const std::optional<SeenThing> newEvent = suite.WaitFor(Kind("button", "New Event"));
  ASSERT_TRUE(newEvent) << suite.SeenText();
  SuiteSession::Click(*newEvent);
  const std::optional<SeenThing> window = suite.WaitFor(ModalWindow());
  ASSERT_TRUE(window) << "New Event showed no window\n" << suite.SeenText();
  // The two time boxes, the start's above the end's.
  const auto timeBoxes = [&] {
    std::vector<SeenThing> boxes;
    for (const SeenThing& t : suite.Seen())
      if (t.kind == "edit" && t.text.find(':') != std::string::npos &&
          (t.text.find("AM") != std::string::npos || t.text.find("PM") != std::string::npos))
        boxes.push_back(t);
    std::sort(boxes.begin(), boxes.end(),
              [](const SeenThing& a, const SeenThing& b) { return a.y < b.y; });
    return boxes;
  };
  std::vector<SeenThing> boxes = timeBoxes();
  ASSERT_EQ(boxes.size(), 2u) << suite.SeenText();
  // The locale may put a narrow no-break space before AM and PM.
  const auto plain = [](std::string text) {
    for (size_t at; (at = text.find("\xE2\x80\xAF")) != std::string::npos;)
      text.replace(at, 3, " ");
    return text;
  };
  // The new event starts at the next hour: the hour typed keeps its minutes and half of the
  // day, and the end typed is later than any such start.
  const std::string start = plain(boxes[0].text);
  const std::string typedStart = "9" + start.substr(start.find(':'));
  // A click at the hour picks it; the digit replaces it.
  RunTool({"xdotool", "mousemove", "--sync", std::to_string(boxes[0].x + 6),
           std::to_string(boxes[0].CenterY()), "click", "1"});
  SuiteSession::Type("9");
  SuiteSession::Click(boxes[1]);
  SuiteSession::Keys({"ctrl+a"});
  SuiteSession::Type("11:30 PM");
  // The keys are handled when the program gets to them: the boxes are looked at until they
  // show what was typed, for up to a minute.
  QElapsedTimer typed;
  typed.start();
  for (;;) {
    boxes = timeBoxes();
    if ((boxes.size() == 2 && plain(boxes[0].text) == typedStart &&
         plain(boxes[1].text) == "11:30 PM") ||
        typed.elapsed() > 60000 || suite.Ended())
      break;
    suite.Pause(200);
  }
  Screenshot("event_times");
  ASSERT_EQ(boxes.size(), 2u) << suite.SeenText();
  EXPECT_EQ(plain(boxes[0].text), typedStart) << "was " << start;
  EXPECT_EQ(plain(boxes[1].text), "11:30 PM");
  const std::optional<SeenThing> ok = suite.WaitFor([&](const SeenThing& t) {
    return t.kind == "button" && t.text == "OK" && t.x >= window->x && t.y >= window->y;
  });
  ASSERT_TRUE(ok) << suite.SeenText();
  SuiteSession::Click(*ok);
  ASSERT_TRUE(suite.WaitUntilGone(ModalWindow())) << "the event window stayed\n"
                                                  << suite.SeenText();
  EXPECT_FALSE(suite.Ended()) << suite.Log();
}

// A report preview's E-mail and Dot-matrix exports on a new account (no settings folder yet,
// no mail server, no printer): the e-mail dialog's OK says at once that no server is set and
// asks nothing else; the dot-matrix dialog prints to a file, whose name is asked once. The
// program runs on, and the settings are written where the account keeps them.
TEST_F(SuiteNewUserTest, TheReportsMailAndDotMatrixExportsRunOnANewAccount) {
  if (!InChild()) return RunSuiteInChild("TheReportsMailAndDotMatrixExportsRunOnANewAccount");
  QDir().mkpath(QString::fromStdString(core::U8(folder.File(u"home"))));
  SuiteSession suite(folder, {});
  ASSERT_TRUE(suite.Started());
  ASSERT_NO_FATAL_FAILURE(NewFileOf(suite, "ZRavaVodavi Designer"));
  const std::optional<SeenThing> preview = suite.WaitFor(Kind("button", "Preview"));
  ASSERT_TRUE(preview) << suite.SeenText();
  SuiteSession::Click(*preview);
  const std::optional<SeenThing> pages = suite.WaitFor([](const SeenThing& t) {
    return t.kind == "widget" && t.type.find("Preview") != std::string::npos && t.width > 300 &&
           t.height > 200;
  });
  ASSERT_TRUE(pages) << "no preview\n" << suite.SeenText();
  // Press OK on the modal window, or Return where it has no OK (a file dialog, a message).
  const auto answer = [&](const char* what) {
    const std::optional<SeenThing> window = suite.WaitFor(ModalWindow());
    if (!window) {
      ADD_FAILURE() << what << ": no window\n" << suite.SeenText();
      return;
    }
    std::optional<SeenThing> ok;
    for (const SeenThing& t : suite.Seen())
      if (t.kind == "button" && t.text == "OK" && t.x >= window->x && t.y >= window->y &&
          t.x + t.width <= window->x + window->width)
        ok = t;
    if (ok)
      SuiteSession::Click(*ok);
    else
      SuiteSession::Keys({"Return"});
    // The next window is looked for once this one has gone from the probe's looks (or
    // another took its place), which a loaded machine can take a while to show.
    suite.WaitUntilGone(
        [&](const SeenThing& t) {
          return t.kind == window->kind && t.type == window->type && t.text == window->text &&
                 t.x == window->x && t.y == window->y && t.width == window->width &&
                 t.height == window->height && t.Has("modal");
        },
        30);
  };
  // A menu up: keys sent before it is would go to the window behind it. `other` is a menu
  // it must not be (the one whose item opened it).
  const auto waitForMenu = [&](const char* what, const std::optional<SeenThing>& other) {
    const std::optional<SeenThing> menu = suite.WaitFor([&](const SeenThing& t) {
      return t.kind == "window" && t.type.find("QMenu") != std::string::npos &&
             (!other || t.y != other->y || t.height != other->height);
    });
    if (!menu) ADD_FAILURE() << what << " did not come up\n" << suite.SeenText();
    return menu;
  };
  const struct {
    const char* name;
    std::vector<const char*> steps;  // the windows answered after the export's own dialog
    int ups;                         // from the end of the list of formats
    const char* said;                // a text the first of them shows, or none
    bool cancel;                     // the export's dialog is back and is cancelled
  } exports[] = {{"E-mail", {"the missing server's message"}, 2, "No SMTP server is set", true},
                 {"Dot-matrix printer", {"its file"}, 1, nullptr, false}};
  for (const auto& e : exports) {
    SCOPED_TRACE(e.name);
    // Right-click, Export..., then the format counted from the list's end.
    RunTool({"xdotool", "mousemove", "--sync", std::to_string(pages->CenterX()),
             std::to_string(pages->CenterY()), "click", "3"});
    const std::optional<SeenThing> context = waitForMenu("the context menu", std::nullopt);
    ASSERT_TRUE(context);
    SuiteSession::Keys({"Down", "Down", "Return"});
    ASSERT_TRUE(waitForMenu("the menu of formats", context));
    for (int i = 0; i < e.ups; ++i) SuiteSession::Keys({"Up"});
    SuiteSession::Keys({"Return"});
    answer(e.name);
    if (e.said)
      EXPECT_TRUE(suite.WaitFor([&](const SeenThing& t) {
        return t.text.find(e.said) != std::string::npos;
      })) << suite.SeenText();
    for (const char* step : e.steps) {
      ASSERT_FALSE(suite.Ended()) << "the program ended before " << step << "\n" << suite.Log();
      answer(step);
    }
    if (e.cancel) {
      ASSERT_TRUE(suite.WaitFor(ModalWindow())) << "the dialog did not come back\n"
                                                << suite.SeenText();
      SuiteSession::Keys({"Escape"});
    }
    ASSERT_TRUE(suite.WaitUntilGone(ModalWindow())) << suite.SeenText();
    ASSERT_FALSE(suite.Ended()) << suite.Log();
  }
  Screenshot("report_exports");
  const std::string settings =
      qv::test::ReadFile(folder.File(u"cfg/QVOffice/registry/Software/QV Office/Reports.ini"));
  EXPECT_NE(settings.find("[DMP]"), std::string::npos) << settings;
}

// LibreOffice's workbook of a table whose labels stand in column A: B2:D6 selected with the
// keys and sorted from the Data tab asks whether to expand the selection; Return (the
// default) sorts whole rows, so each label keeps its numbers.
TEST_F(SuiteNewUserTest, APartialSortAsksAndKeepsEachLabelWithItsNumbers) {
  if (!InChild()) return RunSuiteInChild("APartialSortAsksAndKeepsEachLabelWithItsNumbers");
  std::string rows =
      "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Name</text:p>"
      "</table:table-cell><table:table-cell office:value-type=\"string\"><text:p>Q1</text:p>"
      "</table:table-cell><table:table-cell office:value-type=\"string\"><text:p>Q2</text:p>"
      "</table:table-cell><table:table-cell office:value-type=\"string\"><text:p>Q3</text:p>"
      "</table:table-cell></table:table-row>";
  const struct {
    const char* name;
    int q1;
  } people[] = {{"Ann", 1}, {"Bob", 5}, {"Cid", 3}, {"Dee", 4}, {"Eve", 2}};
  for (const auto& p : people) {
    rows += "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>" +
            std::string(p.name) + "</text:p></table:table-cell>";
    for (const int value : {p.q1, p.q1 * 11, p.q1 * 111})
      rows += "<table:table-cell office:value-type=\"float\" office:value=\"" +
              std::to_string(value) + "\"><text:p>" + std::to_string(value) +
              "</text:p></table:table-cell>";
    rows += "</table:table-row>";
  }
  const core::String fods = folder.Write(
      u"home/people.fods",
      "<?xml version=\"1.0\"?><office:document "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
      "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\"><office:body>"
      "<office:spreadsheet><table:table table:name=\"People\">" +
          rows + "</table:table></office:spreadsheet></office:body></office:document>");
  ASSERT_TRUE(RunSoffice(folder, {"--convert-to", "ods", "--outdir",
                                  QString::fromStdString(core::U8(folder.File(u"home"))),
                                  QString::fromStdString(core::U8(fods))}));
  const core::String ods = folder.File(u"home/people.ods");
  ASSERT_TRUE(QFile::exists(QString::fromStdString(core::U8(ods))));

  SuiteSession suite(folder, {QString::fromStdString(core::U8(ods))});
  ASSERT_TRUE(suite.Started());
  const std::optional<SeenThing> grid = suite.WaitFor(TypeContains("SheetGridViewWidget"));
  ASSERT_TRUE(grid) << "the workbook opened nothing\n" << suite.Log() << suite.SeenText();
  SuiteSession::Click(*grid);
  // From A1 to B2, then on to D6.
  SuiteSession::Keys({"ctrl+Home", "Right", "Down", "shift+Right", "shift+Right", "shift+Down",
                      "shift+Down", "shift+Down", "shift+Down"});
  const std::optional<SeenThing> data = suite.WaitFor(Kind("button", "Data"));
  ASSERT_TRUE(data) << suite.SeenText();
  SuiteSession::Click(*data);
  const std::optional<SeenThing> sort = suite.WaitFor(Kind("button", "Sort Descending"));
  ASSERT_TRUE(sort) << "the Data tab shows no Sort Descending\n" << suite.SeenText();
  SuiteSession::Click(*sort);
  const std::optional<SeenThing> question = suite.WaitFor(ModalWindow());
  ASSERT_TRUE(question) << "sorting part of the table asked nothing\n" << suite.SeenText();
  const std::optional<SeenThing> expand = suite.WaitFor(Kind("button", "Expand the selection"));
  ASSERT_TRUE(expand) << suite.SeenText();
  Screenshot("partial_sort_question");
  SuiteSession::Keys({"Return"});
  ASSERT_TRUE(suite.WaitUntilGone(ModalWindow())) << "the question stayed\n" << suite.SeenText();

  // The formula bar shows the active cell: each row's label went with its numbers.
  const struct {
    const char* key;
    const char* shown;
  } walk[] = {{"Left", "Bob"}, {"Right", "5"},  {"Right", "55"},     {"Down", "44"},
              {"Left", "4"},   {"Left", "Dee"}, {"ctrl+End", "111"}, {"Home", "Ann"}};
  for (const auto& w : walk) {
    SuiteSession::Keys({w.key});
    EXPECT_TRUE(suite.WaitFor(Kind("edit", w.shown), 30))
        << "after " << w.key << " the formula bar does not show " << w.shown << "\n"
        << suite.SeenText();
  }
  Screenshot("partial_sort_sorted");
  EXPECT_FALSE(suite.Ended()) << suite.Log();
}

// A second file opened into the Docs tab after the first was scrolled to its end: the view
// shows the new file from its start with its rulers, and Ctrl+End and Ctrl+Home scroll it.
TEST_F(SuiteNewUserTest, ASecondFileOpenedIntoTheTabShowsFromItsStart) {
  if (!InChild()) return RunSuiteInChild("ASecondFileOpenedIntoTheTabShowsFromItsStart");
  const core::String first = HomeDocx("first.docx");
  ASSERT_FALSE(first.empty()) << "LibreOffice wrote no DOCX";
  const core::String second = fixtures::MakeReportDocx(folder, "second");
  ASSERT_FALSE(second.empty()) << "LibreOffice wrote no DOCX";
  SuiteSession suite(folder, {QString::fromStdString(core::U8(first))});
  ASSERT_TRUE(suite.Started());
  const std::optional<SeenThing> editor = suite.WaitFor(TypeContains("RichTextEditorArea"));
  ASSERT_TRUE(editor) << "no editor came up\n" << suite.Log() << suite.SeenText();

  // The editor's vertical scroll bar, as value and maximum.
  const auto scrolled = [&]() -> std::optional<std::pair<int, int>> {
    for (const SeenThing& t : suite.Seen())
      if (t.kind == "slider" && t.height > t.width && t.x >= editor->x &&
          t.x <= editor->x + editor->width + 24 && t.y < editor->y + editor->height &&
          t.y + t.height > editor->y) {
        const size_t slash = t.text.find('/');
        if (slash == std::string::npos) continue;
        return std::pair(std::atoi(t.text.c_str()), std::atoi(t.text.c_str() + slash + 1));
      }
    return std::nullopt;
  };
  // Waits until the scroll bar's place passes the test; false after a minute.
  const auto waitForScroll = [&](const std::function<bool(int, int)>& test) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000 && !suite.Ended()) {
      if (const auto bar = scrolled(); bar && test(bar->first, bar->second)) return true;
      suite.Pause(300);
    }
    return false;
  };
  const auto atEnd = [](int value, int maximum) { return maximum > 0 && value > maximum / 2; };
  const auto atStart = [](int value, int maximum) { return maximum > 0 && value < 100; };
  SuiteSession::Click(*editor);
  SuiteSession::Keys({"ctrl+End"});
  ASSERT_TRUE(waitForScroll(atEnd)) << "Ctrl+End did not scroll the first file\n"
                                    << suite.SeenText();

  const std::optional<SeenThing> open = suite.WaitFor(Kind("button", "Open"));
  ASSERT_TRUE(open) << suite.SeenText();
  SuiteSession::Click(*open);
  ASSERT_TRUE(suite.WaitFor(ModalWindow())) << "Open showed no dialog\n" << suite.SeenText();
  SuiteSession::Keys({"ctrl+a"});
  SuiteSession::Type(core::U8(second));
  SuiteSession::Keys({"Return"});
  ASSERT_TRUE(suite.WaitUntilGone(ModalWindow())) << "the dialog stayed\n" << suite.SeenText();
  EXPECT_TRUE(waitForScroll(atStart)) << "the second file is not shown from its start\n"
                                      << suite.SeenText();
  ExpectEditorDrawn(suite, *editor, "second_opened");
  // Both rulers are shown and drawn, ticks and numbers (looked at again for a minute, as a
  // loaded machine may paint them after the page).
  const core::String shot = folder.File(u"second_rulers.png");
  int rulers = 0, drawn = 0;
  QElapsedTimer timer;
  timer.start();
  do {
    RunTool({"import", "-window", "root", core::U8(shot)});
    const QImage image(QString::fromStdString(core::U8(shot)));
    rulers = drawn = 0;
    for (const SeenThing& t : suite.Seen())
      if (TypeContains("RichTextRulerBar")(t)) {
        ++rulers;
        drawn += !image.isNull() && ColoursIn(image, QRect(t.x, t.y, t.width, t.height), 8) > 2u;
      }
    if (rulers == 2 && drawn == 2) break;
    suite.Pause(500);
  } while (timer.elapsed() < 60000 && !suite.Ended());
  EXPECT_EQ(rulers, 2) << suite.SeenText();
  EXPECT_EQ(drawn, rulers) << "a ruler is blank";

  SuiteSession::Click(*editor);
  SuiteSession::Keys({"ctrl+End"});
  EXPECT_TRUE(waitForScroll(atEnd)) << "Ctrl+End did not scroll the second file";
  SuiteSession::Keys({"ctrl+Home"});
  EXPECT_TRUE(waitForScroll(atStart)) << "Ctrl+Home did not scroll the second file";
  EXPECT_FALSE(suite.Ended()) << suite.Log();
}

// The whole document selected, a size chosen from the ribbon's size box with the keys: the
// keys are the page's again, a click in the text places the caret, and what is typed goes
// there instead of replacing the document; the saved file keeps the rest of the text.
TEST_F(SuiteNewUserTest, AClickAfterASizeChosenInTheBoxPlacesTheCaretThere) {
  if (!InChild()) return RunSuiteInChild("AClickAfterASizeChosenInTheBoxPlacesTheCaretThere");
  const core::String docx = HomeDocx("sized.docx");
  ASSERT_FALSE(docx.empty()) << "LibreOffice wrote no DOCX";
  SuiteSession suite(folder, {QString::fromStdString(core::U8(docx))});
  ASSERT_TRUE(suite.Started());
  const std::optional<SeenThing> editor = suite.WaitFor(TypeContains("RichTextEditorArea"));
  ASSERT_TRUE(editor) << "no editor came up\n" << suite.Log() << suite.SeenText();
  ExpectEditorDrawn(suite, *editor, "sized_opened");
  SuiteSession::Click(*editor);
  SuiteSession::Keys({"ctrl+a"});
  // The size box: the lower of the Font group's two boxes.
  std::optional<SeenThing> size;
  for (const SeenThing& t : suite.Seen())
    if (TypeContains("ComboBoxNative")(t) && (!size || t.y > size->y)) size = t;
  ASSERT_TRUE(size) << suite.SeenText();
  SuiteSession::Click(*size);
  ASSERT_TRUE(suite.WaitFor([](const SeenThing& t) {
    return t.kind == "window" && t.type.find("QComboBoxPrivateContainer") != std::string::npos;
  })) << "the size list did not open\n"
      << suite.SeenText();
  SuiteSession::Type("16");
  SuiteSession::Keys({"Return"});
  EXPECT_TRUE(suite.WaitFor([](const SeenThing& t) {
    return TypeContains("RichTextEditorArea")(t) && t.Has("focus");
  })) << "the page did not get the keys back\n"
      << suite.SeenText();
  Screenshot("sized_sixteen");
  SuiteSession::Click(*editor);
  SuiteSession::Type("Zebra");
  Screenshot("sized_typed");
  const std::string before = qv::test::ReadFile(docx);
  SuiteSession::Keys({"ctrl+s"});
  QElapsedTimer timer;
  timer.start();
  while (qv::test::ReadFile(docx) == before && timer.elapsed() < 60000 && !suite.Ended())
    suite.Pause(500);
  CloseWindow(suite);
  const std::optional<SeenThing> question = suite.WaitForEndOrQuestion(240);
  EXPECT_FALSE(question) << "closing the saved document asked: " << question->text;
  ASSERT_TRUE(suite.Ended());
  const std::string text = TextOf(docx);
  EXPECT_NE(text.find("Zebra"), std::string::npos) << text;
  EXPECT_NE(text.find(fixtures::kTenPageHeading), std::string::npos) << text;
  EXPECT_NE(text.find(fixtures::kTenPageCells[2][0]), std::string::npos) << text;
  EXPECT_GT(text.size(), 5000u) << text;
}

}  // namespace
}  // namespace qv::apps::docs
