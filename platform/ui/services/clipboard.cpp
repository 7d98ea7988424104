// The clipboard over the toolkit's: private MIME types and the paste source over the formats
// other programs write.
#include "platform/ui/services/clipboard.h"

#include <QMimeData>
#include <QSysInfo>
#include <cctype>
#include <initializer_list>

#include "platform/ui/services/gui_toolkit.h"
#include "platform/ui/services/qt_strings.h"

namespace qv::platform::ui {

// Carries data between the program and the toolkit's clipboard, and reads it back by format name.
// Writers fill a ClipboardContent, a list of MIME types with shared and possibly deferred bytes,
// which SetClipboardContent wraps in a QMimeData that renders on demand. The paste sources turn a
// format name into MIME types in order of preference and take the first one present, from the
// system clipboard or from a content held in memory. Without a toolkit that has a clipboard, reads
// find nothing and the setters return false. A separate parser turns URI lists into local paths.
core::String ClipboardMimeType(core::StringView format) {
  core::String type = u"application/x-qvoffice-";
  for (char16_t c : format) {
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    // Only ASCII letters and digits pass, so "My Format_1" ends as "my-format-1". Names that
    // differ only in case or in replaced characters therefore share one type.
    const bool plain =
        (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
    type += plain ? c : u'-';
  }
  return type;
}

namespace {

// The toolkit's clipboard; null in a program without the graphical application.
const GuiToolkit* ApplicationClipboard() {
  const GuiToolkit* gui = InstalledGuiToolkit();
  return gui && gui->HasClipboard() ? gui : nullptr;
}

// The clipboard's data of one MIME type as bytes.
std::vector<uint8_t> BytesOf(const QMimeData& data, const QString& type) {
  // The local array owns the bytes that the two pointers below refer to, so it has to live until
  // the vector is built.
  const QByteArray raw = data.data(type);
  const auto* first = reinterpret_cast<const uint8_t*>(raw.constData());
  return std::vector<uint8_t>(first, first + raw.size());
}

}  // namespace

bool ClipboardHasFormat(core::StringView format) {
  const GuiToolkit* clipboard = ApplicationClipboard();
  const QMimeData* data = clipboard ? clipboard->ClipboardData() : nullptr;
  return data && data->hasFormat(ToQString(ClipboardMimeType(format)));
}

bool GetClipboardData(core::StringView format, std::vector<uint8_t>& bytes) {
  // Cleared before any check, so a false result always leaves the output empty. A format that is
  // present with no bytes still gives true.
  bytes.clear();
  const GuiToolkit* clipboard = ApplicationClipboard();
  const QMimeData* data = clipboard ? clipboard->ClipboardData() : nullptr;
  const QString type = ToQString(ClipboardMimeType(format));
  if (!data || !data->hasFormat(type)) return false;
  bytes = BytesOf(*data, type);
  return true;
}

bool SetClipboardData(core::StringView format, const std::vector<uint8_t>& bytes) {
  const GuiToolkit* clipboard = ApplicationClipboard();
  // Checked before the allocation, because nothing here would free the QMimeData if there were no
  // clipboard to hand it to.
  if (!clipboard) return false;
  auto* data = new QMimeData();
  data->setData(ToQString(ClipboardMimeType(format)),
                QByteArray(reinterpret_cast<const char*>(bytes.data()),
                           static_cast<qsizetype>(bytes.size())));
  clipboard->SetClipboardData(data);
  return true;
}

const std::vector<uint8_t>& ClipboardData::Bytes() const {
  // The lock is held while the renderer runs, so a second reader waits for the result instead of
  // rendering again. A renderer must not ask this same object for its bytes, as the mutex is not
  // recursive.
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!rendered_) {
    // Set before the renderer runs, so one that throws is not tried again: the data stays empty
    // from then on.
    rendered_ = true;
    // Moved into a local so that the renderer and whatever it captured are freed when this block
    // ends.
    std::function<std::vector<uint8_t>()> render = std::move(render_);
    render_ = nullptr;
    try {
      if (render) bytes_ = render();
    } catch (...) {
      bytes_.clear();
    }
  }
  // The reference is used after the lock is released. That works because the bytes no longer
  // change once rendered_ is set; it is valid as long as this object lives.
  return bytes_;
}

bool ClipboardData::Rendered() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return rendered_;
}

void ClipboardContent::Put(std::string type, std::shared_ptr<const ClipboardData> data) {
  // A type already present keeps its place in the order and only its data is replaced, so each
  // type occurs once and Find has one answer.
  for (auto& item : items_)
    if (item.first == type) {
      item.second = std::move(data);
      return;
    }
  items_.emplace_back(std::move(type), std::move(data));
}

const ClipboardData* ClipboardContent::Find(std::string_view type) const {
  // The pointer is borrowed: it lasts while the content, or a copy sharing the data, keeps the
  // item. Data that renders to nothing is still found here, while Offers turns it down.
  for (const auto& item : items_)
    if (item.first == type) return item.second.get();
  return nullptr;
}

bool ClipboardContent::Offers(std::string_view type) const {
  const ClipboardData* data = Find(type);
  return data && !data->Bytes().empty();
}

namespace {

// Qt offers text/plain under UTF8_STRING, STRING and TEXT as well.
void PutClipboardText(ClipboardContent& content, const std::shared_ptr<const ClipboardData>& text) {
  // The format maps to two text types and both get the same ClipboardData, so a deferred text is
  // rendered once for the two.
  content.SetFormatData(u"UnicodeText", text);
}

}  // namespace

void ClipboardContent::SetText(core::StringView text) {
  // An empty text gives no bytes, so Offers then reports the text types as absent.
  const std::string utf8 = core::U8(text);
  PutClipboardText(
      *this, std::make_shared<const ClipboardData>(std::vector<uint8_t>(utf8.begin(), utf8.end())));
}

void ClipboardContent::SetDeferredText(std::function<core::String()> render) {
  PutClipboardText(*this, std::make_shared<const ClipboardData>(
                              [render = std::move(render)]() -> std::vector<uint8_t> {
                                // The conversion to UTF-8 happens inside the renderer too, so an
                                // exception from either step is caught in ClipboardData::Bytes.
                                const std::string utf8 = core::U8(render());
                                return std::vector<uint8_t>(utf8.begin(), utf8.end());
                              }));
}

void ClipboardContent::SetDeferredUtf8Text(std::function<std::vector<uint8_t>()> render) {
  PutClipboardText(*this, std::make_shared<const ClipboardData>(std::move(render)));
}

void ClipboardContent::SetHtml(std::vector<uint8_t> page) {
  SetMimeData("text/html", std::move(page));
}

void ClipboardContent::SetFormatData(core::StringView format, const std::vector<uint8_t>& data) {
  // The bytes are copied once here; the overload below shares that one copy among the types of the
  // format.
  SetFormatData(format, std::make_shared<const ClipboardData>(data));
}

void ClipboardContent::SetFormatData(core::StringView format,
                                     std::shared_ptr<const ClipboardData> data) {
  for (const core::String& type : ClipboardFormatMimeTypes(format)) Put(core::U8(type), data);
}

void ClipboardContent::SetPng(std::vector<uint8_t> png) {
  SetMimeData("image/png", std::move(png));
}

void ClipboardContent::SetData(core::StringView format, std::vector<uint8_t> data) {
  // Uses the private type even for names in the format table: "Text" is stored as
  // "application/x-qvoffice-text", which the paste sources do not look for under that name.
  SetMimeData(core::U8(ClipboardMimeType(format)), std::move(data));
}

namespace {

// The content's MIME types, each written when a reader first asks for it (a paste here or
// in another program): a format rendered on request costs nothing until then.
class ClipboardContentMimeData : public QMimeData {
 public:
  explicit ClipboardContentMimeData(ClipboardContent content) : content_(std::move(content)) {}
  QStringList formats() const override {
    QStringList types;
    for (const auto& item : content_.Items())
      if (!item.second->Bytes().empty()) types.append(QString::fromStdString(item.first));
    return types;
  }
  // Overridden because the base class answers from formats(), which would render all items; this
  // renders just the one asked for.
  bool hasFormat(const QString& type) const override { return content_.Offers(type.toStdString()); }
  const ClipboardContent& Content() const { return content_; }

 protected:
  QVariant retrieveData(const QString& type, QMetaType) const override {
    const ClipboardData* data = content_.Find(type.toStdString());
    // An invalid QVariant tells QMimeData that there is no data of the type. Otherwise the bytes
    // come back as a QByteArray, whatever type was requested.
    if (!data) return {};
    const std::vector<uint8_t>& bytes = data->Bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
  }

 private:
  ClipboardContent content_;
};

}  // namespace

bool SetClipboardContent(const ClipboardContent& content) {
  const GuiToolkit* clipboard = ApplicationClipboard();
  if (!clipboard) return false;
  // The copy has its own list of items but shares their data, so later changes to the caller's
  // content do not reach the clipboard. Renderers may run long after this returns, so what they
  // capture must not depend on the caller's locals.
  clipboard->SetClipboardData(new ClipboardContentMimeData(content));
  return true;
}

namespace {

const QMimeData* ClipboardMimeData() {
  const GuiToolkit* clipboard = ApplicationClipboard();
  return clipboard ? clipboard->ClipboardData() : nullptr;
}

}  // namespace

bool ClipboardHasText() {
  const QMimeData* data = ClipboardMimeData();
  return data && (data->hasText() || data->hasFormat(QStringLiteral("text/plain;charset=utf-8")));
}

bool GetClipboardText(core::String& text) {
  text.clear();
  const QMimeData* data = ClipboardMimeData();
  if (!data) return false;
  const QString utf8Type = QStringLiteral("text/plain;charset=utf-8");
  // The type that names its encoding goes first; the toolkit's own choice of text is used only
  // when it is absent.
  if (data->hasFormat(utf8Type)) {
    text = FromQString(QString::fromUtf8(data->data(utf8Type)));
    return true;
  }
  if (!data->hasText()) return false;
  text = FromQString(data->text());
  return true;
}

bool ClipboardHasPng() {
  const QMimeData* data = ClipboardMimeData();
  return data && data->hasFormat(QStringLiteral("image/png"));
}

bool GetClipboardPng(std::vector<uint8_t>& png) {
  png.clear();
  const QMimeData* data = ClipboardMimeData();
  const QString type = QStringLiteral("image/png");
  if (!data || !data->hasFormat(type)) return false;
  png = BytesOf(*data, type);
  return true;
}

core::Event<>& ClipboardChanged() {
  static core::Event<> changed;
  static bool connected = false;
  // Set only once a clipboard is found, so a call made too early does not block a later one from
  // connecting, and the watch is registered once. Handlers added before that are raised too, since
  // the event is the same static object.
  if (!connected) {
    if (const GuiToolkit* clipboard = ApplicationClipboard()) {
      connected = true;
      clipboard->WatchClipboard([] { changed.Invoke(); });
    }
  }
  return changed;
}

void ClearClipboard() {
  if (const GuiToolkit* clipboard = ApplicationClipboard()) clipboard->ClearClipboard();
}

namespace {

// Clipboard format names other programs write under MIME types of their own.
struct ClipboardFormatMimeTypesEntry {
  const char16_t* Format;
  // An initializer_list only refers to its elements; they stay valid here because the table is a
  // constant at namespace scope, initialised in place.
  std::initializer_list<const char16_t*> MimeTypes;
};

// The order within an entry is the order of preference when reading, so moving a type changes
// which data a paste takes.
const ClipboardFormatMimeTypesEntry kClipboardFormatMimeTypes[] = {
    {u"Rich Text Format", {u"text/rtf", u"application/rtf"}},
    // Firefox and Chromium each mark data copied from a page with the page's address.
    {u"msSourceUrl", {u"text/x-moz-url-priv", u"chromium/x-source-url"}},
    {u"UnicodeText", {u"text/plain;charset=utf-8", u"text/plain"}},
    {u"Text", {u"text/plain;charset=utf-8", u"text/plain"}},
    {u"OEMText", {u"text/plain;charset=utf-8", u"text/plain"}},
    {u"Bitmap",
     {u"image/png", u"image/bmp", u"image/x-bmp", u"image/jpeg", u"image/gif", u"image/tiff"}},
    {u"EnhancedMetafile", {u"image/emf", u"image/x-emf", u"image/x-wmf", u"image/wmf"}},
    {u"FileDrop", {u"text/uri-list"}},
};

// The first MIME type of the format that the clipboard holds; empty when none.
QString PresentClipboardMimeType(core::StringView format) {
  // With this program's own content on the clipboard, each hasFormat below may run a renderer, and
  // a type that renders nothing is passed over for the next.
  const QMimeData* data = ClipboardMimeData();
  if (!data) return {};
  for (const core::String& type : ClipboardFormatMimeTypes(format)) {
    const QString name = ToQString(type);
    if (data->hasFormat(name)) return name;
  }
  return {};
}

}  // namespace

std::vector<core::String> ClipboardFormatMimeTypes(core::StringView format) {
  for (const ClipboardFormatMimeTypesEntry& entry : kClipboardFormatMimeTypes)
    if (format == entry.Format)
      return std::vector<core::String>(entry.MimeTypes.begin(), entry.MimeTypes.end());
  // Names are matched exactly, including case: "text" is not "Text" and falls through to its
  // private type.
  return {ClipboardMimeType(format)};
}

bool ClipboardPasteSource::ContainsData(core::StringView format, bool) const {
  return !PresentClipboardMimeType(format).isEmpty();
}

std::vector<uint8_t> ClipboardPasteSource::GetDataAsBytes(core::StringView format, bool) const {
  const QString type = PresentClipboardMimeType(format);
  if (type.isEmpty()) return {};
  return BytesOf(*ClipboardMimeData(), type);
}

core::String ClipboardPasteSource::GetDataAsText(core::StringView format, bool) const {
  const QString type = PresentClipboardMimeType(format);
  if (type.isEmpty()) return {};
  // The bytes are read as UTF-8 whatever the format, so "Rich Text Format" gives the RTF source
  // and not its plain text.
  return FromQString(QString::fromUtf8(ClipboardMimeData()->data(type)));
}

std::shared_ptr<const ClipboardLocalObject> ClipboardPasteSource::LocalObject() const {
  // The clipboard gives back the data object this program set only while it still holds it:
  // once another program (or another content) takes the clipboard, Qt drops ours.
  const auto* own = dynamic_cast<const ClipboardContentMimeData*>(ClipboardMimeData());
  // The cast gives null for an empty clipboard and for another program's data alike. It also does
  // for data put there by SetClipboardData, which uses a plain QMimeData.
  return own ? own->Content().LocalObject() : nullptr;
}

// The data-object source.

const ClipboardData* DataObjectPasteSource::Find(core::StringView format) const {
  for (const core::String& type : ClipboardFormatMimeTypes(format))
    if (data_.Offers(core::U8(type))) return data_.Find(core::U8(type));
  return nullptr;
}

bool DataObjectPasteSource::ContainsData(core::StringView format, bool) const {
  // True also means that there are bytes to read, because Find accepts only types that render
  // some.
  return Find(format) != nullptr;
}

std::vector<uint8_t> DataObjectPasteSource::GetDataAsBytes(core::StringView format, bool) const {
  const ClipboardData* data = Find(format);
  return data ? data->Bytes() : std::vector<uint8_t>();
}

core::String DataObjectPasteSource::GetDataAsText(core::StringView format, bool) const {
  const ClipboardData* data = Find(format);
  if (!data) return {};
  const std::vector<uint8_t>& bytes = data->Bytes();
  return FromQString(QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()),
                                       static_cast<qsizetype>(bytes.size())));
}

// The URI list.

namespace {

int UriHexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool UriSchemeIsFile(const std::string& line) {
  // A shorter line cannot hold "file:", and the check keeps the indexing below within the string.
  if (line.size() < 5) return false;
  for (size_t i = 0; i < 4; ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != "file"[i]) return false;
  return line[4] == ':';
}

// The path of a file URI naming this host, still percent-encoded; empty for another host.
std::string LocalFileUriPath(const std::string& line) {
  // Drops "file:", so UriSchemeIsFile must have accepted the line first. What is left is an
  // absolute path, as in "file:/tmp/a", or "//", a host and a path.
  std::string rest = line.substr(5);
  if (rest.rfind("//", 0) != 0) return rest.rfind('/', 0) == 0 ? rest : std::string();
  rest = rest.substr(2);
  const size_t slash = rest.find('/');
  if (slash == std::string::npos) return {};
  const std::string host = rest.substr(0, slash);
  if (!host.empty() && host != "localhost" &&
      QString::fromStdString(host).compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0)
    return {};
  return rest.substr(slash);
}

}  // namespace

std::vector<core::String> ParseUriListFiles(const std::vector<uint8_t>& data) {
  std::vector<core::String> files;
  size_t at = 0;
  while (at < data.size() && files.size() < kMaxUriListFiles) {
    size_t end = at;
    while (end < data.size() && data[end] != '\n' && data[end] != '\r') ++end;
    const size_t length = end - at;
    const size_t start = at;
    // Moved past the line and its breaks before any check, so every continue below makes progress.
    // A run of breaks is taken together, which covers CR LF and blank lines.
    at = end;
    while (at < data.size() && (data[at] == '\n' || data[at] == '\r')) ++at;
    // An encoded byte takes three characters, so a name of 4096 bytes can take 12288; the limit of
    // 12320 leaves 32 more for what stands before the path. Checking here avoids copying an
    // overlong line.
    if (length == 0 || data[start] == '#' || length > kMaxUriListNameLength * 3 + 32) continue;
    std::string line(reinterpret_cast<const char*>(data.data() + start), length);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (!UriSchemeIsFile(line)) continue;
    const std::string encoded = LocalFileUriPath(line);
    if (encoded.empty()) continue;
    std::string path;
    bool valid = true;
    for (size_t i = 0; i < encoded.size() && valid; ++i) {
      uint8_t c = static_cast<uint8_t>(encoded[i]);
      if (c == '%') {
        // Both digits must lie within the string: in "/a%4" the sign is at 2 and the size is 4, so
        // the escape is incomplete and the whole name is skipped.
        const bool complete = i + 2 < encoded.size();
        const int high = complete ? UriHexDigit(static_cast<uint8_t>(encoded[i + 1])) : -1;
        const int low = complete ? UriHexDigit(static_cast<uint8_t>(encoded[i + 2])) : -1;
        if (high < 0 || low < 0) {
          valid = false;
          break;
        }
        // "%C3%A9" becomes the bytes 195 and 169. They are collected first and decoded as UTF-8
        // together, since one character can span several escapes.
        c = static_cast<uint8_t>(high * 16 + low);
        i += 2;
      }
      // Catches a NUL written directly as well as "%00".
      if (c == 0) valid = false;
      path.push_back(static_cast<char>(c));
    }
    // The limit applies to the decoded bytes, and a skipped name does not count towards
    // kMaxUriListFiles.
    if (!valid || path.size() > kMaxUriListNameLength) continue;
    files.push_back(
        FromQString(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()))));
  }
  return files;
}

}  // namespace qv::platform::ui
