// Ribbons: large and small command buttons with the theme's pictures, accelerators in
// the tooltips, Alt keys for the tabs, and the month calendar's own height.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QTableView>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "platform/ui/action.h"
#include "platform/ui/application.h"
#include "platform/ui/command_icons.h"
#include "platform/ui/date_controls.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/qt_image_list.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/ribbon_table.h"
#include "tests/support/peers.h"
#include "tests/support/ribbon_look.h"
#include "tests/support/temp_dir.h"

namespace qv::platform::ui {
namespace {

TEST(RibbonLook, TheCommandsTableNamesIconsAndAccelerators) {
  struct Case {
    const char16_t* command;
    const char16_t* icon;
    const char16_t* keys;
  };
  for (const Case& c :
       {Case{u"New", u"document-new", u"Ctrl+N"}, Case{u"Open", u"document-open", u"Ctrl+O"},
        Case{u"Save", u"document-save", u"Ctrl+S"}, Case{u"SaveAs", u"document-save-as", u""},
        Case{u"Undo", u"edit-undo", u"Ctrl+Z"}, Case{u"Redo", u"edit-redo", u"Ctrl+Y"},
        Case{u"ZoomIn", u"zoom-in", u""}, Case{u"NoSuchCommand", u"", u""}}) {
    EXPECT_EQ(CommandIconName(c.command), c.icon) << core::U8(c.command);
    EXPECT_EQ(CommandShortcut(c.command), c.keys) << core::U8(c.command);
  }
  EXPECT_FALSE(ThemeIconExists(u"no-such-icon-anywhere"));
  if (!ThemeIconExists(u"document-save")) QV_PEER_MISSING() << "no icon theme installed";
  // Every icon the table names is in the installed themes.
  for (const char16_t* command : {u"New", u"Open", u"Save", u"Undo", u"Redo", u"NewEvent",
                                  u"GanttChart", u"Scanning", u"ZoomIn", u"FlipImageVertical"})
    EXPECT_TRUE(ThemeIconExists(CommandIconName(command))) << core::U8(command);
}

// The files an icon is drawn from: the first theme that has it (Tango, Adwaita, hicolor),
// over every icon folder and size folder, its full-colour files before its symbolic ones
// (the other way round for the pale zoom pictures); a link to nowhere and a folder without a
// size give none. A lookup reads the folders of the themes it searches, no others.
TEST(RibbonLook, AnIconIsDrawnFromTheFilesOfTheFirstThemeThatHasIt) {
  const test::TempDir dir;
  for (const char* file :
       {"user/hicolor/22x22/apps/spread.png", "system/hicolor/16x16/apps/spread.png",
        "system/Tango/16x16/actions/first.png", "system/Tango/22x22/actions/first.png",
        "system/Adwaita/16x16/actions/first.png", "system/Tango/16x16/actions/mono-symbolic.png",
        "system/Adwaita/16x16/actions/mono.png", "system/Adwaita/16x16/legacy/dual.png",
        "system/Adwaita/16x16/ui/dual-symbolic.symbolic.png",
        "system/Adwaita/16x16/legacy/zoom-in.png",
        "system/Adwaita/16x16/actions/zoom-in-symbolic.symbolic.png",
        "system/hicolor/32x32/apps/linked.png", "system/Adwaita/scalable/actions/sizeless.png"})
    dir.Write(core::U16(file), "picture");
  std::filesystem::create_directories(core::U8(dir.File(u"system/Tango/16x16/places")));
  std::filesystem::create_symlink(core::U8(dir.File(u"nowhere.png")),
                                  core::U8(dir.File(u"system/Tango/16x16/places/linked.png")));
  const std::vector<core::String> folders = {dir.File(u"user"), dir.File(u"system")};
  // Each theme has three picture folders.
  const struct {
    const char16_t* name;
    std::vector<std::string> files;
    int foldersRead;
  } cases[] = {
      {u"first",
       {"system/Tango/16x16/actions/first.png", "system/Tango/22x22/actions/first.png"},
       3},
      {u"spread",
       {"system/hicolor/16x16/apps/spread.png", "user/hicolor/22x22/apps/spread.png"},
       9},
      {u"mono", {"system/Tango/16x16/actions/mono-symbolic.png"}, 3},
      {u"dual", {"system/Adwaita/16x16/legacy/dual.png"}, 6},
      {u"zoom-in", {"system/Adwaita/16x16/actions/zoom-in-symbolic.symbolic.png"}, 6},
      {u"linked", {"system/hicolor/32x32/apps/linked.png"}, 9},
      {u"sizeless", {}, 9},
      {u"missing", {}, 9},
  };
  for (const auto& c : cases) {
    std::vector<std::string> found;
    int foldersRead = 0;
    for (const core::String& path : ThemeIconFilesIn(folders, c.name, &foldersRead))
      found.push_back(core::U8(path.substr(dir.Path().size() + 1)));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.files) << core::U8(c.name);
    EXPECT_EQ(foldersRead, c.foldersRead) << core::U8(c.name);
  }
}

TEST(RibbonLook, TheTextStyleCommandsShowDistinctPictures) {
  std::vector<QImage> pictures;
  for (const char16_t* command : {u"Bold", u"Italic", u"Underline", u"Strikethrough"}) {
    const QIcon icon = ThemeIcon(ToQString(CommandIconName(command)));
    ASSERT_FALSE(icon.isNull()) << core::U8(command);
    pictures.push_back(icon.pixmap(16, 16).toImage());
  }
  for (size_t i = 0; i < pictures.size(); ++i)
    for (size_t j = i + 1; j < pictures.size(); ++j) EXPECT_NE(pictures[i], pictures[j]) << i << j;
}

// The zoom pictures are drawn dark, not as the pale boxes that look like disabled buttons.
TEST(RibbonLook, TheZoomPicturesAreDark) {
  if (!ThemeIconExists(u"zoom-in")) QV_PEER_MISSING() << "no zoom icons installed";
  for (const char16_t* command : {u"ZoomIn", u"ZoomOut", u"Zoom", u"Zoom100"}) {
    const QImage picture = ThemeIcon(ToQString(CommandIconName(command)))
                               .pixmap(32, 32)
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32);
    // The mean grey of the drawn pixels: a pale box is mostly light.
    int64_t grey = 0, drawn = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QRgb pixel = picture.pixel(x, y);
        if (qAlpha(pixel) <= 128) continue;
        grey += qGray(pixel);
        ++drawn;
      }
    ASSERT_GT(drawn, 0) << core::U8(command);
    EXPECT_LT(grey / drawn, 128) << core::U8(command);
  }
}

TEST(RibbonLook, LargeAndSmallButtonsShowTheirPicturesAndAccelerators) {
  Form form;
  form.SetSize(900, 200);
  Ribbon ribbon;
  ribbon.SetParent(form, Align::Top);
  ribbon.SetHeight(128);
  RibbonGroup& file = ribbon.AddTab(u"Home").AddGroup(u"File");
  Button save, undo, redo, scale, fourth;
  Action saveAction, undoAction, redoAction, scaleAction;
  file.Add(save);
  for (Button* b : {&undo, &redo, &scale, &fourth}) file.AddSmall(*b);
  const std::pair<Action*, Button*> bound[] = {
      {&saveAction, &save}, {&undoAction, &undo}, {&redoAction, &redo}, {&scaleAction, &scale}};
  for (const auto& [a, b] : bound) a->Bind(*b);
  saveAction.SetCaption(u"Save");
  saveAction.SetHint(u"Save file");
  saveAction.SetCommand(u"Save");
  undoAction.SetCaption(u"Undo");
  undoAction.SetCommand(u"Undo");
  redoAction.SetCaption(u"Redo");
  redoAction.SetCommand(u"Redo");
  // A command the table does not know shows a glyph of its caption.
  scaleAction.SetCaption(u"60 Minutes");
  scaleAction.SetCommand(u"TimeScale");
  fourth.SetCaption(u"Fourth");
  fourth.SetIconName(u"no-such-icon-anywhere");
  form.Show();
  ProcessEvents();

  EXPECT_EQ(save.ToolTipText(), u"Save file (Ctrl+S)");
  EXPECT_EQ(undo.ToolTipText(), u"Undo (Ctrl+Z)");
  EXPECT_EQ(scale.ToolTipText(), u"60 Minutes");
  // A second button of the action names the accelerator too.
  Button toolbarSave;
  saveAction.Bind(toolbarSave);
  EXPECT_EQ(toolbarSave.ToolTipText(), u"Save file (Ctrl+S)");
  EXPECT_EQ(toolbarSave.IconName(), u"document-save");

  // The large button stands as tall as the group; three small ones share a column and
  // the fourth starts the next.
  const Rect big = save.BoundsIn(form), a = undo.BoundsIn(form), b = redo.BoundsIn(form),
             c = scale.BoundsIn(form), d = fourth.BoundsIn(form);
  EXPECT_GT(big.Height, 50);
  EXPECT_EQ(a.Left, b.Left);
  EXPECT_EQ(b.Left, c.Left);
  EXPECT_LT(a.Top, b.Top);
  EXPECT_LT(b.Top, c.Top);
  EXPECT_GT(d.Left, a.Left);
  EXPECT_EQ(d.Top, a.Top);
  EXPECT_EQ(a.Height, 22);
  const Snapshot shot = form.Grab();
  EXPECT_EQ(test::BlankRibbonIcons(ribbon, form, shot), std::vector<core::String>{});
  // A button without any picture is found blank.
  Button bare(u"Bare");
  file.AddSmall(bare);
  ProcessEvents();
  EXPECT_EQ(test::BlankRibbonIcons(ribbon, form, form.Grab()), std::vector<core::String>{u"Bare"});
}

TEST(RibbonLook, ATableBuildsTabsGroupsAndButtonsInItsOrder) {
  Form form;
  form.SetSize(900, 200);
  Ribbon ribbon;
  ribbon.SetParent(form, Align::Top);
  ribbon.SetHeight(128);
  Button save, undo, redo, first, second, own;
  Container panel;
  Action saveAction, undoAction, redoAction, firstAction, secondAction;
  int saved = 0;
  const RibbonItem L = RibbonItem::Large, S = RibbonItem::Small;
  const RibbonRow rows[] = {
      {u"Home", u"File", L, &save, &saveAction, u"Save", u"Save", u"Save file", [&] { ++saved; }},
      {u"View", u"Pages", S, &first, &firstAction, u"GoToFirstPage", u"First"},
      {u"Home", u"Edit", RibbonItem::Picture, &undo, &undoAction, u"Undo", u"Undo"},
      {u"Home", u"Edit", S, &redo, &redoAction, u"Redo", u"Redo"},
      {u"Home", u"File", RibbonItem::Control, &panel},
      // A new column though the last holds one button; a button without an action.
      {u"View", u"Pages", S, &second, &secondAction, nullptr, u"Second", nullptr, {}, true},
      {u"View", u"Pages", S, &own},
  };
  const std::vector<RibbonTab*> tabs = BuildRibbon(ribbon, rows);
  panel.SetWidth(40);
  form.Show();
  ProcessEvents();

  // Tabs and groups in the order their captions first appear, rows in order within them.
  ASSERT_EQ(tabs.size(), 2u);
  EXPECT_EQ(tabs[0]->Caption(), u"Home");
  EXPECT_EQ(tabs[1]->Caption(), u"View");
  ASSERT_EQ(tabs[0]->GroupCount(), 2u);
  EXPECT_EQ(tabs[0]->Group(0).Caption(), u"File");
  EXPECT_EQ(tabs[0]->Group(1).Caption(), u"Edit");
  EXPECT_EQ(tabs[0]->Group(0).Buttons(), std::vector<Button*>{&save});
  EXPECT_EQ(tabs[0]->Group(1).Buttons(), (std::vector<Button*>{&undo, &redo}));
  EXPECT_EQ(tabs[1]->Group(0).Buttons(), (std::vector<Button*>{&first, &second, &own}));
  EXPECT_TRUE(panel.HasParent());
  // The action's caption, hint, handler and the command's accelerator.
  EXPECT_EQ(save.Caption(), u"Save");
  EXPECT_EQ(save.ToolTipText(), u"Save file (Ctrl+S)");
  EXPECT_EQ(undo.ToolTipText(), u"Undo (Ctrl+Z)");
  save.Click();
  EXPECT_EQ(saved, 1);
  // The large button stands as tall as the group; the second small button opens a column
  // of its own, the button after it joins it.
  EXPECT_GT(save.BoundsIn(form).Height, 50);
  ribbon.SetActiveTab(1);
  ProcessEvents();
  const Rect a = first.BoundsIn(form), b = second.BoundsIn(form), c = own.BoundsIn(form);
  EXPECT_GT(b.Left, a.Left);
  EXPECT_EQ(b.Top, a.Top);
  EXPECT_EQ(c.Left, b.Left);
  EXPECT_GT(c.Top, b.Top);
}

TEST(RibbonLook, AltKeysFollowTheCaptionsOfTheTabs) {
  Form form;
  Ribbon ribbon;
  ribbon.SetParent(form, Align::Top);
  RibbonTab& home = ribbon.AddTab(u"Home");
  ribbon.AddTab(u"View");
  ribbon.AddTab(u"Format");  // F is the application button's
  ribbon.AddTab(u"History");
  EXPECT_EQ(ribbon.AccessKey(-1), u'F');
  EXPECT_EQ(ribbon.AccessKey(0), u'H');
  EXPECT_EQ(ribbon.AccessKey(1), u'V');
  EXPECT_EQ(ribbon.AccessKey(2), u'O');
  EXPECT_EQ(ribbon.AccessKey(3), u'I');
  EXPECT_EQ(ribbon.AccessKey(4), 0);
  EXPECT_EQ(ribbon.Tab(1).TabButton().ToolTipText(), u"View (Alt+V)");
  home.SetCaption(u"Start");
  EXPECT_EQ(ribbon.AccessKey(0), u'S');
  EXPECT_EQ(ribbon.AccessKey(3), u'H');
  // The application button's new caption counts when the ribbon is shown.
  ribbon.ApplicationButton().SetCaption(u"Datei");
  form.Show();
  ProcessEvents();
  EXPECT_EQ(ribbon.AccessKey(-1), u'D');
  EXPECT_EQ(ribbon.AccessKey(2), u'F');
}

TEST(RibbonLook, ContextTabsComeAndGoWithTheirHeaderButtonsAndAltKeys) {
  Form form;
  Ribbon ribbon;
  ribbon.SetParent(form, Align::Top);
  ribbon.AddTab(u"Home");
  ribbon.AddTab(u"View");
  RibbonTab& table = ribbon.AddTab(u"Table Tools");
  ribbon.SetTabVisible(2, false);
  EXPECT_FALSE(ribbon.TabVisible(2));
  EXPECT_FALSE(table.Visible());
  EXPECT_FALSE(table.TabButton().Visible());
  EXPECT_EQ(ribbon.AccessKey(2), 0);
  // A hidden tab cannot be made active.
  ribbon.SetActiveTab(2);
  EXPECT_EQ(ribbon.ActiveTab(), 0);
  ribbon.SetTabVisible(2, true);
  EXPECT_TRUE(table.TabButton().Visible());
  EXPECT_EQ(ribbon.AccessKey(2), u'T');
  ribbon.SetActiveTab(2);
  EXPECT_EQ(ribbon.ActiveTab(), 2);
  // Hiding the active tab leaves the first shown one active, its button pressed.
  ribbon.SetTabVisible(0, false);
  ribbon.SetTabVisible(2, false);
  EXPECT_EQ(ribbon.ActiveTab(), 1);
  EXPECT_TRUE(ribbon.Tab(1).TabButton().Checked());
  EXPECT_FALSE(table.TabButton().Checked());
  // Out of range: nothing.
  ribbon.SetTabVisible(7, false);
  EXPECT_FALSE(ribbon.TabVisible(-1));
}

TEST(RibbonLook, ALongTabCaptionFitsItsButtonAlsoBoldAsTheActiveTab) {
  Form form;
  form.SetSize(900, 200);
  Ribbon ribbon;
  ribbon.SetParent(form, Align::Top);
  ribbon.AddTab(u"Home");
  RibbonTab& tools = ribbon.AddTab(u"Header & Footer Tools");
  ribbon.SetActiveTab(1);
  form.Show();
  ProcessEvents();
  QWidget* button = NativeWidget(tools.TabButton());
  QFont bold = button->font();
  bold.setBold(true);
  EXPECT_GE(button->width(),
            QFontMetrics(bold).horizontalAdvance(QStringLiteral("Header & Footer Tools")) + 24);
  // A caption set later fits as well.
  tools.SetCaption(u"Header & Footer Tools of a Long Name");
  ProcessEvents();
  EXPECT_GE(button->width(), QFontMetrics(bold).horizontalAdvance(
                                 QStringLiteral("Header & Footer Tools of a Long Name")) +
                                 24);
}

TEST(RibbonLook, AGroupsLauncherSitsRightOfItsCaption) {
  Form form;
  form.SetSize(600, 200);
  Ribbon ribbon;
  ribbon.SetParent(form, Align::Top);
  ribbon.SetHeight(128);
  RibbonGroup& font = ribbon.AddTab(u"Home").AddGroup(u"Font");
  Button bold(u"Bold");
  font.Add(bold);
  EXPECT_FALSE(font.HasLauncher());
  int opened = 0;
  font.Launcher().OnClick = [&] { ++opened; };
  EXPECT_TRUE(font.HasLauncher());
  form.Show();
  ProcessEvents();
  const Rect launcher = font.Launcher().BoundsIn(form), button = bold.BoundsIn(form),
             group = font.Panel().BoundsIn(form);
  EXPECT_GE(launcher.Top, button.Top + button.Height);
  EXPECT_GT(launcher.Left, group.Left + group.Width / 2);
  font.Launcher().Click();
  EXPECT_EQ(opened, 1);
}

TEST(RibbonLook, AWideTabDoesNotMakeItsWindowWider) {
  Form form;
  form.SetSize(500, 200);
  Ribbon ribbon;
  ribbon.SetParent(form, Align::Top);
  ribbon.SetHeight(128);
  RibbonGroup& group = ribbon.AddTab(u"Home").AddGroup(u"Many");
  std::vector<std::unique_ptr<Button>> buttons;
  for (int i = 0; i < 30; ++i) {
    buttons.push_back(std::make_unique<Button>(u"Command " + core::IntToStr(i)));
    group.Add(*buttons.back());
  }
  form.Show();
  ProcessEvents();
  EXPECT_EQ(form.Width(), 500);
  EXPECT_EQ(ribbon.Width(), 500);
}

TEST(RibbonLook, AMonthCalendarShowsAsManyMonthsAsFitEachAtItsRowsHeight) {
  Form form;
  form.SetSize(300, 800);
  Container column;
  column.SetParent(form, Align::Client);
  MonthCalendar top, rest;
  top.SetParent(column, Align::Top);
  rest.SetParent(column, Align::Client);
  const double day = core::EncodeDate(2026, 11, 20);
  for (MonthCalendar* c : {&top, &rest}) c->SetDate(day);
  rest.SetBoldDays({core::EncodeDate(2027, 1, 4)});
  form.Show();
  ProcessEvents();
  const int month = top.PreferredHeight();
  EXPECT_GT(month, 120);
  EXPECT_LT(month, 300);
  // At the top of its panel: one month at the height of its rows.
  EXPECT_EQ(top.Height(), month);
  EXPECT_EQ(top.MonthCount(), 1);
  // Filling the rest: the following months under it.
  ASSERT_EQ(rest.MonthCount(), rest.Height() / month);
  ASSERT_GE(rest.MonthCount(), 2);
  EXPECT_EQ(rest.MonthShown(0), core::EncodeDate(2026, 11, 1));
  EXPECT_EQ(rest.MonthShown(1), core::EncodeDate(2026, 12, 1));
  // A day picked keeps the months in place; leaving the first month's page moves them all.
  rest.UserSetDate(core::EncodeDate(2026, 11, 3));
  EXPECT_EQ(rest.MonthShown(1), core::EncodeDate(2026, 12, 1));
  rest.SetDate(core::EncodeDate(2027, 3, 9));
  EXPECT_EQ(rest.Date(), core::EncodeDate(2027, 3, 9));
  EXPECT_EQ(rest.MonthShown(0), core::EncodeDate(2027, 3, 1));
  EXPECT_EQ(rest.MonthShown(1), core::EncodeDate(2027, 4, 1));
}

// The picked day is marked in its own month only: with 30 December picked, December marks
// it and January, whose first week shows it among December's last days, does not.
TEST(RibbonLook, AMonthCalendarMarksThePickedDayInItsOwnMonthOnly) {
  Form form;
  form.SetSize(300, 800);
  MonthCalendar calendar;
  calendar.SetParent(form, Align::Client);
  calendar.SetFirstDayOfWeek(0);
  calendar.SetDate(core::EncodeDate(2026, 12, 30));
  form.Show();
  ProcessEvents();
  ASSERT_GE(calendar.MonthCount(), 2);
  std::vector<QCalendarWidget*> months;
  for (QCalendarWidget* m : NativeWidget(calendar)->findChildren<QCalendarWidget*>())
    if (m->isVisible()) months.push_back(m);
  std::sort(months.begin(), months.end(),
            [](QCalendarWidget* a, QCalendarWidget* b) { return a->y() < b->y(); });
  ASSERT_GE(months.size(), 2u);
  // Whether the cell of day 30 in the grid's first (`firstWeek`) or last weeks is painted
  // over the base colour (the selection's).
  const auto marked = [](QCalendarWidget* month, bool firstWeek) {
    auto* grid = month->findChild<QTableView*>();
    const QAbstractItemModel* model = grid->model();
    for (int row = 1; row < model->rowCount(); ++row) {
      if ((row <= 2) != firstWeek) continue;
      for (int column = 0; column < model->columnCount(); ++column) {
        const QModelIndex index = model->index(row, column);
        if (model->data(index).toString() != QStringLiteral("30")) continue;
        const QImage shot = grid->viewport()->grab().toImage();
        const QRect cell = grid->visualRect(index);
        const QColor corner = shot.pixelColor(cell.left() + 2, cell.top() + 2);
        return corner != month->palette().color(QPalette::Base);
      }
    }
    ADD_FAILURE() << "no day 30";
    return false;
  };
  EXPECT_EQ(months[0]->monthShown(), 12);
  EXPECT_TRUE(marked(months[0], false));
  EXPECT_EQ(months[1]->monthShown(), 1);
  EXPECT_FALSE(marked(months[1], true));
}

}  // namespace
}  // namespace qv::platform::ui
