// The XML export.
#include "olap/export/xml_export.h"

#include <cmath>
#include <cstdio>

#include "core/date_time.h"
#include "core/stream.h"
#include "olap/cube/cube.h"
#include "olap/cube/fields.h"
#include "olap/cube/source_holder.h"
#include "olap/export/export_options.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/cell_values.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "platform/storage/xml_items.h"
#include "platform/ui/services/shell_open.h"

namespace qv::olap {

namespace {

using platform::storage::XMLItem;

// The document's writer escapes texts and attribute values itself.
XMLItem* Element(XMLItem& parent, const char16_t* name, const String& text = {}) {
  // The new item belongs to the parent; the returned pointer is only for adding attributes or
  // nesting further calls. An empty text sets no value, so the same helper serves for pure
  // container elements.
  XMLItem* item = parent.Add(name);
  if (!text.empty()) item->SetValue(text);
  return item;
}

// Maps a column's declared type to a schema type name without its prefix; ExportDataset puts "xs:"
// in front. Date-only and time-only columns also become dateTime, because SchemaValueText writes a
// date value with both parts. A type with no case here gives anyType.
const char16_t* SchemaTypeOf(DataType type) {
  using D = DataType;
  switch (type) {
    case D::oldt_Integer:
      return u"int";
    case D::oldt_Byte:
      return u"unsignedByte";
    case D::oldt_Word:
      return u"unsignedShort";
    case D::oldt_SmallInteger:
      return u"short";
    case D::oldt_LargeInteger:
      return u"long";
    case D::oldt_Double:
      return u"double";
    case D::oldt_DateTime:
    case D::oldt_Date:
    case D::oldt_Time:
      return u"dateTime";
    case D::oldt_BCD:
    case D::oldt_Currency:
      return u"decimal";
    case D::oldt_String:
    case D::oldt_WideString:
      return u"string";
    case D::oldt_Boolean:
      return u"boolean";
    default:
      return u"anyType";
  }
}

// The counterpart of SchemaTypeOf for a single value: slice cells have no column type to consult,
// so the variant's run-time type decides. ExportXMLA puts "xsd:" in front, so a Double cell is
// marked "xsd:double".
const char16_t* SchemaTypeOfValue(const core::Variant& v) {
  using V = core::VariantType;
  switch (v.Type()) {
    case V::Int16:
      return u"short";
    case V::Integer:
      return u"int";
    case V::Single:
      return u"float";
    case V::Double:
      return u"double";
    case V::Currency:
      return u"decimal";
    case V::Date:
      return u"dateTime";
    case V::Boolean:
      return u"boolean";
    case V::Int8:
      return u"byte";
    case V::Byte:
      return u"unsignedByte";
    case V::Word:
      return u"unsignedShort";
    case V::LongWord:
      return u"unsignedInt";
    case V::Int64:
      return u"long";
    case V::ByteString:
      return u"string";
    default:
      return u"anyType";
  }
}

// The fixed schema of an XML for Analysis MDDataSet.
constexpr char16_t kMDDataSetSchema[] =
    u"<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    u"targetNamespace=\"urn:schemas-microsoft-com:xml-analysis:mddataset\" "
    u"xmlns=\"urn:schemas-microsoft-com:xml-analysis:mddataset\" "
    u"xmlns:sql=\"urn:schemas-microsoft-com:xml-sql\" elementFormDefault=\"qualified\">"
    u"<xsd:complexType name=\"MemberType\"><xsd:sequence>"
    u"<xsd:any namespace=\"##targetNamespace\" minOccurs=\"0\" maxOccurs=\"unbounded\" "
    u"processContents=\"skip\"/></xsd:sequence>"
    u"<xsd:attribute name=\"Hierarchy\" type=\"xsd:string\"/></xsd:complexType>"
    u"<xsd:complexType name=\"PropType\"><xsd:attribute name=\"name\" type=\"xsd:string\"/>"
    u"</xsd:complexType>"
    u"<xsd:complexType name=\"TupleType\"><xsd:sequence maxOccurs=\"unbounded\">"
    u"<xsd:element name=\"Member\" type=\"MemberType\"/></xsd:sequence></xsd:complexType>"
    u"<xsd:complexType name=\"MembersType\"><xsd:sequence maxOccurs=\"unbounded\">"
    u"<xsd:element name=\"Member\" type=\"MemberType\"/></xsd:sequence>"
    u"<xsd:attribute name=\"Hierarchy\" type=\"xsd:string\"/></xsd:complexType>"
    u"<xsd:complexType name=\"TuplesType\"><xsd:sequence maxOccurs=\"unbounded\">"
    u"<xsd:element name=\"Tuple\" type=\"TupleType\"/></xsd:sequence></xsd:complexType>"
    u"<xsd:complexType name=\"CrossProductType\"><xsd:sequence>"
    u"<xsd:choice minOccurs=\"0\" maxOccurs=\"unbounded\">"
    u"<xsd:element name=\"Members\" type=\"MembersType\"/>"
    u"<xsd:element name=\"Tuples\" type=\"TuplesType\"/></xsd:choice></xsd:sequence>"
    u"<xsd:attribute name=\"Size\" type=\"xsd:unsignedInt\"/></xsd:complexType>"
    u"<xsd:complexType name=\"OlapInfo\"><xsd:sequence>"
    u"<xsd:element name=\"CubeInfo\"><xsd:complexType><xsd:sequence>"
    u"<xsd:element name=\"Cube\" maxOccurs=\"unbounded\"><xsd:complexType><xsd:sequence>"
    u"<xsd:element name=\"CubeName\" type=\"xsd:string\"/></xsd:sequence></xsd:complexType>"
    u"</xsd:element></xsd:sequence></xsd:complexType></xsd:element>"
    u"<xsd:element name=\"AxesInfo\"><xsd:complexType><xsd:sequence>"
    u"<xsd:element name=\"AxisInfo\" maxOccurs=\"unbounded\"><xsd:complexType><xsd:sequence>"
    u"<xsd:element name=\"HierarchyInfo\" minOccurs=\"0\" maxOccurs=\"unbounded\">"
    u"<xsd:complexType><xsd:sequence><xsd:any processContents=\"skip\" minOccurs=\"0\" "
    u"maxOccurs=\"unbounded\"/></xsd:sequence>"
    u"<xsd:attribute name=\"name\" type=\"xsd:string\" use=\"required\"/></xsd:complexType>"
    u"</xsd:element></xsd:sequence>"
    u"<xsd:attribute name=\"name\" type=\"xsd:string\"/></xsd:complexType></xsd:element>"
    u"</xsd:sequence></xsd:complexType></xsd:element>"
    u"<xsd:element name=\"CellInfo\"><xsd:complexType><xsd:sequence>"
    u"<xsd:any processContents=\"skip\" minOccurs=\"0\" maxOccurs=\"unbounded\"/>"
    u"</xsd:sequence></xsd:complexType></xsd:element></xsd:sequence></xsd:complexType>"
    u"<xsd:complexType name=\"Axes\"><xsd:sequence maxOccurs=\"unbounded\">"
    u"<xsd:element name=\"Axis\"><xsd:complexType><xsd:choice minOccurs=\"0\" "
    u"maxOccurs=\"unbounded\"><xsd:element name=\"CrossProduct\" type=\"CrossProductType\"/>"
    u"<xsd:element name=\"Tuples\" type=\"TuplesType\"/>"
    u"<xsd:element name=\"Members\" type=\"MembersType\"/></xsd:choice>"
    u"<xsd:attribute name=\"name\" type=\"xsd:string\"/></xsd:complexType></xsd:element>"
    u"</xsd:sequence></xsd:complexType>"
    u"<xsd:complexType name=\"CellData\"><xsd:sequence>"
    u"<xsd:element name=\"Cell\" minOccurs=\"0\" maxOccurs=\"unbounded\"><xsd:complexType>"
    u"<xsd:sequence maxOccurs=\"unbounded\"><xsd:choice>"
    u"<xsd:element name=\"Value\"/><xsd:element name=\"FmtValue\" type=\"xsd:string\"/>"
    u"<xsd:element name=\"BackColor\" type=\"xsd:unsignedInt\"/>"
    u"<xsd:element name=\"ForeColor\" type=\"xsd:unsignedInt\"/>"
    u"<xsd:element name=\"FormatString\" type=\"xsd:string\"/></xsd:choice></xsd:sequence>"
    u"<xsd:attribute name=\"CellOrdinal\" type=\"xsd:unsignedInt\" use=\"required\"/>"
    u"</xsd:complexType></xsd:element></xsd:sequence></xsd:complexType>"
    u"<xsd:element name=\"root\"><xsd:complexType><xsd:sequence maxOccurs=\"unbounded\">"
    u"<xsd:element name=\"OlapInfo\" type=\"OlapInfo\"/><xsd:element name=\"Axes\" type=\"Axes\"/>"
    u"<xsd:element name=\"CellData\" type=\"CellData\"/></xsd:sequence></xsd:complexType>"
    u"</xsd:element></xsd:schema>";

// A copy of an element with its attributes, content and children.
void CopyItem(const XMLItem& from, XMLItem& to) {
  // Copies depth first into an item that already has its name: the caller gives the name in Add,
  // here as at the top call. Nothing in the copy refers to the source, so the source document may
  // be destroyed afterwards.
  to.SetText(from.Text());
  to.SetValue(from.Value());
  for (int32_t i = 0; i < from.Count(); ++i) {
    const XMLItem& child = *from.GetItems(i);
    CopyItem(child, *to.Add(child.Name()));
  }
}

// A measures level is named by the caption of the measures container, other levels by their region
// field; a level with neither gives an empty name. ExportXMLA calls this for the axis descriptions
// and again for the members, and the two must agree for a reader to match them.
String HierarchyName(const AxisLevelInfo& info, const Slice& slice) {
  if (info.IsMeasure) return slice.MeasuresContainer().Caption();
  return info.RegionField ? info.RegionField->Name() : String();
}

}  // namespace

// Both constructors go through Init, so the defaults don't depend on which one the caller uses.
XMLExport::XMLExport(platform::components::Component* owner) : CustomExportFilter(owner) {
  Init();
}

XMLExport::XMLExport(NoRegister tag) : CustomExportFilter(tag) {
  Init();
}

XMLExport::~XMLExport() = default;

void XMLExport::Init() {
  // The extension includes its dot, and the filter text is a description and a file mask separated
  // by a bar.
  DefaultExt = u".xml";
  FilterDesc = u"XML files|*.xml";
}

// Makes the name under which a field appears in the schema or metadata and in the rows. Callers
// compute it once per column and keep it in RecordFields, so both places use the identical string.
String XMLExport::ElementName(const CommonField& field) {
  String name = field.CubeFieldName();
  // '#' can't start an XML name, so it is replaced by a prefix: "#Year" becomes "sysfield_Year".
  if (!name.empty() && name[0] == u'#') name = u"sysfield_" + name.substr(1);
  // Blanks and control characters (codes up to 32) are trimmed from both ends. The two indexes
  // stop at each other, so a name made only of such characters yields an empty string instead of
  // running past the end.
  size_t from = 0, to = name.size();
  while (from < to && name[from] <= 32) ++from;
  while (to > from && name[to - 1] <= 32) --to;
  return name.substr(from, to - from);
}

// Gives the text of a value in the form XML Schema types expect, rather than the display form. The
// dataset rows and the XML for Analysis members and cells go through here; the caption-based
// formats don't.
String XMLExport::SchemaValueText(const core::Variant& v) {
  using V = core::VariantType;
  if (v.Type() == V::Single || v.Type() == V::Double) {
    double d = 0;
    v.TryAsDouble(d);
    // The decimal separator is passed explicitly: a schema double needs a point whatever the
    // user's display settings are.
    return ExportNumberText(d, u'.');
  }
  if (v.Type() == V::Date) {
    double d = 0;
    v.TryAsDouble(d);
    const core::DateTimeParts p = core::DecodeDateTime(d);
    char buf[64];
    // Milliseconds are padded to three digits and followed by four zeros, which makes a
    // seven-digit fraction: 7 March 2024, 9:05:02 and 45 ms gives "2024-03-07T09:05:02.0450000".
    // With a four-digit year that is 27 characters, well within the buffer.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d0000", p.Year, p.Month, p.Day,
                  p.Hour, p.Minute, p.Second, p.Millisecond);
    return core::U16(std::string(buf));
  }
  return core::VariantToText(v);
}

ModalResult XMLExport::ShowModal() {
  // With a stream as the target no dialog appears, and the export goes on with the options already
  // set on the object.
  if (Stream) return ModalResult::mrOk;
  // XML for Analysis carries a slice: a cube export never offers it.
  const bool slice = GetSlice() != nullptr;
  // Without a slice the list below has three entries, so a format left at XML for Analysis from an
  // earlier export would select an entry that isn't there. The property itself is changed, before
  // the dialog opens.
  if (!slice && XMLFormat == olap::XMLFormat::xfXMLA) XMLFormat = olap::XMLFormat::xfRowset;
  return ShowOptionsDialog(
      u"Export to XML",
      [this, slice](ExportOptions& d, ExportOptionsPage& page) {
        // The order must follow the values of the XMLFormat enumeration, since the selected index
        // is cast to and from it. The slice-only entry has to stay last so that leaving it out
        // doesn't shift the others.
        std::vector<String> items = {u"Rowset", u"Dataset", u"DataPacket"};
        if (slice) items.emplace_back(u"XML for Analysis");
        d.AddComboBox(page, u"XML format:", items, static_cast<int32_t>(XMLFormat));
        d.AddCheckBox(page, u"Open after export", OpenAfterExport);
      },
      [this](const ExportOptions& d) {
        // The controls are looked up by their label, so these strings must match the ones used
        // when the page was built.
        XMLFormat = static_cast<olap::XMLFormat>(d.ItemIndex(u"XML format:"));
        OpenAfterExport = d.Checked(u"Open after export");
      });
}

// Prepares the target name and an empty document; nothing is written to disk yet. It returns false
// when there is neither a file name nor a stream.
bool XMLExport::Start() {
  if (FileName.empty() && !Stream) return false;
  // Only a bare name gets the default folder: "sales.xml" with the path "/tmp/out" becomes
  // "/tmp/out/sales.xml", and a slash is added only if the path doesn't end in one. The result is
  // stored in FileName, so Finish saves and opens that same path, and another Start leaves it
  // alone because it now contains a slash.
  if (!FileName.empty() && FileName.find(u'/') == String::npos && !DefaultPath.empty())
    FileName = DefaultPath + (DefaultPath.back() == u'/' ? u"" : u"/") + FileName;
  document_ = std::make_unique<platform::storage::XMLDocument>();
  return true;
}

// Builds the whole tree in memory under the document's root. Start must have succeeded first,
// since the document is used here without a check.
void XMLExport::Run() {
  XMLItem& root = document_->Root();
  switch (XMLFormat) {
    case olap::XMLFormat::xfRowset:
      ExportRowset(root);
      break;
    case olap::XMLFormat::xfDataset:
      ExportDataset(root);
      break;
    case olap::XMLFormat::xfDataPacket:
      ExportDataPacket(root);
      break;
    case olap::XMLFormat::xfXMLA:
      // ExportXMLA dereferences the slice at once, so it is called only when there is one.
      if (GetSlice()) ExportXMLA(root);
      break;
  }
}

// Saves the tree only after a completed run, so an aborted export doesn't touch an existing file.
// A stream takes precedence over a file name when both are set.
void XMLExport::Finish(bool completed) {
  if (completed && document_) {
    if (Stream)
      document_->SaveToStream(*Stream);
    else
      document_->SaveToFile(FileName);
    // Opening comes after saving and applies to files only; a stream has no path to hand to the
    // shell.
    if (OpenAfterExport && !Stream) platform::ui::ShellOpen(FileName);
  }
  // The tree is freed whether or not the export completed, so a second call to Finish writes
  // nothing.
  document_.reset();
}

// Writes the XML form of an ADO recordset: a schema section that describes the row type, then a
// data section with one z:row element per record and the fields as attributes.
void XMLExport::ExportRowset(XMLItem& root) {
  root.SetName(u"xml");
  root.SetProp(u"xmlns:s", u"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
  root.SetProp(u"xmlns:dt", u"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
  root.SetProp(u"xmlns:rs", u"urn:schemas-microsoft-com:rowset");
  root.SetProp(u"xmlns:z", u"#RowsetSchema");
  CubeDataColumns& columns = GetCubeColumns();
  XMLItem* schema = Element(root, u"s:Schema");
  schema->SetProp(u"id", u"RowsetSchema");
  XMLItem* type = Element(*schema, u"s:ElementType");
  type->SetProp(u"name", u"row");
  type->SetProp(u"content", u"eltOnly");
  type->SetProp(u"rs:updatable", u"true");
  RecordFields fields;
  for (int32_t i = 0; i < columns.VisibleCount(); ++i) {
    const CubeDataColumn* c = columns.GetVisItem(i);
    // A column without a field is left out of the schema and, because the rows are driven by the
    // same list, out of the data too.
    if (!c || !c->Field) continue;
    const String name = ElementName(*c->Field);
    fields.emplace_back(c->Field, name);
    XMLItem* a = Element(*type, u"s:AttributeType");
    a->SetProp(u"name", name);
    // The list has just grown, so its size is the one-based position of this column. Skipped
    // columns leave no gap: if the second of three columns has no field, the others get 1 and 2.
    a->SetPropAsInteger(u"rs:number", static_cast<int32_t>(fields.size()));
    for (const char16_t* flag : {u"rs:nullable", u"rs:maydefer", u"rs:writeunknown"})
      a->SetProp(flag, u"true");
    a->SetProp(u"rs:basetable", u"cube");
    a->SetProp(u"rs:basecolumn", name);
    XMLItem* d = Element(*a, u"s:datatype");
    // The columns are declared as strings whatever the field's own type, because ExportCaptionRows
    // writes display captions.
    d->SetProp(u"dt:type", u"string");
    d->SetProp(u"dt:maxLength", u"1024");
  }
  Element(*type, u"s:extends")->SetProp(u"type", u"rs:rowbase");
  ExportCaptionRows(*Element(root, u"rs:data"), u"z:row", fields, true);
}

// Shared by the rowset and the data packet, which differ only in the element name for a row and in
// whether progress is reported. The field names must be the ones already declared in the caller's
// schema or metadata.
void XMLExport::ExportCaptionRows(XMLItem& data, const char16_t* rowName,
                                  const RecordFields& fields, bool progress) {
  const SourceHolder& holder = GetCube()->SourceHolder();
  const int32_t rows = GetCubeRowCount();
  for (int32_t r = 0; r < rows; ++r) {
    // The loop counts exported rows; the source holder needs the record number behind each, which
    // can differ.
    const int32_t record = GetCubeRowIndex(r);
    XMLItem* row = Element(data, rowName);
    for (const auto& [field, name] : fields) {
      const core::Variant v = holder.GetUniqueValueAsVariant(record, field);
      // The value is read only for this test; the caption is what gets written. A missing value
      // leaves its attribute out, which keeps it distinct from an empty text.
      if (!v.IsEmpty() && !v.IsNull())
        row->SetProp(name, holder.GetUniqueValueCaption(record, field));
    }
    if (progress) DoProgress(r);
  }
}

// Writes an ADO.NET style data set: an inline schema followed by one FlatDS element per record,
// with the fields as child elements. Unlike the rowset, it carries typed values, not captions.
void XMLExport::ExportDataset(XMLItem& root) {
  root.SetName(u"Cube");
  XMLItem* schema = Element(root, u"xs:schema");
  schema->SetProp(u"id", u"Cube");
  schema->SetProp(u"xmlns:xs", u"http://www.w3.org/2001/XMLSchema");
  schema->SetProp(u"xmlns:msdata", u"urn:schemas-microsoft-com:xml-msdata");
  XMLItem* cube = Element(*schema, u"xs:element");
  cube->SetProp(u"name", u"Cube");
  cube->SetProp(u"msdata:IsDataSet", u"true");
  // The repeating choice with no minimum lets the document hold any number of rows, including
  // none.
  XMLItem* choice = Element(*Element(*cube, u"xs:complexType"), u"xs:choice");
  choice->SetProp(u"minOccurs", u"0");
  choice->SetProp(u"maxOccurs", u"unbounded");
  XMLItem* flat = Element(*choice, u"xs:element");
  // This name ties the declaration to the row elements added below; change both together.
  flat->SetProp(u"name", u"FlatDS");
  XMLItem* sequence = Element(*Element(*flat, u"xs:complexType"), u"xs:sequence");
  CubeDataColumns& columns = GetCubeColumns();
  RecordFields fields;
  for (int32_t i = 0; i < columns.VisibleCount(); ++i) {
    const CubeDataColumn* c = columns.GetVisItem(i);
    if (!c || !c->Field) continue;
    const String name = ElementName(*c->Field);
    fields.emplace_back(c->Field, name);
    XMLItem* e = Element(*sequence, u"xs:element");
    e->SetProp(u"name", name);
    e->SetProp(u"type", String(u"xs:") + SchemaTypeOf(c->Field->GetDataType()));
    // Fields are optional because the row loop leaves out the element for an empty or null value.
    e->SetProp(u"minOccurs", u"0");
  }
  const SourceHolder& holder = GetCube()->SourceHolder();
  const int32_t rows = GetCubeRowCount();
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t record = GetCubeRowIndex(r);
    XMLItem* row = Element(root, u"FlatDS");
    for (const auto& [field, name] : fields) {
      const core::Variant v = holder.GetUniqueValueAsVariant(record, field);
      if (v.IsEmpty() || v.IsNull()) continue;
      // The text form follows the value's own run-time type, while the schema above states the
      // column's declared type.
      row->Add(name)->SetValue(SchemaValueText(v));
    }
    DoProgress(r);
  }
}

// Writes a client data set packet: field descriptions under METADATA, then the records as
// attributes of ROW elements under ROWDATA.
void XMLExport::ExportDataPacket(XMLItem& root) {
  root.SetName(u"DATAPACKET");
  root.SetProp(u"Version", u"2");
  XMLItem* list = Element(*Element(root, u"METADATA"), u"FIELDS");
  CubeDataColumns& columns = GetCubeColumns();
  RecordFields fields;
  using D = DataType;
  for (int32_t i = 0; i < columns.VisibleCount(); ++i) {
    const CubeDataColumn* c = columns.GetVisItem(i);
    if (!c || !c->Field) continue;
    const String name = ElementName(*c->Field);
    fields.emplace_back(c->Field, name);
    XMLItem* f = Element(*list, u"FIELD");
    f->SetProp(u"attrname", name);
    switch (c->Field->GetDataType()) {
      case D::oldt_Integer:
      case D::oldt_Word:
      case D::oldt_SmallInteger:
      case D::oldt_LargeInteger:
        f->SetProp(u"fieldtype", u"i4");
        break;
      case D::oldt_DateTime:
        f->SetProp(u"fieldtype", u"datetime");
        break;
      case D::oldt_Date:
        f->SetProp(u"fieldtype", u"date");
        break;
      case D::oldt_Time:
        f->SetProp(u"fieldtype", u"time");
        break;
      case D::oldt_Double:
      case D::oldt_BCD:
        f->SetProp(u"fieldtype", u"r8");
        f->SetProp(u"width", u"38");
        f->SetProp(u"prec", u"18");
        break;
      case D::oldt_String:
      case D::oldt_WideString:
        f->SetProp(u"fieldtype", u"string");
        f->SetProp(u"width", u"1024");
        break;
      case D::oldt_Boolean:
        f->SetProp(u"fieldtype", u"boolean");
        break;
      case D::oldt_Currency:
        // Currency shares the floating-point field type with doubles; the subtype is what marks it
        // as money.
        f->SetProp(u"fieldtype", u"r8");
        f->SetProp(u"SUBTYPE", u"Money");
        break;
      default:
        break;
    }
  }
  // The false argument means that this format makes no progress calls while writing its rows.
  ExportCaptionRows(*Element(root, u"ROWDATA"), u"ROW", fields, false);
}

// Writes the slice as the SOAP reply to an XML for Analysis query: the fixed schema, a description
// of axes and cell properties, the axis members, and last the cells. The slice must exist; Run
// checks that.
void XMLExport::ExportXMLA(XMLItem& root) {
  Slice& slice = *GetSlice();
  root.SetName(u"SOAP-ENV:Envelope");
  root.SetProp(u"xmlns:SOAP-ENV", u"http://schemas.xmlsoap.org/soap/envelope/");
  root.SetProp(u"SOAP-ENV:encodingStyle", u"http://schemas.xmlsoap.org/soap/encoding/");
  XMLItem* response = Element(*Element(root, u"SOAP-ENV:Body"), u"ExecuteResponse");
  response->SetProp(u"xmlns", u"urn:schemas-microsoft-com:xml-analysis");
  XMLItem* data = Element(*Element(*response, u"return"), u"root");
  data->SetProp(u"xmlns", u"urn:schemas-microsoft-com:xml-analysis:mddataset");
  {
    // The schema text is parsed into a temporary document, which ends with this block. Its tree
    // therefore has to be copied into the export document, not linked.
    platform::storage::XMLDocument schema;
    schema.SetAsText(String(u"<?xml version=\"1.0\"?>") + kMDDataSetSchema);
    CopyItem(schema.Root(), *data->Add(schema.Root().Name()));
  }
  XMLItem* info = Element(*data, u"OlapInfo");
  Element(*Element(*Element(*info, u"CubeInfo"), u"Cube"), u"CubeName",
          GetCube() ? GetCube()->Caption() : String());
  XMLItem* axes = Element(*info, u"AxesInfo");
  // The order fixes the numbering: the column axis is Axis0 and the row axis Axis1. The cell
  // ordinals below count along Axis0 first, so swapping the two would assign values to the wrong
  // members.
  AxisContainer* both[2] = {&slice.XAxisContainer(), &slice.YAxisContainer()};
  for (int32_t a = 0; a < 2; ++a) {
    XMLItem* axis = Element(*axes, u"AxisInfo");
    axis->SetProp(u"name", a == 0 ? u"Axis0" : u"Axis1");
    for (int32_t l = 0; l < both[a]->VisibleLevelCount(); ++l) {
      const String h = HierarchyName(both[a]->GetVisibleLevelInfo(l), slice);
      XMLItem* hi = Element(*axis, u"HierarchyInfo");
      hi->SetProp(u"name", h);
      const struct {
        const char16_t* Element;
        const char16_t* Property;
      } parts[] = {{u"UName", u"[MEMBER_UNIQUE_NAME]"},
                   {u"Caption", u"[MEMBER_CAPTION]"},
                   {u"LName", u"[LEVEL_UNIQUE_NAME]"},
                   {u"LNum", u"[LEVEL_NUMBER]"},
                   {u"DisplayInfo", u"[DISPLAY_INFO]"}};
      // Each property is qualified by its hierarchy, so a level named Region gives
      // "[Region].[MEMBER_CAPTION]" for its Caption.
      for (const auto& p : parts)
        Element(*hi, p.Element)->SetProp(u"Name", u"[" + h + u"]." + p.Property);
    }
  }
  XMLItem* cellInfo = Element(*info, u"CellInfo");
  const struct {
    const char16_t* Element;
    const char16_t* Name;
  } cells[] = {{u"Value", u"VALUE"},
               {u"FmtValue", u"FORMATTED_VALUE"},
               {u"FormatString", u"FORMAT_STRING"},
               {u"BackColor", u"BACK_COLOR"},
               {u"ForeColor", u"FORE_COLOR"}};
  for (const auto& c : cells) Element(*cellInfo, c.Element)->SetProp(u"name", c.Name);

  XMLItem* axesData = Element(*data, u"Axes");
  for (int32_t a = 0; a < 2; ++a) {
    XMLItem* axis = Element(*axesData, u"Axis");
    axis->SetProp(u"name", a == 0 ? u"Axis0" : u"Axis1");
    XMLItem* tuples = Element(*axis, u"Tuples");
    // One tuple per visible node, holding one member per visible level in the same order as the
    // HierarchyInfo elements above.
    for (int32_t n = 0; n < both[a]->VisibleNodeCount(); ++n) {
      XMLItem* tuple = Element(*tuples, u"Tuple");
      for (int32_t l = 0; l < both[a]->VisibleLevelCount(); ++l) {
        const String h = HierarchyName(both[a]->GetVisibleLevelInfo(l), slice);
        XMLItem* member = Element(*tuple, u"Member");
        member->SetProp(u"Hierarchy", h);
        // The unique name is built from the dimension value, not its caption, as in
        // "[Region].[North]". A date therefore appears in its schema form here, while Caption
        // carries the display text.
        Element(*member, u"UName",
                u"[" + h + u"].[" + SchemaValueText(both[a]->GetDimValue(l, n)) + u"]");
        Element(*member, u"Caption", both[a]->GetDimCaption(l, n));
        // Each visible level is presented as a hierarchy of its own, so the level name repeats the
        // hierarchy name and the level number is a constant zero.
        Element(*member, u"LName", u"[" + h + u"]");
        Element(*member, u"LNum", u"0");
      }
    }
  }
  XMLItem* cellData = Element(*data, u"CellData");
  cellData->SetProp(u"xmlns:xsi", u"http://www.w3.org/2001/XMLSchema-instance");
  const int32_t rows = slice.RowCount();
  const int32_t cols = slice.ColCount();
  // Kept in 64 bits because the product of rows and columns can exceed the 32-bit range even when
  // neither count does.
  int64_t ordinal = 0;
  for (int32_t r = 0; r < rows; ++r) {
    // The ordinal advances in the loop header, so it also counts the cells skipped by the continue
    // below. It equals row * columns + column: with 3 columns, the cell in row 1, column 2 gets 5.
    for (int32_t c = 0; c < cols; ++c, ++ordinal) {
      const MeasureCell cell = slice.GetMeasureCell(c, r);
      // Blank cells are left out to keep the document small; a reader recognises them by the gap
      // in the ordinals.
      if (cell.Value.IsEmpty() || cell.Value.IsNull()) continue;
      XMLItem* item = Element(*cellData, u"Cell");
      item->SetPropAsInt64(u"CellOrdinal", ordinal);
      XMLItem* value = Element(*item, u"Value", SchemaValueText(cell.Value));
      // The type is stated per cell because the schema declares Value without one, and different
      // measures can hold different types.
      value->SetProp(u"xsi:type", String(u"xsd:") + SchemaTypeOfValue(cell.Value));
      // The display text goes beside the raw value, so a reader can show the cell without applying
      // a format itself.
      Element(*item, u"FmtValue", cell.StrValue);
    }
    DoProgress(r);
  }
}

}  // namespace qv::olap
