// A page drawn here beside pdftoppm's drawing of it at 96 dpi (the pixels that differ by
// more than a fifth of the range, a shift of one row allowed), and its words beside
// pdftotext's.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/model/text/recognized_text.h"
#include "pdf/render/tests/render_fixture.h"
#include "platform/imaging/image_codecs.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf::test {

namespace img = platform::imaging;

inline bool PeerRenderToolsPresent() {
  return !qv::test::FindProgram("pdftoppm").empty();
}

// The pixels of ours that differ by more than a fifth of the range in a channel from the
// peer's pixel at the same place and from those one row above and below it: we place text
// baselines on the nearer pixel row where pdftoppm truncates, so a shift of one row is no
// difference.
inline int64_t CountDifferingPixels(const img::Bitmap& ours, const img::Bitmap& peer) {
  const auto close = [](uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 51) return false;
    return true;
  };
  int64_t differing = 0;
  const int32_t w = std::min(ours.Width(), peer.Width()),
                h = std::min(ours.Height(), peer.Height());
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t p = ours.Pixel(x, y);
      bool same = false;
      for (int32_t dy = -1; dy <= 1 && !same; ++dy)
        if (y + dy >= 0 && y + dy < h) same = close(p, peer.Pixel(x, y + dy));
      differing += !same;
    }
  return differing + int64_t{ours.Width()} * ours.Height() - int64_t{w} * h;
}

struct PeerComparison {
  int64_t Differing = -1;
  int64_t Pixels = 0;
  size_t Colours = 0;
};

// Page `index` (from 0) of the file drawn by both, at 96 dpi, the sizes pdftoppm's. With
// `peerBytes`, pdftoppm draws those (a sound form of a file it does not read).
inline PeerComparison ComparePageWithPdftoppm(const qv::test::TempDir& dir, const std::string& name,
                                              const std::string& bytes, int index,
                                              const std::string* peerBytes = nullptr) {
  PeerComparison result;
  const std::string file =
      core::U8(dir.Write(core::U16(name + ".pdf"), peerBytes ? *peerBytes : bytes));
  const std::string prefix = core::U8(dir.File(core::U16(name + "-peer")));
  std::string log;
  const std::string page = std::to_string(index + 1);
  if (qv::test::RunProgram(
          {"pdftoppm", "-r", "96", "-png", "-singlefile", "-f", page, "-l", page, file, prefix},
          log) != 0)
    return result;
  const std::string peerPng = qv::test::ReadFile(core::U16(prefix + ".png"));
  const img::Bitmap peer = img::DecodePng(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(peerPng.data()), peerPng.size()));

  PDFDocument document;
  LoadBytes(document, bytes);
  PDFPage* pdfPage = document.Pages().GetPage(index);
  platform::graphics::ArgbImageCanvas canvas(peer.Width(), peer.Height(), 0xFFFFFFFF);
  PDFRenderParameters parameters;
  parameters.Canvas = &canvas;
  parameters.Rect = {0, 0, peer.Width(), peer.Height()};
  parameters.ScaleFactor = 96.0f / 72;
  PDFRenderPage(*pdfPage, parameters);
  const img::Bitmap ours = canvas.ToBitmap();
  std::set<uint32_t> colours;
  for (int32_t y = 0; y < ours.Height() && colours.size() < 3; y += 3)
    for (int32_t x = 0; x < ours.Width() && colours.size() < 3; x += 3)
      colours.insert(ours.Pixel(x, y));
  result.Colours = colours.size();
  result.Differing = CountDifferingPixels(ours, peer);
  // QV_PEER_RENDER_KEEP names a folder that keeps both pictures and the file for a look.
  if (const char* keep = std::getenv("QV_PEER_RENDER_KEEP")) {
    const std::vector<uint8_t> png = img::EncodePng(ours);
    const std::string oursFile =
        core::U8(dir.Write(core::U16(name + "-ours.png"), std::string(png.begin(), png.end())));
    qv::test::RunProgram({"cp", oursFile, prefix + ".png", file, keep}, log);
  }
  result.Pixels = int64_t{ours.Width()} * ours.Height();
  return result;
}

inline void ExpectCloseToPdftoppm(const qv::test::TempDir& dir, const std::string& name,
                                  const std::string& bytes, int index, double threshold,
                                  const std::string* peerBytes = nullptr) {
  const PeerComparison c = ComparePageWithPdftoppm(dir, name, bytes, index, peerBytes);
  ASSERT_GE(c.Differing, 0) << name;
  const double share = static_cast<double>(c.Differing) / std::max<int64_t>(c.Pixels, 1);
  std::printf("%s page %d: %lld of %lld pixels differ (%.3f%%)\n", name.c_str(), index + 1,
              static_cast<long long>(c.Differing), static_cast<long long>(c.Pixels), share * 100);
  EXPECT_LE(share, threshold) << name << " page " << index + 1;
  EXPECT_GE(c.Colours, 2u) << name << " page " << index + 1 << " is one flat colour";
}

// The words of a text, sorted: what two readers of one page must agree on, whatever order
// they put its lines in.
inline std::vector<std::string> SortedWords(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words(std::istream_iterator<std::string>(in), {});
  std::sort(words.begin(), words.end());
  return words;
}

// The text recognized on page `index` (from 0).
inline std::string RecognizedPageText(PDFDocument& document, int index) {
  Ref<PDFRecognizedContent> content =
      document.Pages().GetPage(index)->CreateRecognizedContent({PDFRecognitionObject::rmText});
  return core::U8(PDFRecognizedTextUtils::ConvertToString(PDFPageTextPosition::Create(1, 0),
                                                          PDFPageTextPosition::Create(1 << 30, -1),
                                                          content->TextLines()));
}

// Page `index`'s words as pdftotext reads them (from `peerBytes` when given) beside ours;
// with `words`, those words in place of pdftotext's, where it reads the page wrongly.
inline void ExpectWordsOfPdftotext(const qv::test::TempDir& dir, const std::string& name,
                                   const std::string& bytes, int index,
                                   const std::string* peerBytes = nullptr,
                                   const std::string* words = nullptr) {
  const std::string file =
      core::U8(dir.Write(core::U16(name + "-text.pdf"), peerBytes ? *peerBytes : bytes));
  const std::string output = core::U8(dir.File(core::U16(name + ".txt")));
  const std::string page = std::to_string(index + 1);
  std::string log;
  ASSERT_EQ(qv::test::RunProgram(
                {"pdftotext", "-q", "-enc", "UTF-8", "-f", page, "-l", page, file, output}, log),
            0)
      << name;
  PDFDocument document;
  LoadBytes(document, bytes);
  // pdftotext joins a word hyphenated at a line's end.
  std::string ours = RecognizedPageText(document, index);
  for (size_t at = ours.find("-\r\n"); at != std::string::npos; at = ours.find("-\r\n", at))
    ours.erase(at, 3);
  EXPECT_EQ(SortedWords(ours), SortedWords(words ? *words : qv::test::ReadFile(core::U16(output))))
      << name << " page " << index + 1 << ": " << ours;
}

// A file of odd structure or fonts, drawn and read beside poppler.
struct OddFile {
  const char* Name;
  std::string Bytes;
  double Threshold;  // the share of pixels that may differ from pdftoppm's
  // What poppler reads in place of a file it does not open or draws empty (the same page
  // in sound form); empty: the file itself.
  std::string Peer = {};
  int32_t Pages = 1;
  // The page's words where pdftotext reads them wrongly; empty: pdftotext's.
  std::string Words = {};
};

// Each file opens with its pages, its first page drawn as pdftoppm draws it and read as
// pdftotext reads it.
inline void ExpectLikePoppler(const std::vector<OddFile>& files) {
  if (!PeerRenderToolsPresent() || qv::test::FindProgram("pdftotext").empty())
    QV_PEER_MISSING() << "pdftoppm or pdftotext is not installed";
  const qv::test::TempDir dir;
  for (const OddFile& file : files) {
    SCOPED_TRACE(file.Name);
    const std::string* peer = file.Peer.empty() ? nullptr : &file.Peer;
    PDFDocument document;
    ASSERT_NO_THROW(LoadBytes(document, file.Bytes));
    ASSERT_EQ(document.PageCount(), file.Pages);
    ExpectCloseToPdftoppm(dir, file.Name, file.Bytes, 0, file.Threshold, peer);
    ExpectWordsOfPdftotext(dir, file.Name, file.Bytes, 0, peer,
                           file.Words.empty() ? nullptr : &file.Words);
  }
}

// A page of 300 x 150 with the content and the fonts (objects from 5 on, named /F5, /F6,
// ... after their numbers where they are fonts) in its resources, and further resources.
inline std::string FontPage(const std::string& content, const std::map<int, std::string>& objects,
                            const std::vector<int>& fonts, int width = 300, int height = 150,
                            const std::string& resources = {}) {
  std::string names;
  for (const int n : fonts) names += "/F" + std::to_string(n) + " " + std::to_string(n) + " 0 R ";
  return RenderPageFile(content, "/Font << " + names + ">> " + resources, objects, width, height);
}

}  // namespace qv::pdf::test
