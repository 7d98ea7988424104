// Writing an XLSX package.
#include "spreadsheet/formats/xlsx/xlsx_writer.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "core/date_time.h"
#include "core/stream.h"
#include "platform/crypto/office_crypto_container.h"
#include "platform/graphics/image.h"
#include "platform/storage/xml_stream_writer.h"
#include "platform/storage/xml_values.h"
#include "platform/storage/zip_archive.h"
#include "spreadsheet/formats/common/format_helpers.h"
#include "spreadsheet/formats/package/xlsx_sheet_data.h"
#include "spreadsheet/formats/xlsx/xlsx_comments.h"
#include "spreadsheet/formats/xlsx/xlsx_conditional_formatting.h"
#include "spreadsheet/formats/xlsx/xlsx_drawing.h"
#include "spreadsheet/formats/xlsx/xlsx_helper.h"
#include "spreadsheet/formats/xlsx/xlsx_package.h"
#include "spreadsheet/formats/xlsx/xlsx_printing.h"
#include "spreadsheet/formulas/reference_tokens.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/defined_name_helper.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/values/cell_references.h"
#include "spreadsheet/values/column_width_helper.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace xlsx_writer_detail {

// Distinct objects in first-added order with their positions.
template <class T>
class ResourceList {
 public:
  // Reserves room for 10240 keys up front, so a workbook with many distinct strings or styles does
  // not rehash repeatedly while its cells are written.
  ResourceList() { index_.reserve(10240); }
  // Returns the position of the item, adding it first if it is new. Items are told apart by
  // address, not by content: Add(a), Add(b), Add(a) gives 0, 1, 0, while two equal objects at
  // different addresses take two places. Positions never change once given, which matters because
  // they are already written into sheet parts before the list itself is output.
  int32_t Add(T* item) {
    auto [it, added] = index_.emplace(item, static_cast<int32_t>(data_.size()));
    if (added) data_.push_back(item);
    return it->second;
  }
  // Looks up without adding and gives -1 for an unknown item, so callers that write the result as
  // an index must have added the item beforehand.
  int32_t IndexOf(T* item) const {
    auto it = index_.find(item);
    return it == index_.end() ? -1 : it->second;
  }
  int32_t Count() const { return static_cast<int32_t>(data_.size()); }
  T* At(int32_t i) const { return data_[static_cast<size_t>(i)]; }

 private:
  // The pointers are borrowed. The list neither adds a reference nor frees anything, so the
  // objects must outlive the writing of the package.
  std::vector<T*> data_;
  std::unordered_map<T*, int32_t> index_;
};

}  // namespace xlsx_writer_detail

using xlsx_writer_detail::ResourceList;

namespace {

using platform::storage::XmlConvert;
using platform::storage::XmlStreamWriter;

std::string Ascii(StringView text) {
  return core::U8(text);
}

std::string FloatText(double v) {
  return XlsxFloatText(v);
}

// clNone and clDefault mean that no colour was chosen. Callers leave the colour element out for
// them, so the reader applies its own default instead of a fixed RGB value.
bool IsRealColor(Color c) {
  return c != clNone && c != clDefault;
}

std::string DateText(double value) {
  const core::DateTimeParts p = core::DecodeDateTime(value);
  // A four-digit year gives 24 characters, as in 2024-01-05T09:30:00.000Z, so 40 bytes leave room
  // for the terminator and for wider fields; snprintf cuts off anything longer.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", p.Year, p.Month, p.Day,
                p.Hour, p.Minute, p.Second, p.Millisecond);
  return buf;
}

}  // namespace

// ---- The writer's state -------------------------------------------------------------------------

struct SpreadSheetXLSXWriter::Impl {
  Impl(SpreadSheetXLSXWriter& o, core::Stream& target) : owner(o), target(target) {}

  SpreadSheetXLSXWriter& owner;
  core::Stream& target;
  // Set only while WriteData handles a workbook with a password. The zip archive is then built
  // here, and its finished bytes are encrypted into the target.
  std::unique_ptr<core::MemoryStream> plain;  // the package before encryption
  // Exists from the start of WriteData until the archive is closed. WritePart and MediaPart add
  // entries through it, so neither can be called outside that span.
  std::unique_ptr<platform::storage::ZipArchiveWriter> zip;
  ResourceList<SpreadSheetBordersHandle> borders;
  // Positions here are the style numbers written on cells, rows and columns. The list grows while
  // the sheets are written and is output as cellXfs by WriteStyles, which therefore has to come
  // after the last sheet.
  ResourceList<SpreadSheetCellStyleHandle> cellStyles;
  // Styles of conditional formats, numbered apart from the cell styles because the rules refer to
  // the dxfs list.
  ResourceList<SpreadSheetCellStyleHandle> dxfStyles;
  // The position of a format plus 164 is its number format id; see FormatId.
  ResourceList<SpreadSheetFormatHandle> customFormats;
  ResourceList<SpreadSheetBrushHandle> fills;
  ResourceList<SpreadSheetFontHandle> fonts;
  // Filled by the string cells of the sheets. A cell stores just the position, so the order of
  // this list must match the order of the items in the shared strings part.
  ResourceList<SpreadSheetSharedString> sharedStrings;
  SpreadSheetCellStyleHandle* cellStyleDefault = nullptr;
  SpreadSheetBrushHandle* grayFill = nullptr;
  std::unique_ptr<SpreadSheetExcelColumnWidthHelper> widthHelper;
  // Collected by RegisterFile while parts are written and read once by WriteContentTypes, which
  // for that reason is the last part to go into the archive.
  std::vector<std::pair<String, String>> contentTypes;  // "/" + part, type
  // One media part per shared image and per texture picture, by the object written.
  std::unordered_map<const void*, String> mediaParts;

  CustomSpreadSheet& Book() { return *owner.SpreadSheet(); }

  // One XML part: written through a deflating stream and added as finished data.
  template <class Body>
  void WritePart(StringView partName, StringView contentType, XLSXRelationships* ownerRels,
                 StringView relationshipType, Body&& body) {
    // The part is compressed into a stream of its own and enters the archive in one piece when the
    // body has finished. A body may therefore call WritePart again for another part: the
    // workbook's body writes the worksheets this way, and a worksheet's body writes its drawing
    // and comments. The inner parts reach the archive first, and no entry is ever left half
    // written while another is added.
    platform::storage::ZipDeflatingStream deflater;
    {
      // The writer lives in an inner block so that it is flushed and destroyed before the deflater
      // is finished. Text still held by it after Finish would be missing from the entry.
      XmlStreamWriter w(deflater, XmlStreamWriter::Settings{true, 0, true});
      body(w);
      w.Flush();
    }
    deflater.Finish();
    zip->AddDeflatedEntry(partName, deflater.Deflated(), deflater.Crc32(),
                          deflater.UncompressedSize());
    // Registration follows the body, so the relationship id of a part can be looked up only after
    // WritePart has returned, not from inside its own body.
    RegisterFile(partName, contentType, ownerRels, relationshipType);
  }
  // Each half is optional. A null relationship list means that the caller links the part itself or
  // that nothing links to it; an empty content type means that the default for the file extension
  // is enough. Names are stored with a leading slash, which is also the form GetIdByTarget is
  // asked for.
  void RegisterFile(StringView partName, StringView contentType, XLSXRelationships* rels,
                    StringView relationshipType) {
    if (rels) rels->AddNew(u"/" + String(partName), relationshipType);
    if (!contentType.empty())
      contentTypes.emplace_back(u"/" + String(partName), String(contentType));
  }
  void WriteRels(StringView relsName, XLSXRelationships& rels) {
    // The owner's folder: the folder of the relationship part's own folder.
    String folder(
        relsName.substr(0, relsName.rfind(u'/') == StringView::npos ? 0 : relsName.rfind(u'/')));
    // Trace for xl/_rels/workbook.xml.rels: the first cut leaves xl/_rels, and cutting at the
    // slash found here leaves xl/, the folder of the part that owns the relationships. For
    // _rels/.rels the first cut leaves _rels without a slash, so the folder becomes empty, the
    // package root.
    const size_t slash = folder.rfind(u'/');
    folder = slash == String::npos ? String() : folder.substr(0, slash + 1);
    // Targets are kept as absolute part names until now. Lookups by a name such as
    // /xl/worksheets/sheet1.xml have to be done before this call, which is why the relationships
    // of a part are written after its body.
    rels.ConvertToRelativePaths(folder);
    // No content type and no owner are passed: the rels extension has a default type, and a
    // relationship part is found by its name and not through another relationship.
    WritePart(relsName, u"", nullptr, u"", [&](XmlStreamWriter& w) {
      w.StartElement("Relationships");
      w.WriteNamespace("", Ascii(xlsx_ns::kPackageRelationships));
      for (int32_t i = 0; i < rels.Count(); ++i) {
        const XLSXRelationship& r = rels.GetItem(i);
        w.StartElement("Relationship");
        w.WriteAttribute("Id", r.ID);
        w.WriteAttribute("Type", r.TargetType);
        w.WriteAttribute("Target", r.Target);
        // The mode is present for targets outside the package, such as web links and other
        // workbooks, which are added with External. Without it a reader would look for the target
        // among the parts.
        if (!r.Mode.empty()) w.WriteAttribute("TargetMode", r.Mode);
        w.EndElement();
      }
      w.EndElement();
    });
  }

  void WriteWorkbook(XLSXRelationships& packageRels);
  void WriteWorksheet(SpreadSheetTableView& sheet, StringView partName,
                      XLSXRelationships& bookRels);
  // What a worksheet's elements are written from: the sheet, its part's writer and
  // relationships, and its used range within the format's limits.
  struct SheetWriting {
    // The references point at objects local to WriteWorksheet and its part body, so a SheetWriting
    // must not be kept beyond the element writer it is passed to.
    SpreadSheetTableView& sheet;
    XmlStreamWriter& w;
    XLSXRelationships& rels;
    Area dims;
  };
  struct SheetElement {
    const char* Name;
    // A member function pointer, called on the Impl for every entry of the table. A writer without
    // anything to output returns without touching the XML.
    void (Impl::*Write)(SheetWriting&);
  };
  // The worksheet's elements in the order the schema gives them; each writer writes its
  // element when the sheet has one.
  static const SheetElement kSheetElements[];
  void WriteSheetProperties(SheetWriting& s);
  void WriteSheetDimension(SheetWriting& s);
  void WriteSheetViews(SheetWriting& s);
  void WriteSheetFormat(SheetWriting& s);
  void WriteSheetColumns(SheetWriting& s);
  void WriteSheetData(SheetWriting& s);
  void WriteSheetProtection(SheetWriting& s);
  void WriteSheetAutoFilter(SheetWriting& s);
  void WriteSheetMergedCells(SheetWriting& s);
  void WriteSheetConditionalFormatting(SheetWriting& s);
  void WriteSheetHyperlinks(SheetWriting& s);
  void WriteSheetPrintSettings(SheetWriting& s);
  void WriteSheetDrawing(SheetWriting& s);
  void WriteSheetComments(SheetWriting& s);
  void WriteSheetExtensions(SheetWriting& s);
  // Gives the style number to put into the sheet and registers the style on first use. A null
  // handle becomes the default style, number 0. Calling this after WriteStyles has begun its lists
  // would hand out a number whose borders, fill and font were never collected.
  int32_t CellStyleIndex(SpreadSheetCellStyleHandle* style) {
    return cellStyles.Add(style ? style : cellStyleDefault);
  }
  // Has to run after every worksheet, since the string cells fill the list as they are written.
  void WriteSharedStrings(StringView partName, XLSXRelationships& bookRels);
  // Has to run after every worksheet, since columns, rows, cells and conditional formats add the
  // styles that are output here.
  void WriteStyles(StringView partName, XLSXRelationships& bookRels);
  void WriteMetadata(XLSXRelationships& packageRels);
  // The sheet names of another workbook and the values cached of it.
  void WriteExternalBookSheets(XmlStreamWriter& w, const SpreadSheetExternalLink& link);
  void WriteContentTypes();
  void WriteFont(XmlStreamWriter& w, std::string_view element, const SpreadSheetFontHandle& font,
                 std::string_view nameElement);
  // A text as "t", or as its runs; `font`, when given, makes every run carry a font (the
  // part before the first run takes it).
  void WriteRichText(XmlStreamWriter& w, SpreadSheetSharedString* s,
                     const SpreadSheetFontHandle* font);
  void WriteComments(XmlStreamWriter& w, SpreadSheetTableView& sheet, XLSXRelationships& rels);
  void WriteDrawing(XmlStreamWriter& w, SpreadSheetTableView& sheet, XLSXRelationships& rels);
  // "/xl/media/imageN.ext" holding the bytes, written once per object.
  String MediaPart(const void* key, const std::vector<uint8_t>& bytes);
  // The media part of a texture's picture, written on first use.
  String TexturePart(const platform::graphics::Image& image);
  // Assigns an id to a custom format on first use and returns the same id afterwards, so it is a
  // lookup with a side effect.
  int32_t FormatId(SpreadSheetFormatHandle* format);
};

// The count passed to the base matches the progress stages of a workbook of table sheets: one for
// the rows of each sheet, one for the shared strings and one for the styles.
SpreadSheetXLSXWriter::SpreadSheetXLSXWriter(CustomSpreadSheet* book, core::Stream& stream)
    : SpreadSheetCustomWriter(book, stream, book->SheetCount() + 2),
      impl_(std::make_unique<Impl>(*this, stream)) {
  SpreadSheetCellStyles& styles = book->CellStyles();
  // The first format carries the workbook's default font: readers take font 0 as the
  // default font of every cell and as the measure of column widths.
  SpreadSheetCellStyleHandle* plain = styles.CreateStyle();
  plain->SetFont(styles.DefaultStyle()->Font());
  // The handle returned by AddStyle is the one kept and compared later, not the one passed in. The
  // reference taken on it is given back in the destructor.
  impl_->cellStyleDefault = styles.AddStyle(plain);
  impl_->cellStyleDefault->AddRef();
  // Positions 0 and 1 of the fills are reserved: Excel takes them as no fill and the 12.5 percent
  // gray pattern whatever the file says. The default brush and the gray brush are put there first,
  // so that a fill used by a cell gets position 2 or higher unless it is one of these two.
  impl_->fills.Add(styles.Brushes().DefaultBrush());
  SpreadSheetBrushHandle* gray = styles.Brushes().CreateBrush();
  gray->Style = SpreadSheetCellFillStyle::sscfsGray12;
  impl_->grayFill = styles.Brushes().AddBrush(gray);
  impl_->grayFill->AddRef();
  impl_->fills.Add(impl_->grayFill);
  // Adding this style first makes it number 0, the one readers use for cells without a style. The
  // workbook's own default style follows as number 1, or shares number 0 if both are the same
  // handle.
  impl_->cellStyles.Add(impl_->cellStyleDefault);
  impl_->cellStyles.Add(styles.DefaultStyle());
  // Column widths are measured in characters of the default font, so the helper has to use the
  // font of style 0, the same one that becomes font 0 in the styles part.
  const SpreadSheetFontHandle* font = impl_->cellStyleDefault->Font();
  platform::fonts::FontDescription description;
  description.Name = font->Name;
  description.SizeInPoints = static_cast<float>(font->Size);
  impl_->widthHelper = std::make_unique<SpreadSheetExcelColumnWidthHelper>(description);
}

// Gives back the two references taken in the constructor. The resource lists hold bare pointers
// and have nothing to release.
SpreadSheetXLSXWriter::~SpreadSheetXLSXWriter() {
  if (impl_->cellStyleDefault) impl_->cellStyleDefault->Release();
  if (impl_->grayFill) impl_->grayFill->Release();
}

// The content type of the workbook part is what tells a workbook from a template. WriteWorkbook
// asks for it through this virtual call, and the template writer answers differently while sharing
// all the rest.
String SpreadSheetXLSXWriter::GetMainContentType() const {
  return xlsx_type::kWorkbook;
}

String SpreadSheetXLTXWriter::GetMainContentType() const {
  return xlsx_type::kTemplate;
}

// Runs the whole export. The workbook part pulls in the sheets, strings and styles; then come the
// metadata, the package relationships that these two have filled, and at the very end the content
// types of everything registered on the way.
void SpreadSheetXLSXWriter::WriteData() {
  CustomSpreadSheet& book = *SpreadSheet();
  bool visible = false;
  // Excel does not open a workbook whose sheets are all hidden. The check stands before the
  // archive is created, so nothing has been written to the target when the error is thrown.
  for (int32_t i = 0; i < book.SheetCount() && !visible; ++i) visible = book.Sheets(i)->Visible();
  if (!visible) throw SpreadSheetError(SpreadSheetText(u"sqeSpreadSheetNoVisibleSheets"));
  const bool encrypt = !book.Password.empty();
  core::Stream* out = &impl_->target;
  // Encryption works on the complete package, so the archive goes to memory first and the target
  // receives just the encrypted container.
  if (encrypt) {
    impl_->plain = std::make_unique<core::MemoryStream>();
    out = impl_->plain.get();
  }
  impl_->zip = std::make_unique<platform::storage::ZipArchiveWriter>(*out);
  // Keeps the workbook on invariant format settings while parts are written, so that texts such as
  // formulas do not pick up the decimal and list separators of the user's locale.
  SpreadSheetInvariantFormatSettingsScope invariant(&book);
  XLSXRelationships packageRels;
  impl_->WriteWorkbook(packageRels);
  if (book.OptionsMetadata().HasData()) impl_->WriteMetadata(packageRels);
  // The part is registered by hand because WriteRels passes no content type, and this one is
  // listed explicitly besides the default for its extension.
  impl_->RegisterFile(u"_rels/.rels", xlsx_type::kRelationships, nullptr, u"");
  impl_->WriteRels(u"_rels/.rels", packageRels);
  impl_->WriteContentTypes();
  // Closing completes the archive, and it must happen before the bytes are rewound and encrypted.
  // The archive writer is then destroyed while the stream it writes to still exists.
  impl_->zip->Close();
  impl_->zip.reset();
  if (encrypt) {
    impl_->plain->Seek(0, core::SeekOrigin::Begin);
    platform::crypto::OLECryptoContainer::Encrypt(
        *impl_->plain, impl_->target, book.Password,
        platform::crypto::OLECryptoContainerEncryptorStandard::Class());
    impl_->plain.reset();
  }
}

void SpreadSheetXLSXWriter::Impl::WriteContentTypes() {
  WritePart(u"[Content_Types].xml", u"", nullptr, u"", [&](XmlStreamWriter& w) {
    w.StartElement("Types");
    w.WriteNamespace("", Ascii(xlsx_ns::kContentTypes));
    const auto def = [&](const char* ext, StringView type) {
      w.StartElement("Default");
      w.WriteAttributeAscii("Extension", ext);
      w.WriteAttribute("ContentType", type);
      w.EndElement();
    };
    // Defaults cover a file by its extension. Parts registered with a type of their own get an
    // Override below, which takes precedence, so xml here is just the fallback. Picture formats
    // other than png and jpeg have no default and depend on their Override.
    def("png", u"image/png");
    def("jpeg", u"image/jpeg");
    def("rels", xlsx_type::kRelationships);
    def("xml", u"application/xml");
    def("vml", xlsx_type::kVml);
    for (const auto& [part, type] : contentTypes) {
      w.StartElement("Override");
      w.WriteAttribute("PartName", part);
      w.WriteAttribute("ContentType", type);
      w.EndElement();
    }
    w.EndElement();
  });
}

// ---- The workbook part
// ----------------------------------------------------------------------------

void SpreadSheetXLSXWriter::Impl::WriteWorkbook(XLSXRelationships& packageRels) {
  CustomSpreadSheet& book = Book();
  // Relationships of the workbook part. Sheets, external links, shared strings and styles add
  // themselves while the body runs, and the list is written after the body has ended.
  XLSXRelationships rels;
  const String partName = u"xl/workbook.xml";
  WritePart(
      partName, owner.GetMainContentType(), &packageRels, xlsx_rel::kOfficeDocument,
      [&](XmlStreamWriter& w) {
        w.StartElement("workbook");
        w.WriteNamespace("", Ascii(xlsx_ns::kMain));
        w.WriteNamespace("r", Ascii(xlsx_ns::kRelationships));
        w.StartElement("workbookPr");
        // Dates are stored as day numbers, so the reader must know which epoch they count from;
        // the wrong flag would shift every date by about four years.
        w.WriteAttributeAscii("date1904", XlsxBoolText(book.OptionsView().ActualDateTimeSystem() ==
                                                       SpreadSheetDateTimeSystem::dts1904));
        w.EndElement();
        SpreadSheetWorkbookProtectionOptions& protection = book.OptionsProtection();
        if (protection.Protected()) {
          w.StartElement("workbookProtection");
          w.WriteAttributeAscii("lockStructure", XlsxBoolText(!protection.AllowChangeStructure()));
          XlsxWriteProtectionInfo(w, kXlsxWorkbookProtectionNames,
                                  protection.ProtectionInfo().get());
          w.EndElement();
        }
        w.StartElement("bookViews");
        w.StartElement("workbookView");
        // The active index may be -1 when no sheet is active; activeTab has to be zero or more, so
        // the first sheet is named then.
        w.WriteAttributeInt("activeTab", std::max(book.ActiveSheetIndex(), 0));
        w.WriteAttributeAscii("showHorizontalScroll",
                              XlsxBoolText(book.OptionsView().HorizontalScrollBar()));
        w.WriteAttributeAscii("showVerticalScroll",
                              XlsxBoolText(book.OptionsView().VerticalScrollBar()));
        w.WriteAttributeAscii("showSheetTabs", "true");
        w.EndElement();
        w.EndElement();

        bool hasPrintableAreas = false;
        w.StartElement("sheets");
        for (int32_t i = 0; i < book.SheetCount(); ++i) {
          SpreadSheetCustomView* view = book.Sheets(i);
          auto* sheet = dynamic_cast<SpreadSheetTableView*>(view);
          w.StartElement("sheet");
          w.WriteAttribute("name", view->GetCaption());
          // The sheet id counts from 1, like the number in the part name, whereas localSheetId of
          // a defined name below is the zero-based position of the sheet.
          w.WriteAttributeInt("sheetId", i + 1);
          if (!view->Visible()) w.WriteAttributeAscii("state", "hidden");
          const String sheetPart =
              u"xl/worksheets/sheet" + core::U16(std::to_string(i + 1)) + u".xml";
          if (sheet) {
            SpreadSheetTableViewOptionsPrintSource& source = sheet->OptionsPrint().Source();
            // Noted here so that the definedNames element is opened later if there are print
            // ranges but no other names. An empty element would not be valid.
            hasPrintableAreas = hasPrintableAreas || source.Area().Assigned() ||
                                source.RowsToRepeat().Assigned() ||
                                source.ColumnsToRepeat().Assigned();
            // Writes a complete part of its own while the sheet element of the workbook is still
            // open. This does not disturb the workbook's XML, since every part has its own writer
            // and stream.
            WriteWorksheet(*sheet, sheetPart, rels);
          } else {
            // A chart sheet (its chart was not read): an empty worksheet in its place.
            WritePart(sheetPart, xlsx_type::kWorksheet, &rels, xlsx_rel::kWorksheet,
                      [&](XmlStreamWriter& sw) {
                        sw.StartElement("worksheet");
                        sw.WriteNamespace("", Ascii(xlsx_ns::kMain));
                        sw.StartElement("sheetData");
                        sw.EndElement();
                        sw.EndElement();
                      });
          }
          // Must follow the writing of the sheet part: the relationship is created at the end of
          // WritePart, and the lookup uses the same absolute name with the leading slash.
          w.WriteAttribute("r:id", rels.GetIdByTarget(u"/" + sheetPart));
          w.EndElement();
        }
        w.EndElement();

        SpreadSheetExternalLinks& links = book.ExternalLinks();
        if (links.Count() > 0) {
          w.StartElement("externalReferences");
          for (int32_t i = 0; i < links.Count(); ++i) {
            const String linkPart =
                u"xl/externalLinks/externalLink" + core::U16(std::to_string(i + 1)) + u".xml";
            XLSXRelationships linkRels;
            // Added before the link part is written because the body reads the id of this first
            // relationship. The target is another file, hence the external mode.
            linkRels.AddNew(links.GetItem(i)->Target(), xlsx_rel::kExternalLinkPath, u"External");
            WritePart(linkPart, xlsx_type::kExternalLink, &rels, xlsx_rel::kExternalLink,
                      [&](XmlStreamWriter& lw) {
                        lw.StartElement("externalLink");
                        lw.WriteNamespace("", Ascii(xlsx_ns::kMain));
                        lw.StartElement("externalBook");
                        lw.WriteNamespace("r", Ascii(xlsx_ns::kRelationships));
                        lw.WriteAttribute("r:id", linkRels.GetItem(0).ID);
                        WriteExternalBookSheets(lw, *links.GetItem(i));
                        lw.EndElement();
                        lw.EndElement();
                      });
            WriteRels(XLSXUtils::GetRelsFileNameForFile(linkPart), linkRels);
            w.StartElement("externalReference");
            w.WriteAttribute("r:id", rels.GetIdByTarget(u"/" + linkPart));
            w.EndElement();
          }
          w.EndElement();
        }

        SpreadSheetDefinedNames& names = book.DefinedNames();
        if (names.Count() > 0 || hasPrintableAreas) {
          w.StartElement("definedNames");
          const auto definedName = [&](StringView caption, SpreadSheetCustomView* scope,
                                       StringView comment, StringView reference) {
            w.StartElement("definedName");
            w.WriteAttribute("name", caption);
            if (scope) w.WriteAttributeInt("localSheetId", scope->Index());
            // The range of an autofilter is stored as a defined name that users are not meant to
            // see in the list of names.
            if (SpreadSheetAutoFilterHelper::IsAutoFilterName(caption))
              w.WriteAttributeAscii("hidden", "1");
            if (!comment.empty()) w.WriteAttribute("comment", comment);
            // The file stores references and formulas without the leading equals sign:
            // =Sheet1!$A$1 is written as Sheet1!$A$1.
            w.WriteText(XmlConvert::EncodeEscapes(XlsxWithoutEquals(String(reference))));
            w.EndElement();
          };
          for (int32_t i = 0; i < names.Count(); ++i) {
            SpreadSheetDefinedName* name = names.GetName(i);
            definedName(name->Caption(), name->Scope(), name->Comment(), name->Reference());
          }
          // Print areas and repeated rows or columns are options of the sheet in the model but
          // built-in defined names in the file. They are scoped to their sheet, so each sheet can
          // have names with the same caption.
          for (int32_t i = 0; i < book.SheetCount(); ++i) {
            auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(i));
            if (!sheet) continue;
            SpreadSheetTableViewOptionsPrintSource& source = sheet->OptionsPrint().Source();
            if (source.Area().Assigned())
              definedName(
                  u"_xlnm.Print_Area", sheet, u"",
                  SpreadSheetDefinedNameHelper::BuildReference(sheet, source.Area().Rect()));
            if (source.RowsToRepeat().Assigned() || source.ColumnsToRepeat().Assigned())
              definedName(u"_xlnm.Print_Titles", sheet, u"",
                          SpreadSheetPrintAreasHelper::BuildPrintTitlesReference(*sheet));
          }
          w.EndElement();
        }

        // The calculation properties as the file had them (not the host's settings).
        const SpreadSheetFileCalculation& calculation = book.FileCalculation;
        using CalcMode = SpreadSheetFileCalculation::Mode;
        w.StartElement("calcPr");
        if (calculation.CalcId > 0) w.WriteAttributeInt("calcId", calculation.CalcId);
        // Manual mode results from either source: the mode kept from the file, or automatic
        // calculation being switched off in the workbook's options. A file mode that is neither
        // manual nor automatic is written as autoNoTable, and plain automatic mode is left out as
        // the default.
        const bool manual = calculation.CalcMode == CalcMode::Manual ||
                            !book.OptionsBehavior().AutomaticCalculation;
        if (manual || calculation.CalcMode != CalcMode::Automatic)
          w.WriteAttributeAscii("calcMode", manual ? "manual" : "autoNoTable");
        if (calculation.FullCalcOnLoad) w.WriteAttributeAscii("fullCalcOnLoad", "1");
        w.WriteAttributeAscii("refMode", book.OptionsView().R1C1Reference() ? "R1C1" : "A1");
        if (calculation.Iterate) {
          w.WriteAttributeAscii("iterate", "1");
          // 100 rounds and a delta of 0.001 are the defaults of the format, so the attributes
          // appear only for other values.
          if (calculation.IterateCount != 100)
            w.WriteAttributeInt("iterateCount", calculation.IterateCount);
        }
        if (calculation.IterateDelta != 0.001)
          w.WriteAttributeAscii("iterateDelta", FloatText(calculation.IterateDelta));
        w.EndElement();
        // The sheets have been written by now, so the lists of strings and styles are complete.
        // Moving these two calls ahead of the sheets loop would output parts that lack what the
        // cells refer to.
        WriteSharedStrings(u"xl/sharedStrings.xml", rels);
        WriteStyles(u"xl/styles.xml", rels);
        w.EndElement();
      });
  WriteRels(XLSXUtils::GetRelsFileNameForFile(partName), rels);
}

namespace {

// Compares names without regard to case for the letters A to Z only: Data equals DATA, but
// accented letters in different case stay different. The lengths are compared first because
// std::equal reads the second text as far as the first one goes.
bool XlsxSameSheetName(StringView a, StringView b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
           const auto lower = [](char16_t c) {
             return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
           };
           return lower(x) == lower(y);
         });
}

// The sheets of another workbook that formulas name through its link.
void XlsxCollectExternalSheets(const SpreadSheetFormulaToken* t, const LinkedObject* link,
                               std::vector<String>& names) {
  const auto add = [&](const SpreadSheet3DReferenceCustomLink* l) {
    const auto* external = dynamic_cast<const SpreadSheet3DReferenceCustomExternalLink*>(l);
    // Links to sheets of this workbook fail the cast, and links into other external workbooks fail
    // the pointer comparison. A link without a sheet name has nothing to list.
    if (!external || external->Data() != link || external->Name().empty()) return;
    // The list already holds the cached sheets when collecting begins, so a cached sheet that a
    // formula names as well is not listed twice. The first spelling found is kept.
    for (const String& name : names)
      if (XlsxSameSheetName(name, external->Name())) return;
    names.push_back(external->Name());
  };
  // Walks the tokens on one level and descends into the children of each, so references nested in
  // function arguments are found as well. A null list ends the walk at once.
  for (; t; t = t->Next()) {
    if (const auto* reference = dynamic_cast<const SpreadSheetFormulaReferenceToken*>(t))
      add(reference->GetLink());
    // An area token carries a second link besides the one of its start, so the sheet at its far
    // end is collected too.
    if (const auto* area = dynamic_cast<const SpreadSheetFormula3DAreaReferenceToken*>(t))
      add(area->Link2());
    XlsxCollectExternalSheets(t->FirstChild(), link, names);
  }
}

}  // namespace

void SpreadSheetXLSXWriter::Impl::WriteExternalBookSheets(XmlStreamWriter& w,
                                                          const SpreadSheetExternalLink& link) {
  // The sheets: those whose cells the workbook cached, then the others formulas name.
  std::vector<String> names;
  // The cached sheets must come first and in this order, since the cached values below refer to a
  // sheet by its position. With Jan and Feb cached and Mar found in a formula, the names are Jan
  // 0, Feb 1, Mar 2, and the values use the ids 0 and 1.
  for (const auto& sheet : link.CachedSheets()) names.push_back(sheet->Name());
  CustomSpreadSheet& book = Book();
  for (int32_t i = 0; i < book.SheetCount(); ++i)
    if (auto* table = dynamic_cast<SpreadSheetTableView*>(book.Sheets(i)))
      table->ForEachCell([&](SpreadSheetCell* cell) {
        if (SpreadSheetFormula* f = cell->IsFormula() ? cell->GetAsFormula() : nullptr)
          XlsxCollectExternalSheets(f->Tokens(), &link, names);
      });
  // Defined names can refer to the other workbook even when no cell does, so their formulas are
  // searched too.
  for (int32_t i = 0; i < book.DefinedNames().Count(); ++i)
    if (SpreadSheetDefinedNameFormula* f = book.DefinedNames().GetName(i)->Formula())
      XlsxCollectExternalSheets(f->Tokens(), &link, names);
  // With no name at all both elements are left out; an empty list of sheet names would not be
  // valid.
  if (names.empty()) return;
  w.StartElement("sheetNames");
  for (const String& name : names) {
    w.StartElement("sheetName");
    w.WriteAttribute("val", name);
    w.EndElement();
  }
  w.EndElement();
  if (link.CachedSheets().empty()) return;
  // The values cached of them, which formulas read until the workbook is opened.
  w.StartElement("sheetDataSet");
  for (size_t id = 0; id < link.CachedSheets().size(); ++id) {
    SpreadSheetExternalSheetCache& sheet = *link.CachedSheets()[id];
    w.StartElement("sheetData");
    w.WriteAttributeInt("sheetId", static_cast<int64_t>(id));
    // The row element that is open now, or -1 for none. Cells A1, C1 and B3 give row 1 with two
    // cells, which is closed when B3 arrives, and then row 3, which is closed after the loop. This
    // relies on the cells of a row arriving together.
    int32_t openRow = -1;
    sheet.ForEachCell(
        WholeSheetArea(),
        [&](int32_t row, int32_t column, const ISpreadSheetCellData& cell) {
          if (row != openRow) {
            if (openRow >= 0) w.EndElement();
            w.StartElement("row");
            w.WriteAttributeInt("r", int64_t{row} + 1);
            openRow = row;
          }
          w.StartElement("cell");
          w.WriteAttribute("r", XlsxAreaText(Area{column, row, column, row}));
          const core::Variant value = cell.Value();
          // The error is tested before the value's type, so a failed cell is stored as an error
          // whatever value it holds.
          if (cell.ErrorCode() != SpreadSheetFormulaErrorCode::ecNone) {
            w.WriteAttributeAscii("t", "e");
            w.WriteElementText("v", ErrorCodeToText(cell.ErrorCode()));
          } else if (value.Type() == core::VariantType::Boolean) {
            w.WriteAttributeAscii("t", "b");
            w.WriteElementText("v", value.AsBoolean() ? u"1" : u"0");
          } else if (value.Type() == core::VariantType::String) {
            w.WriteAttributeAscii("t", "str");
            w.WriteElementText("v", XmlConvert::EncodeEscapes(value.AsString(), true));
          } else {
            // Remaining values are written as numbers. The variable starts at 0, so that is the
            // text written if the conversion does not set it.
            double number = 0;
            value.TryAsDouble(number);
            w.StartElement("v");
            w.WriteTextAscii(XlsxFloatText(number));
            w.EndElement();
          }
          w.EndElement();
        },
        true);
    if (openRow >= 0) w.EndElement();
    w.EndElement();
  }
  w.EndElement();
}

void SpreadSheetXLSXWriter::Impl::WriteMetadata(XLSXRelationships& packageRels) {
  // The application a package names decides whether peers take the results it caches for
  // final: LibreOffice recalculates formulas with text results on opening a package from
  // another application, which shows #NAME? for functions only the workbook's authors
  // have. The results written are Excel's own (or the ones Excel stored), so the package
  // names Excel, as other writers of Excel workbooks do.
  WritePart(u"docProps/app.xml", xlsx_type::kExtendedProperties, &packageRels,
            xlsx_rel::kExtendedProperties, [&](XmlStreamWriter& w) {
              w.StartElement("Properties");
              w.WriteNamespace("", Ascii(xlsx_ns::kExtendedProperties));
              XlsxWriteTextElement(w, "Application", u"Microsoft Excel");
              w.EndElement();
            });
  SpreadSheetOptionsMetadata& m = Book().OptionsMetadata();
  using M = SpreadSheetOptionsMetadata;
  WritePart(u"docProps/core.xml", xlsx_type::kCoreProperties, &packageRels,
            xlsx_rel::kCoreProperties, [&](XmlStreamWriter& w) {
              w.StartElement("cp:coreProperties");
              w.WriteNamespace("cp", Ascii(xlsx_ns::kCoreProperties));
              w.WriteNamespace("xsi", Ascii(xlsx_ns::kSchemaInstance));
              w.WriteNamespace("dcmitype", Ascii(xlsx_ns::kDublinCoreTypes));
              w.WriteNamespace("dcterms", Ascii(xlsx_ns::kDublinCoreTerms));
              w.WriteNamespace("dc", Ascii(xlsx_ns::kDublinCore));
              const auto text = [&](std::string_view name, M::TextSlot slot) {
                // Texts that are empty are left out altogether instead of being written as empty
                // elements.
                if (!m.Text(slot).empty()) XlsxWriteTextElement(w, name, m.Text(slot));
              };
              text("dc:title", M::Title);
              text("dc:subject", M::Subject);
              text("dc:creator", M::CreatedBy);
              text("cp:keywords", M::Keywords);
              text("dc:description", M::Description);
              text("cp:lastModifiedBy", M::LastModifiedBy);
              const auto date = [&](std::string_view name, M::DateSlot slot, bool typed) {
                // A date of 0 means that it was never set, so no element is written.
                if (m.Date(slot) == 0) return;
                w.StartElement(name);
                // The core properties format requires this type on the created and modified dates,
                // which belong to the Dublin Core terms; the last printed date goes without it.
                if (typed) w.WriteAttributeAscii("xsi:type", "dcterms:W3CDTF");
                w.WriteTextAscii(DateText(m.Date(slot)));
                w.EndElement();
              };
              date("cp:lastPrinted", M::LastPrinted, false);
              date("dcterms:created", M::Created, true);
              date("dcterms:modified", M::LastModified, true);
              w.EndElement();
            });
}

// ---- Worksheets
// -------------------------------------------------------------------------------------

const SpreadSheetXLSXWriter::Impl::SheetElement SpreadSheetXLSXWriter::Impl::kSheetElements[] = {
    {"sheetPr", &Impl::WriteSheetProperties},
    {"dimension", &Impl::WriteSheetDimension},
    {"sheetViews", &Impl::WriteSheetViews},
    {"sheetFormatPr", &Impl::WriteSheetFormat},
    {"cols", &Impl::WriteSheetColumns},
    {"sheetData", &Impl::WriteSheetData},
    {"sheetProtection", &Impl::WriteSheetProtection},
    {"autoFilter", &Impl::WriteSheetAutoFilter},
    {"mergeCells", &Impl::WriteSheetMergedCells},
    {"conditionalFormatting", &Impl::WriteSheetConditionalFormatting},
    {"hyperlinks", &Impl::WriteSheetHyperlinks},
    {"printOptions", &Impl::WriteSheetPrintSettings},
    {"drawing", &Impl::WriteSheetDrawing},
    {"legacyDrawing", &Impl::WriteSheetComments},
    {"extLst", &Impl::WriteSheetExtensions},
};

void SpreadSheetXLSXWriter::Impl::WriteWorksheet(SpreadSheetTableView& sheet, StringView partName,
                                                 XLSXRelationships& bookRels) {
  XLSXRelationships rels;
  Area dims = sheet.Dimensions();
  // The model may reach further than the file format allows. Cutting the range here keeps the
  // dimension and everything derived from it within the last column and row of the format.
  dims.Right = std::min(dims.Right, kMaxColumnIndex);
  dims.Bottom = std::min(dims.Bottom, kMaxRowIndex);
  WritePart(partName, xlsx_type::kWorksheet, &bookRels, xlsx_rel::kWorksheet,
            [&](XmlStreamWriter& w) {
              w.StartElement("worksheet");
              w.WriteNamespace("", Ascii(xlsx_ns::kMain));
              w.WriteNamespace("r", Ascii(xlsx_ns::kRelationships));
              SheetWriting writing{sheet, w, rels, dims};
              // Runs the table from top to bottom. The order is part of the file format, and Excel
              // reports a sheet whose elements are out of order as damaged, so a new element must
              // be added to the table at its place in the schema.
              for (const SheetElement& element : kSheetElements) (this->*element.Write)(writing);
              w.EndElement();
            });
  // Hyperlinks, drawings and comments add relationships while the body runs, so the list is
  // complete only here. A sheet without any gets no relationship part.
  if (rels.Count() > 0) WriteRels(XLSXUtils::GetRelsFileNameForFile(partName), rels);
}

// The outline buttons' places and the page setup's fit to page.
void SpreadSheetXLSXWriter::Impl::WriteSheetProperties(SheetWriting& s) {
  XmlStreamWriter& w = s.w;
  SpreadSheetTableView& sheet = s.sheet;
  SpreadSheetTableRows& rows = s.sheet.Rows();
  SpreadSheetTableColumns& columns = s.sheet.Columns();
  using P = SpreadSheetTableItemGroupExpandButtonPosition;
  w.StartElement("sheetPr");
  w.StartElement("outlinePr");
  // Expand buttons at the end of a group correspond to summary rows below the detail; any other
  // position is written as false. The columns follow the same rule with summaryRight.
  w.WriteAttributeAscii("summaryBelow",
                        XlsxBoolText(rows.Groups().ExpandButtonPosition() == P::gebpGroupFinish));
  w.WriteAttributeAscii(
      "summaryRight", XlsxBoolText(columns.Groups().ExpandButtonPosition() == P::gebpGroupFinish));
  w.EndElement();
  // Must follow outlinePr, as the schema puts the page setup flags after it within sheetPr.
  XlsxWritePageSetUpPr(w, sheet);
  w.EndElement();
}

void SpreadSheetXLSXWriter::Impl::WriteSheetDimension(SheetWriting& s) {
  s.w.StartElement("dimension");
  s.w.WriteAttribute("ref", XlsxAreaText(s.dims));
  s.w.EndElement();
}

// The view: zoom, the shown parts, the frozen pane and the selection.
void SpreadSheetXLSXWriter::Impl::WriteSheetViews(SheetWriting& s) {
  XmlStreamWriter& w = s.w;
  SpreadSheetTableView& sheet = s.sheet;
  w.StartElement("sheetViews");
  w.StartElement("sheetView");
  w.WriteAttributeAscii("workbookViewId", "0");
  // The format accepts a zoom from 10 to 400 percent, so other values are pulled to the nearest
  // limit: 5 becomes 10 and 900 becomes 400. 100 is the default and is not written.
  const int32_t zoom = std::clamp(sheet.Options().ZoomFactor(), 10, 400);
  if (zoom != 100) {
    w.WriteAttributeInt("zoomScale", zoom);
    w.WriteAttributeInt("zoomScaleNormal", zoom);
  }
  if (sheet.Active()) w.WriteAttributeAscii("tabSelected", "true");
  using S = SpreadSheetTableViewOptions;
  w.WriteAttributeAscii("showZeros", XlsxBoolText(sheet.Options().Actual(S::ZeroValues)));
  w.WriteAttributeAscii("showFormulas", XlsxBoolText(sheet.Options().Actual(S::ShowFormulas)));
  w.WriteAttributeAscii("showGridLines", XlsxBoolText(sheet.Options().Actual(S::GridLines)));
  w.WriteAttributeAscii("showRowColHeaders", XlsxBoolText(sheet.Options().Actual(S::Headers)));
  if (sheet.Options().Actual(S::RightToLeftLayout)) w.WriteAttributeAscii("rightToLeft", "true");
  const int32_t frozenColumn = sheet.FrozenColumn(), frozenRow = sheet.FrozenRow();
  // The frozen row and column are indexes of the last frozen item, and -1 stands for none.
  const bool frozen = frozenColumn >= 0 || frozenRow >= 0;
  // The active pane is the one that scrolls: bottom right if both directions are frozen, top right
  // for columns alone, bottom left for rows alone.
  const char* pane = frozenColumn >= 0 && frozenRow >= 0 ? "bottomRight"
                     : frozenColumn >= 0                 ? "topRight"
                                                         : "bottomLeft";
  if (frozen) {
    w.StartElement("pane");
    // The first cell after the frozen part. With frozen row 1 and frozen column 0 it is row index
    // 2 and column index 1, that is B3, and the splits are xSplit 1 and ySplit 2, counts of frozen
    // items. An unfrozen direction with -1 comes out as index 0.
    w.WriteAttribute("topLeftCell",
                     XlsxCellText(std::max(frozenRow + 1, 0), std::max(frozenColumn + 1, 0)));
    w.WriteAttributeAscii("state", "frozen");
    w.WriteAttributeAscii("activePane", pane);
    if (frozenColumn >= 0) w.WriteAttributeInt("xSplit", frozenColumn + 1);
    if (frozenRow >= 0) w.WriteAttributeInt("ySplit", frozenRow + 1);
    w.EndElement();
  }
  SpreadSheetTableViewSelection& selection = sheet.Selection();
  if (selection.Count() > 0) {
    std::vector<String> areas;
    for (int32_t i = 0; i < selection.Count(); ++i) {
      Area a = selection.Items(i);
      // Selecting whole rows or columns can give areas that go beyond the sheet limits of the
      // format, so they are cut to the last column and row.
      a.Right = std::min(a.Right, kMaxColumnIndex);
      a.Bottom = std::min(a.Bottom, kMaxRowIndex);
      areas.push_back(XlsxAreaText(a));
    }
    // Sorting puts equal texts next to each other so that unique can drop repeats: A1:B2, C3,
    // A1:B2 becomes A1:B2 C3. The order is that of the text, not of the position on the sheet,
    // which does not matter in this list.
    std::sort(areas.begin(), areas.end());
    areas.erase(std::unique(areas.begin(), areas.end()), areas.end());
    String sqref;
    for (const String& a : areas) sqref += (sqref.empty() ? u"" : u" ") + a;
    w.StartElement("selection");
    // With frozen panes the selection has to name its pane, the same one that was declared active
    // above.
    if (frozen) w.WriteAttributeAscii("pane", pane);
    const int32_t fr = selection.FocusedRow(), fc = selection.FocusedColumn();
    // A focus of -1 or one beyond the limits has no valid cell name, so the attribute is left out
    // and the reader picks the cell.
    if (fr >= 0 && fr <= kMaxRowIndex && fc >= 0 && fc <= kMaxColumnIndex)
      w.WriteAttribute("activeCell", XlsxCellText(fr, fc));
    w.WriteAttribute("sqref", sqref);
    w.EndElement();
  }
  w.EndElement();
  w.EndElement();
}

void SpreadSheetXLSXWriter::Impl::WriteSheetFormat(SheetWriting& s) {
  XmlStreamWriter& w = s.w;
  SpreadSheetTableView& sheet = s.sheet;
  w.StartElement("sheetFormatPr");
  w.WriteAttributeAscii(
      "defaultColWidth",
      XlsxMeasureText(widthHelper->PixelsToWidth(sheet.Options().DefaultColumnWidth())));
  w.WriteAttributeAscii("customHeight", "true");
  // The format measures row heights in points, whereas the model keeps pixels. At least one pixel
  // is used so that the default never becomes zero.
  w.WriteAttributeAscii("defaultRowHeight", XlsxMeasureText(ValueUnitsHelper::PixelsToPoints(
                                                std::max(sheet.Options().DefaultRowHeight(), 1))));
  w.EndElement();
}

// Columns: runs of equal neighbours.
void SpreadSheetXLSXWriter::Impl::WriteSheetColumns(SheetWriting& s) {
  XmlStreamWriter& w = s.w;
  SpreadSheetTableView& sheet = s.sheet;
  const Area& dims = s.dims;
  CustomSpreadSheet& book = Book();
  SpreadSheetTableColumns& columns = s.sheet.Columns();
  SpreadSheetTableItemGroups& groups = columns.Groups();
  // The range to describe is the widest of the used range, the columns with settings and the
  // outline groups. Taking the start of the first group and the end of the last one relies on the
  // groups being kept in order.
  int32_t first = dims.Left;
  int32_t last = std::max(dims.Right, columns.LastIndex());
  if (groups.Count() > 0) {
    first = std::min(first, groups.Items(0)->StartIndex());
    last = std::max(last, groups.Items(groups.Count() - 1)->FinishIndex());
  }
  if (columns.First()) first = std::min(first, columns.First()->Index());
  last = std::min(last, kMaxColumnIndex);
  bool opened = false;
  bool previousCollapsed = false;
  int32_t c = std::max(first, 0);
  while (c <= last) {
    // Null for a column without settings of its own. Such a column can still need an element
    // because of its group.
    SpreadSheetTableColumn* column = columns.Items(c);
    SpreadSheetTableItemGroup* group = groups.Find(c);
    int32_t end = c;
    // Extends the run while the next column has the same group and the same settings. If columns 0
    // to 2 are alike and column 3 is wider, the results are min 1 max 3 and then min 4 max 4.
    // Comparing whether both are null comes first, since the settings can be read only if both
    // columns exist.
    while (end + 1 <= last) {
      SpreadSheetTableColumn* next = columns.Items(end + 1);
      if (groups.Find(end + 1) != group) break;
      if ((column == nullptr) != (next == nullptr)) break;
      if (column &&
          (column->StyleHandle() != next->StyleHandle() || column->Size() != next->Size() ||
           column->Visible() != next->Visible() || column->DefaultSize() != next->DefaultSize() ||
           column->IsCustomSize() != next->IsCustomSize()))
        break;
      ++end;
    }
    // A run without settings or group is skipped, except directly after a collapsed group, because
    // the collapsed mark has to be put on the column that follows the group.
    if (column || group || previousCollapsed) {
      // The cols element is opened with its first child, as the format does not allow an empty
      // one. The flag also tells the end of the method whether there is an element to close.
      if (!opened) {
        w.StartElement("cols");
        opened = true;
      }
      w.StartElement("col");
      w.WriteAttributeInt("min", c + 1);
      w.WriteAttributeInt("max", end + 1);
      SpreadSheetCellStyleHandle* style = column && !column->HasDefaultStyle()
                                              ? column->StyleHandle()
                                              : book.CellStyles().DefaultStyle();
      w.WriteAttributeInt("style", CellStyleIndex(style));
      // A column that follows the default size is written with the default width but without the
      // customWidth mark.
      const bool ownSize = column && !column->DefaultSize();
      const int32_t pixels = ownSize ? column->Size() : sheet.Options().DefaultColumnWidth();
      w.WriteAttributeAscii("width", XlsxMeasureText(widthHelper->PixelsToWidth(pixels)));
      // Group levels count from 0 in the model and outline levels from 1 in the file, where 0
      // means not grouped.
      if (group) w.WriteAttributeInt("outlineLevel", group->Level() + 1);
      if (previousCollapsed) w.WriteAttributeAscii("collapsed", "true");
      if (ownSize) {
        w.WriteAttributeAscii("customWidth", "true");
        // The size was set, though not by the user, so it is marked as fitted to the content.
        if (!column->IsCustomSize()) w.WriteAttributeAscii("bestFit", "true");
      }
      if (column && !column->Visible()) w.WriteAttributeAscii("hidden", "true");
      w.EndElement();
    }
    // Remembered for the next run: the file marks a collapsed group on the column after it, not on
    // the group's own columns.
    previousCollapsed = group && group->CollapsedByUser();
    c = end + 1;
  }
  // Columns that are not listed use style 0, which can differ from the workbook's default style.
  // One more element therefore gives the default style to everything after the last described
  // column. With last at 4, column E, it starts at 6, column F; with last at -1 it starts at 1.
  if (cellStyleDefault != book.CellStyles().DefaultStyle() && last < kMaxColumnIndex) {
    if (!opened) {
      w.StartElement("cols");
      opened = true;
    }
    w.StartElement("col");
    w.WriteAttributeInt("min", std::max(last, -1) + 2);
    w.WriteAttributeInt("max", kMaxColumnIndex + 1);
    w.WriteAttributeInt("style", CellStyleIndex(book.CellStyles().DefaultStyle()));
    w.WriteAttributeAscii(
        "width", XlsxMeasureText(widthHelper->PixelsToWidth(sheet.Options().DefaultColumnWidth())));
    w.EndElement();
  }
  if (opened) w.EndElement();
}

// Rows and cells.
void SpreadSheetXLSXWriter::Impl::WriteSheetData(SheetWriting& s) {
  XmlStreamWriter& w = s.w;
  SpreadSheetTableView& sheet = s.sheet;
  SpreadSheetTableRows& rows = s.sheet.Rows();
  SpreadSheetFormulaController& controller = Book().FormulaController();
  SpreadSheetCustomFilerProgressHelper& progress = owner.ProgressHelper();
  // One step per row item, plus one so that the stage is never of zero length on an empty sheet.
  progress.BeginStage(static_cast<int64_t>(rows.ItemCount()) + 1);
  w.StartElement("sheetData");
  // The rows and cells go to the part in pieces of about 64 KiB.
  constexpr size_t kSheetDataMarkupChunk = size_t{1} << 16;
  std::string markup;
  markup.reserve(kSheetDataMarkupChunk + 4096);
  // Appends to the markup string by reference, so clearing the string after a flush is enough to
  // reuse both.
  XlsxSheetDataWriter d(markup);
  {
    SpreadSheetTableItemGroups& groups = rows.Groups();
    int32_t groupIndex = 0;
    int32_t position = 0;
    SpreadSheetTableRow* row = rows.First();
    bool previousCollapsed = false;
    while (true) {
      // Marks a source that has no further row. It is greater than any real index, so the minimum
      // below ignores it.
      constexpr int32_t kNone = 2147483647;
      // Passes over groups that end before the next possible row. The position only moves forward,
      // so the index never has to go back.
      while (groupIndex < groups.Count() && groups.Items(groupIndex)->FinishIndex() < position)
        ++groupIndex;
      // Rows inside a group must be written even if the model has no row object for them,
      // otherwise their outline level would be lost.
      const int32_t fromGroup = groupIndex < groups.Count()
                                    ? std::max(position, groups.Items(groupIndex)->StartIndex())
                                    : kNone;
      // Merges both sources in ascending order. With row items 0 and 5 and a group from 2 to 3,
      // the rows written are 0, 2, 3 and 5. The row pointer and the group index each advance on
      // their own, and position prevents a row from being written twice.
      const int32_t index = std::min(row ? row->Index() : kNone, fromGroup);
      if (index == kNone || index > kMaxRowIndex) break;
      position = index + 1;
      // Null if the row is written just for its group; it then has attributes but no cells, and
      // the pending row item waits for its turn.
      SpreadSheetTableRow* current = row && row->Index() == index ? row : nullptr;
      SpreadSheetTableItemGroup* group = groups.Find(index);
      d.StartRow(index + 1);
      // Set on the row after a collapsed group, the same convention as for columns. Row attributes
      // have to come before the first cell, as they belong to the opening tag.
      if (previousCollapsed) d.RowAttribute("collapsed", "true");
      if (group) d.RowAttribute("outlineLevel", group->Level() + 1);
      if (current) {
        if (!current->Visible()) d.RowAttribute("hidden", "true");
        // A hidden row keeps the height it shows again with.
        const int32_t height = current->Visible() ? current->Size() : current->CustomSize();
        // A hidden row without a stored height gets no height at all, so that it returns with the
        // default one. A visible row with its own size is written with at least one pixel.
        if (!current->DefaultSize() && (height > 0 || current->Visible())) {
          if (current->IsCustomSize()) d.RowAttribute("customHeight", "true");
          d.RowAttribute("ht",
                         XlsxMeasureText(ValueUnitsHelper::PixelsToPoints(std::max(height, 1))));
        }
        // A row style is written only if it differs from style 0, since that is what a reader
        // assumes for a row without one.
        if (!current->HasDefaultStyle() && current->StyleHandle() != cellStyleDefault) {
          d.RowAttribute("customFormat", "true");
          d.RowAttribute("s", CellStyleIndex(current->StyleHandle()));
        }
        for (SpreadSheetCell* cell = current->FirstCell(); cell; cell = cell->Next()) {
          const int32_t column = cell->ColumnIndex();
          // Registers the style of the cell as a side effect, which is how the cell style list
          // gets filled before the styles part is written.
          const int32_t style = CellStyleIndex(cell->StyleHandle());
          using D = SpreadSheetCellDataType;
          switch (cell->DataType()) {
            case D::cdtBlank:
              // A cell without a value is still written, because its style would be lost
              // otherwise.
              d.EmptyCell(column, index + 1, style);
              break;
            case D::cdtBoolean:
              // 1 and 0, as SpreadsheetML's readers (openpyxl among them) expect.
              d.StartCell(column, index + 1, style, "b");
              d.Value(cell->GetAsBoolean() ? "1" : "0");
              d.EndCell();
              break;
            case D::cdtError:
              d.StartCell(column, index + 1, style, "e");
              d.TextValue(ErrorCodeToText(cell->GetAsError()));
              d.EndCell();
              break;
            // Currency, dates and integers are all stored as plain numbers; what makes them look
            // like a date or an amount is the number format of the style.
            case D::cdtCurrency:
            case D::cdtFloat:
            case D::cdtDateTime:
            case D::cdtInteger:
              d.StartCell(column, index + 1, style, "n");
              d.Value(FloatText(cell->GetAsFloat()));
              d.EndCell();
              break;
            case D::cdtString:
              // The text itself goes to the shared strings part. The value written here is its
              // position in the list, so equal handles in many cells share one entry.
              d.StartCell(column, index + 1, style, "s");
              d.Value(sharedStrings.Add(
                  FileTextString(Book().StringTable(), cell->GetAsSharedString())));
              d.EndCell();
              break;
            case D::cdtFormula: {
              SpreadSheetFormula* formula = cell->GetAsFormula();
              Area area;
              // A result of 2 means that the cell is covered by an array formula which another
              // cell owns. The owner writes the formula with its whole area, so this cell carries
              // just its style and must not repeat the formula.
              const int32_t arrayCell =
                  controller.FindArrayFormulaCell(&sheet, index, column, nullptr, area);
              if (arrayCell == 2) {  // inside another cell's array formula
                d.EmptyCell(column, index + 1, style);
                break;
              }
              // The formula's last value follows it, for readers that do not
              // calculate: its kind in "t", numbers without one.
              const SpreadSheetFormulaErrorCode error = formula->ActualErrorCode();
              // The value is read only if there is no error, and an error decides the kind of
              // result by itself.
              const core::Variant value = error == SpreadSheetFormulaErrorCode::ecNone
                                              ? formula->ActualValue()
                                              : core::Variant();
              const D result = error != SpreadSheetFormulaErrorCode::ecNone
                                   ? D::cdtError
                                   : DataTypeOfVariant(value);
              d.StartCell(column, index + 1, style,
                          result == D::cdtError     ? "e"
                          : result == D::cdtBoolean ? "b"
                          : result == D::cdtString  ? "str"
                                                    : "");
              // For an array formula the area it fills is passed along; for an ordinary one an
              // empty text is given in its place.
              d.Formula(
                  XmlConvert::EncodeEscapes(XlsxWithoutEquals(formula->AsText()), true),
                  formula->IsArrayFormula() ? XlsxAreaText(formula->ArrayFormulaArea()) : String());
              if (result == D::cdtError) {
                d.TextValue(ErrorCodeToText(error));
              } else if (result == D::cdtBoolean) {
                d.Value(value.AsBoolean() ? "1" : "0");
              } else if (result == D::cdtString) {
                // A text result is stored as shown, without the typed-text marker of the text
                // it came from.
                d.TextValue(XmlConvert::EncodeEscapes(TextWithoutMarker(value.AsString()), true));
              } else {
                // A result that cannot be read as a number, for example an empty one, leaves the
                // formula without a stored value instead of writing a made-up zero.
                double number = 0;
                if (value.TryAsDouble(number)) d.Value(FloatText(number));
              }
              d.EndCell();
              break;
            }
            default:
              // The cell is closed in the markup before the error is reported, so a handler that
              // lets the export continue finds the XML intact.
              d.EmptyCell(column, index + 1, style);
              owner.DoError(
                  SpreadSheetText(u"sqeSpreadSheetInternalError") + u"\"wrong data type\"",
                  SpreadSheetMessageType::ssmtError);
          }
        }
        // Advances only after a row item has been written, so rows that exist just for a group do
        // not count as progress steps.
        row = row->Next();
        progress.NextStep();
      }
      d.EndRow();
      // Flushed between rows only, so a chunk never ends inside a row. The string keeps its
      // capacity when cleared, and whatever is left after the last row is written below the loop.
      if (markup.size() >= kSheetDataMarkupChunk) {
        w.WriteMarkup(markup);
        markup.clear();
      }
      previousCollapsed = group && group->CollapsedByUser();
    }
  }
  w.WriteMarkup(markup);
  w.EndElement();
  progress.EndStage();
}

void SpreadSheetXLSXWriter::Impl::WriteSheetProtection(SheetWriting& s) {
  XlsxWriteSheetProtection(s.w, s.sheet);
}

// The autofilter's range (the filter database name goes with the workbook's names).
void SpreadSheetXLSXWriter::Impl::WriteSheetAutoFilter(SheetWriting& s) {
  Area area;
  // Without an autofilter on the sheet no element is written; otherwise the call has filled in the
  // area.
  if (!SpreadSheetAutoFilterHelper::Find(s.sheet, area)) return;
  s.w.StartElement("autoFilter");
  s.w.WriteAttribute("ref", XlsxAreaText(area));
  s.w.EndElement();
}

void SpreadSheetXLSXWriter::Impl::WriteSheetMergedCells(SheetWriting& s) {
  XmlStreamWriter& w = s.w;
  SpreadSheetTableView& sheet = s.sheet;
  SpreadSheetMergedCellList& merged = sheet.MergedCells();
  if (merged.Count() > 0) {
    w.StartElement("mergeCells");
    w.WriteAttributeInt("count", merged.Count());
    for (SpreadSheetMergedCell* m = merged.First(); m; m = m->Next()) {
      w.StartElement("mergeCell");
      w.WriteAttribute("ref", XlsxAreaText(m->GetArea()));
      w.EndElement();
    }
    w.EndElement();
  }
}

void SpreadSheetXLSXWriter::Impl::WriteSheetConditionalFormatting(SheetWriting& s) {
  // The callback turns a rule's style into its position in the dxfs list. The list is written
  // later with the styles part, in the same order.
  XlsxWriteConditionalFormatting(
      s.w, s.sheet, [&](SpreadSheetCellStyleHandle* style) { return dxfStyles.Add(style); });
}

void SpreadSheetXLSXWriter::Impl::WriteSheetHyperlinks(SheetWriting& s) {
  XmlStreamWriter& w = s.w;
  SpreadSheetTableView& sheet = s.sheet;
  XLSXRelationships& rels = s.rels;
  SpreadSheetHyperlinks& links = sheet.Hyperlinks();
  bool linksOpen = false;
  for (SpreadSheetHyperlink* link = links.First(); link; link = link->Next()) {
    // Links whose area is not valid are dropped. The hyperlinks element is opened only by the
    // first link that is kept, because an empty one is not allowed.
    if (!link->IsAreaCorrect()) continue;
    if (!linksOpen) {
      w.StartElement("hyperlinks");
      linksOpen = true;
    }
    w.StartElement("hyperlink");
    w.WriteAttribute("ref", XlsxAreaText(link->GetArea()));
    if (HasValue(link->AssignedValues(), SpreadSheetHyperlinkAssignedValue::havDisplayText))
      w.WriteAttribute("display", link->DisplayText());
    if (HasValue(link->AssignedValues(), SpreadSheetHyperlinkAssignedValue::havScreenTip))
      w.WriteAttribute("tooltip", link->ScreenTip());
    // A link within the workbook is a location in the sheet XML. Any other target goes into the
    // sheet's relationships as external, and the element carries just the id that AddNew returns.
    if (link->ValueType() == SpreadSheetHyperlinkValueType::hvtReference)
      w.WriteAttribute("location", XlsxWithoutEquals(link->Value()));
    else
      w.WriteAttribute("r:id", rels.AddNew(link->Value(), xlsx_rel::kHyperlink, u"External"));
    w.EndElement();
  }
  if (linksOpen) w.EndElement();
}

void SpreadSheetXLSXWriter::Impl::WriteSheetPrintSettings(SheetWriting& s) {
  XlsxWritePrintSettings(s.w, s.sheet, s.dims);
}

void SpreadSheetXLSXWriter::Impl::WriteSheetDrawing(SheetWriting& s) {
  if (XlsxHasDrawingContainers(s.sheet)) WriteDrawing(s.w, s.sheet, s.rels);
}

void SpreadSheetXLSXWriter::Impl::WriteSheetComments(SheetWriting& s) {
  WriteComments(s.w, s.sheet, s.rels);
}

void SpreadSheetXLSXWriter::Impl::WriteSheetExtensions(SheetWriting& s) {
  XmlStreamWriter& w = s.w;
  SpreadSheetTableView& sheet = s.sheet;
  // The extension list is opened only if something will go into it, and it stands last in the
  // worksheet.
  if (XlsxHasConditionalFormattingExtensions(sheet)) {
    w.StartElement("extLst");
    XlsxWriteConditionalFormattingExtensions(w, sheet);
    w.EndElement();
  }
}

// ---- Shared strings and styles
// ------------------------------------------------------------------------

void SpreadSheetXLSXWriter::Impl::WriteSharedStrings(StringView partName,
                                                     XLSXRelationships& bookRels) {
  SpreadSheetCustomFilerProgressHelper& progress = owner.ProgressHelper();
  progress.BeginStage(sharedStrings.Count());
  WritePart(partName, xlsx_type::kSharedStrings, &bookRels, xlsx_rel::kSharedStrings,
            [&](XmlStreamWriter& w) {
              w.StartElement("sst");
              w.WriteNamespace("", Ascii(xlsx_ns::kMain));
              w.WriteAttributeInt("count", sharedStrings.Count());
              w.WriteAttributeInt("uniqueCount", sharedStrings.Count());
              // The order has to stay that of the list, since cells refer to the strings by
              // position.
              for (int32_t i = 0; i < sharedStrings.Count(); ++i) {
                SpreadSheetSharedString* s = sharedStrings.At(i);
                w.StartElement("si");
                WriteRichText(w, s, nullptr);
                w.EndElement();
                progress.NextStep();
              }
              w.EndElement();
            });
  progress.EndStage();
}

void SpreadSheetXLSXWriter::Impl::WriteRichText(XmlStreamWriter& w, SpreadSheetSharedString* s,
                                                const SpreadSheetFontHandle* font) {
  // The string may be null: the cast then gives null as well, and an empty text is written.
  auto* rich = dynamic_cast<SpreadSheetFormattedSharedString*>(s);
  const String text = s ? s->Value() : String();
  if (!rich || rich->Runs().Count() == 0) {
    // With a font given, even plain text becomes a run, because a bare text element has no place
    // for font properties.
    if (font) {
      w.StartElement("r");
      WriteFont(w, "rPr", *font, "rFont");
      XlsxWriteTextElement(w, "t", text);
      w.EndElement();
    } else {
      XlsxWriteTextElement(w, "t", text);
    }
    return;
  }
  const int32_t length = static_cast<int32_t>(text.size());
  const SpreadSheetFormattedSharedStringRuns& runs = rich->Runs();
  // Start counts from 1. Both values are forced into the text, so runs that reach past its end do
  // no harm: for a length of 5, start 4 and count 10 give characters 4 and 5, and start 9 gives an
  // empty piece.
  const auto segment = [&](int32_t start, int32_t count) {
    start = std::clamp(start, 1, length + 1);
    count = std::clamp(count, 0, length - start + 1);
    return StringView(text).substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
  };
  // The number of characters before the first run. If that run starts at 4, the first three
  // characters belong to no run and are written ahead of it, otherwise they would vanish from the
  // text.
  const int32_t prefix = runs.GetItem(0)->StartIndex() - 1;
  if (prefix > 0) {
    w.StartElement("r");
    if (font) WriteFont(w, "rPr", *font, "rFont");
    XlsxWriteTextElement(w, "t", segment(1, prefix));
    w.EndElement();
  }
  for (int32_t k = 0; k < runs.Count(); ++k) {
    const SpreadSheetFormattedSharedStringRun* run = runs.GetItem(k);
    const int32_t start = run->StartIndex();
    // A run ends where the next one starts, and the last one ends with the text. For "Total: 42"
    // with runs at 1 and 8, the counts are 7 and 9 - 8 + 1 = 2.
    const int32_t count =
        k + 1 < runs.Count() ? runs.GetItem(k + 1)->StartIndex() - start : length - start + 1;
    w.StartElement("r");
    // The run's own font wins over the one passed in. If both are missing, the run has no
    // properties and takes the font of its cell.
    if (const SpreadSheetFontHandle* runFont = run->FontHandle() ? run->FontHandle() : font)
      WriteFont(w, "rPr", *runFont, "rFont");
    XlsxWriteTextElement(w, "t", segment(start, count));
    w.EndElement();
  }
}

void SpreadSheetXLSXWriter::Impl::WriteComments(XmlStreamWriter& w, SpreadSheetTableView& sheet,
                                                XLSXRelationships& rels) {
  const std::vector<SpreadSheetCommentContainer*> comments = XlsxCommentContainers(sheet);
  // Returns before any part is created, so a sheet without comments gets neither the two parts nor
  // the element.
  if (comments.empty()) return;
  const String number = core::IntToStr(sheet.Index() + 1);
  const String vmlName = u"xl/drawings/vmlDrawing" + number + u".vml";
  XLSXRelationships vmlRels;
  // Comments need two parts: the VML drawing with the shapes of the boxes, and the comments part
  // with authors and texts. The VML part is written without an owner because its relationship is
  // added separately below, where its id is needed. Its content type comes from the default for
  // vml.
  WritePart(vmlName, u"", nullptr, u"", [&](XmlStreamWriter& vml) {
    XlsxWriteCommentShapes(
        vml, sheet, comments, vmlRels,
        [&](const platform::graphics::Image& image) { return TexturePart(image); });
  });
  WriteRels(XLSXUtils::GetRelsFileNameForFile(vmlName), vmlRels);
  const String vmlId = rels.AddNew(u"/" + vmlName, xlsx_rel::kVmlDrawing);
  // Linked through the relationship alone; no element in the sheet names this part.
  WritePart(u"xl/comments" + number + u".xml", xlsx_type::kComments, &rels, xlsx_rel::kComments,
            [&](XmlStreamWriter& part) {
              XlsxWriteComments(
                  part, comments,
                  [&](XmlStreamWriter& out, SpreadSheetSharedString* text,
                      const SpreadSheetFontHandle* font) { WriteRichText(out, text, font); });
            });
  w.StartElement("legacyDrawing");
  w.WriteAttribute("r:id", vmlId);
  w.EndElement();
}

void SpreadSheetXLSXWriter::Impl::WriteDrawing(XmlStreamWriter& w, SpreadSheetTableView& sheet,
                                               XLSXRelationships& rels) {
  const String name = u"xl/drawings/drawing" + core::IntToStr(sheet.Index() + 1) + u".xml";
  XLSXRelationships drawingRels;
  // Written without an owner, so that the relationship can be added below with AddNew, which
  // returns the id for the drawing element.
  WritePart(name, xlsx_type::kDrawing, nullptr, u"", [&](XmlStreamWriter& part) {
    XlsxWriteDrawing(
        part, sheet, drawingRels,
        [&](SpreadSheetSharedImageHandle& image) { return MediaPart(&image, image.Bytes()); },
        [&](const platform::graphics::Image& image) { return TexturePart(image); });
  });
  if (drawingRels.Count() > 0) WriteRels(XLSXUtils::GetRelsFileNameForFile(name), drawingRels);
  w.StartElement("drawing");
  w.WriteAttribute("r:id", rels.AddNew(u"/" + name, xlsx_rel::kDrawing));
  w.EndElement();
}

String SpreadSheetXLSXWriter::Impl::TexturePart(const platform::graphics::Image& image) {
  // Checked before the image is encoded, which spares the work for a texture that was already
  // written. MediaPart stores the name under the same key.
  const auto known = mediaParts.find(&image);
  if (known != mediaParts.end()) return known->second;
  core::MemoryStream bytes;
  image.SaveToStream(bytes);
  return MediaPart(&image, bytes.Data());
}

// Writes the bytes as a media part on first use and returns its name with a leading slash, ready
// as a relationship target. Keys are addresses, so the objects must stay alive until the package
// is finished; an address used again for another picture would return the earlier part.
String SpreadSheetXLSXWriter::Impl::MediaPart(const void* key, const std::vector<uint8_t>& bytes) {
  const auto known = mediaParts.find(key);
  if (known != mediaParts.end()) return known->second;
  using platform::graphics::ImageDataFormat;
  // The type is detected from the bytes themselves. Anything not named in the switch keeps the
  // extension png.
  const ImageDataFormat format = platform::graphics::DetectImageDataFormat(bytes);
  const char16_t* extension = u"png";
  const char16_t* type = nullptr;  // png and jpeg have default content types
  switch (format) {
    case ImageDataFormat::Jpeg:
    case ImageDataFormat::Exif:
      extension = u"jpeg";
      break;
    case ImageDataFormat::Gif:
      extension = u"gif", type = u"image/gif";
      break;
    case ImageDataFormat::Bitmap:
      extension = u"bmp", type = u"image/bmp";
      break;
    case ImageDataFormat::Tiff:
      extension = u"tiff", type = u"image/tiff";
      break;
    case ImageDataFormat::Emf:
      extension = u"emf", type = u"image/x-emf";
      break;
    case ImageDataFormat::Wmf:
      extension = u"wmf", type = u"image/x-wmf";
      break;
    case ImageDataFormat::Icon:
      extension = u"ico", type = u"image/x-icon";
      break;
    default:
      break;
  }
  // Numbered by the size of the map, which is shared by the whole package and never shrinks, so
  // names do not clash between sheets: the first is image1, the next image2.
  const String part = u"xl/media/image" +
                      core::IntToStr(static_cast<int32_t>(mediaParts.size()) + 1) + u"." +
                      extension;
  zip->AddEntry(part, bytes);
  // Only formats without a default content type are registered. No relationship is added here,
  // since that is up to the drawing that uses the picture.
  if (type) RegisterFile(part, type, nullptr, u"");
  return mediaParts.emplace(key, u"/" + part).first->second;
}

int32_t SpreadSheetXLSXWriter::Impl::FormatId(SpreadSheetFormatHandle* format) {
  // A style without a format gets id 0, the General format.
  if (!format) return 0;
  // Ids below 164 are set aside for built-in formats, so custom ones are numbered from there: the
  // first becomes 164 and the third 166.
  if (Book().CellStyles().Formats().IsCustom(format)) return 164 + customFormats.Add(format);
  return format->FormatCodeID();
}

// Serves the font list, the differential formats and the runs of rich text. They share the
// children except for the name of the font, which is called name in styles and rFont in runs,
// hence the last parameter.
void SpreadSheetXLSXWriter::Impl::WriteFont(XmlStreamWriter& w, std::string_view element,
                                            const SpreadSheetFontHandle& font,
                                            std::string_view nameElement) {
  w.StartElement(element);
  if (IsRealColor(font.Color)) {
    w.StartElement("color");
    w.WriteAttributeAscii("rgb", XlsxColorHex(font.Color));
    w.EndElement();
  }
  if (font.Script != SpreadSheetFontScript::fsNone) {
    w.StartElement("vertAlign");
    w.WriteAttributeAscii(
        "val", font.Script == SpreadSheetFontScript::fsSuperscript ? "superscript" : "subscript");
    w.EndElement();
  }
  w.StartElement("sz");
  w.WriteAttributeInt("val", font.Size);
  w.EndElement();
  w.StartElement(nameElement);
  w.WriteAttribute("val", font.Name);
  w.EndElement();
  w.StartElement("charset");
  w.WriteAttributeInt("val", font.Charset);
  w.EndElement();
  const std::pair<FontStyle, const char*> bits[] = {{FontStyle::fsBold, "b"},
                                                    {FontStyle::fsItalic, "i"},
                                                    {FontStyle::fsUnderline, "u"},
                                                    {FontStyle::fsStrikeOut, "strike"}};
  for (const auto& [bit, name] : bits)
    if (HasStyle(font.Style, bit)) {
      w.StartElement(name);
      w.EndElement();
    }
  w.EndElement();
}

void SpreadSheetXLSXWriter::Impl::WriteStyles(StringView partName, XLSXRelationships& bookRels) {
  SpreadSheetCustomFilerProgressHelper& progress = owner.ProgressHelper();
  progress.BeginStage(1);
  std::vector<SpreadSheetFormatHandle*> numFmts;
  std::unordered_map<SpreadSheetFormatHandle*, bool> listed;
  // Collects the custom formats once each, in the order of first use. Built-in ones are known to
  // readers by id and need no entry. The call to FormatId also fixes the id that the cell styles
  // below refer to.
  const auto noteFormat = [&](SpreadSheetFormatHandle* format) {
    if (format && FormatId(format) >= 164 && listed.emplace(format, true).second)
      numFmts.push_back(format);
  };
  // Runs before anything is written because each list starts with its count. Style 0 comes first,
  // which makes its font number 0, and the fills already have their two reserved entries from the
  // constructor.
  for (int32_t i = 0; i < cellStyles.Count(); ++i) {
    SpreadSheetCellStyleHandle* style = cellStyles.At(i);
    borders.Add(style->Borders());
    fills.Add(style->Brush());
    fonts.Add(style->Font());
    noteFormat(style->DataFormat());
  }
  WritePart(partName, xlsx_type::kStyles, &bookRels, xlsx_rel::kStyles, [&](XmlStreamWriter& w) {
    w.StartElement("styleSheet");
    w.WriteNamespace("", Ascii(xlsx_ns::kMain));
    const auto numFmt = [&](SpreadSheetFormatHandle* format) {
      w.StartElement("numFmt");
      w.WriteAttribute("formatCode", format->FormatCode());
      w.WriteAttributeInt("numFmtId", FormatId(format));
      w.EndElement();
    };
    w.StartElement("numFmts");
    w.WriteAttributeInt("count", static_cast<int64_t>(numFmts.size()));
    for (SpreadSheetFormatHandle* format : numFmts) numFmt(format);
    w.EndElement();

    w.StartElement("fonts");
    w.WriteAttributeInt("count", fonts.Count());
    for (int32_t i = 0; i < fonts.Count(); ++i) WriteFont(w, "font", *fonts.At(i), "name");
    w.EndElement();

    const auto colorElement = [&](const char* name, Color color) {
      if (!IsRealColor(color)) return;
      w.StartElement(name);
      w.WriteAttributeAscii("rgb", XlsxColorHex(color));
      w.EndElement();
    };
    const auto fill = [&](const SpreadSheetBrushHandle& brush) {
      w.StartElement("fill");
      w.StartElement("patternFill");
      // In the file the colour of a solid fill is the foreground of the pattern, whereas the brush
      // keeps it as its background colour. A solid brush with a red background is thus written
      // with red in both elements. A solid brush without a real colour fills nothing and is
      // written as none.
      const bool solid = brush.Style == SpreadSheetCellFillStyle::sscfsSolid;
      w.WriteAttributeAscii("patternType",
                            solid && !IsRealColor(brush.BackgroundColor)
                                ? "none"
                                : SpreadSheetXLSXHelper::FillPatternToString(brush.Style));
      colorElement("fgColor", solid ? brush.BackgroundColor : brush.ForegroundColor);
      colorElement("bgColor", brush.BackgroundColor);
      w.EndElement();
      w.EndElement();
    };
    w.StartElement("fills");
    w.WriteAttributeInt("count", fills.Count());
    for (int32_t i = 0; i < fills.Count(); ++i) fill(*fills.At(i));
    w.EndElement();

    const auto border = [&](const SpreadSheetBordersHandle& b) {
      w.StartElement("border");
      const std::pair<Border, const char*> sides[] = {{Border::bLeft, "left"},
                                                      {Border::bRight, "right"},
                                                      {Border::bTop, "top"},
                                                      {Border::bBottom, "bottom"}};
      for (const auto& [side, name] : sides) {
        const int s = static_cast<int>(side);
        w.StartElement(name);
        // An automatic side is written as an empty element, which means no line.
        if (!b.BorderIsAuto[s]) {
          const char* style = SpreadSheetXLSXHelper::BorderStyleToString(b.BorderStyle[s]);
          if (style && *style) w.WriteAttributeAscii("style", style);
          colorElement("color", b.BorderColor[s]);
        }
        w.EndElement();
      }
      w.StartElement("diagonal");
      w.EndElement();
      w.EndElement();
    };
    w.StartElement("borders");
    w.WriteAttributeInt("count", borders.Count());
    for (int32_t i = 0; i < borders.Count(); ++i) border(*borders.At(i));
    w.EndElement();

    // The format wants at least one master style. This single entry is number 0, and each cell
    // style below refers to it through xfId.
    w.StartElement("cellStyleXfs");
    w.WriteAttributeInt("count", 1);
    w.StartElement("xf");
    w.WriteAttributeAscii("borderId", "0");
    w.WriteAttributeAscii("fillId", "0");
    w.WriteAttributeAscii("fontId", "0");
    w.WriteAttributeAscii("numFmtId", "0");
    w.EndElement();
    w.EndElement();

    w.StartElement("cellXfs");
    w.WriteAttributeInt("count", cellStyles.Count());
    // Written in list order, so the position of each entry is the style number that cells, rows
    // and columns already carry.
    for (int32_t i = 0; i < cellStyles.Count(); ++i) {
      SpreadSheetCellStyleHandle* style = cellStyles.At(i);
      w.StartElement("xf");
      for (const char* a : {"applyAlignment", "applyBorder", "applyFill", "applyNumberFormat",
                            "applyFont", "applyProtection"})
        w.WriteAttributeAscii(a, "true");
      // These lookups find their items because the loop at the start added the parts of each
      // style. A style added after that loop would give -1 here.
      w.WriteAttributeInt("borderId", borders.IndexOf(style->Borders()));
      w.WriteAttributeInt("fillId", fills.IndexOf(style->Brush()));
      w.WriteAttributeInt("fontId", fonts.IndexOf(style->Font()));
      w.WriteAttributeInt("numFmtId", FormatId(style->DataFormat()));
      w.WriteAttributeAscii("xfId", "0");
      w.StartElement("alignment");
      w.WriteAttributeAscii("horizontal",
                            SpreadSheetXLSXHelper::AlignHorzToString(style->AlignHorz()));
      w.WriteAttributeAscii("vertical",
                            SpreadSheetXLSXHelper::AlignVertToString(style->AlignVert()));
      // The indent is kept in pixels, while the file counts it in steps of spaces, so the width
      // helper converts it with the measures of the default font.
      if (style->AlignHorzIndent() != 0)
        w.WriteAttributeInt("indent", widthHelper->PixelsToSpacesNumber(style->AlignHorzIndent()));
      w.WriteAttributeInt("textRotation", style->Rotation());
      w.WriteAttributeAscii(
          "shrinkToFit",
          XlsxBoolText(HasState(style->States(), SpreadSheetCellState::csShrinkToFit)));
      w.WriteAttributeAscii(
          "wrapText", XlsxBoolText(HasState(style->States(), SpreadSheetCellState::csWordWrap)));
      w.EndElement();
      w.StartElement("protection");
      w.WriteAttributeAscii(
          "hidden", XlsxBoolText(HasState(style->States(), SpreadSheetCellState::csHidden)));
      w.WriteAttributeAscii(
          "locked", XlsxBoolText(HasState(style->States(), SpreadSheetCellState::csLocked)));
      w.EndElement();
      w.EndElement();
    }
    w.EndElement();

    SpreadSheetCellStyleHandle* plain = cellStyleDefault;
    w.StartElement("dxfs");
    w.WriteAttributeInt("count", dxfStyles.Count());
    // A differential format holds only what differs from the plain style. The parts are compared
    // by handle, so a part counts as unchanged if it is the very same object as that of style 0.
    for (int32_t i = 0; i < dxfStyles.Count(); ++i) {
      SpreadSheetCellStyleHandle* style = dxfStyles.At(i);
      w.StartElement("dxf");
      if (style->Font() != plain->Font()) WriteFont(w, "font", *style->Font(), "name");
      // A custom format is written in full inside the dxf, so it does not have to be in the
      // numFmts list. A built-in format is left out here.
      if (style->DataFormat() != plain->DataFormat() && FormatId(style->DataFormat()) >= 164)
        numFmt(style->DataFormat());
      if (style->Brush() != plain->Brush()) fill(*style->Brush());
      if (style->Borders() != plain->Borders()) border(*style->Borders());
      w.EndElement();
    }
    w.EndElement();
    w.EndElement();
  });
  progress.NextStep();
  progress.EndStage();
}

}  // namespace qv::sheet
