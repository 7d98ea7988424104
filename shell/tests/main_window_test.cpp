/*
 * Checks the rules behind the main window: its first size, its resize borders, the preparation of
 * its data folder and the life of a launched window. The size and border rules are plain functions
 * checked by tables of cases. The data folder tests work on real files in a temporary directory
 * which the fixture makes the configuration folder through XDG_CONFIG_HOME. The launch tests count
 * living windows in one global counter, which the constructor and destructor of the test form
 * change, and run the event queue by hand because a window may be released later than it closes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/file_utils.h"
#include "platform/ui/application.h"
#include "shell/connector_factories.h"
#include "shell/data_root.h"
#include "shell/main_window_rules.h"
#include "shell/office_designer.h"
#include "shell/tests/framework_fixtures.h"
#include "tests/support/temp_dir.h"

namespace qv::shell {
namespace {

namespace fs = std::filesystem;
using platform::ui::HitZone;

// Width is 90% of the screen plus the random part, then capped: 1280 gives 1152, with 9 more 1161,
// while 1920 gives 1728 and is cut to 1500. A largest size of 0 means no cap, not a width of 0.
TEST(InitialSize, NinetyPercentPlusRandomCappedByTheLargestSize) {
  struct Case {
    int screen, largest, random, width;
  } widths[] = {
      {1920, 1500, 0, 1500}, {1920, 1500, 9, 1500}, {1280, 1500, 0, 1152},
      {1280, 1500, 9, 1161}, {1667, 1500, 0, 1500},  // 1500 exactly stays 1500
      {1280, 0, 5, 1157},                            // no largest size
  };
  for (const auto& c : widths)
    EXPECT_EQ(InitialWidth(c.screen, c.largest, c.random), c.width) << c.screen << " " << c.random;
  // Height follows another rule: the rows fit the work height less 50 less the random part, so 728
  // gives 678 and with a random 9 gives 669. The random part makes the window lower here, where it
  // made it wider above.
  struct HCase {
    int work, largest, random, height;
  } heights[] = {{1040, 800, 0, 800}, {1040, 800, 9, 800}, {728, 800, 0, 678}, {728, 800, 9, 669}};
  for (const auto& c : heights)
    EXPECT_EQ(InitialHeight(c.work, c.largest, c.random), c.height) << c.work << " " << c.random;
}

TEST(ResizeZones, CornersWinOverEdgesAndAMaximizedWindowHasNone) {
  // The zone is 6 pixels at 96 dpi and grows with the dpi: 144 / 96 * 6 = 9.
  EXPECT_EQ(ResizeBorderZone(96), 6);
  EXPECT_EQ(ResizeBorderZone(144), 9);
  EXPECT_EQ(ResizeBorderZone(120), 8);  // 7.5 rounds up
  // The near edges take 0 to 5, so y = 5 is Top and y = 6 is Client. The far edges begin one past
  // size minus zone: 800 - 6 = 794 is still Client and 795 is Right. A point within two zones,
  // such as (799, 0), is a corner.
  const int w = 800, h = 600, z = 6;
  struct Case {
    int x, y;
    HitZone zone;
  } cases[] = {
      {0, 0, HitZone::TopLeft},         {799, 0, HitZone::TopRight}, {0, 599, HitZone::BottomLeft},
      {799, 599, HitZone::BottomRight}, {400, 5, HitZone::Top},      {400, 6, HitZone::Client},
      {400, 595, HitZone::Bottom},      {400, 594, HitZone::Client}, {5, 300, HitZone::Left},
      {795, 300, HitZone::Right},       {794, 300, HitZone::Client}, {400, 300, HitZone::Client},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HitTestBorder(c.x, c.y, w, h, z, false), c.zone) << c.x << "," << c.y;
  // The same points again for a maximized window: even the corners are Client.
  for (const auto& c : cases) EXPECT_EQ(HitTestBorder(c.x, c.y, w, h, z, true), HitZone::Client);
}

// Gives each test its own base folder. The order of the members matters: cfg is initialised from
// dir.Path(), so dir must be declared first, and it is destroyed last.
class DataRootTest : public ::testing::Test {
 protected:
  qv::test::TempDir dir;
  qv::test::ScopedEnv cfg{"XDG_CONFIG_HOME", core::U8(dir.Path()).c_str()};
  String Base() const { return ShellDataBase(); }
  // Converts to fs::path so that the tests can look at the result with std::filesystem and not
  // with the code under test.
  fs::path V(int n) const { return fs::path(core::U8(DataVersionFolder(Base(), n))); }
};

TEST_F(DataRootTest, TheBaseLiesBelowTheRoamingFolder) {
  EXPECT_EQ(Base(), dir.File(u"Terrow Soft/QV Office"));
  EXPECT_EQ(DataVersionFolder(Base(), 1), dir.File(u"Terrow Soft/QV Office/version 1"));
  // Without a version 0 folder the call still succeeds, so true does not mean that something was
  // copied.
  EXPECT_TRUE(PrepareDataRoot(Base()));  // nothing to take over: made empty
  EXPECT_TRUE(fs::is_directory(V(1)));
  EXPECT_TRUE(fs::is_empty(V(1)));
}

TEST_F(DataRootTest, VersionZeroIsCopiedOnceWithLinksKeptAsLinks) {
  dir.Write(u"Terrow Soft/QV Office/version 0/data/settings.ini", "[app]\r\nlanguage=srb_lat\r\n");
  dir.Write(u"Terrow Soft/QV Office/version 0/apps/qvdocs/data/recent.ini", "x");
  dir.Write(u"outside.txt", "outside");
  fs::create_symlink(core::U8(dir.File(u"outside.txt")), V(0) / "link.txt");
  fs::create_directory_symlink("..", V(0) / "apps" / "loop");  // followed, it would never end
  // A link whose target does not exist: a copy that opened the target would fail on it.
  fs::create_symlink("missing", V(0) / "dangling");

  ASSERT_TRUE(PrepareDataRoot(Base()));
  // Compared byte for byte, so the CR LF line ends must survive the copy.
  EXPECT_EQ(qv::test::ReadFile(core::U16((V(1) / "data" / "settings.ini").string())),
            "[app]\r\nlanguage=srb_lat\r\n");
  EXPECT_TRUE(fs::exists(V(1) / "apps" / "qvdocs" / "data" / "recent.ini"));
  // is_symlink looks at the link itself. fs::exists would follow it and report the dangling link
  // as absent even when it was copied.
  EXPECT_TRUE(fs::is_symlink(V(1) / "link.txt"));
  EXPECT_EQ(fs::read_symlink(V(1) / "link.txt"), fs::path(core::U8(dir.File(u"outside.txt"))));
  EXPECT_TRUE(fs::is_symlink(V(1) / "apps" / "loop"));
  EXPECT_EQ(fs::read_symlink(V(1) / "apps" / "loop"), fs::path(".."));
  EXPECT_TRUE(fs::is_symlink(V(1) / "dangling"));
  // The copy is built under this temporary name; it must not remain beside the finished folder.
  EXPECT_FALSE(fs::exists(V(1).string() + ".copying"));

  // Once the version 1 folder exists, nothing is copied again.
  dir.Write(u"Terrow Soft/QV Office/version 0/data/new.ini", "n");
  // The second call also returns true. new.ini stays out because the version 1 folder itself is
  // the sign that the takeover is done.
  ASSERT_TRUE(PrepareDataRoot(Base()));
  EXPECT_FALSE(fs::exists(V(1) / "data" / "new.ini"));
}

TEST_F(DataRootTest, AnInterruptedCopyIsMadeAgain) {
  // The left-over folder holds a cut-off settings.ini and no pinned.ini. Version 1 must end with
  // the full text and both files, so the files left there cannot simply be taken as finished.
  dir.Write(u"Terrow Soft/QV Office/version 0/data/settings.ini", "[app]\r\nlanguage=eng\r\n");
  dir.Write(u"Terrow Soft/QV Office/version 0/data/pinned.ini", "p");
  // What a copy stopped half way leaves behind: the temporary folder, no version 1.
  dir.Write(u"Terrow Soft/QV Office/version 1.copying/data/settings.ini", "[app]\r\nlang");
  ASSERT_TRUE(PrepareDataRoot(Base()));
  EXPECT_EQ(qv::test::ReadFile(core::U16((V(1) / "data" / "settings.ini").string())),
            "[app]\r\nlanguage=eng\r\n");
  EXPECT_TRUE(fs::exists(V(1) / "data" / "pinned.ini"));
  EXPECT_FALSE(fs::exists(V(1).string() + ".copying"));
}

TEST(CopyFolder, FailsOnASourceThatIsNoFolder) {
  qv::test::TempDir dir;
  // A missing source is reported by false, not by an exception.
  EXPECT_FALSE(CopyFolder(dir.File(u"missing"), dir.File(u"to")));
  dir.Write(u"from/a/b.txt", "b");
  // The target does not exist yet; it is made together with its subfolder a.
  EXPECT_TRUE(CopyFolder(dir.File(u"from"), dir.File(u"to")));
  EXPECT_EQ(qv::test::ReadFile(dir.File(u"to/a/b.txt")), "b");
}

// Launch: the window runs modally on its own and is freed exactly once, whether it
// closed itself or not.
int gWindowsAlive = 0;
// Ties the counter to the object's life: a leaked window leaves it 1 too high, a second
// destruction 1 too low.
class CountedForm : public test::TestForm {
 public:
  CountedForm() { ++gWindowsAlive; }
  ~CountedForm() override { --gWindowsAlive; }
};
// The base connector is given the form, and the cast back is valid because the object was made as
// a CountedForm in the same line. With freeOnClose the close handler chooses Free; otherwise no
// handler is set and the close action keeps its default.
class CountedConnector : public BaseConnector {
 public:
  explicit CountedConnector(bool freeOnClose) : BaseConnector(std::make_unique<CountedForm>()) {
    auto* form = static_cast<CountedForm*>(Form());
    // Passes a plain pointer; the form's own smart pointer still holds the designer.
    SetFormDesigner(form->designer.get());
    form->closeOnInit = true;  // the window answers itself once it runs
    if (freeOnClose)
      form->OnClose = [](platform::ui::CloseAction& a) { a = platform::ui::CloseAction::Free; };
  }
};

TEST(LanchApp, TheModalWindowIsFreedExactlyOnce) {
  for (bool freeOnClose : {true, false}) {
    ConnectorFactories apps;
    int made = 0;
    BaseConnector* last = nullptr;
    // Registers code 3 with two factories, one for the application's record and one for its
    // connector. The second counts its calls in made, which shows whether a launch really built a
    // window.
    apps.Register(3, {[] {
                        auto info = std::make_unique<BaseApplicationInfo>();
                        info->Code = 3;
                        info->Folder = u"/qvtest";
                        return info;
                      },
                      [&]() -> std::unique_ptr<BaseConnector> {
                        ++made;
                        auto c = std::make_unique<CountedConnector>(freeOnClose);
                        // Kept before ownership moves to the caller. The connector may be gone
                        // when LanchApp returns, so last is compared with null and not used
                        // further.
                        last = c.get();
                        return c;
                      }});
    qv::test::TempDir dir;
    OfficeFormDesigner designer(nullptr);
    designer.SetLocalAppDataRootPath(dir.Path());
    // The data path and the factories are set before InitApps, and the launches come after it.
    designer.Helper().SetFactories(&apps);
    designer.Helper().InitApps();
    designer.Helper().LanchApp(7);  // no such application: nothing
    EXPECT_EQ(made, 0);
    designer.Helper().LanchApp(3);
    EXPECT_EQ(made, 1);
    ASSERT_NE(last, nullptr);
    platform::ui::ProcessEvents();  // a window that freed itself goes after its close event
    EXPECT_EQ(gWindowsAlive, 0) << freeOnClose;
  }
}

// A window that freed itself lives on while the rest of the UI work queued with its release
// runs, and is gone after it.
TEST(LanchApp, AFreedWindowLivesUntilTheUiWorkQueuedWithItsReleaseHasRun) {
  // Measured against the count at the start, so the test does not depend on windows left by
  // another one.
  const int alive = gWindowsAlive;
  CountedConnector connector(true);
  // The connector gives up its pointer at once, while the window object itself still lives.
  connector.Form()->OnFreeRequested();  // what a close that chose Free calls
  EXPECT_EQ(connector.Form(), nullptr);
  // Starts at -1 so that work which never ran cannot pass for a count.
  int aliveInLaterWork = -1;
  platform::ui::PostToUiThread([&] { aliveInLaterWork = gWindowsAlive; });
  // The work was posted after the release and still finds the window: with alive at 0 it records
  // 1. The second pass lets the release itself finish before the last check.
  platform::ui::ProcessEvents();
  EXPECT_EQ(aliveInLaterWork, alive + 1);
  platform::ui::ProcessEvents();
  EXPECT_EQ(gWindowsAlive, alive);
}

}  // namespace
}  // namespace qv::shell
