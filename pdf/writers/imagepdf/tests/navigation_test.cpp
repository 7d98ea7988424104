// Catalog settings, destinations, links, optional content and the security handler of the
// image-to-PDF writer.
#include <gtest/gtest.h>

#include "core/stream.h"
#include "pdf/objects/standard_security.h"
#include "pdf/writers/imagepdf/canvas.h"
#include "pdf/writers/imagepdf/document.h"
#include "pdf/writers/imagepdf/errors.h"
#include "pdf/writers/imagepdf/info.h"
#include "pdf/writers/imagepdf/navigation.h"
#include "pdf/writers/imagepdf/security.h"

namespace qv::pdf {
namespace {

// Pins the exact text that the writer produces for navigation, layers, metadata and encryption.
// Most checks set up a PdfDocument, save it to memory and search the bytes, which makes the order
// of dictionary keys part of the expectation. Tests that look inside streams turn compression off
// first, since deflated data can't be searched. Object numbers are mostly taken from the objects
// themselves after saving, so those expectations survive a change in numbering.
std::string SavedPdf(PdfDocument& doc) {
  core::MemoryStream out;
  doc.SaveToStream(out);
  return std::string(out.Data().begin(), out.Data().end());
}

std::string WrittenObject(PdfObject& o) {
  core::MemoryStream out;
  {
    // The inner block destroys the writer before the bytes are read below, so output that it still
    // holds until then is not missed.
    PDFWriter w(&out, false);
    w.SetLayout(PdfLayout::Instance());
    o.Write(w);
  }
  return std::string(out.Data().begin(), out.Data().end());
}

TEST(PdfCatalogTest, ViewerSettings) {
  PdfDocument doc;
  doc.AddPage();
  PdfCatalog& c = doc.Root();
  c.SetPageMode(PdfPageMode::pmUseOutlines);
  c.SetNonFullScreenPageMode(PdfPageMode::pmUseThumbs);
  c.SetViewerPreference(uint8_t(PdfViewerPreference::vpHideToolbar) |
                        uint8_t(PdfViewerPreference::vpFitWindow));
  EXPECT_EQ(c.PageMode(), PdfPageMode::pmUseOutlines);
  EXPECT_EQ(c.NonFullScreenPageMode(), PdfPageMode::pmUseThumbs);
  EXPECT_EQ(c.ViewerPreference(), uint8_t(PdfViewerPreference::vpHideToolbar) |
                                      uint8_t(PdfViewerPreference::vpFitWindow));
  // Nothing set so far needs more than PDF 1.3. Print scaling, set below, is a PDF 1.6 preference
  // and lifts the header to 1.6.
  EXPECT_EQ(doc.FileFormat(), PdfFileFormat::pdf13);
  // Full screen makes no sense as the mode to use after leaving full screen, so it clears the
  // entry and the getter falls back to pmUseNone.
  c.SetNonFullScreenPageMode(PdfPageMode::pmFullScreen);  // removes the entry
  EXPECT_EQ(c.NonFullScreenPageMode(), PdfPageMode::pmUseNone);
  // Replaces the whole set and adds nothing to it: the toolbar and window flags from above are
  // absent from the saved dictionary.
  c.SetViewerPreference(uint8_t(PdfViewerPreference::vpEnforcePrintScaling));
  PdfDestination& open = doc.CreateDestination();
  open.SetDestinationType(PdfDestinationType::dtFit);
  c.SetOpenAction(&open);
  const std::string pdf = SavedPdf(doc);
  EXPECT_EQ(pdf.substr(0, 9), "%PDF-1.6\n");
  EXPECT_NE(pdf.find("/PageMode/UseOutlines/ViewerPreferences<</PrintScaling/None/Enforce["
                     "/PrintScaling]>>/OpenAction[4 0 R/Fit]"),
            std::string::npos)
      << pdf.substr(0, 400);
}

TEST(PdfDestinationTest, ArraysByType) {
  PdfDocument doc;
  doc.AddPage();
  // Each row sets all four sides, and the type decides which are written. FitH takes only the top
  // and FitBV only the left, while FitR reorders them to left, bottom, right, top: Left 1, Top 40,
  // Right 30, Bottom 2 becomes 1 2 30 40. In XYZ a Left of -5 comes out as -1, and the closing 1
  // is the zoom that a new destination starts with.
  const struct {
    PdfDestinationType Type;
    int32_t Left, Top, Right, Bottom;
    const char* Written;
  } cases[] = {
      {PdfDestinationType::dtXYZ, 10, 20, 0, 0, "[4 0 R/XYZ 10 20 1]"},
      {PdfDestinationType::dtXYZ, -5, 20, 0, 0, "[4 0 R/XYZ -1 20 1]"},
      {PdfDestinationType::dtFit, 10, 20, 0, 0, "[4 0 R/Fit]"},
      {PdfDestinationType::dtFitH, 10, 20, 0, 0, "[4 0 R/FitH 20]"},
      {PdfDestinationType::dtFitBV, 10, 20, 0, 0, "[4 0 R/FitBV 10]"},
      {PdfDestinationType::dtFitR, 1, 40, 30, 2, "[4 0 R/FitR 1 2 30 40]"},
  };
  for (const auto& c : cases) {
    PdfDestination& d = doc.CreateDestination();
    d.SetDestinationType(c.Type);
    d.SetLeft(c.Left);
    d.SetTop(c.Top);
    d.SetRight(c.Right);
    d.SetBottom(c.Bottom);
    EXPECT_EQ(WrittenObject(*d.GetValue()), c.Written);
  }
  PdfDestination& d = doc.CreateDestination();
  // A zoom of -1 or 11 is out of range and is refused by the setter, before anything is written.
  EXPECT_THROW(d.SetZoom(-1), PdfInvalidValue);
  EXPECT_THROW(d.SetZoom(11), PdfInvalidValue);
  PdfDocument empty;
  // A destination refers to a page, so a document without pages can't make one.
  EXPECT_THROW(empty.CreateDestination(), PdfInvalidOperation);
}

TEST(PdfNavigationTest, LinksToWebAddressesAndBookmarksMadeLater) {
  PdfDocument doc;
  doc.SetCompressionMethod(PdfCompressionMethod::cmNone);
  doc.AddPage();
  doc.CreateLink({10, 100, 60, 80}, u"end");
  // The dashed border of width 2 becomes the /BS dictionary checked below.
  doc.CreateHyperLink({10, 50, 60, 30}, u"https://example.org/ä", PdfAnnotationBorder::abDashed, 2);
  doc.AddPage();
  // The fraction is lost: 700.5 is written as 700. A bookmark's zoom is 0, which tells the viewer
  // to keep its current one.
  doc.CreateBookMark(700.5, u"end");
  const std::string pdf = SavedPdf(doc);
  // The link waited for the bookmark on the second page.
  const std::string page2 = std::to_string(doc.RawPages()[1]->Number());
  EXPECT_NE(pdf.find("/Subtype/Link/F 4/Rect[10 100 60 80]/Dest[" + page2 + " 0 R/XYZ 0 700 0]"),
            std::string::npos)
      << pdf;
  EXPECT_NE(pdf.find("/BS<</S/D/W 2>>"), std::string::npos);
  // The ä is the single byte E4 here, not the two bytes it has in UTF-8.
  EXPECT_NE(pdf.find("<</S/URI/URI(https://example.org/\xE4)>>"), std::string::npos) << pdf;
}

TEST(PdfOptionalContentTest, GroupsNestInTheOrder) {
  PdfDocument plain;
  // Without SetUseOptionalContent the call yields null and doesn't throw, so callers must be ready
  // for a null group.
  EXPECT_EQ(plain.CreateOptionalContentGroup(nullptr, u"a", true), nullptr);
  PdfDocument doc;
  doc.SetCompressionMethod(PdfCompressionMethod::cmNone);
  doc.SetUseOptionalContent(true);
  doc.AddPage();
  // A null parent puts the group at the top level; the next two name it as parent and land in the
  // array that follows its reference in /Order.
  PdfDictionary* top = doc.CreateOptionalContentGroup(nullptr, u"Top", true);
  // The false makes the group start hidden, which lists it under /OFF.
  PdfDictionary* child = doc.CreateOptionalContentGroup(top, u"Child", false);
  PdfDictionary* second = doc.CreateOptionalContentGroup(top, u"Second", true);
  ASSERT_TRUE(top && child && second);
  // The null entry is skipped: the radio group holds two references, not three.
  doc.CreateOptionalContentRadioGroup({child, nullptr, second});
  doc.Canvas().BeginMarkedContent(child);
  doc.Canvas().Rectangle(0, 0, 10, 10);
  doc.Canvas().Fill();
  doc.Canvas().EndMarkedContent();
  const std::string pdf = SavedPdf(doc);
  EXPECT_EQ(pdf.substr(0, 9), "%PDF-1.5\n");
  const std::string t = std::to_string(top->Number()), c = std::to_string(child->Number()),
                    s = std::to_string(second->Number());
  EXPECT_NE(pdf.find("/OFF[" + c + " 0 R]/Order[" + t + " 0 R[" + c + " 0 R " + s +
                     " 0 R]]/ListMode/AllPages/RBGroups[[" + c + " 0 R " + s + " 0 R]]"),
            std::string::npos)
      << pdf;
  // The content stream names the group oc plus its object number, and the page's /Properties must
  // map that same name to the object, or a viewer couldn't tell which layer the marks belong to.
  EXPECT_NE(pdf.find("/OC /oc" + c + " BDC\n0 0 10 10 re\nf\nEMC\n"), std::string::npos);
  EXPECT_NE(pdf.find("/Properties<</oc" + c + " " + c + " 0 R>>"), std::string::npos);
}

TEST(PdfInfoTest, PdfADocumentsKeepAnXmpCopy) {
  PdfDocument doc;
  doc.SetCompressionMethod(PdfCompressionMethod::cmNone);
  doc.SetPDFA(PdfALevel::pdfa1B);
  doc.Info().SetTitle(u"Profit & <loss>");
  doc.Info().SetAuthor(u"Anna");
  doc.AddPage();
  const std::string pdf = SavedPdf(doc);
  EXPECT_NE(pdf.find("/Type/Metadata"), std::string::npos);
  EXPECT_NE(pdf.find("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Profit &amp; &lt;loss&gt;"
                     "</rdf:li></rdf:Alt></dc:title>"),
            std::string::npos);
  EXPECT_NE(pdf.find("<pdfaid:conformance>B</pdfaid:conformance>"), std::string::npos);
  EXPECT_NE(pdf.find("/S/GTS_PDFA1"), std::string::npos);
  EXPECT_NE(pdf.find("/ID["), std::string::npos);
  // The XMP dates are the information's.
  const size_t at = pdf.find("/ModDate(D:");
  ASSERT_NE(at, std::string::npos);
  // Skips the 11 characters of "/ModDate(D:" and takes 14 digits: four for the year, then two each
  // for month, day, hour, minute and second. The slices below rebuild them in the XMP form, with a
  // Z for UTC.
  const std::string d = pdf.substr(at + 11, 14);
  EXPECT_NE(
      pdf.find("<xmp:ModifyDate>" + d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2) +
               "T" + d.substr(8, 2) + ":" + d.substr(10, 2) + ":" + d.substr(12, 2) + "Z"),
      std::string::npos);
  const std::vector<uint8_t> icc = CompactSrgbProfile();
  EXPECT_EQ(icc.size() % 4, 0u);
  // An ICC profile starts with its own total size as a big-endian 32-bit number, which must agree
  // with the bytes returned.
  EXPECT_EQ((uint32_t(icc[0]) << 24 | icc[1] << 16 | icc[2] << 8 | icc[3]), icc.size());
  PdfDocument encrypted(0, false, PdfEncryption::New(PdfEncryptionLevel::elRC4_40, u"u", u"o", 0));
  // PDF/A forbids encryption, so the two settings exclude each other.
  EXPECT_THROW(encrypted.SetPDFA(PdfALevel::pdfa1B), PdfInvalidOperation);
}

TEST(PdfSecurityTest, EncryptionDictionaryByLevel) {
  // /P is a signed 32-bit number whose unused high bits are set. No permissions gives -64, with
  // the low six bits clear; printing adds 4 and gives -60. At revision 3 all flags give -4, where
  // only the lowest two bits stay clear.
  const struct {
    PdfEncryptionLevel Level;
    PdfEncryptionPermissions Permissions;
    const char* Dict;
  } cases[] = {
      {PdfEncryptionLevel::elRC4_40, 0, "/Filter/Standard/V 1/R 2/Length 40/P -64/O("},
      {PdfEncryptionLevel::elRC4_40, uint8_t(PdfEncryptionPermission::epPrinting),
       "/V 1/R 2/Length 40/P -60/O("},
      {PdfEncryptionLevel::elRC4_128, 0xFF, "/V 2/R 3/Length 128/P -4/O("},
  };
  for (const auto& c : cases) {
    PdfDocument doc(0, false, PdfEncryption::New(c.Level, u"user", u"", c.Permissions));
    doc.AddPage();
    const std::string pdf = SavedPdf(doc);
    EXPECT_EQ(pdf.substr(0, 9), "%PDF-1.4\n");
    EXPECT_NE(pdf.find(c.Dict), std::string::npos) << pdf.substr(pdf.rfind("trailer"));
    EXPECT_NE(pdf.find("/ID["), std::string::npos);
    // The producer text is encrypted.
    EXPECT_EQ(pdf.find("QV Office"), std::string::npos);
  }
  // No encryption is expressed by a null handler, which the document's constructor accepts.
  EXPECT_EQ(PdfEncryption::New(PdfEncryptionLevel::elNone, u"a", u"b", 0), nullptr);
}

TEST(PdfSecurityTest, PasswordsArePaddedDocumentEncodingBytes) {
  // Longer passwords are cut to 32 bytes, never read past.
  const std::vector<uint8_t> longer = PdfPaddedPassword(std::u16string(40, u'x'));
  EXPECT_EQ(longer, std::vector<uint8_t>(32, 'x'));
  // Four characters become four bytes, and 28 bytes of padding fill up the 32.
  const std::vector<uint8_t> euro = PdfPaddedPassword(u"€uro");
  EXPECT_EQ(euro[0], 0xA0);  // the euro sign in PDFDocEncoding
  EXPECT_EQ(euro.size(), 32u);
  EXPECT_THROW(PdfPaddedPassword(u"Жук"), PdfInvalidValue);
  // Cyrillic letters don't exist in PDFDocEncoding. The failure comes from New itself, so no
  // document is ever built with an unusable password.
  EXPECT_THROW(PdfEncryption::New(PdfEncryptionLevel::elRC4_128, u"Жук", u"o", 0), PdfInvalidValue);
}

}  // namespace
}  // namespace qv::pdf
