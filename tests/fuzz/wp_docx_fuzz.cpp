// DOCX files as the word processor opens them. An input that starts as a ZIP archive (or a
// compound file) is loaded as it is; any other input is the XML of a package's parts,
// separated by NUL bytes: the main part, a header part (also written as the footer part,
// its root renamed), and the styles, numbering, footnotes and settings parts (beside two
// pictures), so that the mutations reach the element destinations rather than the archive's
// checksums. Whatever
// the bytes, the load ends with a document, inside no set-content bracket, and so does the
// read of the same file's start.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/stream.h"
#include "platform/storage/zip_archive.h"
#include "tests/fuzz/fuzz_support.h"
#include "wordprocessor/formats/docx/import/body_start.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/server/format_registration.h"

namespace {

std::string Relationship(const char* id, const char* kind, const char* target) {
  return std::string("<Relationship Id=\"") + id +
         "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + kind +
         "\" Target=\"" + target + "\"/>";
}

std::vector<uint8_t> PackageOf(qv::fuzz::FuzzInput& input) {
  static const char* const kParts[] = {"word/document.xml",  "word/header1.xml",
                                       "word/styles.xml",    "word/numbering.xml",
                                       "word/footnotes.xml", "word/settings.xml"};
  qv::core::MemoryStream stream;
  qv::platform::storage::ZipArchiveWriter writer(stream);
  writer.SetDosDateTime(0x5A21, 0);
  auto add = [&](const char* name, const std::string& text) {
    writer.AddEntry(
        qv::core::U16(name),
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  };
  const std::string rels =
      "<?xml version=\"1.0\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  add("_rels/.rels",
      rels + Relationship("rId1", "officeDocument", "word/document.xml") + "</Relationships>");
  add("word/_rels/document.xml.rels", rels + Relationship("rId1", "header", "header1.xml") +
                                          Relationship("rId2", "footer", "footer1.xml") +
                                          Relationship("rId3", "styles", "styles.xml") +
                                          Relationship("rId4", "numbering", "numbering.xml") +
                                          Relationship("rId5", "footnotes", "footnotes.xml") +
                                          Relationship("rId6", "settings", "settings.xml") +
                                          Relationship("rId7", "aFChunk", "chunk.txt") +
                                          Relationship("rId8", "image", "media/p.wmf") +
                                          Relationship("rId9", "image", "media/p.png") +
                                          "</Relationships>");
  add("word/chunk.txt", "chunk");
  // One pixel of PNG, also under a metafile's name, for the pictures the parts refer to.
  static const std::string kPixel(
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00"
      "\x00\x01\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c"
      "\x63\xf8\xcf\xc0\x00\x00\x03\x01\x01\x00\xc9\xfe\x92\xef\x00\x00\x00\x00\x49\x45\x4e"
      "\x44\xae\x42\x60\x82",
      69);
  add("word/media/p.wmf", kPixel);
  add("word/media/p.png", kPixel);
  for (const char* part : kParts) {
    const std::string text = qv::fuzz::AsString(input.Until(0));
    add(part, text);
    if (part == kParts[1]) {
      std::string footer = text;
      for (size_t at = footer.find("w:hdr"); at != std::string::npos;
           at = footer.find("w:hdr", at + 5))
        footer.replace(at, 5, "w:ftr");
      add("word/footer1.xml", footer);
    }
  }
  writer.Close();
  return stream.Data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace wp = qv::wp;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  static const bool registered = [] {
    wp::RegisterWordProcessorFormats();
    return true;
  }();
  (void)registered;
  static std::unique_ptr<wp::DocumentModel> model = wp::DocumentModel::CreateNew();

  std::vector<uint8_t> bytes;
  if (size >= 2 && ((data[0] == 'P' && data[1] == 'K') || (data[0] == 0xD0 && data[1] == 0xCF))) {
    bytes.assign(data, data + size);
  } else {
    qv::fuzz::FuzzInput input(data, size);
    bytes = PackageOf(input);
  }
  qv::core::MemoryStream stream(bytes);
  model->EncryptionProperties().SetPassword(u"password");
  try {
    model->LoadDocument(stream, wp::RichTextDocumentFormat::OpenXml, u"fuzz.docx");
  } catch (const std::exception&) {
    // A damaged file is refused with a message; the model stays usable.
  }
  if (model->IsSetContentMode() || model->MainPart()->Paragraphs().Count() < 1) {
    std::fprintf(stderr, "the load left no document\n");
    std::abort();
  }
  // The start of the same file as a long document shows it: cut after its first blocks and
  // read, or refused for the whole read; either way a document is left.
  static std::unique_ptr<wp::DocumentModel> start = wp::DocumentModel::CreateNew();
  qv::core::MemoryStream again(bytes);
  start->EncryptionProperties().SetPassword(u"password");
  wp::ImportOpenXmlBodyStart(*start, again, 2, 0, u"fuzz.docx");
  if (start->IsSetContentMode() || start->MainPart()->Paragraphs().Count() < 1) {
    std::fprintf(stderr, "the start left no document\n");
    std::abort();
  }
  return 0;
}
