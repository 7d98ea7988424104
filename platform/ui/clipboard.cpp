// The clipboard over QClipboard with private MIME types.
#include "platform/ui/clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

// Turns a format name into a MIME type, which is the key under which the test, read and write
// functions find data. Each call fetches the clipboard anew, and without a GUI application object
// it answers false or does nothing. A name is folded unit by unit: "My_Data 2" becomes
// "application/x-qvoffice-my-data-2", so names differing in case or in such characters share one
// type.
core::String ClipboardMimeType(core::StringView format) {
  core::String type = u"application/x-qvoffice-";
  for (char16_t c : format) {
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    const bool plain =
        (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
    type += plain ? c : u'-';
  }
  return type;
}

namespace {

QClipboard* ApplicationClipboard() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                      : nullptr;
}

}  // namespace

bool ClipboardHasFormat(core::StringView format) {
  QClipboard* clipboard = ApplicationClipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  return data && data->hasFormat(ToQString(ClipboardMimeType(format)));
}

bool GetClipboardData(core::StringView format, std::vector<uint8_t>& bytes) {
  // Cleared before anything can fail, so a false return leaves the vector empty rather than
  // holding old data.
  bytes.clear();
  QClipboard* clipboard = ApplicationClipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  const QString type = ToQString(ClipboardMimeType(format));
  // Presence is tested apart from size: a format present with no bytes gives true and an empty
  // vector.
  if (!data || !data->hasFormat(type)) return false;
  const QByteArray raw = data->data(type);
  bytes.assign(reinterpret_cast<const uint8_t*>(raw.constData()),
               reinterpret_cast<const uint8_t*>(raw.constData()) + raw.size());
  return true;
}

bool SetClipboardData(core::StringView format, const std::vector<uint8_t>& bytes) {
  QClipboard* clipboard = ApplicationClipboard();
  if (!clipboard) return false;
  auto* data = new QMimeData();
  data->setData(ToQString(ClipboardMimeType(format)),
                QByteArray(reinterpret_cast<const char*>(bytes.data()),
                           static_cast<qsizetype>(bytes.size())));
  // The clipboard takes ownership of the new object. As it carries this one type, whatever other
  // formats were there are gone.
  clipboard->setMimeData(data);
  return true;
}

void ClearClipboard() {
  if (QClipboard* clipboard = ApplicationClipboard()) clipboard->clear();
}

}  // namespace qv::platform::ui
