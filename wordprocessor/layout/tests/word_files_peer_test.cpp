// Word files beside LibreOffice, one kind of content each: LibreOffice turns a flat
// OpenDocument text written here into DOCX and RTF; we read each, lay it out and write its
// plain text. Our page count matches that of LibreOffice's PDF of the same file, our text
// LibreOffice's text (its note and bullet conventions aside), and LibreOffice's text of our
// DOCX and RTF saves gives the original's. Needs LibreOffice and poppler-utils.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "core/dropped_content.h"
#include "core/stream.h"
#include "platform/storage/zip_archive.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/tests/peer_fixture.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"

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

// The note marks the endnote areas of a page show, in order (a part going on from the page
// before has none).
std::vector<std::string> EndNoteTexts(const Page& page) {
  std::vector<std::string> marks;
  if (const FootNotePageAreaList* areas = page.InnerFootNotes())
    for (const FootNotePageArea* area : *areas)
      if (const auto* note = dynamic_cast<const EndNotePageArea*>(area); note && !note->Continued)
        for (const Box* box : note->Columns()[0]->Rows().First()->Boxes())
          if (const auto* mark = dynamic_cast<const LayoutDependentTextBox*>(box))
            marks.push_back(core::U8(mark->CalculatedText));
  return marks;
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
         "office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:font-face-decls>"
         "<style:font-face style:name=\"Symbol\" svg:font-family=\"Symbol\" "
         "style:font-charset=\"x-symbol\"/><style:font-face style:name=\"Wingdings\" "
         "svg:font-family=\"Wingdings\" style:font-charset=\"x-symbol\"/>"
         "</office:font-face-decls><office:styles>" +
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

// What a case checks beyond the common comparisons: the loaded model and its layout.
using Extra = std::function<void(DocumentModel&, DocumentLayout&)>;
using Normalize = std::function<std::string(std::string)>;
struct Comparison {
  // Our plain text in LibreOffice's conventions.
  Normalize Ours = AsLibreOfficeWritesNotes;
  // Applied to every text compared (list labels, which LibreOffice writes its own way).
  Normalize Each = [](std::string text) { return text; };
  // Stands for LibreOffice's text of the original where that shows what we do not keep
  // (deleted revisions).
  std::string Expected;
  // The pages LibreOffice adds of its own (a page for the endnotes).
  int PeerExtraPages = 0;
  // Changes LibreOffice's file of the format before anything reads it (what LibreOffice
  // cannot write, written as Word does).
  std::function<void(const core::String& file, bool docx)> Prepare;
  // The formats LibreOffice makes of the case (its RTF loses some list structure).
  std::vector<const char*> Filters{"docx:MS Word 2007 XML", "rtf"};
  Extra More;
};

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

  // The case's file in both formats through every comparison.
  void Check(const std::string& name, const FlatText& text, const Comparison& how = {}) {
    const core::String base = core::U16(name);
    const core::String flat = dir_.Write(base + u".fodt", FlatDocumentOf(text));
    for (const char* filter : how.Filters) {
      const core::String file = Convert(filter, flat, dir_.File(u"lo"));
      SCOPED_TRACE(core::U8(file));
      if (how.Prepare) how.Prepare(file, std::string_view(filter).starts_with("docx"));
      const Words peerText =
          WordsOfText(how.Each(how.Expected.empty() ? PeerText(file, u"lo-txt") : how.Expected));
      std::unique_ptr<DocumentModel> model = Load(file);
      BrickDocumentPrinter printer(*model);
      printer.Format();
      const int peerPages = PdfPages(Convert("pdf", file, dir_.File(u"lo-pdf")));
      EXPECT_EQ(printer.Pages()->Count(), peerPages - how.PeerExtraPages);
      EXPECT_EQ(WordsOfText(how.Each(how.Ours(PlainText(*model)))), peerText);
      if (how.More) how.More(*model, *printer.GetDocumentLayout());
      // LibreOffice reads our saves as the original.
      for (const auto& [format, extension] : {std::pair{RichTextDocumentFormat::OpenXml, u".docx"},
                                              {RichTextDocumentFormat::Rtf, u".rtf"}}) {
        const core::String saved = Save(*model, format, base + u"-ours" + extension);
        SCOPED_TRACE(core::U8(saved));
        EXPECT_EQ(WordsOfText(how.Each(PeerText(saved, u"ours-txt"))), peerText);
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
              Filler(4, 2) +
              "<text:p>And an endnote<text:note text:id=\"edn1\" text:note-class=\"endnote\">"
              "<text:note-citation>i</text:note-citation><text:note-body><text:p>The endnote."
              "</text:p></text:note-body></text:note> at the end.</text:p>";
  Comparison how;
  // LibreOffice prints the endnotes on a page of their own after the text; Word, and we, right
  // after the text.
  how.PeerExtraPages = 1;
  how.More = [](DocumentModel&, DocumentLayout& layout) {
    // Each footnote on the page of its reference, at its foot; the endnote after the text.
    int footNotes = 0;
    int endNotes = 0;
    for (const Page* page : layout.Pages)
      if (const FootNotePageAreaList* areas = page->InnerFootNotes()) {
        const Column& body = *page->Areas()[0]->Columns()[0];
        for (const FootNotePageArea* area : *areas) {
          EXPECT_GT(area->Bounds.Top, body.Rows().Last()->Bounds.Bottom);
          ++(dynamic_cast<const EndNotePageArea*>(area) ? endNotes : footNotes);
        }
      }
    EXPECT_EQ(footNotes, 2);
    EXPECT_EQ(endNotes, 1);
    EXPECT_EQ(EndNoteTexts(*layout.Pages.Last()), (std::vector<std::string>{"i"}));
  };
  Check("footnotes", text, how);
}

TEST_F(WordFilesPeerFixture, TrackedInsertionsAndDeletions) {
  FlatText text;
  text.Body =
      "<text:tracked-changes text:track-changes=\"true\"><text:changed-region xml:id=\"ct1\" "
      "text:id=\"ct1\"><text:insertion><office:change-info><dc:creator>Ann</dc:creator>"
      "<dc:date>2024-01-01T10:00:00</dc:date></office:change-info></text:insertion>"
      "</text:changed-region><text:changed-region xml:id=\"ct2\" text:id=\"ct2\">"
      "<text:deletion><office:change-info><dc:creator>Ann</dc:creator><dc:date>2024-01-01T10:"
      "00:00</dc:date></office:change-info><text:p>removed words </text:p></text:deletion>"
      "</text:changed-region></text:tracked-changes><text:p>Kept start <text:change-start "
      "text:change-id=\"ct1\"/>inserted words <text:change-end text:change-id=\"ct1\"/>"
      "middle <text:change text:change-id=\"ct2\"/>kept end.</text:p>";
  Comparison how;
  // The text as the changes leave it (LibreOffice's own shows the deleted words too).
  how.Expected = "Kept start inserted words middle kept end.";
  how.More = [](DocumentModel& model, DocumentLayout&) {
    EXPECT_EQ(model.GetDroppedContent().Count(core::DroppedContentKind::TrackedDeletion), 1);
  };
  Check("tracked", text, how);
}

// LibreOffice's text shows a list's labels its own way (a bullet by the level whatever the
// symbol): every label reads as one mark.
std::string WithListLabelsAsOne(std::string text) {
  static const std::regex label(
      "(^|\\n)[ \\t]*(\u2022|\u25E6|\u25AA|\u2713|\u2610|\u27A2|\u25CF|\u25A0|\u25C6|"
      "\u2756|-)[ \\t]+");
  return std::regex_replace(text, label, "$1* ");
}

TEST_F(WordFilesPeerFixture, SymbolBullets) {
  FlatText text;
  const auto level = [](int n, const char* bullet, const char* font) {
    return std::string("<text:list-level-style-bullet text:level=\"") + std::to_string(n) +
           "\" text:bullet-char=\"" + bullet +
           "\"><style:list-level-properties text:space-before=\"" + std::to_string(n * 0.25) +
           "in\" text:min-label-width=\"0.25in\"/><style:text-properties style:font-name=\"" +
           font + "\"/></text:list-level-style-bullet>";
  };
  text.Automatic = "<text:list-style style:name=\"L1\">" + level(1, "\uF0B7", "Symbol") +
                   level(2, "\uF0A7", "Wingdings") + level(3, "\uF0FC", "Wingdings") +
                   "</text:list-style>";
  text.Body =
      "<text:list text:style-name=\"L1\"><text:list-item><text:p>Round bullet</text:p><text:list>"
      "<text:list-item><text:p>Square bullet</text:p><text:list><text:list-item><text:p>Check "
      "bullet</text:p></text:list-item></text:list></text:list-item></text:list></text:list-item>"
      "<text:list-item><text:p>Round again</text:p></text:list-item></text:list>"
      "<text:p>After the list.</text:p>";
  Comparison how;
  how.Each = WithListLabelsAsOne;
  how.More = [](DocumentModel& model, DocumentLayout&) {
    // The bullets as the characters they show.
    EXPECT_NE(PlainText(model).find("\u2022"), std::string::npos);
    EXPECT_NE(PlainText(model).find("\u25AA"), std::string::npos);
  };
  Check("bullets", text, how);
}

// Nested numbered lists, a list numbered again from 1 and a paragraph whose style's list is
// switched off. LibreOffice's own RTF loses the restart, so the case starts from its DOCX;
// LibreOffice reads the level of any RTF's last paragraph as 0, so a plain one ends it.
TEST_F(WordFilesPeerFixture, NestedListsWithARestart) {
  const auto level = [](int n) {
    const std::string at = std::to_string(0.5 * n) + "in";
    return "<text:list-level-style-number text:level=\"" + std::to_string(n) +
           "\" style:num-suffix=\".\" style:num-format=\"1\" text:display-levels=\"" +
           std::to_string(n) +
           "\"><style:list-level-properties text:list-level-position-and-space-mode=\"label-"
           "alignment\"><style:list-level-label-alignment text:label-followed-by=\"listtab\" "
           "text:list-tab-stop-position=\"" +
           at + "\" fo:text-indent=\"-0.25in\" fo:margin-left=\"" + at +
           "\"/></style:list-level-properties></text:list-level-style-number>";
  };
  const auto item = [](const std::string& text, const std::string& inner = {}) {
    return "<text:list-item><text:p>" + text + "</text:p>" + inner + "</text:list-item>";
  };
  FlatText text;
  text.Styles =
      "<style:style style:name=\"Listed\" style:family=\"paragraph\" "
      "style:list-style-name=\"L2\"/><text:list-style style:name=\"L2\">" +
      level(1) + "</text:list-style>";
  text.Automatic = "<text:list-style style:name=\"L1\">" + level(1) + level(2) + level(3) +
                   "</text:list-style><style:style style:name=\"P1\" style:family=\"paragraph\" "
                   "style:parent-style-name=\"Listed\" style:list-style-name=\"\"/>";
  text.Body =
      "<text:list text:style-name=\"L1\">" +
      item("One", "<text:list>" + item("One point one") + item("One point two") + "</text:list>") +
      item("Two") +
      "</text:list><text:p>Between the lists.</text:p><text:list text:style-name=\"L1\">"
      "<text:list-item text:start-value=\"1\"><text:p>Restarted one</text:p>"
      "</text:list-item>" +
      item("Restarted two") +
      "</text:list><text:p text:style-name=\"Listed\">Styled item</text:p>"
      "<text:p text:style-name=\"P1\">Style list cancelled</text:p>"
      "<text:list text:style-name=\"L1\">" +
      item("Last", "<text:list>" + item("Last nested") + "</text:list>") +
      "</text:list><text:p>The end.</text:p>";
  Comparison how;
  how.Filters = {"docx:MS Word 2007 XML"};
  Check("lists", text, how);
}

// A part of a DOCX (the document's by default) with `from` replaced by `to` (once).
void ReplaceInDocumentPart(const core::String& file, const std::string& from, const std::string& to,
                           const core::String& part = u"word/document.xml") {
  const std::string bytes = test::ReadFile(file);
  platform::storage::ZipArchiveReader reader(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  core::MemoryStream stream;
  platform::storage::ZipArchiveWriter writer(stream);
  bool replaced = false;
  for (int32_t i = 0; i < static_cast<int32_t>(reader.Entries().size()); ++i) {
    const core::String name = reader.Entries()[static_cast<size_t>(i)].Name;
    const std::vector<uint8_t> data = reader.Extract(i);
    std::string text(data.begin(), data.end());
    if (name == part) {
      const size_t at = text.find(from);
      if (at != std::string::npos) {
        text.replace(at, from.size(), to);
        replaced = true;
      }
    }
    writer.AddEntry(
        name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }
  writer.Close();
  EXPECT_TRUE(replaced) << from;
  std::FILE* out = std::fopen(core::U8(file).c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(stream.Data().data(), 1, stream.Data().size(), out);
  std::fclose(out);
}

// A drop cap (LibreOffice writes none, so Word's framed letter goes into its DOCX) and the
// soft and non-breaking hyphens.
TEST_F(WordFilesPeerFixture, DropCapAndHyphens) {
  FlatText text;
  text.Body =
      "<text:p>Once upon a time there was a paragraph that began with a large letter dropped "
      "over three of its lines, and it went on long enough to wrap several times around that "
      "letter before it reached its end, with more words after those to fill a fourth line "
      "and a fifth one below the letter.</text:p>"
      "<text:p>A soft hy&#xAD;phen and a non&#x2011;breaking hyphen.</text:p>";
  Comparison how;
  how.Prepare = [](const core::String& file, bool docx) {
    if (!docx) return;
    ReplaceInDocumentPart(file, "<w:t>Once ", "<w:t xml:space=\"preserve\">nce ");
    ReplaceInDocumentPart(
        file, "<w:body>",
        "<w:body><w:p><w:pPr><w:keepNext/><w:framePr w:dropCap=\"drop\" w:lines=\"3\" "
        "w:wrap=\"around\" w:vAnchor=\"text\" w:hAnchor=\"text\"/><w:spacing w:after=\"0\" "
        "w:line=\"827\" w:lineRule=\"exact\"/></w:pPr><w:r><w:rPr><w:position w:val=\"-8\"/>"
        "<w:sz w:val=\"110\"/></w:rPr><w:t>O</w:t></w:r></w:p>");
  };
  // The drop cap's letter: our text and LibreOffice's of a DOCX join it to the paragraph it
  // stands in; LibreOffice's of an RTF leaves it out, as every frame's text. The texts are
  // compared without it.
  how.Each = [](std::string text) {
    return std::regex_replace(text, std::regex("(^|\\n)Once "), "$1nce ");
  };
  how.More = [](DocumentModel& model, DocumentLayout& layout) {
    const std::string plain = PlainText(model);
    EXPECT_NE(plain.find("hy\u00ADphen"), std::string::npos);
    EXPECT_NE(plain.find("non\u2011breaking"), std::string::npos);
    // The framed letter stands beside the first lines of the text.
    auto* story = static_cast<PieceTable*>(model.MainPart());
    const std::unique_ptr<MergedFrameProperties> frame =
        story->Paragraphs().GetItem(0)->GetMergedFrameProperties();
    if (!frame) return;  // LibreOffice's RTF has no drop cap
    EXPECT_EQ(frame->Info().DropCap(), DropCapLocation::Drop);
    const Page& page = *layout.Pages.First();
    ASSERT_NE(page.InnerParagraphFrames(), nullptr);
    const ParagraphFrameBox& letter = *page.InnerParagraphFrames()->First();
    const Column& body = *page.Areas()[0]->Columns()[0];
    ASSERT_GE(body.Rows().Count(), 4);
    EXPECT_GE(body.Rows()[0]->Boxes().First()->Bounds.Left, letter.Bounds.Right);
    EXPECT_LT(body.Rows()[0]->Bounds.Top, letter.Bounds.Bottom);
  };
  Check("dropcap", text, how);
}

// Word's page-number footer: a framed paragraph with PAGE beside the footer's text
// (LibreOffice writes a frame as a text box, so the framed paragraph goes into its DOCX).
TEST_F(WordFilesPeerFixture, FramedFooterWithThePageNumber) {
  FlatText text;
  text.Automatic =
      "<style:page-layout style:name=\"pm1\"><style:page-layout-properties "
      "fo:page-width=\"8.5in\" fo:page-height=\"11in\" fo:margin-top=\"1in\" "
      "fo:margin-bottom=\"0.5in\" fo:margin-left=\"1in\" fo:margin-right=\"1in\"/>"
      "<style:footer-style><style:header-footer-properties fo:min-height=\"0.3in\"/>"
      "</style:footer-style></style:page-layout>";
  text.Master =
      "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"><style:footer>"
      "<text:p>Footer text</text:p></style:footer></style:master-page>";
  text.Body = Filler(40, 3);
  Comparison how;
  how.Filters = {"docx:MS Word 2007 XML"};
  how.Prepare = [](const core::String& file, bool) {
    ReplaceInDocumentPart(
        file, "<w:p>",
        "<w:p><w:pPr><w:pStyle w:val=\"Footer\"/><w:framePr w:wrap=\"around\" "
        "w:vAnchor=\"text\" w:hAnchor=\"margin\" w:xAlign=\"right\" w:y=\"1\"/></w:pPr><w:r>"
        "<w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> "
        "PAGE </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>1"
        "</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p><w:p>",
        u"word/footer1.xml");
  };
  how.More = [](DocumentModel&, DocumentLayout& layout) {
    ASSERT_GT(layout.Pages.Count(), 1);
    for (int32_t p = 0; p < layout.Pages.Count(); ++p) {
      SCOPED_TRACE(p);
      const Page& page = *layout.Pages[p];
      ASSERT_NE(page.Footer(), nullptr);
      ASSERT_NE(page.InnerParagraphFrames(), nullptr);
      std::vector<core::String> shown;
      for (const ParagraphFrameBox* frame : *page.InnerParagraphFrames()) {
        EXPECT_GE(frame->Bounds.Top, page.Footer()->Bounds.Top);
        if (const DocumentLayout* inner = frame->DocumentLayout())
          for (const Page* framePage : inner->Pages)
            for (const PageArea* area : framePage->Areas())
              for (const Column* column : area->Columns())
                for (const Row* row : column->Rows())
                  for (const Box* box : row->Boxes())
                    if (const auto* number = dynamic_cast<const LayoutDependentTextBox*>(box))
                      shown.push_back(number->CalculatedText);
      }
      EXPECT_EQ(shown, std::vector<core::String>{core::IntToStr(p + 1)});
    }
  };
  Check("framedfooter", text, how);
}

// An endnote of the given text whose citation is `mark`.
std::string EndNoteXml(const std::string& id, const std::string& mark, const std::string& text) {
  return "<text:note text:id=\"" + id + "\" text:note-class=\"endnote\"><text:note-citation>" +
         mark + "</text:note-citation><text:note-body><text:p>" + text +
         "</text:p></text:note-body></text:note>";
}

void ReplaceInFile(const core::String& file, const std::string& from, const std::string& to) {
  std::string text = test::ReadFile(file);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  std::FILE* out = std::fopen(core::U8(file).c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
}

// Endnotes at the end of the document, more than the last page of text holds: LibreOffice
// puts them on a page of their own, we after the text, going on onto the next page below a
// line across the column; both give the same pages.
TEST_F(WordFilesPeerFixture, EndnotesAtTheEndOfTheDocument) {
  FlatText text;
  const std::string longNote(
      "A long endnote that runs over several lines of the page, as notes that explain a point "
      "at length do, so that the notes together take more room than the page has left after "
      "the last paragraph of the text.");
  text.Body = "<text:p>The first reference" + EndNoteXml("edn1", "i", longNote) +
              " stands early.</text:p>" + Filler(38, 3) + "<text:p>A second" +
              EndNoteXml("edn2", "ii", longNote + " " + longNote) + " and a third" +
              EndNoteXml("edn3", "iii", "A short one.") + " reference.</text:p>" + Filler(3, 4) +
              "<text:p>The last" + EndNoteXml("edn4", "iv", longNote) + " paragraph.</text:p>";
  Comparison how;
  how.More = [](DocumentModel& model, DocumentLayout& layout) {
    ASSERT_GE(model.EndNotes().Count(), 4);
    ASSERT_GE(layout.Pages.Count(), 2);
    // The text's last page holds the first notes after its last row; the last page goes on
    // with them below the continuation line and holds no text.
    const Page& text = *layout.Pages[layout.Pages.Count() - 2];
    const Page& last = *layout.Pages.Last();
    const Column& body = *text.Areas()[0]->Columns()[0];
    std::vector<std::string> marks = EndNoteTexts(text);
    for (const std::string& mark : EndNoteTexts(last)) marks.push_back(mark);
    EXPECT_EQ(marks, (std::vector<std::string>{"i", "ii", "iii", "iv"}));
    ASSERT_NE(text.InnerFootNotes(), nullptr);
    ASSERT_NE(last.InnerFootNotes(), nullptr);
    const FootNotePageArea& first = *text.InnerFootNotes()->First();
    EXPECT_GT(first.SeparatorBounds.Top, body.Rows().Last()->Bounds.Bottom);
    EXPECT_LT(first.SeparatorBounds.Width(), body.Bounds.Width());
    const FootNotePageArea& goingOn = *last.InnerFootNotes()->First();
    EXPECT_EQ(goingOn.SeparatorBounds.Width(), body.Bounds.Width());
    EXPECT_TRUE(last.IsEmpty());
  };
  Check("endnotes", text, how);
}

// Endnotes at the end of each section, which LibreOffice writes as Word does only for the
// document's end: the test asks for the sections' ends in LibreOffice's files (Word's
// "sectEnd", RTF's \aendnotes). The first section's notes stand after its text and the next
// section goes on below them; LibreOffice keeps them for a page of its own at the end.
TEST_F(WordFilesPeerFixture, EndnotesAtTheEndOfEachSection) {
  FlatText text;
  text.Body = "<text:section text:name=\"First\">" + Filler(3, 5) + "<text:p>In the first" +
              EndNoteXml("edn1", "i", "The first section's note.") + " section" +
              EndNoteXml("edn2", "ii", "Its second note.") + ".</text:p></text:section>" +
              "<text:section text:name=\"Second\">" + Filler(2, 6) + "<text:p>In the second" +
              EndNoteXml("edn3", "iii", "The second section's note.") +
              " section.</text:p></text:section><text:p>After the sections.</text:p>";
  Comparison how;
  how.PeerExtraPages = 1;
  how.Prepare = [](const core::String& file, bool docx) {
    if (docx)
      ReplaceInDocumentPart(file, "<w:endnotePr>", "<w:endnotePr><w:pos w:val=\"sectEnd\"/>",
                            u"word/settings.xml");
    else
      ReplaceInFile(file, "\\aenddoc", "\\aendnotes");
  };
  how.More = [](DocumentModel& model, DocumentLayout& layout) {
    ASSERT_GE(model.Sections()->Count(), 3);
    ASSERT_EQ(layout.Pages.Count(), 1);
    const Page& page = *layout.Pages[0];
    EXPECT_EQ(EndNoteTexts(page), (std::vector<std::string>{"i", "ii", "iii"}));
    // Each section's notes below its text, above the next section's.
    ASSERT_NE(page.InnerFootNotes(), nullptr);
    const FootNotePageAreaList& notes = *page.InnerFootNotes();
    ASSERT_EQ(notes.Count(), 3);
    ASSERT_GE(page.Areas().Count(), 3);
    for (int32_t area = 0; area < 2; ++area) {
      SCOPED_TRACE(area);
      const Column& before = *page.Areas()[area]->Columns()[0];
      const Column& after = *page.Areas()[area + 1]->Columns()[0];
      const FootNotePageArea& firstOfSection = *notes[area == 0 ? 0 : 2];
      const FootNotePageArea& lastOfSection = *notes[area == 0 ? 1 : 2];
      EXPECT_GT(firstOfSection.SeparatorBounds.Top, before.Rows().Last()->Bounds.Bottom);
      EXPECT_LE(lastOfSection.Bounds.Bottom, after.Rows().First()->Bounds.Top);
    }
  };
  Check("section-endnotes", text, how);
}

}  // namespace
}  // namespace qv::wp
