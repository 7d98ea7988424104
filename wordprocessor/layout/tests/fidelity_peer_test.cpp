// Real files beside LibreOffice: a flat OpenDocument text of continuous sections, a style in
// a theme font, bordered paragraphs, a table with merged and spanned cells and a numbered
// list, which LibreOffice turns into DOCX and RTF. Our pages of each match the pages of
// LibreOffice's PDF of the same file, our plain text its text, LibreOffice's PDF of our
// DOCX and RTF saves its PDF of the originals page by page, and our painted page shows the
// paragraphs' border lines. Needs LibreOffice and poppler-utils.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/stream.h"
#include "platform/graphics/canvas_argb.h"
#include "platform/imaging/image_codecs.h"
#include "platform/storage/zip_archive.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/layout/painting/document_layout_painter.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/rows/paragraph_borders.h"
#include "wordprocessor/layout/tests/peer_fixture.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/tables/table_border_calculator.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {
namespace {

using Tokens = std::vector<std::string>;

// Paragraphs of filler words, each of its own length.
std::string FillerParagraphs(int count, int seed) {
  // The loop below picks words by a remainder of 10, so the table's size and that number must
  // change together. The words hold no character that XML would need escaped, since they are
  // pasted into the markup as they stand.
  static const char* const kWords[] = {"layout", "of",   "paragraphs", "on",      "print",
                                       "pages",  "with", "sections",   "borders", "lists"};
  std::string xml;
  for (int p = 0; p < count; ++p) {
    xml += "<text:p>";
    // A paragraph has 12 to 51 words. With seed 0 the lengths run 12, 23, 34, 45 and then 16, as 4
    // * 11 = 44 leaves 4 after the remainder. 11 and 40 share no factor, so lengths repeat only
    // after forty paragraphs. The seed also shifts the first word, which makes the text on
    // neighbouring pages differ and a paragraph on the wrong page show up in the word comparison.
    for (int w = 0; w < 12 + ((p + seed) * 11) % 40; ++w)
      xml += std::string(w ? " " : "") + kWords[(p * 3 + w + seed) % 10];
    xml += "</text:p>";
  }
  return xml;
}

// Builds the one source that the whole test converts, and several later checks lean on its
// details. The style name ThemeTitle is searched for again in the DOCX, and its explicit font
// family is there to be replaced. The three Boxed paragraphs stand next to each other in one
// style, so they must merge into a single frame. The border color has more blue than red, which
// the pixel check needs. In the table each covered cell keeps the place taken by a spanning one,
// so both rows still fill three columns of 2 inches.
std::string FlatDocument() {
  return std::string(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document "
             "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
             "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
             "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
             "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
             "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
             "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
             "<office:styles>"
             "<style:style style:name=\"ThemeTitle\" style:family=\"paragraph\">"
             "<style:paragraph-properties fo:margin-bottom=\"0.1in\"/>"
             "<style:text-properties fo:font-family=\"'Liberation Serif'\" fo:font-size=\"16pt\"/>"
             "</style:style>"
             "<style:style style:name=\"Boxed\" style:family=\"paragraph\">"
             "<style:paragraph-properties fo:border=\"1.5pt solid #1F3F8F\" fo:padding=\"0.05in\"/>"
             "</style:style>"
             "</office:styles><office:automatic-styles>"
             "<style:style style:name=\"Plain\" style:family=\"section\">"
             "<style:section-properties><style:columns fo:column-count=\"1\"/>"
             "</style:section-properties></style:style>"
             "<style:style style:name=\"T1\" style:family=\"table\"><style:table-properties "
             "style:width=\"6in\" table:align=\"left\"/></style:style>"
             "<style:style style:name=\"T1.A\" style:family=\"table-column\">"
             "<style:table-column-properties style:column-width=\"2in\"/></style:style>"
             "<style:style style:name=\"T1.C\" style:family=\"table-cell\"><style:table-cell-"
             "properties fo:border=\"0.5pt solid #000000\" fo:padding=\"0.04in\"/></style:style>"
             "<text:list-style style:name=\"L1\"><text:list-level-style-number text:level=\"1\" "
             "style:num-suffix=\".\" style:num-format=\"1\"><style:list-level-properties "
             "text:list-level-position-and-space-mode=\"label-alignment\">"
             "<style:list-level-label-alignment text:label-followed-by=\"listtab\" "
             "text:list-tab-stop-position=\"0.5in\" fo:text-indent=\"-0.25in\" "
             "fo:margin-left=\"0.5in\"/></style:list-level-properties>"
             "</text:list-level-style-number></text:list-style>"
             "</office:automatic-styles><office:body><office:text>"
             "<text:p text:style-name=\"ThemeTitle\">A title in the theme's heading face, "
             "long enough to reach the end of its line and on to the next one</text:p>") +
         FillerParagraphs(14, 0) + "<text:section text:style-name=\"Plain\" text:name=\"One\">" +
         FillerParagraphs(3, 1) +
         "</text:section><text:p>Between the sections.</text:p>"
         "<text:section text:style-name=\"Plain\" text:name=\"Two\">" +
         FillerParagraphs(3, 2) +
         "</text:section>"
         "<text:p text:style-name=\"Boxed\">Boxed one: the first of three paragraphs in one "
         "frame.</text:p><text:p text:style-name=\"Boxed\">Boxed two in the middle.</text:p>"
         "<text:p text:style-name=\"Boxed\">Boxed three, the last of them.</text:p>"
         "<text:p>Between the frame and the list.</text:p>"
         "<text:list text:style-name=\"L1\"><text:list-item><text:p>First item</text:p>"
         "</text:list-item><text:list-item><text:p>Second item</text:p></text:list-item>"
         "<text:list-item><text:p>Third item</text:p></text:list-item></text:list>"
         "<table:table table:name=\"Grid\" table:style-name=\"T1\">"
         "<table:table-column table:style-name=\"T1.A\" table:number-columns-repeated=\"3\"/>"
         "<table:table-row><table:table-cell table:style-name=\"T1.C\" "
         "table:number-columns-spanned=\"2\"><text:p>Spanned across two</text:p>"
         "</table:table-cell><table:covered-table-cell/><table:table-cell "
         "table:style-name=\"T1.C\" table:number-rows-spanned=\"2\"><text:p>Merged down</text:p>"
         "</table:table-cell></table:table-row><table:table-row><table:table-cell "
         "table:style-name=\"T1.C\"><text:p>Left cell</text:p></table:table-cell>"
         "<table:table-cell table:style-name=\"T1.C\"><text:p>Middle cell</text:p>"
         "</table:table-cell><table:covered-table-cell/></table:table-row></table:table>" +
         FillerParagraphs(12, 3) +
         "<text:p>The end.</text:p></office:text></office:body>"
         "</office:document>";
}

// The words of a text, whatever stands between them.
Tokens WordsOf(const std::string& text) {
  // Extraction with >> splits at spaces, tabs, line ends and form feeds alike. Lines wrapped at
  // different places, or the page end that pdftotext writes, therefore make no difference; only
  // the words and their order count.
  Tokens words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Adds the PDF and model steps that the test chains together: a document is loaded, saved to the
// temporary directory, converted by LibreOffice, and the PDF is read back as one word list per
// page.
class FidelityPeerFixture : public LibreOfficePeerFixture {
 protected:
  // Reads the count from pdfinfo's "Pages:" line. Output without such a line gives -1, which
  // equals no real page count and so fails the comparison in the test.
  int PdfPages(const core::String& pdf) {
    std::smatch match;
    // The output is kept in a named string because the match only points into it; a temporary
    // would be gone before match[1] is read.
    const std::string info = Run({"pdfinfo", core::U8(pdf)});
    return std::regex_search(info, match, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(match[1])
                                                                          : -1;
  }
  // Runs pdftotext once for each page, with the same number as first and last page and "-" to get
  // the text on standard output. Page 1 of the PDF lands at index 0. If the count is -1 the loop
  // never runs and the result is empty.
  std::vector<Tokens> PdfPageWords(const core::String& pdf) {
    std::vector<Tokens> pages;
    const int count = PdfPages(pdf);
    for (int page = 1; page <= count; ++page)
      pages.push_back(WordsOf(Run({"pdftotext", "-f", std::to_string(page), "-l",
                                   std::to_string(page), core::U8(pdf), "-"})));
    return pages;
  }
  // The format is given by the caller and not worked out from the file's name; the name is only
  // passed along with the stream.
  std::unique_ptr<DocumentModel> Load(const core::String& file, RichTextDocumentFormat format) {
    const std::string bytes = test::ReadFile(file);
    auto model = DocumentModel::CreateNew();
    core::MemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    model->LoadDocument(stream, format, file);
    return model;
  }
  // Saves to memory first and then writes the bytes under the name in the temporary directory. The
  // result is what the test hands to Convert as the file to read.
  core::String Save(DocumentModel& model, RichTextDocumentFormat format, const char16_t* name) {
    core::MemoryStream stream;
    model.SaveDocument(stream, format, name);
    return dir_.Write(name, std::string(stream.Data().begin(), stream.Data().end()));
  }
};

// The DOCX with the title style's font taken from a theme part whose heading face is
// Liberation Mono, as Word writes its documents.
std::string WithThemeFonts(const std::string& docx) {
  // The archive is copied entry by entry in its old order into a new one. Only the styles, the
  // document's relationships and the content types are edited on the way, and the theme is
  // appended last.
  platform::storage::ZipArchiveReader reader(std::vector<uint8_t>(docx.begin(), docx.end()));
  core::MemoryStream stream;
  platform::storage::ZipArchiveWriter writer(stream);
  bool themed = false;
  for (int32_t i = 0; i < static_cast<int32_t>(reader.Entries().size()); ++i) {
    const core::String name = reader.Entries()[static_cast<size_t>(i)].Name;
    // Each entry passes through a string built from its full byte range, so zero bytes in binary
    // parts survive and untouched parts come out with the same content.
    std::vector<uint8_t> bytes = reader.Extract(i);
    std::string text(bytes.begin(), bytes.end());
    // A theme already in the archive is left out, as the one written after the loop takes the same
    // entry name.
    if (name == u"word/theme/theme1.xml") continue;
    if (name == u"word/styles.xml") {
      // Each search starts at the hit before it, and a miss is handed on as npos, so the single
      // test of the last position covers all three. The first font element after the style's id is
      // the one replaced.
      const size_t style = text.find("w:styleId=\"ThemeTitle\"");
      const size_t fonts = style == std::string::npos ? style : text.find("<w:rFonts", style);
      const size_t end = fonts == std::string::npos ? fonts : text.find("/>", fonts);
      if (end != std::string::npos) {
        // The length reaches over the closing "/>" too: with the element at 100 and "/>" at 140,
        // 42 characters are replaced. No literal font name is left on the element, so the face can
        // only come from the theme.
        text.replace(fonts, end + 2 - fonts,
                     "<w:rFonts w:asciiTheme=\"majorHAnsi\" w:hAnsiTheme=\"majorHAnsi\"/>");
        themed = true;
      }
    } else if (name == u"word/_rels/document.xml.rels") {
      // The new element goes in as the last child. Its target is relative to the folder of the
      // document part, so it leads to word/theme/theme1.xml. Without the closing tag rfind gives
      // npos and insert throws std::out_of_range.
      text.insert(text.rfind("</Relationships>"),
                  "<Relationship Id=\"rIdTheme\" Type=\"http://schemas.openxmlformats.org/"
                  "officeDocument/2006/relationships/theme\" Target=\"theme/theme1.xml\"/>");
    } else if (name == u"[Content_Types].xml") {
      // Unlike the relationship's target, a part name here counts from the root of the package and
      // starts with a slash. Both have to lead to the entry name used after the loop.
      text.insert(text.rfind("</Types>"),
                  "<Override PartName=\"/word/theme/theme1.xml\" ContentType=\"application/"
                  "vnd.openxmlformats-officedocument.theme+xml\"/>");
    }
    writer.AddEntry(
        name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }
  // An ASSERT cannot stand here, since it returns without a value and this function returns a
  // string. The failure is recorded and the archive is still finished.
  EXPECT_TRUE(themed) << "the title style has no w:rFonts";
  // The heading face is Liberation Mono, while the body face is Liberation Serif, the same as the
  // title style had before. A title read as Liberation Mono therefore proves that the heading font
  // was looked up; ignoring the theme, or taking the body font, gives another name.
  const std::string theme =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><a:theme "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Office\">"
      "<a:themeElements><a:clrScheme name=\"Office\"><a:dk1><a:sysClr val=\"windowText\" "
      "lastClr=\"000000\"/></a:dk1><a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1>"
      "<a:dk2><a:srgbClr val=\"1F497D\"/></a:dk2><a:lt2><a:srgbClr val=\"EEECE1\"/></a:lt2>"
      "<a:accent1><a:srgbClr val=\"4F81BD\"/></a:accent1><a:accent2><a:srgbClr val=\"C0504D\"/>"
      "</a:accent2><a:accent3><a:srgbClr val=\"9BBB59\"/></a:accent3><a:accent4><a:srgbClr "
      "val=\"8064A2\"/></a:accent4><a:accent5><a:srgbClr val=\"4BACC6\"/></a:accent5><a:accent6>"
      "<a:srgbClr val=\"F79646\"/></a:accent6><a:hlink><a:srgbClr val=\"0000FF\"/></a:hlink>"
      "<a:folHlink><a:srgbClr val=\"800080\"/></a:folHlink></a:clrScheme>"
      "<a:fontScheme name=\"Office\"><a:majorFont><a:latin typeface=\"Liberation Mono\"/>"
      "<a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:majorFont><a:minorFont><a:latin "
      "typeface=\"Liberation Serif\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:minorFont>"
      "</a:fontScheme><a:fmtScheme name=\"Office\"><a:fillStyleLst><a:solidFill><a:schemeClr "
      "val=\"phClr\"/></a:solidFill><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
      "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:fillStyleLst><a:lnStyleLst>"
      "<a:ln w=\"9525\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>"
      "<a:ln w=\"25400\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>"
      "<a:ln w=\"38100\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>"
      "</a:lnStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle>"
      "<a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/>"
      "</a:effectStyle></a:effectStyleLst><a:bgFillStyleLst><a:solidFill><a:schemeClr "
      "val=\"phClr\"/></a:solidFill><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
      "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:bgFillStyleLst>"
      "</a:fmtScheme></a:themeElements></a:theme>";
  writer.AddEntry(
      u"word/theme/theme1.xml",
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(theme.data()), theme.size()));
  // Closing comes before the stream is read, because a ZIP archive ends with a directory of its
  // entries and is not readable without it.
  writer.Close();
  return std::string(stream.Data().begin(), stream.Data().end());
}

// Our text of the model, as the plain-text writer saves it.
std::string PlainText(DocumentModel& model) {
  // The text may start with a byte order mark; the caller removes it before comparing.
  core::MemoryStream stream;
  model.SaveDocument(stream, RichTextDocumentFormat::PlainText, u"fidelity.txt");
  return std::string(stream.Data().begin(), stream.Data().end());
}

// One source document becomes a DOCX and an RTF, and each is loaded, laid out, compared as text,
// saved in both formats and painted. LibreOffice serves as the reference at each comparison of
// pages or words, so the expected values are not fixed numbers and may move with its version and
// the fonts installed.
TEST_F(FidelityPeerFixture, WordFilesLayOutSaveAndReadAsLibreOfficeDoes) {
  const core::String flat = dir_.Write(u"fidelity.fodt", FlatDocument());
  const core::String original = Convert("docx:MS Word 2007 XML", flat, dir_.File(u"lo"));
  // The theme is put into the DOCX only. The RTF is converted from the flat source, so it keeps
  // the title's own font and is left out of the font check below.
  const core::String docx = dir_.Write(u"themed.docx", WithThemeFonts(test::ReadFile(original)));
  const core::String rtf = Convert("rtf", flat, dir_.File(u"lo"));

  for (const auto& [file, format] :
       {std::pair{docx, RichTextDocumentFormat::OpenXml}, {rtf, RichTextDocumentFormat::Rtf}}) {
    SCOPED_TRACE(core::U8(file));
    std::unique_ptr<DocumentModel> model = Load(file, format);
    // Three sections going on in the page, and the title in the theme's heading face.
    ASSERT_GE(model->Sections()->Count(), 3);
    auto* story = static_cast<PieceTable*>(model->MainPart());
    if (format == RichTextDocumentFormat::OpenXml) {
      // The title is the first paragraph of the source, so its first run carries the style's font.
      const TextRunBase* title = static_cast<const TextRunBase*>(
          story->Runs().GetItem(story->Paragraphs().GetItem(0)->FirstRunIndex()));
      EXPECT_EQ(title->FontName(), u"Liberation Mono");
    }
    // Our pages, LibreOffice's PDF of the same file.
    BrickDocumentPrinter printer(*model);
    // The layout has to be made before the page count and the document layout are asked for
    // further down.
    printer.Format();
    const int ours = printer.Pages()->Count();
    const core::String pdf = Convert("pdf", file, dir_.File(u"pdf"));
    const int peers = PdfPages(pdf);
    // This check does not stop the test: when the counts differ, the text comparison after it
    // still runs and helps to find the reason.
    EXPECT_EQ(ours, peers);
    std::printf("%s: pages ours %d, LibreOffice %d\n", core::U8(file).c_str(), ours, peers);

    // Our plain text against LibreOffice's text conversion of the same file.
    const core::String txt = Convert("txt:Text (encoded):UTF8", file, dir_.File(u"txt"));
    std::string peerText = test::ReadFile(txt);
    // The mark would otherwise stick to the first word, and "A" would not equal the same letter
    // with three bytes before it. Searching backwards from position 0 can only match at the very
    // start.
    if (peerText.rfind("\xEF\xBB\xBF", 0) == 0) peerText.erase(0, 3);
    std::string ourText = PlainText(*model);
    if (ourText.rfind("\xEF\xBB\xBF", 0) == 0) ourText.erase(0, 3);
    EXPECT_EQ(WordsOf(ourText), WordsOf(peerText)) << ourText << "\n---\n" << peerText;

    // LibreOffice's PDF of our save has the original's pages and their words.
    const std::vector<Tokens> expected = PdfPageWords(pdf);
    // Both formats are saved from either source, so the test also covers the crossings from DOCX
    // to RTF and from RTF to DOCX.
    for (const auto& [saveFormat, name] : {std::pair{RichTextDocumentFormat::OpenXml, u"ours.docx"},
                                           {RichTextDocumentFormat::Rtf, u"ours.rtf"}}) {
      SCOPED_TRACE(core::U8(name));
      // The names are the same in both outer rounds, so each save is converted and its words are
      // read before the next one is written.
      const core::String saved = Save(*model, saveFormat, name);
      const std::vector<Tokens> pages = PdfPageWords(Convert("pdf", saved, dir_.File(u"saved")));
      // The sizes must agree before the loop, which uses one index for both lists. A mismatch ends
      // the whole test, including the rounds still to come. The page in the messages counts from
      // 0.
      ASSERT_EQ(pages.size(), expected.size());
      for (size_t p = 0; p < pages.size(); ++p) EXPECT_EQ(pages[p], expected[p]) << "page " << p;
    }

    // The page with the bordered paragraphs, painted: their frame's four lines show.
    DocumentLayout& layout = *printer.GetDocumentLayout();
    const DocumentModelUnitToLayoutUnitConverter& converter =
        *model->ToDocumentLayoutUnitConverter();
    DocumentLayoutPainter painter(layout);
    // This factor leads from layout units to canvas pixels. The canvas size, the painting and the
    // probed points all have to use the same one, or the probes would miss the lines.
    const double scale = painter.ScaleFor(1.0, 96);
    // Counted over all pages, areas and columns, so a frame split by a page break, or one box per
    // paragraph, shows up as more than one.
    int frames = 0;
    for (int32_t p = 0; p < layout.Pages.Count(); ++p) {
      Page& page = *layout.Pages[p];
      for (PageArea* area : page.Areas())
        for (Column* column : area->Columns())
          for (const ParagraphBorderBox& box : CollectParagraphBorderBoxes(*column)) {
            ++frames;
            // The size is cut to whole pixels and then raised by one, so a page 793.7 pixels wide
            // gets 794 and its last partial pixel still has room. The canvas starts as opaque
            // white, which the paper check relies on.
            platform::graphics::ArgbImageCanvas canvas(
                static_cast<int32_t>(page.Bounds.Width() * scale) + 1,
                static_cast<int32_t>(page.Bounds.Height() * scale) + 1, 0xFFFFFFFF);
            painter.PaintPage(page, canvas, {scale, 0, 0, {}});
            // QV_WP_BORDERS_SCREENSHOT names a file to keep the page in, for a look.
            if (const char* keep = std::getenv("QV_WP_BORDERS_SCREENSHOT")) {
              const std::vector<uint8_t> png = platform::imaging::EncodePng(canvas.ToBitmap());
              // The two endings keep the pictures of the DOCX and RTF rounds apart.
              const std::string path =
                  std::string(keep) +
                  (format == RichTextDocumentFormat::Rtf ? ".rtf.png" : ".docx.png");
              // A file that cannot be opened is passed over, as the picture is only for looking at
              // and must not decide the test.
              if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
                std::fwrite(png.data(), 1, png.size(), out);
                std::fclose(out);
              }
            }
            // The top border stands for all four sides, because the source style sets one border
            // and one padding for the whole paragraph.
            const BorderInfo& top = box.Paragraph->MergedParagraphFormatting().TopBorder();
            const int32_t distance = converter.ToLayoutUnits(top.Offset());
            // A thin border may come out as 0 layout units; at least 1 is used so the probe still
            // lies outside the gap between text and line.
            const int32_t width =
                std::max(1, converter.ToLayoutUnits(TableBorderCalculator::GetActualWidth(&top)));
            // A line's middle, in device pixels: dark, in the border's blue.
            const auto dark = [&](double x, double y) {
              const uint32_t pixel =
                  canvas.Pixel(static_cast<int32_t>(x * scale), static_cast<int32_t>(y * scale));
              // The lowest byte is blue and the third one red. The border's 1F3F8F passes, with
              // 143 above 31 and 31 below 128. White fails as its blue and red are equal, and so
              // does black text, so neither can be mistaken for the line.
              return (pixel & 0xFF) > ((pixel >> 16) & 0xFF) && ((pixel >> 16) & 0xFF) < 0x80;
            };
            // The probes sit at the middle of each side, away from the corners where two lines
            // meet. Along the other axis they go past the gap and half the line's width: with the
            // text's top at 100, a distance of 5 and a width of 2, the top line is probed at 94.
            const double middleX = (box.Text.Left + box.Text.Right) / 2.0;
            const double middleY = (box.Text.Top + box.Text.Bottom) / 2.0;
            // Both flags must be set because the frame starts and ends in this one box; a piece
            // continued elsewhere would lack one of its lines.
            EXPECT_TRUE(box.DrawTop);
            EXPECT_TRUE(box.DrawBottom);
            EXPECT_TRUE(dark(middleX, box.Text.Top - distance - width / 2.0)) << "top";
            EXPECT_TRUE(dark(middleX, box.Text.Bottom + distance + width / 2.0)) << "bottom";
            EXPECT_TRUE(dark(box.Text.Left - distance - width / 2.0, middleY)) << "left";
            EXPECT_TRUE(dark(box.Text.Right + distance + width / 2.0, middleY)) << "right";
            // Inside the frame, between the lines and the text, the paper.
            EXPECT_FALSE(dark(middleX, box.Text.Top - distance / 2.0));
          }
    }
    // The three paragraphs with the same borders make one frame.
    EXPECT_EQ(frames, 1);
  }
}

}  // namespace
}  // namespace qv::wp
