// Page breaks beside LibreOffice's: a text of numbered paragraphs converted by LibreOffice to
// DOCX is read by our reader and printed; LibreOffice's PDF of the same DOCX tells its pages
// (pdfinfo, pdftotext page by page). The paragraphs are matched by the tag each starts
// with. Skipped when the peers are not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "core/stream.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/tests/peer_fixture.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {
namespace {

class LayoutPeerFixture : public LibreOfficePeerFixture {
 protected:
  void Convert(const std::string& to, const core::String& file) {
    LibreOfficePeerFixture::Convert(to, file, dir_.Path());
  }
};

TEST_F(LayoutPeerFixture, PageBreaksOfADocxBesideLibreOffice) {
  static const char* const kWords[] = {"layout", "of",   "paragraphs", "in",       "print",
                                       "pages",  "with", "columns",    "measured", "rows"};
  std::string text;
  const int kParagraphs = 160;
  for (int p = 0; p < kParagraphs; ++p) {
    text += "P" + std::to_string(p);
    for (int w = 0; w < 4 + (p * 7) % 70; ++w) text += std::string(" ") + kWords[(p + w) % 10];
    text += "\n";
  }
  const core::String source = dir_.File(u"source.txt");
  {
    std::FILE* file = std::fopen(core::U8(source).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  Convert("docx:MS Word 2007 XML", source);
  const core::String docx = dir_.File(u"source.docx");
  Convert("pdf", docx);
  const std::string info = Run({"pdfinfo", core::U8(dir_.File(u"source.pdf"))});
  std::smatch match;
  ASSERT_TRUE(std::regex_search(info, match, std::regex("Pages:\\s+(\\d+)")));
  const int peerPages = std::stoi(match[1]);
  // The peer's page of each paragraph start.
  std::map<int, int> peerPage;
  const std::regex tag("(?:^|\\n)P(\\d+) ");
  for (int page = 1; page <= peerPages; ++page) {
    const std::string pageText =
        Run({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page),
             core::U8(dir_.File(u"source.pdf")), "-"});
    for (std::sregex_iterator it(pageText.begin(), pageText.end(), tag), end; it != end; ++it)
      peerPage.emplace(std::stoi((*it)[1]), page - 1);
  }
  // Ours.
  const std::string bytes = test::ReadFile(docx);
  auto model = DocumentModel::CreateNew();
  core::MemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  model->LoadDocument(stream, RichTextDocumentFormat::OpenXml, u"source.docx");
  PieceTable* story = static_cast<PieceTable*>(model->MainPart());
  BrickDocumentPrinter printer(*model);
  printer.Format();
  const PageCollection& pages = *printer.Pages();
  int same = 0;
  int compared = 0;
  for (int p = 0; p < story->Paragraphs().Count() && p < kParagraphs; ++p) {
    const auto peer = peerPage.find(p);
    if (peer == peerPage.end()) continue;
    const int32_t start = story->Paragraphs().GetItem(p)->LogPosition();
    int ours = -1;
    for (int32_t i = 0; i < pages.Count(); ++i)
      if (pages[i]->GetFirstPosition(story).LogPosition <= start &&
          start <= pages[i]->GetLastPosition(story).LogPosition)
        ours = i;
    ++compared;
    same += ours == peer->second;
  }
  std::printf("pages: ours %d, LibreOffice %d; paragraphs on the same page: %d of %d\n",
              pages.Count(), peerPages, same, compared);
  EXPECT_EQ(compared, kParagraphs);
  // Page counts within a page of each other; most paragraphs start on the same page.
  EXPECT_LE(std::abs(pages.Count() - peerPages), 1);
  EXPECT_GE(same * 10, compared * 8);
}

}  // namespace
}  // namespace qv::wp
