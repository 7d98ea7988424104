/*
 * Gathers the text of document variable and mail-merge groups and hands it to the model when a
 * group ends. A keyword handler either installs a destination on the importer, which then takes
 * the text that follows, or writes a number, flag or type straight into the current field map
 * entry. For a text property the target is fixed when the keyword is read: a callback holds a
 * pointer into the model and runs later, at the end of the group. That pointer must therefore stay
 * valid while the group is being read. The keyword tables are static, so they are built on first
 * use and shared between instances.
 */
#include "wordprocessor/formats/rtf/import/rtf_document_variable_destinations.h"

#include "core/variant.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_keyword_tables.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/fields/document_variables.h"
#include "wordprocessor/model/fields/mail_merge_properties.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

// ---- Document variables ----

std::unique_ptr<StringValueDestination> DocumentVariableDestination::CreateEmptyClone() {
  // The clone knows nothing of the name or value read so far, so the text of a nested group stays
  // apart from what the outer group has stored.
  return std::make_unique<DocumentVariableDestination>(importer_);
}

void DocumentVariableDestination::NestedGroupFinished(
    RichTextRtfDestinationBase* nestedDestination) {
  StringValueDestination::NestedGroupFinished(nestedDestination);
  // A nested group of another kind is passed over and does not use up the name slot.
  auto* nested = dynamic_cast<DocumentVariableDestination*>(nestedDestination);
  if (!nested) return;
  const core::String text = nested->GetTrimmedValue();
  // For {City}{Paris} the first group sets the name to "City" and clears the flag, and the second
  // sets the value to "Paris". A third group would replace the value. An empty first group still
  // counts as the name.
  if (isNameRead_) {
    name_ = text;
    isNameRead_ = false;
  } else {
    value_ = text;
  }
}

void DocumentVariableDestination::AfterPopRtfState() {
  StringValueDestination::AfterPopRtfState();
  // Both parts are required: a variable with an empty name or an empty value never reaches the
  // model. A clone that gathered just its own text also stops here.
  if (name_.empty() || value_.empty()) return;
  wp::DocumentModel& model = *importer_->DocumentModel();
  // The reserved name goes to the document settings instead of the variables, so it does not show
  // up as a variable of the document.
  if (name_ == u"__qe_updateDocVarBeforePrint")
    model.GetDocumentSettings().SetUpdateFieldsBeforePrintFromDocVar(value_);
  else
    model.Variables().Add(name_, core::Variant(value_));
}

void OpenDocumentVariableKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<DocumentVariableDestination>(&importer));
}

// ---- String properties ----

StringPropertyBaseDestination::StringPropertyBaseDestination(RtfImporter* importer,
                                                             Modifier modifier)
    : RichTextRtfDestinationBase(importer), modifier_(std::move(modifier)) {}

// The clone shares the callback but starts with empty text, so characters of a nested group are
// not appended to those of the outer one.
std::unique_ptr<RichTextRtfDestinationBase> StringPropertyBaseDestination::CreateClone() {
  return std::make_unique<StringPropertyBaseDestination>(importer_, modifier_);
}

const ControlCharTranslatorTable* StringPropertyBaseDestination::GetControlCharTable() const {
  static const ControlCharTranslatorTable table = [] {
    ControlCharTranslatorTable t;
    t.Add(u'\\', EscapedCharHandler);
    return t;
  }();
  return &table;
}

void StringPropertyBaseDestination::HandleChar(char16_t character) {
  value_ += character;
}

void StringPropertyBaseDestination::AfterPopRtfState() {
  // Quotes and spaces are cut from both ends in any mix, while those inside stay: the text  "a "b"
  // c"  with outer spaces becomes a "b" c. Text made of nothing else leaves first equal to last
  // and gives an empty string.
  size_t first = 0;
  size_t last = value_.size();
  const auto trimmed = [](char16_t c) { return c == u'"' || c == u' '; };
  while (first < last && trimmed(value_[first])) ++first;
  while (last > first && trimmed(value_[last - 1])) --last;
  // The callback also runs for an empty result, so an empty group sets its property to an empty
  // string.
  if (modifier_ && *modifier_) (*modifier_)(value_.substr(first, last - first));
}

namespace {

MailMergeProperties& MailMergeOf(RtfImporter& importer) {
  return importer.DocumentModel()->GetMailMergeProperties();
}

void OpenStringProperty(RtfImporter& importer, std::function<void(const core::String&)> apply) {
  // The callback is put behind a shared pointer because clones of the destination hold the same
  // one.
  importer.SetDestination(std::make_unique<StringPropertyBaseDestination>(
      &importer, std::make_shared<std::function<void(const core::String&)>>(std::move(apply))));
}

void ConnectionStringKeywordHandler(RtfImporter& importer, int32_t, bool) {
  MailMergeProperties* properties = &MailMergeOf(importer);
  OpenStringProperty(importer,
                     [properties](const core::String& v) { properties->SetConnectionString(v); });
}

void QueryKeywordHandler(RtfImporter& importer, int32_t, bool) {
  MailMergeProperties* properties = &MailMergeOf(importer);
  OpenStringProperty(importer, [properties](const core::String& v) { properties->SetQuery(v); });
}

void DataSourceKeywordHandler(RtfImporter& importer, int32_t, bool) {
  MailMergeProperties* properties = &MailMergeOf(importer);
  OpenStringProperty(importer,
                     [properties](const core::String& v) { properties->SetDataSource(v); });
}

// Every mapping group adds an entry of its own, so a file with several mappings keeps them.
void FieldMapDataKeywordHandler(RtfImporter& importer, int32_t, bool) {
  // The entry is added before the nested keywords are read, because their handlers write to the
  // last entry of the collection.
  MailMergeOf(importer).GetDataSourceObjectProperties().FieldsMapData().Add();
  importer.SetDestination(std::make_unique<FieldMapDataDestination>(&importer));
}

FieldMapData& CurrentFieldMapData(RtfImporter& importer) {
  FieldMapDataCollection& map =
      MailMergeOf(importer).GetDataSourceObjectProperties().FieldsMapData();
  // A mapping keyword met while the collection is empty gets an entry here, which keeps the index
  // below from becoming -1.
  if (map.Count() == 0) map.Add();
  return *map.Items(map.Count() - 1);
}

// The type is a template argument because the keyword table takes handlers of one fixed signature,
// with no room for an extra value.
template <MailMergeFieldType Type>
void FieldTypeKeywordHandler(RtfImporter& importer, int32_t, bool) {
  CurrentFieldMapData(importer).SetFieldType(Type);
}

void IgnoredFieldMapKeywordHandler(RtfImporter&, int32_t, bool) {}

void ColumnNameKeywordHandler(RtfImporter& importer, int32_t, bool) {
  // The entry is picked now and not at the end of the group, so the text belongs to the mapping
  // that was current when its keyword was read.
  FieldMapData* entry = &CurrentFieldMapData(importer);
  OpenStringProperty(importer, [entry](const core::String& v) { entry->SetColumnName(v); });
}

void MappedNameKeywordHandler(RtfImporter& importer, int32_t, bool) {
  FieldMapData* entry = &CurrentFieldMapData(importer);
  OpenStringProperty(importer, [entry](const core::String& v) { entry->SetMappedName(v); });
}

void ColumnIndexKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // A keyword without a number stores -1, which keeps it distinct from column 0.
  CurrentFieldMapData(importer).SetColumnIndex(hasParameter ? value : -1);
}

void DynamicAddressKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // The bare keyword means on, as does a nonzero number; just an explicit 0 switches the property
  // off.
  CurrentFieldMapData(importer).SetDynamicAddress(!hasParameter || value != 0);
}

void LanguageIdKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // A missing, zero or negative number is stored as 0, so the model does not receive a negative
  // language id.
  CurrentFieldMapData(importer).SetMergeFieldNameLanguageId(hasParameter && value > 0 ? value : 0);
}

}  // namespace

// ---- Mail merge ----

std::unique_ptr<RichTextRtfDestinationBase> RtfMailMergeDestination::CreateClone() {
  return std::make_unique<RtfMailMergeDestination>(importer_);
}

const KeywordTranslatorTable* RtfMailMergeDestination::GetKeywordTable() const {
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    t.Add("mmconnectstr", ConnectionStringKeywordHandler);
    t.Add("mmquery", QueryKeywordHandler);
    t.Add("mmdatasource", DataSourceKeywordHandler);
    t.Add("mmodsofldmpdata", FieldMapDataKeywordHandler);
    return t;
  }();
  return &table;
}

std::unique_ptr<RichTextRtfDestinationBase> FieldMapDataDestination::CreateClone() {
  return std::make_unique<FieldMapDataDestination>(importer_);
}

const KeywordTranslatorTable* FieldMapDataDestination::GetKeywordTable() const {
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    t.Add("mmfttypenull", FieldTypeKeywordHandler<MailMergeFieldType::Null>);
    t.Add("mmfttypedbcolumn", FieldTypeKeywordHandler<MailMergeFieldType::DbColumn>);
    // These types are registered with a handler that does nothing: the keywords are known here but
    // leave the type of the entry as it was.
    for (const char* ignored :
         {"mmfttypeaddress", "mmfttypesalutation", "mmfttypemapped", "mmfttypebarcode"})
      t.Add(ignored, IgnoredFieldMapKeywordHandler);
    t.Add("mmodsoname", ColumnNameKeywordHandler);
    t.Add("mmodsomappedname", MappedNameKeywordHandler);
    t.Add("mmodsofmcolumn", ColumnIndexKeywordHandler);
    t.Add("mmodsodynaddr", DynamicAddressKeywordHandler);
    t.Add("mmodsolid", LanguageIdKeywordHandler);
    return t;
  }();
  return &table;
}

void OpenMailMergeKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<RtfMailMergeDestination>(&importer));
}

}  // namespace qv::wp
