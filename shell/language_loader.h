// Interface texts of one language, read from an XML language table (a file or a
// built-in table), and message dialogs with translated button captions.
#pragma once

#include <span>
#include <vector>

#include "core/strings.h"
#include "platform/ui/services/message_dialog.h"

namespace qv::core {
class Stream;
}

namespace qv::shell {

using core::String;
using core::StringView;

struct LanguageLoaderRecord {
  String Code;
  String Text;
};

// Table format: a root element "lang"; each child is one entry holding a child "code"
// and one child per language code ("eng", "srb_lat", "srb_cyr") with the text.
class LanguageLoader {
 public:
  String FileXML;                         // a language file; empty = none
  core::Stream* FileStreamXML = nullptr;  // read when the file is absent; not owned
  String LanguageCode;                    // empty means "eng"; lower-cased by Open

  // Reads the file, else the stream; with neither, the texts stay as they were. Throws
  // platform::storage::XmlException when the table is not well-formed.
  void Open();
  // The text of `code` (compared without regard to case), or the code followed by
  // " (NO TEXT)".
  String GetText(StringView code) const;
  const std::vector<LanguageLoaderRecord>& Records() const { return records_; }

  // The standard message dialog with the given captions on its buttons in the standard
  // order; returns the modal result.
  int MessageDlgLang(StringView message, platform::ui::MsgDlgType type,
                     std::span<const String> captions, platform::ui::MsgDlgButtons buttons) const;

 private:
  void ReadTable(std::span<const uint8_t> bytes, const String& sourceName);
  std::vector<LanguageLoaderRecord> records_;
};

}  // namespace qv::shell
