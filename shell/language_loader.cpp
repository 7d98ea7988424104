// Language tables: reading one language's texts and translated message dialogs.
#include "shell/language_loader.h"

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/storage/xml_document.h"
#include "platform/text/case_mapping.h"

namespace qv::shell {

// Loads the table from FileXML if that file exists, otherwise from FileStreamXML. With neither
// available it returns quietly and leaves the earlier records as they were.
void LanguageLoader::Open() {
  const String file = core::Trim(FileXML);
  if (file.empty() && !FileStreamXML) return;
  if (!file.empty() && core::FileExists(file)) {
    const std::vector<uint8_t> bytes = core::ReadFileBytes(file);
    ReadTable(bytes, file);
  } else if (FileStreamXML) {
    // Rewinds first, so a stream that was already read still gives the whole table.
    FileStreamXML->SetPosition(0);
    const std::vector<uint8_t> bytes = FileStreamXML->ReadToEnd();
    ReadTable(bytes, u"language table");
  }
}

void LanguageLoader::ReadTable(std::span<const uint8_t> bytes, const String& sourceName) {
  if (LanguageCode.empty()) LanguageCode = u"eng";
  records_.clear();
  const auto doc = platform::storage::XmlDocument::Parse(bytes, sourceName);
  // Element names are compared exactly with this lowered code, so the table must spell its
  // language elements in lower case.
  LanguageCode = platform::text::ToLower(LanguageCode);
  for (const auto& top : doc->TopLevelElements()) {
    if (top.Name() != u"lang") continue;
    for (auto entry = top.FirstChild(); entry; entry = entry.NextSibling()) {
      for (auto child = entry.FirstChild(); child; child = child.NextSibling()) {
        if (child.Name() == LanguageCode) {
          // An entry without an element for this language adds no record, and GetText then answers
          // with its marker.
          records_.push_back({entry.Child(u"code").Text(), child.Text()});
          break;
        }
      }
    }
    // Only the first top-level "lang" element is read.
    break;
  }
}

String LanguageLoader::GetText(StringView code) const {
  const String wanted = platform::text::ToLower(code);
  // Codes match regardless of case, and the first of duplicate codes wins.
  for (const auto& r : records_)
    if (platform::text::ToLower(r.Code) == wanted) return r.Text;
  return String(code) + u" (NO TEXT)";
}

int LanguageLoader::MessageDlgLang(StringView message, platform::ui::MsgDlgType type,
                                   std::span<const String> captions,
                                   platform::ui::MsgDlgButtons buttons) const {
  return platform::ui::MessageDlg(message, type, buttons, captions);
}

}  // namespace qv::shell
