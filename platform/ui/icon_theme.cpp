// Icons by their freedesktop names from the installed themes, and the table of the hosts'
// commands with their icon names and accelerators.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <vector>

#include "platform/ui/command_icons.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/qt_image_list.h"

namespace qv::platform::ui {

namespace {

// One picture file of a theme: its nominal size and whether it is a one-colour symbolic
// picture.
struct ThemeIconFile {
  int size;
  bool symbolic;
  QString path;
};

// The folders of one theme that hold pictures of one size ("32x32/actions").
struct ThemeIconFolder {
  int size;
  QString path;
};

// Full-colour pictures first (drawn at the ribbon's sizes), then the themes that fill
// the gaps with symbolic ones.
constexpr const char* kIconThemes[] = {"Tango", "Adwaita", "hicolor"};
constexpr int kIconSizes[] = {16, 22, 32};
// Symbolic pictures come black; they are drawn in the suite's dark slate.
constexpr QRgb kSymbolicColor = 0x3c4a5c;

QStringList IconBaseDirs() {
  QStringList dirs;
  QString home = qEnvironmentVariable("XDG_DATA_HOME");
  if (home.isEmpty() && !qEnvironmentVariable("HOME").isEmpty())
    home = qEnvironmentVariable("HOME") + QStringLiteral("/.local/share");
  if (!home.isEmpty()) dirs << home + QStringLiteral("/icons");
  QString data = qEnvironmentVariable("XDG_DATA_DIRS");
  if (data.isEmpty()) data = QStringLiteral("/usr/local/share:/usr/share");
  for (const QString& part : data.split(QLatin1Char(':'), Qt::SkipEmptyParts))
    dirs << part + QStringLiteral("/icons");
  if (!dirs.contains(QStringLiteral("/usr/share/icons")))
    dirs << QStringLiteral("/usr/share/icons");
  return dirs;
}

// The size of a theme folder named "32x32"; 0 for "scalable" and the like.
int ThemeFolderSize(const QString& name) {
  const qsizetype x = name.indexOf(QLatin1Char('x'));
  if (x <= 0) return 0;
  bool ok = false, ok2 = false;
  const int w = name.left(x).toInt(&ok);
  const int h = name.mid(x + 1).toInt(&ok2);
  return ok && ok2 && w == h && w >= 8 && w <= 512 ? w : 0;
}

// The picture folders of each theme, in the order of kIconThemes, listed once: a
// picture is then found by asking for its few possible files, without listing thousands.
const std::vector<std::vector<ThemeIconFolder>>& ThemeFolders() {
  static const std::vector<std::vector<ThemeIconFolder>> folders = [] {
    std::vector<std::vector<ThemeIconFolder>> themes;
    const QStringList bases = IconBaseDirs();
    for (const char* theme : kIconThemes) {
      std::vector<ThemeIconFolder> found;
      for (const QString& base : bases) {
        const QDir themeDir(base + QLatin1Char('/') + QLatin1String(theme));
        if (!themeDir.exists()) continue;
        for (const QFileInfo& sizeDir : themeDir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
          const int size = ThemeFolderSize(sizeDir.fileName());
          if (size == 0) continue;
          for (const QFileInfo& context :
               QDir(sizeDir.filePath()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            found.push_back({size, context.filePath()});
        }
      }
      themes.push_back(std::move(found));
    }
    return themes;
  }();
  return folders;
}

// The files of the first theme that has the picture: its full-colour ones, or else its
// symbolic ones.
std::vector<ThemeIconFile> FindIconFiles(const QString& name) {
  const QString plain = name + QStringLiteral(".png");
  const QString symbolic[] = {name + QStringLiteral("-symbolic.symbolic.png"),
                              name + QStringLiteral("-symbolic.png")};
  for (const std::vector<ThemeIconFolder>& theme : ThemeFolders()) {
    std::vector<ThemeIconFile> colour, mono;
    for (const ThemeIconFolder& folder : theme) {
      const QString path = folder.path + QLatin1Char('/') + plain;
      if (QFileInfo::exists(path)) {
        colour.push_back({folder.size, false, path});
        continue;
      }
      for (const QString& s : symbolic) {
        const QString p = folder.path + QLatin1Char('/') + s;
        if (QFileInfo::exists(p)) {
          mono.push_back({folder.size, true, p});
          break;
        }
      }
    }
    if (!colour.empty()) return colour;
    if (!mono.empty()) return mono;
  }
  return {};
}

QPixmap LoadIconPicture(const ThemeIconFile& file, int size) {
  QImage image(file.path);
  if (image.isNull()) return QPixmap();
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (image.width() != size || image.height() != size)
    image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  if (file.symbolic) {
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), QColor::fromRgb(kSymbolicColor));
  }
  return QPixmap::fromImage(image);
}

QIcon MakeThemeIcon(const QString& name) {
  std::vector<ThemeIconFile> files = FindIconFiles(name);
  if (files.empty()) return QIcon();
  std::sort(files.begin(), files.end(),
            [](const ThemeIconFile& a, const ThemeIconFile& b) { return a.size < b.size; });
  QIcon icon;
  for (int size : kIconSizes) {
    // The picture of this size, else the smallest larger one, else the largest.
    const ThemeIconFile* best = nullptr;
    for (const ThemeIconFile& f : files) {
      if (f.size == size) {
        best = &f;
        break;
      }
      if (f.size > size && (!best || best->size < size || f.size < best->size)) best = &f;
    }
    if (!best) best = &files.back();
    const QPixmap pm = LoadIconPicture(*best, size);
    if (!pm.isNull()) icon.addPixmap(pm);
  }
  return icon;
}

// ---- the commands ----

struct CommandEntry {
  const char16_t* command;
  const char16_t* iconName;
  const char16_t* shortcut;
};

// By command name (the host's action without its "Action" prefix).
constexpr CommandEntry kCommands[] = {
    // files
    {u"New", u"document-new", u"Ctrl+N"},
    {u"Open", u"document-open", u"Ctrl+O"},
    {u"Save", u"document-save", u"Ctrl+S"},
    {u"SaveAs", u"document-save-as", u""},
    {u"SaveImage", u"image-x-generic", u""},
    {u"SavePDF", u"x-office-document", u""},
    {u"Preview", u"document-print-preview", u""},
    {u"Print", u"document-print", u""},
    {u"UploadToServer", u"network-server", u""},
    {u"Export", u"document-save-as", u""},
    {u"ExportToFile", u"x-office-spreadsheet", u""},
    {u"ExportToXML", u"text-html", u""},
    {u"ExportToSVG", u"image-x-generic", u""},
    {u"Settings", u"preferences-system", u""},
    // editing
    {u"Undo", u"edit-undo", u"Ctrl+Z"},
    {u"Redo", u"edit-redo", u"Ctrl+Y"},
    {u"Cut", u"edit-cut", u"Ctrl+X"},
    {u"Copy", u"edit-copy", u"Ctrl+C"},
    {u"Paste", u"edit-paste", u"Ctrl+V"},
    {u"Delete", u"edit-delete", u""},
    {u"Find", u"edit-find", u""},
    {u"Bold", u"format-text-bold", u""},
    {u"Italic", u"format-text-italic", u""},
    {u"Underline", u"format-text-underline", u""},
    {u"FormatCells", u"preferences-desktop-font", u"Ctrl+1"},
    // calendar
    {u"NewEvent", u"appointment-new", u""},
    {u"NewRecurringEvent", u"view-refresh", u""},
    {u"HolydaysEditor", u"x-office-calendar", u""},
    {u"DayView", u"x-office-calendar", u""},
    {u"WorkWeekView", u"x-office-calendar", u""},
    {u"WeekView", u"x-office-calendar", u""},
    {u"NextSevenDays", u"x-office-calendar", u""},
    {u"MonthView", u"x-office-calendar", u""},
    {u"TimeGridView", u"x-office-spreadsheet", u""},
    {u"YearView", u"x-office-calendar", u""},
    {u"AgendaView", u"text-x-generic", u""},
    {u"Backward", u"go-previous", u""},
    {u"Forward", u"go-next", u""},
    {u"Today", u"go-home", u""},
    {u"GoToDate", u"go-jump", u""},
    {u"CompressWeekends", u"format-indent-less", u""},
    {u"SnapToSlots", u"format-justify-fill", u""},
    {u"DateNavigator", u"x-office-calendar", u""},
    // project
    {u"GanttChart", u"x-office-presentation", u""},
    {u"Timeline", u"x-office-drawing", u""},
    {u"ResourceSheet", u"x-office-spreadsheet", u""},
    {u"OnlyShowExplicitlyAddedTasks", u"edit-find", u""},
    // scanner
    {u"Scanning", u"scanner", u""},
    {u"ScanningWithDialog", u"document-properties", u""},
    {u"AddPage", u"list-add", u""},
    {u"DeletePage", u"list-remove", u""},
    {u"GoToFirstPage", u"go-first", u""},
    {u"GoToPreviousPage", u"go-previous", u""},
    {u"GoToNextPage", u"go-next", u""},
    {u"GoToLastPage", u"go-last", u""},
    {u"MovePageUp", u"go-up", u""},
    {u"MovePageDown", u"go-down", u""},
    {u"ZoomIn", u"zoom-in", u""},
    {u"ZoomOut", u"zoom-out", u""},
    {u"Zoom100", u"zoom-original", u""},
    {u"FlipImageHorizontal", u"object-flip-horizontal", u""},
    {u"FlipImageVertical", u"object-flip-vertical", u""},
    // web browser
    {u"Back", u"go-previous", u""},
    {u"Refresh", u"view-refresh", u""},
    {u"Stop", u"process-stop", u""},
    {u"Home", u"go-home", u""},
    {u"Search", u"edit-find", u""},
    {u"Go", u"go-jump", u""},
    {u"OpenInDefaultWebBrowser", u"internet-web-browser", u""},
};

const CommandEntry* FindCommand(core::StringView command) {
  for (const CommandEntry& e : kCommands)
    if (command == e.command) return &e;
  return nullptr;
}

}  // namespace

QIcon ThemeIcon(const QString& name) {
  // Pictures must not outlive the application object: the cache empties with it.
  static QHash<QString, QIcon> cache;
  static const bool emptiedAtExit = [] {
    qAddPostRoutine([] { cache.clear(); });
    return true;
  }();
  (void)emptiedAtExit;
  const auto it = cache.constFind(name);
  if (it != cache.constEnd()) return *it;
  const QIcon icon = MakeThemeIcon(name);
  cache.insert(name, icon);
  return icon;
}

core::String CommandIconName(core::StringView command) {
  const CommandEntry* e = FindCommand(command);
  return e ? core::String(e->iconName) : core::String();
}

core::String CommandShortcut(core::StringView command) {
  const CommandEntry* e = FindCommand(command);
  return e ? core::String(e->shortcut) : core::String();
}

bool ThemeIconExists(core::StringView iconName) {
  return !ThemeIcon(ToQString(iconName)).isNull();
}

}  // namespace qv::platform::ui
