// Small DOCX packages made in the tests, and what the tests read back of a loaded model.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/stream.h"
#include "platform/storage/zip_archive.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/simple_paragraphs.h"

namespace qv::wp::docx_test {

struct Part {
  std::string Name;
  std::string Content;
};

inline std::vector<uint8_t> Zip(const std::vector<Part>& parts) {
  core::MemoryStream stream;
  platform::storage::ZipArchiveWriter writer(stream);
  writer.SetDosDateTime(0x5A21, 0);
  for (const Part& part : parts)
    writer.AddEntry(core::U16(part.Name),
                    std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(part.Content.data()),
                                             part.Content.size()));
  writer.Close();
  return stream.Data();
}

inline const char* kNamespaces =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
    " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\""
    " xmlns:v=\"urn:schemas-microsoft-com:vml\"";

inline std::string Document(const std::string& body) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document") +
         kNamespaces + "><w:body>" + body + "</w:body></w:document>";
}

inline std::string Root(const std::string& name, const std::string& content) {
  return "<?xml version=\"1.0\"?><w:" + name + kNamespaces + ">" + content + "</w:" + name + ">";
}

// A relationships part: (id, type kind, target) triples; the type is the officeDocument one
// of the kind ("styles", "header", ...).
inline std::string Relationships(const std::vector<std::vector<std::string>>& relations) {
  std::string xml =
      "<?xml version=\"1.0\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const auto& relation : relations) {
    xml += "<Relationship Id=\"" + relation[0] +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
           relation[1] + "\" Target=\"" + relation[2] + "\"";
    if (relation.size() > 3) xml += " TargetMode=\"" + relation[3] + "\"";
    xml += "/>";
  }
  return xml + "</Relationships>";
}

// The usual package: the main part word/document.xml with the body, its relationships and
// the extra parts.
inline std::vector<Part> Package(const std::string& body,
                                 const std::vector<std::vector<std::string>>& relations = {},
                                 std::vector<Part> extra = {}) {
  std::vector<Part> parts = {
      {"[Content_Types].xml",
       "<?xml version=\"1.0\"?><Types "
       "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
      {"_rels/.rels", Relationships({{"rId1", "officeDocument", "word/document.xml"}})},
      {"word/document.xml", Document(body)},
      {"word/_rels/document.xml.rels", Relationships(relations)},
  };
  for (Part& part : extra) parts.push_back(std::move(part));
  return parts;
}

inline std::string Paragraph(const std::string& text) {
  return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

// Loads through the model's import service, as opening a file does (errors pass on).
inline void Load(DocumentModel& model, const std::vector<uint8_t>& bytes) {
  core::MemoryStream stream(bytes);
  model.LoadDocument(stream, RichTextDocumentFormat::OpenXml, u"test.docx");
}

inline std::unique_ptr<DocumentModel> Load(const std::vector<uint8_t>& bytes) {
  std::unique_ptr<DocumentModel> model = DocumentModel::CreateNew();
  Load(*model, bytes);
  return model;
}

// The text of each paragraph of a story, without its mark.
inline std::vector<std::string> Texts(const SimplePieceTable& story) {
  std::vector<std::string> result;
  for (int32_t i = 0; i < story.Paragraphs().Count(); ++i) {
    const SimpleParagraph* paragraph = story.Paragraphs().GetItem(i);
    core::String text;
    for (int32_t r = paragraph->FirstRunIndex(); r < paragraph->LastRunIndex(); ++r)
      text += story.GetRunText(r);
    result.push_back(core::U8(text));
  }
  return result;
}

inline std::vector<std::string> Texts(const DocumentModel& model) {
  return Texts(*static_cast<const SimplePieceTable*>(model.MainPart()));
}

}  // namespace qv::wp::docx_test
