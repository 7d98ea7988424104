// The XML export in four flavours: three record formats filled from the cube's records
// (an ADO persisted recordset, a DataSet with inline schema, a client-dataset data packet)
// and an XML for Analysis execute response carrying the slice.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "olap/export/export_filter.h"

namespace qv::platform::storage {
class XMLDocument;
class XMLItem;
}  // namespace qv::platform::storage

namespace qv::olap {

enum class XMLFormat : uint8_t { xfRowset, xfDataset, xfDataPacket, xfXMLA };

class XMLExport : public CustomExportFilter {
 public:
  explicit XMLExport(platform::components::Component* owner = nullptr);
  explicit XMLExport(NoRegister);
  ~XMLExport() override;
  core::String ClassName() const override { return u"TolXMLExport"; }

  olap::XMLFormat XMLFormat = olap::XMLFormat::xfXMLA;
  bool OpenAfterExport = false;

  String GetExportType() const override { return u"xml"; }
  String GetDescription() const override { return u"XML Export"; }
  ModalResult ShowModal() override;
  bool Start() override;
  void Run() override;
  void Finish(bool completed) override;

  // A cube field's element name: a leading "#" becomes "sysfield_", then trimmed.
  static String ElementName(const CommonField& field);
  // The value's text in the DataSet and XMLA flavours ("." decimals, ISO dates).
  static String SchemaValueText(const core::Variant& value);

 private:
  void Init();
  void ExportRowset(platform::storage::XMLItem& root);
  void ExportDataset(platform::storage::XMLItem& root);
  void ExportDataPacket(platform::storage::XMLItem& root);
  void ExportXMLA(platform::storage::XMLItem& root);
  // Below `data`, one element per record (in the export's row order) holding each field's
  // caption as the attribute of its name; empty and null values are left out.
  using RecordFields = std::vector<std::pair<const CommonField*, String>>;
  void ExportCaptionRows(platform::storage::XMLItem& data, const char16_t* rowName,
                         const RecordFields& fields, bool progress);

  std::unique_ptr<platform::storage::XMLDocument> document_;
};

}  // namespace qv::olap
