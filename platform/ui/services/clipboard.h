// The application's clipboard: data of private formats, each under a MIME type of its own
// named after the format that other programs do not read; and the paste sources through
// which the editors read clipboard data by format name, with the formats other programs
// write mapped to their MIME types.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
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

// One clipboard content in several formats, put on the clipboard at once, under the types
// other programs on Linux read: text as "text/plain;charset=utf-8" (with "text/plain" and
// the X selection's UTF8_STRING), a web page as "text/html" (the page alone), a picture as
// "image/png", and any other format under its private type (ClipboardMimeType).
class ClipboardContent {
 public:
  void SetText(core::StringView text);
  void SetHtml(std::vector<uint8_t> page);
  void SetPng(std::vector<uint8_t> png);
  void SetData(core::StringView format, std::vector<uint8_t> data);
  // The data under every MIME type the format is read from (ClipboardFormatMimeTypes), for
  // formats whose types share one encoding ("Rich Text Format" as text/rtf and
  // application/rtf, private formats under their own type).
  void SetFormatData(core::StringView format, const std::vector<uint8_t>& data);
  // Data under a MIME type as it came (a dropped data object, a test's clipboard).
  void SetMimeData(std::string type, std::vector<uint8_t> data) {
    Put(std::move(type), std::move(data));
  }
  bool IsEmpty() const { return items_.empty(); }
  // MIME types with their bytes, in the order they were set.
  const std::vector<std::pair<std::string, std::vector<uint8_t>>>& Items() const { return items_; }

 private:
  void Put(std::string type, std::vector<uint8_t> data);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> items_;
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

 private:
  // The bytes of the first of the format's MIME types held; null when none is.
  const std::vector<uint8_t>* Find(core::StringView format) const;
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
// application object.
class ClipboardPasteSource : public IPasteSource {
 public:
  bool ContainsData(core::StringView format, bool autoConvert = false) const override;
  std::vector<uint8_t> GetDataAsBytes(core::StringView format,
                                      bool autoConvert = false) const override;
  core::String GetDataAsText(core::StringView format, bool autoConvert = false) const override;
};

}  // namespace qv::platform::ui
