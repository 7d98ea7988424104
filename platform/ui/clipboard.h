// The application's clipboard: data of private formats, each under a MIME type of its own
// named after the format that other programs do not read; and the paste sources through
// which the editors read clipboard data by format name, with the formats other programs
// write mapped to their MIME types.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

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
// as the source-page markers the browsers write; any other name as its private type
// (ClipboardMimeType).
std::vector<core::String> ClipboardFormatMimeTypes(core::StringView format);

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
