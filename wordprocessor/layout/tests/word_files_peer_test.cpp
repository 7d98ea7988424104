// Word files beside LibreOffice, one kind of content each: LibreOffice turns a flat
// OpenDocument text written here into DOCX and RTF; we read each, lay it out and write its
// plain text. Our page count matches that of LibreOffice's PDF of the same file, our text
// LibreOffice's text (its note and bullet conventions aside), and LibreOffice's text of our
// DOCX and RTF saves gives the original's. Needs LibreOffice and poppler-utils.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/stream.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/tests/peer_fixture.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {
namespace {

using Words = std::vector<std::string>;

Words WordsOfText(const std::string& text) {
  Words words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::string WithoutByteOrderMark(std::string text) {
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return text;
}

// Our plain text as LibreOffice writes its own: note references without their brackets and
// no notes after the text (LibreOffice leaves the notes out).
std::string AsLibreOfficeWritesNotes(std::string text) {
  const size_t separator = text.find(std::string(60, '-'));
  if (separator != std::string::npos) text.erase(separator);
  return std::regex_replace(text, std::regex("\\[([0-9ivxlcdm]+)\\]"), "$1");
}

struct FlatText {
  std::string Styles;     // office:styles content
  std::string Automatic;  // office:automatic-styles content
  std::string Master;     // office:master-styles content
  std::string Body;       // office:text content
};

std::string FlatDocumentOf(const FlatText& text) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document "
         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
         "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
         "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
         "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" office:version=\"1.2\" "
         "office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:styles>" +
         text.Styles + "</office:styles><office:automatic-styles>" + text.Automatic +
         "</office:automatic-styles><office:master-styles>" + text.Master +
         "</office:master-styles><office:body><office:text>" + text.Body +
         "</office:text></office:body></office:document>";
}

// Paragraphs of filler words, each of its own length.
std::string Filler(int count, int seed) {
  static const char* const kWords[] = {"notes", "at",   "the", "foot", "of",
                                       "pages", "laid", "out", "with", "text"};
  std::string xml;
  for (int p = 0; p < count; ++p) {
    xml += "<text:p>";
    for (int w = 0; w < 20 + ((p + seed) * 13) % 50; ++w)
      xml += std::string(w ? " " : "") + kWords[(p * 3 + w + seed) % 10];
    xml += "</text:p>";
  }
  return xml;
}

class WordFilesPeerFixture : public LibreOfficePeerFixture {
 protected:
  int PdfPages(const core::String& pdf) {
    std::smatch match;
    const std::string info = Run({"pdfinfo", core::U8(pdf)});
    return std::regex_search(info, match, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(match[1])
                                                                          : -1;
  }
  std::string PeerText(const core::String& file, const char16_t* folder) {
    return WithoutByteOrderMark(
        test::ReadFile(Convert("txt:Text (encoded):UTF8", file, dir_.File(folder))));
  }
  std::unique_ptr<DocumentModel> Load(const core::String& file) {
    const std::string bytes = test::ReadFile(file);
    auto model = DocumentModel::CreateNew();
    core::MemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    model->LoadDocument(
        stream,
        file.ends_with(u".rtf") ? RichTextDocumentFormat::Rtf : RichTextDocumentFormat::OpenXml,
        file);
    return model;
  }
  static std::string PlainText(DocumentModel& model) {
    core::MemoryStream stream;
    model.SaveDocument(stream, RichTextDocumentFormat::PlainText, u"ours.txt");
    return WithoutByteOrderMark(std::string(stream.Data().begin(), stream.Data().end()));
  }
  core::String Save(DocumentModel& model, RichTextDocumentFormat format, const core::String& name) {
    core::MemoryStream stream;
    model.SaveDocument(stream, format, name);
    return dir_.Write(name, std::string(stream.Data().begin(), stream.Data().end()));
  }

  // What a case checks beyond the common comparisons: the loaded model and its layout.
  using Extra = std::function<void(DocumentModel&, DocumentLayout&)>;
  // The case's file in both formats through every comparison. `expected` stands for
  // LibreOffice's text of the original where that shows what we do not keep (deleted
  // revisions); `ours` turns our plain text into LibreOffice's conventions.
  void Check(const std::string& name, const FlatText& text, const Extra& extra = {},
             const std::function<std::string(std::string)>& ours = AsLibreOfficeWritesNotes,
             const std::string& expected = {}) {
    const core::String base = core::U16(name);
    const core::String flat = dir_.Write(base + u".fodt", FlatDocumentOf(text));
    for (const char* filter : {"docx:MS Word 2007 XML", "rtf"}) {
      const core::String file = Convert(filter, flat, dir_.File(u"lo"));
      SCOPED_TRACE(core::U8(file));
      const std::string peerText = expected.empty() ? PeerText(file, u"lo-txt") : expected;
      std::unique_ptr<DocumentModel> model = Load(file);
      BrickDocumentPrinter printer(*model);
      printer.Format();
      const int peerPages = PdfPages(Convert("pdf", file, dir_.File(u"lo-pdf")));
      EXPECT_EQ(printer.Pages()->Count(), peerPages);
      EXPECT_EQ(WordsOfText(ours(PlainText(*model))), WordsOfText(peerText));
      if (extra) extra(*model, *printer.GetDocumentLayout());
      // LibreOffice reads our saves as the original.
      for (const auto& [format, extension] : {std::pair{RichTextDocumentFormat::OpenXml, u".docx"},
                                              {RichTextDocumentFormat::Rtf, u".rtf"}}) {
        const core::String saved = Save(*model, format, base + u"-ours" + extension);
        SCOPED_TRACE(core::U8(saved));
        EXPECT_EQ(WordsOfText(PeerText(saved, u"ours-txt")), WordsOfText(peerText));
      }
    }
  }
};

TEST_F(WordFilesPeerFixture, FootnotesAndEndnotes) {
  FlatText text;
  text.Body = Filler(6, 0) +
              "<text:p>A reference to the first note<text:note text:id=\"ftn1\" "
              "text:note-class=\"footnote\"><text:note-citation>1</text:note-citation>"
              "<text:note-body><text:p>The first footnote, at the foot of its page.</text:p>"
              "</text:note-body></text:note> in the middle of the text.</text:p>" +
              Filler(10, 1) +
              "<text:p>A second reference<text:note text:id=\"ftn2\" "
              "text:note-class=\"footnote\"><text:note-citation>2</text:note-citation>"
              "<text:note-body><text:p>The second footnote.</text:p></text:note-body>"
              "</text:note> further on.</text:p>" +
              Filler(4, 2);
  Check("footnotes", text, [](DocumentModel&, DocumentLayout& layout) {
    // Each note on the page of its reference, at its foot.
    int notes = 0;
    for (const Page* page : layout.Pages)
      if (const FootNotePageAreaList* areas = page->InnerFootNotes()) {
        notes += areas->Count();
        const Column& body = *page->Areas()[0]->Columns()[0];
        for (const FootNotePageArea* area : *areas)
          EXPECT_GT(area->Bounds.Top, body.Rows().Last()->Bounds.Bottom);
      }
    EXPECT_EQ(notes, 2);
  });
}

}  // namespace
}  // namespace qv::wp
