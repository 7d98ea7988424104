/*
 * Builds documents for the printing tests as RTF text and loads them into a document model. Both
 * builders start from the shared head, which opens the RTF group, append their pages or
 * paragraphs, close the group and hand the text to one loader. Page indexes count from zero, and
 * one function maps an index to its section, for the generated text and for the expected paper
 * alike. The paper sizes themselves stand twice, in twips and in millimetres, and must change
 * together.
 */
#include "apps/docs/tests/print_test_document.h"

#include <cstdio>
#include <vector>

#include "core/stream.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::apps::docs::fixtures {

namespace {

// Twips of the papers: A4 and Letter.
constexpr int kA4Short = 11906;
constexpr int kA4Long = 16838;
constexpr int kLetterShort = 12240;
constexpr int kLetterLong = 15840;

// The section of page i: 0 for pages 1 to 5, 1 for pages 6 to 8, 2 for pages 9 to 12.
int SectionOf(int32_t index) {
  return index < 5 ? 0 : index < 8 ? 1 : 2;
}

// The high half of a byte comes first, as RTF picture data needs; a line ends after every 64 bytes
// (128 digits).
std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
    if (i % 64 == 63) out += '\n';
  }
  return out;
}

// A 40 x 30 picture of colour bands.
std::string PictureRtf() {
  platform::imaging::Bitmap bitmap(40, 30);
  // The largest products keep each channel within a byte: red reaches 39 * 6 = 234, green falls to
  // 200 - 29 * 5 = 55.
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x)
      bitmap.SetPixel(x, y, platform::imaging::MakeArgb(uint8_t(x * 6), uint8_t(200 - y * 5), 90));
  const std::vector<uint8_t> png =
      platform::imaging::EncodeImage(bitmap, platform::imaging::ImageFormat::Png, {});
  // The goal size is in twips, 1.25 by 0.9375 inches, which keeps the bitmap's 4:3 shape.
  return "{\\pict\\pngblip\\picw40\\pich30\\picwgoal1800\\pichgoal1350\n" + Hex(png) + "}";
}

std::string Ascii(const core::String& text) {
  return core::U8(text);
}

std::unique_ptr<wp::DocumentModel> Load(const std::string& rtf) {
  wp::RegisterWordProcessorFormats();
  std::unique_ptr<wp::DocumentModel> model = wp::DocumentModel::CreateNew();
  core::MemoryStream stream(rtf.data(), rtf.size());
  model->LoadDocument(stream, wp::RichTextDocumentFormat::Rtf, u"");
  return model;
}

const char* kHead =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}{\\f1\\fswiss Liberation "
    "Sans;}}\n";

}  // namespace

// Index 0 gives "Pagemarker01"; the padding keeps page 1's marker from also matching within page
// 10's.
core::String PrintTestMarker(int32_t index) {
  char text[32];
  std::snprintf(text, sizeof text, "Pagemarker%02d", static_cast<int>(index + 1));
  return core::U16(text);
}

// Millimetres of the paper as it lies, so the landscape section has its long edge as the width.
PrintTestPaper PrintTestPaperOf(int32_t index) {
  switch (SectionOf(index)) {
    case 0:
      return {210, 297, false};
    case 1:
      return {297, 210, true};
    default:
      return {215.9, 279.4, false};
  }
}

std::string PrintTestDocumentRtf() {
  std::string rtf = kHead;
  const auto sectionHead = [](int section) {
    char text[128];
    if (section == 1)
      std::snprintf(text, sizeof text, "\\sectd\\lndscpsxn\\pgwsxn%d\\pghsxn%d", kA4Long, kA4Short);
    else if (section == 0)
      std::snprintf(text, sizeof text, "\\sectd\\pgwsxn%d\\pghsxn%d", kA4Short, kA4Long);
    else
      std::snprintf(text, sizeof text, "\\sectd\\pgwsxn%d\\pghsxn%d", kLetterShort, kLetterLong);
    return std::string(text) +
           "\\marglsxn1440\\margrsxn1440\\margtsxn1440\\margbsxn1440\\sbkpage\n";
  };
  rtf += sectionHead(0);
  for (int32_t page = 0; page < kPrintTestPages; ++page) {
    // A new section already starts a page through \sbkpage, so \page is written only within a
    // section: index 5 gets \sect, index 6 \page.
    if (page > 0) {
      if (SectionOf(page) != SectionOf(page - 1))
        rtf += "\\sect" + sectionHead(SectionOf(page));
      else
        rtf += "\\page\n";
    }
    rtf += "\\pard\\plain\\f0\\fs24 " + Ascii(PrintTestMarker(page)) +
           " opens this page of the printing test.\\par\n";
    if (page == 1) {
      // A table of two rows and two cells.
      for (int row = 1; row <= 2; ++row) {
        rtf += "\\trowd\\trgaph108\\cellx3000\\cellx6000\\pard\\plain\\intbl\\f1\\fs22 Cell" +
               std::to_string(row) + "a\\cell Cell" + std::to_string(row) + "b\\cell\\row\n";
      }
      rtf += "\\pard\\plain\\f0\\fs24 ";
    }
    if (page == 2) rtf += "\\pard\\plain " + PictureRtf() + "\\par\n";
    if (page == 3)
      rtf +=
          "\\pard\\plain\\f0\\fs24 Before {\\v " + Ascii(kPrintTestHiddenWord) + "} after.\\par\n";
    // The paragraph stays open except on the last page, so \page falls inside it and the next
    // marker continues it.
    rtf += "\\pard\\plain\\f0\\fs24 Closing words of this page.";
    if (page == kPrintTestPages - 1) rtf += "\\par\n";
  }
  rtf += "}";
  return rtf;
}

std::unique_ptr<wp::DocumentModel> CreatePrintTestDocument() {
  return Load(PrintTestDocumentRtf());
}

std::unique_ptr<wp::DocumentModel> CreateLongDocument(int32_t paragraphs) {
  std::string rtf = kHead;
  rtf += "\\sectd\\pgwsxn11906\\pghsxn16838\\pard\\plain\\f0\\fs12 ";
  // A line takes 37 characters plus at most 10 digits, so 48 each suffices; a negative count would
  // turn into a huge size here.
  rtf.reserve(rtf.size() + static_cast<size_t>(paragraphs) * 48);
  for (int32_t i = 0; i < paragraphs; ++i)
    rtf += "Paragraph " + std::to_string(i + 1) + " of the long document.\\par\n";
  rtf += "}";
  return Load(rtf);
}

}  // namespace qv::apps::docs::fixtures
