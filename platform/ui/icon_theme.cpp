// Icons by their freedesktop names from the installed themes, and the table of the hosts'
// commands with their icon names and accelerators.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <algorithm>
#include <optional>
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

// The folders of one theme that hold pictures of one size ("32x32/actions"), with the names
// of what they hold once a lookup has searched them.
struct ThemeIconFolder {
  int size;
  QString path;
  std::optional<QSet<QString>> names;
};

// The names of a folder's entries (links to nowhere included, hidden ones not), read when a
// lookup first searches the folder: a picture is then looked for among them, not asked of
// the file system for each name, and folders of themes no lookup reaches are never read.
// `foldersRead`, when given, counts the folders read.
const QSet<QString>& FolderEntryNames(ThemeIconFolder& folder, int* foldersRead) {
  if (!folder.names) {
    const QStringList entries =
        QDir(folder.path)
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    folder.names.emplace(entries.begin(), entries.end());
    if (foldersRead) ++*foldersRead;
  }
  return *folder.names;
}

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

// The picture folders of each theme below the icon folders, in the order of kIconThemes; their
// entries are read as lookups reach them.
using ThemeIconFolders = std::vector<std::vector<ThemeIconFolder>>;
ThemeIconFolders ListThemeFolders(const QStringList& bases) {
  ThemeIconFolders themes;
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
          found.push_back({size, context.filePath(), std::nullopt});
      }
    }
    themes.push_back(std::move(found));
  }
  return themes;
}

// The installed themes' folders, listed once: a picture is then found by looking up its few
// possible names. Icons are made on the UI thread only, which alone reads and fills these.
ThemeIconFolders& ThemeFolders() {
  static ThemeIconFolders folders = ListThemeFolders(IconBaseDirs());
  return folders;
}

// Pictures whose only full-colour files are pale grey boxes (Adwaita's legacy zoom set): they
// look like disabled buttons, so their symbolic files, drawn dark, come first.
bool PrefersSymbolicPicture(const QString& name) {
  static const QStringList kPale = {QStringLiteral("zoom-in"), QStringLiteral("zoom-out"),
                                    QStringLiteral("zoom-original"),
                                    QStringLiteral("zoom-fit-best")};
  return kPale.contains(name);
}

// The files of the first theme that has the picture: its full-colour ones, or else its
// symbolic ones (the other way round for the pale pictures).
std::vector<ThemeIconFile> FindIconFiles(const QString& name,
                                         ThemeIconFolders& themes = ThemeFolders(),
                                         int* foldersRead = nullptr) {
  const QString plain = name + QStringLiteral(".png");
  const QString symbolic[] = {name + QStringLiteral("-symbolic.symbolic.png"),
                              name + QStringLiteral("-symbolic.png")};
  for (std::vector<ThemeIconFolder>& theme : themes) {
    std::vector<ThemeIconFile> colour, mono;
    // A listed name is a file only when it exists as one (a link may point nowhere).
    const auto exists = [foldersRead](ThemeIconFolder& folder, const QString& file) {
      return FolderEntryNames(folder, foldersRead).contains(file) &&
             QFileInfo::exists(folder.path + QLatin1Char('/') + file);
    };
    for (ThemeIconFolder& folder : theme) {
      if (exists(folder, plain)) {
        colour.push_back({folder.size, false, folder.path + QLatin1Char('/') + plain});
        continue;
      }
      for (const QString& s : symbolic) {
        if (exists(folder, s)) {
          mono.push_back({folder.size, true, folder.path + QLatin1Char('/') + s});
          break;
        }
      }
    }
    if (PrefersSymbolicPicture(name) && !mono.empty()) return mono;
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

// The text-style commands draw letters of their own: the themes give each of them one
// letter "A", too alike at ribbon sizes to tell bold from plain or italic. Bold shows a
// bold B, italic a slanted I, underline an underlined U and strikethrough a struck S.
QIcon TextStyleIcon(const QString& name) {
  struct TextStyle {
    const char* name;
    char letter;
    bool bold, italic, underline, strike;
  };
  static constexpr TextStyle kStyles[] = {
      {"format-text-bold", 'B', true, false, false, false},
      {"format-text-italic", 'I', false, true, false, false},
      {"format-text-underline", 'U', false, false, true, false},
      {"format-text-strikethrough", 'S', false, false, false, true},
  };
  const TextStyle* style = nullptr;
  for (const TextStyle& s : kStyles)
    if (name == QLatin1String(s.name)) style = &s;
  if (!style) return QIcon();
  QIcon icon;
  for (int size : kIconSizes) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(size * 13 / 16);
    font.setBold(style->bold);
    font.setItalic(style->italic);
    font.setUnderline(style->underline);
    font.setStrikeOut(style->strike);
    painter.setFont(font);
    painter.setPen(QColor(kSymbolicColor));
    painter.drawText(picture.rect(), Qt::AlignCenter, QString(QLatin1Char(style->letter)));
    painter.end();
    icon.addPixmap(picture);
  }
  return icon;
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
    {u"Close", u"window-close", u""},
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
    // documents
    {u"ExportToPDF", u"x-office-document", u""},
    {u"Strikethrough", u"format-text-strikethrough", u""},
    {u"Superscript", u"go-top", u""},
    {u"Subscript", u"go-bottom", u""},
    {u"GrowFont", u"list-add", u""},
    {u"ShrinkFont", u"list-remove", u""},
    {u"ToggleCase", u"format-text-plaintext", u""},
    {u"Bullets", u"view-list-bullet", u""},
    {u"Numbering", u"view-list-ordered", u""},
    {u"MultilevelList", u"view-list", u""},
    {u"AlignLeft", u"format-justify-left", u""},
    {u"AlignCenter", u"format-justify-center", u""},
    {u"AlignRight", u"format-justify-right", u""},
    {u"Justify", u"format-justify-fill", u""},
    {u"IncreaseIndent", u"format-indent-more", u""},
    {u"DecreaseIndent", u"format-indent-less", u""},
    {u"ShowWhitespace", u"format-text-direction-ltr", u""},
    {u"Replace", u"edit-find-replace", u""},
    {u"SelectAll", u"edit-select-all", u""},
    {u"PageBreak", u"view-paged", u""},
    {u"ColumnBreak", u"view-dual", u""},
    {u"InsertTable", u"x-office-spreadsheet", u""},
    {u"InsertPicture", u"insert-image", u""},
    {u"InsertInlinePicture", u"image-x-generic", u""},
    {u"TextBox", u"insert-text", u""},
    {u"Hyperlink", u"insert-link", u""},
    {u"Bookmark", u"emblem-favorite", u""},
    {u"Header", u"go-top", u""},
    {u"Footer", u"go-bottom", u""},
    {u"PageNumber", u"accessories-calculator", u""},
    {u"PageCount", u"accessories-calculator", u""},
    {u"Symbol", u"accessories-character-map", u""},
    {u"TableOfContents", u"view-list-ordered", u""},
    {u"UpdateTable", u"view-refresh", u""},
    {u"UpdateFields", u"view-refresh", u""},
    {u"DefaultMargins", u"document-page-setup", u""},
    {u"PageSetup", u"document-properties", u""},
    {u"Margins", u"document-page-setup", u""},
    {u"PaperSize", u"x-office-document", u""},
    {u"Portrait", u"x-office-document", u""},
    {u"Landscape", u"object-rotate-right", u""},
    {u"ColumnsOne", u"view-continuous", u""},
    {u"ColumnsTwo", u"view-dual", u""},
    {u"ColumnsThree", u"view-grid", u""},
    {u"MoreColumns", u"view-more", u""},
    {u"SectionBreak", u"view-paged", u""},
    {u"LineNumbers", u"view-list-ordered", u""},
    {u"LineNumberingOptions", u"document-properties", u""},
    {u"ProtectDocument", u"changes-prevent", u""},
    {u"UnprotectDocument", u"changes-allow", u""},
    {u"EncryptDocument", u"dialog-password", u""},
    {u"RangePermissions", u"system-users", u""},
    {u"PrintLayoutView", u"view-paged", u""},
    {u"DraftView", u"view-continuous", u""},
    {u"SimpleView", u"text-x-generic", u""},
    {u"HorizontalRuler", u"go-next", u""},
    {u"VerticalRuler", u"go-down", u""},
    {u"ViewGridlines", u"view-grid", u""},
    {u"Zoom", u"zoom-fit-best", u""},
    {u"ZoomPercent", u"zoom-original", u""},
    {u"WrapSquare", u"view-wrapped", u""},
    {u"WrapTight", u"view-wrapped", u""},
    {u"WrapThrough", u"view-wrapped", u""},
    {u"WrapTopAndBottom", u"view-continuous", u""},
    {u"WrapBehindText", u"go-bottom", u""},
    {u"WrapInFrontOfText", u"go-top", u""},
    {u"BringForward", u"go-up", u""},
    {u"BringToFront", u"go-top", u""},
    {u"BringInFrontOfText", u"go-top", u""},
    {u"SendBackward", u"go-down", u""},
    {u"SendToBack", u"go-bottom", u""},
    {u"SendBehindText", u"go-bottom", u""},
    {u"PositionTop", u"go-up", u""},
    {u"PositionMiddle", u"object-select", u""},
    {u"PositionBottom", u"go-down", u""},
    {u"LayoutOptions", u"document-properties", u""},
    {u"GoToHeader", u"go-top", u""},
    {u"GoToFooter", u"go-bottom", u""},
    {u"LinkToPrevious", u"insert-link", u""},
    {u"ShowPrevious", u"go-previous", u""},
    {u"ShowNext", u"go-next", u""},
    {u"DifferentFirstPage", u"go-first", u""},
    {u"DifferentOddEven", u"view-dual", u""},
    {u"CloseHeaderFooter", u"window-close", u""},
    {u"Shading", u"preferences-color", u""},
    {u"BordersAll", u"view-grid", u""},
    {u"BordersOutside", u"object-select", u""},
    {u"BordersNone", u"edit-clear", u""},
    {u"InsertRowAbove", u"go-up", u""},
    {u"InsertRowBelow", u"go-down", u""},
    {u"InsertColumnLeft", u"go-previous", u""},
    {u"InsertColumnRight", u"go-next", u""},
    {u"DeleteRows", u"list-remove", u""},
    {u"DeleteColumns", u"list-remove", u""},
    {u"DeleteCells", u"edit-delete", u""},
    {u"InsertCells", u"list-add", u""},
    {u"DeleteTable", u"edit-delete", u""},
    {u"MergeCells", u"view-restore", u""},
    {u"SplitCells", u"view-dual", u""},
    {u"SelectCell", u"edit-select", u""},
    {u"SelectRow", u"edit-select", u""},
    {u"SelectColumn", u"edit-select", u""},
    {u"AutoFitContents", u"zoom-fit-best", u""},
    {u"AutoFitWindow", u"view-fullscreen", u""},
    {u"FixedColumnWidth", u"view-restore", u""},
    {u"TableProperties", u"document-properties", u""},
    // sheets
    {u"SortAscending", u"view-sort-ascending", u""},
    {u"SortDescending", u"view-sort-descending", u""},
    {u"InsertRows", u"go-down", u""},
    {u"InsertColumns", u"go-next", u""},
    {u"HideRows", u"go-top", u""},
    {u"ShowRows", u"go-bottom", u""},
    {u"HideColumns", u"go-first", u""},
    {u"ShowColumns", u"go-last", u""},
    {u"PasteSpecial", u"edit-paste", u""},
    {u"Clear", u"edit-clear", u""},
    {u"InsertSheet", u"tab-new", u""},
    {u"RenameSheet", u"insert-text", u""},
    {u"DeleteSheet", u"edit-delete", u""},
    {u"HideSheet", u"list-remove", u""},
    {u"UnhideSheet", u"list-add", u""},
    {u"ProtectSheet", u"changes-prevent", u""},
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
    {u"GroupByNone", u"view-list", u""},
    {u"GroupByDate", u"x-office-calendar", u""},
    {u"GroupByResource", u"system-users", u""},
    {u"Resources", u"system-users", u""},
    {u"ResourcesLayout", u"document-properties", u""},
    {u"TimeScale", u"preferences-system-time", u""},
    {u"WorkTimeOnly", u"appointment-soon", u""},
    // project
    {u"GanttChart", u"x-office-presentation", u""},
    {u"Timeline", u"x-office-drawing", u""},
    {u"ResourceSheet", u"x-office-spreadsheet", u""},
    {u"OnlyShowExplicitlyAddedTasks", u"edit-find", u""},
    // pdf
    {u"SelectTool", u"edit-select", u""},
    {u"HandTool", u"input-mouse", u""},
    {u"PreviousView", u"edit-undo", u""},
    {u"NextView", u"edit-redo", u""},
    {u"RotateView", u"object-rotate-right", u""},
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
    // cube
    {u"FileExplorer", u"folder", u""},
    {u"Cube", u"x-office-spreadsheet", u""},
    {u"Chart", u"x-office-presentation", u""},
    {u"Data", u"text-x-generic", u""},
    {u"ExportTable", u"x-office-spreadsheet", u""},
    {u"ExportToTable", u"document-save-as", u""},
    {u"PreviewCube", u"document-print-preview", u""},
    {u"PreviewCubeLand", u"document-print-preview", u""},
    {u"PreviewChart", u"document-print-preview", u""},
    {u"PreviewExport", u"document-print-preview", u""},
    {u"Chart3D", u"image-x-generic", u""},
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
  QIcon icon = TextStyleIcon(name);
  if (icon.isNull()) icon = MakeThemeIcon(name);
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

std::vector<core::String> ThemeIconFilesIn(const std::vector<core::String>& iconFolders,
                                           core::StringView iconName, int* foldersRead) {
  QStringList bases;
  for (const core::String& folder : iconFolders) bases << ToQString(folder);
  ThemeIconFolders themes = ListThemeFolders(bases);
  std::vector<core::String> paths;
  for (const ThemeIconFile& file : FindIconFiles(ToQString(iconName), themes, foldersRead))
    paths.push_back(FromQString(file.path));
  return paths;
}

}  // namespace qv::platform::ui
