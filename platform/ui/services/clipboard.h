// The application's clipboard: data of private formats, each under a MIME type of its own
// named after the format that other programs do not read; and the paste sources through
// which the editors read clipboard data by format name, with the formats other programs
// write mapped to their MIME types.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/event.h"
#include "core/strings.h"

namespace qv::platform::ui {

// "application/x-qvoffice-" and the format name in lower case, other characters than
// letters, digits, '.' and '-' as '-'.
core::String ClipboardMimeType(core::StringView format);
// Whether the clipboard holds data of the format.
bool ClipboardHasFormat(core::StringView format);
// The data of the format; false when the clipboard holds none.
bool GetClipboardData(core::StringView format, std::vector<uint8_t>& data);
// Replaces the clipboard's content with the data of the format; false when there is no
// clipboard (no application object).
bool SetClipboardData(core::StringView format, const std::vector<uint8_t>& data);
// Empties the clipboard (when the data put there goes away); nothing without an
// application object.
void ClearClipboard();

// The bytes of one clipboard format: given at once, or written by a renderer on the first
// request and kept after (the renderer is dropped then). A renderer that throws gives no
// bytes. One data may stand under several MIME types.
class ClipboardData {
 public:
  explicit ClipboardData(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)), rendered_(true) {}
  explicit ClipboardData(std::function<std::vector<uint8_t>()> render)
      : render_(std::move(render)) {}
  ClipboardData(const ClipboardData&) = delete;
  ClipboardData& operator=(const ClipboardData&) = delete;
  const std::vector<uint8_t>& Bytes() const;
  // Whether the bytes are there without running the renderer.
  bool Rendered() const;

 private:
  mutable std::mutex mutex_;
  mutable std::function<std::vector<uint8_t>()> render_;
  mutable std::vector<uint8_t> bytes_;
  mutable bool rendered_ = false;
};

// An object of this program that a clipboard content stands for (the document a copy made),
// which a paste in this program may take as it is instead of reading the formats back. Other
// programs never see it.
class ClipboardLocalObject {
 public:
  virtual ~ClipboardLocalObject() = default;
};

// One clipboard content in several formats, put on the clipboard at once, under the types
// other programs on Linux read: text as "text/plain;charset=utf-8" (with "text/plain" and
// the X selection's UTF8_STRING), a web page as "text/html" (the page alone), a picture as
// "image/png", and any other format under its private type (ClipboardMimeType). A format
// may be rendered only when a reader first asks for it or whether it is there; one that
// renders no bytes (its export failed) is not offered at all. Copies of a content share
// its data.
class ClipboardContent {
 public:
  using Item = std::pair<std::string, std::shared_ptr<const ClipboardData>>;
  void SetText(core::StringView text);
  // The text written when it is first asked for.
  void SetDeferredText(std::function<core::String()> render);
  // The same with the text rendered as UTF-8 bytes.
  void SetDeferredUtf8Text(std::function<std::vector<uint8_t>()> render);
  void SetHtml(std::vector<uint8_t> page);
  void SetPng(std::vector<uint8_t> png);
  void SetData(core::StringView format, std::vector<uint8_t> data);
  // The data under every MIME type the format is read from (ClipboardFormatMimeTypes), for
  // formats whose types share one encoding ("Rich Text Format" as text/rtf and
  // application/rtf, private formats under their own type).
  void SetFormatData(core::StringView format, const std::vector<uint8_t>& data);
  void SetFormatData(core::StringView format, std::shared_ptr<const ClipboardData> data);
  // Data under a MIME type as it came (a dropped data object, a test's clipboard).
  void SetMimeData(std::string type, std::vector<uint8_t> data) {
    Put(std::move(type), std::make_shared<const ClipboardData>(std::move(data)));
  }
  // The program's own object the formats were made from; copies of the content share it.
  void SetLocalObject(std::shared_ptr<const ClipboardLocalObject> object) {
    localObject_ = std::move(object);
  }
  const std::shared_ptr<const ClipboardLocalObject>& LocalObject() const { return localObject_; }
  bool IsEmpty() const { return items_.empty(); }
  // MIME types with their data, in the order they were set.
  const std::vector<Item>& Items() const { return items_; }
  // The data under the MIME type; null when there is none.
  const ClipboardData* Find(std::string_view type) const;
  // Whether data is offered under the MIME type: there is some and it renders bytes (the
  // question renders it).
  bool Offers(std::string_view type) const;

 private:
  void Put(std::string type, std::shared_ptr<const ClipboardData> data);
  std::vector<Item> items_;
  std::shared_ptr<const ClipboardLocalObject> localObject_;
};

// Replaces the clipboard's content with all formats of the content at once; false when
// there is no clipboard (no application object).
bool SetClipboardContent(const ClipboardContent& content);
// Text another program put on the clipboard (UTF-8 text/plain types, else Latin-1 STRING
// data as Qt gives it); false when there is none.
bool GetClipboardText(core::String& text);
bool ClipboardHasText();
// The PNG picture on the clipboard: the bytes under "image/png"; false when none.
bool GetClipboardPng(std::vector<uint8_t>& png);
bool ClipboardHasPng();
// Raised whenever the clipboard's content changes, by this program or another one (where a
// program would register in the system's clipboard-viewer chain). Connected to the
// application's clipboard on first use; without an application object it is never raised.
core::Event<>& ClipboardChanged();

// Clipboard content that arrives as one string; whoever asked for it owns it.
class ClipboardStringContent {
 public:
  explicit ClipboardStringContent(core::String content) : content_(std::move(content)) {}
  const core::String& StringContent() const { return content_; }

 private:
  core::String content_;
};

// Clipboard data by format name: whether a format is present and its data as bytes or as
// text. With `autoConvert` a source may also answer from data it can convert into the
// format; the sources here hold no conversions, so it changes nothing for them.
class IPasteSource {
 public:
  virtual ~IPasteSource() = default;
  virtual bool ContainsData(core::StringView format, bool autoConvert = false) const = 0;
  // Empty when the format is absent.
  virtual std::vector<uint8_t> GetDataAsBytes(core::StringView format,
                                              bool autoConvert = false) const = 0;
  // The data read as UTF-8 text; empty when the format is absent.
  virtual core::String GetDataAsText(core::StringView format, bool autoConvert = false) const = 0;
  // The program's own object of the content, while the source still holds the content this
  // program put there; null otherwise.
  virtual std::shared_ptr<const ClipboardLocalObject> LocalObject() const { return nullptr; }
};

// Holds no data in any format.
class EmptyPasteSource : public IPasteSource {
 public:
  bool ContainsData(core::StringView, bool = false) const override { return false; }
  std::vector<uint8_t> GetDataAsBytes(core::StringView, bool = false) const override { return {}; }
  core::String GetDataAsText(core::StringView, bool = false) const override { return {}; }
};

// The MIME types a clipboard format name is read from, most preferred first: "Rich Text
// Format" as text/rtf or application/rtf; "msSourceUrl" (the page a browser's data came from)
// as the source-page markers the browsers write; "UnicodeText", "Text" and "OEMText" as
// UTF-8 and plain text; "Bitmap" as the picture types the imaging codecs read (PNG first);
// "EnhancedMetafile" as EMF and WMF; "FileDrop" as a URI list; any other name as its
// private type (ClipboardMimeType).
std::vector<core::String> ClipboardFormatMimeTypes(core::StringView format);

// Data of format names over MIME-typed data held in memory: a dropped data object, or a
// clipboard a control keeps of its own. The formats map to MIME types as on the clipboard.
class DataObjectPasteSource : public IPasteSource {
 public:
  explicit DataObjectPasteSource(ClipboardContent data) : data_(std::move(data)) {}
  const ClipboardContent& Data() const { return data_; }
  void SetData(ClipboardContent data) { data_ = std::move(data); }
  bool ContainsData(core::StringView format, bool autoConvert = false) const override;
  std::vector<uint8_t> GetDataAsBytes(core::StringView format,
                                      bool autoConvert = false) const override;
  core::String GetDataAsText(core::StringView format, bool autoConvert = false) const override;
  std::shared_ptr<const ClipboardLocalObject> LocalObject() const override {
    return data_.LocalObject();
  }

 private:
  // The data of the first of the format's MIME types held; null when none is.
  const ClipboardData* Find(core::StringView format) const;
  ClipboardContent data_;
};

// The local files of a "text/uri-list" (RFC 2483): lines starting with '#' are comments;
// each other line is a URI, of which only "file:" URIs naming this host ("file:///path",
// "file://localhost/path" or the host's own name) count, percent-decoded as UTF-8. At most
// kMaxUriListFiles names of at most kMaxUriListNameLength bytes each are read; longer
// lines, other schemes and names holding a NUL are skipped.
inline constexpr size_t kMaxUriListFiles = 1024;
inline constexpr size_t kMaxUriListNameLength = 4096;
std::vector<core::String> ParseUriListFiles(const std::vector<uint8_t>& data);

// The system clipboard as the application sees it at each call; no data without an
// application object. Its local object is that of the content SetClipboardContent put there,
// for as long as the clipboard holds that content (until this or another program sets
// another one).
class ClipboardPasteSource : public IPasteSource {
 public:
  bool ContainsData(core::StringView format, bool autoConvert = false) const override;
  std::vector<uint8_t> GetDataAsBytes(core::StringView format,
                                      bool autoConvert = false) const override;
  core::String GetDataAsText(core::StringView format, bool autoConvert = false) const override;
  std::shared_ptr<const ClipboardLocalObject> LocalObject() const override;
};

}  // namespace qv::platform::ui
