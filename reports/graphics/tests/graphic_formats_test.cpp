/*
 * Checks how a picture format is picked from one shared registry by content, name, extension,
 * numeric code or graphic class, and how format lists are built from it. Searches run in
 * registration order and return the first match, so the expected results rest on the order WMF,
 * EMF, RPEMF, PNG, GIF, TIFF, SVG, ICO, JPG, BMP. Small helpers build the byte patterns that stand
 * for pictures. The last test changes and empties the registry, then registers the same ten
 * formats in the same order, because the other tests read the same state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stream.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "reports/graphics/builtin_graphic_formats.h"
#include "reports/graphics/graphic_classes.h"

namespace qv::report {
namespace {

using Cap = GraphicFormatCap;

// Pads with spaces up to size; a size below the head's length leaves the head whole. A plain
// literal ends at its first zero byte when it becomes a string_view, so heads with embedded zeros
// are passed as a std::string with an explicit length.
std::vector<uint8_t> Bytes(std::string_view head, size_t size = 0) {
  std::vector<uint8_t> b(head.begin(), head.end());
  if (b.size() < size) b.resize(size, 0x20);
  return b;
}

// The signature fills bytes 40 to 43, hence the check for 44 bytes. The size must be at least 1,
// since the first byte is written unconditionally.
std::vector<uint8_t> Emf(size_t size) {
  std::vector<uint8_t> b(size, 0);
  b[0] = 1;  // record type of the header
  const uint8_t sig[] = {0x20, 'E', 'M', 'F'};
  if (size >= 44) std::copy(std::begin(sig), std::end(sig), b.begin() + 40);
  return b;
}

// The size must be at least 4, as the key is copied without a check.
std::vector<uint8_t> Wmf(size_t size) {
  std::vector<uint8_t> b(size, 0x11);
  const uint8_t key[] = {0xD7, 0xCD, 0xC6, 0x9A};
  std::copy(std::begin(key), std::end(key), b.begin());
  return b;
}

TEST(GraphicFormatsTest, RecognisesContentAndRestoresThePosition) {
  // Neighbouring sizes pin the shortest accepted input: WMF matches at 18 bytes and not at 17, EMF
  // at 108 and not at 107, BMP at 16 and not at 15. Each row starts from an unchanged registry, so
  // the rows do not depend on one another.
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    const char16_t* expected;  // null: no format
  } cases[] = {
      {"png", Bytes("\x89PNG\r\n\x1a\n", 20), u"PNG"},
      {"png cut short", Bytes("\x89PNG\r\n\x1a"), nullptr},
      {"wmf of 18 bytes", Wmf(18), u"WMF"},
      {"wmf of 17 bytes", Wmf(17), nullptr},
      {"emf before the report's own kind", Emf(108), u"EMF"},
      {"emf of 107 bytes", Emf(107), nullptr},
      {"gif in small letters", Bytes("gif89a", 10), u"GIF"},
      {"gif87a", Bytes("GIF87a"), u"GIF"},
      {"gif88a", Bytes("GIF88a", 10), nullptr},
      {"little-endian tiff", Bytes(std::string("II*\0\x08\0\0\0", 8)), u"TIFF"},
      {"big-endian tiff", Bytes(std::string("MM\0*\0\0\0\x08", 8)), nullptr},
      {"svg", Bytes("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<svg xmlns=\"x\"/>"), u"SVG"},
      {"not svg", Bytes("<svgx/>"), nullptr},
      {"ico", Bytes(std::string("\0\0\1\0\1\0", 6), 22), u"ICO"},
      {"cursor", Bytes(std::string("\0\0\2\0\1\0", 6), 22), nullptr},
      {"jpeg", Bytes("\xFF\xD8\xFF"), u"JPG"},
      {"bmp", Bytes("BM", 16), u"BMP"},
      {"bmp of 15 bytes", Bytes("BM", 15), nullptr},
      {"empty", {}, nullptr},
  };
  GraphicFormats& formats = GraphicFormatList();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The picture starts after three bytes of other content.
    std::vector<uint8_t> data = {'x', 'y', 'z'};
    // With the prefix, a signature byte at offset 0 lies at stream offset 3, so a check that read
    // from the start of the stream would see "xyz" and fail.
    data.insert(data.end(), c.data.begin(), c.data.end());
    core::MemoryStream stream(data);
    stream.SetPosition(3);
    GraphicFormatClass found = formats.FindByFormat(stream);
    // The position must be back at 3 after a miss as well as a hit; each format tried in turn
    // relies on the same starting point.
    EXPECT_EQ(stream.Position(), 3);
    if (c.expected == nullptr) {
      EXPECT_EQ(found, nullptr) << (found ? found->ClassName().size() : 0);
    } else {
      // ASSERT leaves the whole test on a null result, which keeps the next line from
      // dereferencing it.
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->GetGraphicName(), c.expected);
    }
  }
}

TEST(GraphicFormatsTest, CapabilitiesNarrowTheSearch) {
  GraphicFormats& formats = GraphicFormatList();
  // Each capability is one bit: the first gives 1, the seventh gives 64, and all seven together
  // give 1 + 2 + 4 + 8 + 16 + 32 + 64 = 127.
  EXPECT_EQ(GraphicFormatCaps{Cap::gcSaveTo}.Bits(), 1u);
  EXPECT_EQ(GraphicFormatCaps{Cap::gcInternalAdapters}.Bits(), 64u);
  EXPECT_EQ(CustomGraphicFormat::AllCaps().Bits(), 127u);

  core::MemoryStream png(Bytes("\x89PNG\r\n\x1a\n", 30));
  EXPECT_EQ(formats.FindByFormat(png), &PNGGraphicFormat::Instance());
  // The same stream serves a second search without a rewind because the first one restored its
  // position. Asking for the full set gives the same answer as leaving the argument out.
  EXPECT_EQ(formats.FindByFormat(png, CustomGraphicFormat::AllCaps()),
            &PNGGraphicFormat::Instance());

  core::MemoryStream gif(Bytes("GIF89a", 30));
  EXPECT_EQ(formats.FindByFormat(gif, {Cap::gcLoadFrom, Cap::gcDraw}),
            &GIFGraphicFormat::Instance());
  // The content still matches GIF, but that format offers no canvas, so the search ends with null.
  EXPECT_EQ(formats.FindByFormat(gif, {Cap::gcGetCanvas}), nullptr);

  // Only the report's own metafile kind has the internal adapters.
  core::MemoryStream emf(Emf(200));
  // Without a capability these bytes would give EMF, which is registered earlier. Asking for the
  // internal adapters passes over it and reaches RPEMF.
  EXPECT_EQ(formats.FindByFormat(emf, {Cap::gcInternalAdapters}), &RPEMFGraphicFormat::Instance());
  // EMF and RPEMF share the code 2, so the capability decides between them here and the extension
  // search below behaves alike.
  EXPECT_EQ(formats.FindByConst(2), &EMFGraphicFormat::Instance());
  EXPECT_EQ(formats.FindByConst(2, {Cap::gcInternalAdapters}), &RPEMFGraphicFormat::Instance());
  EXPECT_EQ(formats.FindByExt(u".emf", {Cap::gcInternalAdapters}), &RPEMFGraphicFormat::Instance());
  EXPECT_EQ(formats.FindByName(u"SVG", {Cap::gcConvert}), nullptr);
  EXPECT_EQ(formats.FindByName(u"SVG", {Cap::gcSaveTo}), &SVGGraphicFormat::Instance());
}

TEST(GraphicFormatsTest, FindsByNameExtensionCodeAndGraphicClass) {
  GraphicFormats& formats = GraphicFormatList();
  // Extensions need their dot and ignore case, while names must match in case exactly.
  EXPECT_EQ(formats.FindByExt(u".png"), &PNGGraphicFormat::Instance());
  EXPECT_EQ(formats.FindByExt(u".PNG"), &PNGGraphicFormat::Instance());
  EXPECT_EQ(formats.FindByExt(u"png"), nullptr);
  EXPECT_EQ(formats.FindByName(u"PNG"), &PNGGraphicFormat::Instance());
  EXPECT_EQ(formats.FindByName(u"png"), nullptr);
  EXPECT_EQ(formats.FindByName(u"RPEMF"), &RPEMFGraphicFormat::Instance());
  EXPECT_EQ(formats.FindByConst(4), &JPEGPictureFormat::Instance());
  EXPECT_EQ(formats.FindByConst(99), nullptr);

  // The report's metafile is a metafile, and the metafile format comes first.
  EXPECT_EQ(formats.FindByGraphic(RpMetafileClassInfo()), &WMFGraphicFormat::Instance());
  EXPECT_EQ(formats.FindByGraphic(IconClassInfo()), &ICOGraphicFormat::Instance());
  // A format matches its own graphic class and classes derived from it. The common base class
  // derives from none of them, so it finds nothing.
  EXPECT_EQ(formats.FindByGraphic(GraphicClassInfo()), nullptr);
  EXPECT_EQ(formats.FindByGraphic(GifGraphicClassInfo(), {Cap::gcGetCanvas}), nullptr);

  GraphicFormatClass def = GraphicFormats::GetDefault();
  EXPECT_EQ(def->GetGraphicConst(), 2147483647);
  EXPECT_TRUE(def->GetGraphicName().empty());
  EXPECT_EQ(&def->GetGraphicClass(), &GraphicClassInfo());
  EXPECT_EQ(def->GetFormatCapabilities(), (GraphicFormatCaps{Cap::gcLoadFrom, Cap::gcDraw}));
}

TEST(GraphicFormatsTest, BuildsFormatListsInOrder) {
  GraphicFormats& formats = GraphicFormatList();
  // Extensions are not merged: EMF and RPEMF each add "*.emf".
  EXPECT_EQ(formats.BuildFormatsString(GraphicStringType::stExtension, u";", {Cap::gcLoadFrom}),
            u"*.wmf;*.emf;*.emf;*.png;*.gif;*.tif;*.svg;*.ico;*.jpg;*.bmp");
  // Only the first character of the separator argument appears between the names, so ",;" gives
  // commas.
  EXPECT_EQ(formats.BuildFormatsString(GraphicStringType::stName, u",;", {Cap::gcGetCanvas}),
            u"WMF,EMF,RPEMF,PNG,JPG,BMP");
  auto mimes = formats.BuildFormatsStrings(GraphicStringType::stMime, {Cap::gcInternalAdapters});
  ASSERT_EQ(mimes->Count(), 8);
  EXPECT_EQ(mimes->Strings(0), u"image/metafile");
  EXPECT_EQ(mimes->Strings(5), u"image/vnd.microsoft.icon");
  auto classes = formats.BuildFormatsStrings(GraphicStringType::stClassName);
  ASSERT_EQ(classes->Count(), 10);
  EXPECT_EQ(classes->Strings(0), u"TrpWMFGraphicFormat");
  EXPECT_EQ(classes->Strings(8), u"TrpJPEGPictureFormat");
}

// A format that provides nothing of its own.
class BareGraphicFormat : public CustomGraphicFormat {
 public:
  // The exception text checked below is put together from this name and the name of the method
  // called.
  core::String ClassName() const override { return u"TBareGraphicFormat"; }
};

TEST(GraphicFormatsTest, RegistrationAndAbstractOperations) {
  static const BareGraphicFormat bare;
  try {
    (void)bare.GetGraphicName();
    FAIL() << "no exception";
  } catch (const AbstractGraphicFormatException& e) {
    EXPECT_EQ(e.Message(), u"Method GetGraphicName in TBareGraphicFormat");
  }
  core::MemoryStream stream(Bytes("\x89PNG\r\n\x1a\n"));
  // The stream holds a full PNG signature, so the exception comes from the missing override and
  // not from the content.
  EXPECT_THROW(bare.IsSupportedFormat(stream), AbstractGraphicFormatException);

  // A late format goes last; searches stop at the first match before reaching it.
  static const PNGGraphicFormat secondPng;
  // The registry holds the pointer itself, as Items(10) shows, so a registered format must outlive
  // its registration; a static object does.
  GraphicFormats::RegisterFormat(&secondPng);
  EXPECT_EQ(GraphicFormatList().Count(), 11);
  EXPECT_EQ(GraphicFormatList().Items(10), &secondPng);
  EXPECT_EQ(GraphicFormatList().FindByName(u"PNG"), &PNGGraphicFormat::Instance());
  // With the earlier PNG gone, the same name search runs on to the late one.
  GraphicFormats::UnregisterFormat(&PNGGraphicFormat::Instance());
  EXPECT_EQ(GraphicFormatList().FindByName(u"PNG"), &secondPng);

  // Removing the last format frees the registry; the next use finds an empty one.
  std::vector<GraphicFormatClass> all;
  // The pointers are collected first because removing a format while walking by index would shift
  // the later ones. The registry is fetched anew each time, since a reference kept from before
  // would dangle once the last format is removed.
  for (int32_t i = 0; i < GraphicFormatList().Count(); ++i)
    all.push_back(GraphicFormatList().Items(i));
  for (GraphicFormatClass f : all) GraphicFormats::UnregisterFormat(f);
  EXPECT_EQ(GraphicFormatList().Count(), 0);
  EXPECT_EQ(GraphicFormatList().FindByExt(u".wmf"), nullptr);

  // Put the built-in formats back for the other tests.
  for (GraphicFormatClass f : {static_cast<GraphicFormatClass>(&WMFGraphicFormat::Instance()),
                               static_cast<GraphicFormatClass>(&EMFGraphicFormat::Instance()),
                               static_cast<GraphicFormatClass>(&RPEMFGraphicFormat::Instance()),
                               static_cast<GraphicFormatClass>(&PNGGraphicFormat::Instance()),
                               static_cast<GraphicFormatClass>(&GIFGraphicFormat::Instance()),
                               static_cast<GraphicFormatClass>(&TIFFGraphicFormat::Instance()),
                               static_cast<GraphicFormatClass>(&SVGGraphicFormat::Instance()),
                               static_cast<GraphicFormatClass>(&ICOGraphicFormat::Instance()),
                               static_cast<GraphicFormatClass>(&JPEGPictureFormat::Instance()),
                               static_cast<GraphicFormatClass>(&BitmapGraphicFormat::Instance())})
    GraphicFormats::RegisterFormat(f);
  // Ten again: secondPng was removed with the rest and is not registered back.
  EXPECT_EQ(GraphicFormatList().Count(), 10);
}

}  // namespace
}  // namespace qv::report
