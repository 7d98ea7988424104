// Document variables and mail-merge settings read from RTF: names and values trimmed and cut
// at ";", the reserved update-before-print variable, quoted and escaped strings, and each
// field mapping of the data source kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/variant.h"
#include "wordprocessor/formats/rtf/export/rtf_exporter.h"
#include "wordprocessor/formats/rtf/tests/rtf_test_fixture.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/fields/document_variables.h"
#include "wordprocessor/model/fields/mail_merge_properties.h"

namespace qv::wp::test {
namespace {

// Reads small RTF texts into the fixture's model and checks the document variables, the
// update-before-print setting and the mail-merge properties found there. Variables() flattens the
// collection into sorted "name=value" strings, so whole sets compare at once and an unexpected
// extra variable fails the test. A test that reads more than once replaces the model first,
// because Read fills the current one.
class RtfDocumentVariablesFixture : public RtfReaderFixture {
 protected:
  // "name=value" of every variable, in name order.
  std::vector<std::string> Variables() const {
    std::vector<std::string> result;
    DocumentVariableCollection& variables = model->Variables();
    for (const core::String& name : variables.GetVariableNames())
      result.push_back(core::U8(name) + "=" +
                       core::U8(core::VariantToText(variables.GetItem(name))));
    std::sort(result.begin(), result.end());
    return result;
  }
};

TEST_F(RtfDocumentVariablesFixture, VariablesTrimmedCutAndReserved) {
  struct Case {
    const char* Group;
    std::vector<std::string> Expected;
    UpdateDocVariablesBeforePrint Update;
  };
  using U = UpdateDocVariablesBeforePrint;
  // Only the part before a semicolon counts, so {a;b}{c;d} gives a=c. An empty value creates no
  // variable, and with two value groups the last one wins. The reserved name changes the setting
  // and is not listed as a variable; its value is case-sensitive, so "Never" leaves Auto.
  const std::vector<Case> cases = {
      {"{\\*\\docvar {Customer}{ Smith }}", {"Customer=Smith"}, U::Auto},
      {"{\\*\\docvar {a;b}{c;d}}", {"a=c"}, U::Auto},
      {"{\\*\\docvar {x}{}}", {}, U::Auto},
      {"{\\*\\docvar {x}{1}{2}}", {"x=2"}, U::Auto},
      {"{\\*\\docvar {__qe_updateDocVarBeforePrint}{never}}", {}, U::Never},
      {"{\\*\\docvar {__qe_updateDocVarBeforePrint}{Never}}", {}, U::Auto},
      {"{\\*\\docvar {__qe_updateDocVarBeforePrint}{always}}{\\*\\docvar {k}{v}}",
       {"k=v"},
       U::Always},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Group);
    // A new model stops variables and the setting of the previous case from carrying over.
    model = DocumentModel::CreateNew();
    Read(std::string("{\\rtf1") + c.Group + "\\pard text\\par}");
    EXPECT_EQ(Variables(), c.Expected);
    EXPECT_EQ(model->GetDocumentSettings().UpdateDocVariablesBeforePrint(), c.Update);
    // The names and values must not leak into the body text.
    EXPECT_EQ(Paragraphs()[0], u"text");
  }
}

TEST_F(RtfDocumentVariablesFixture, WrittenVariablesReadBack) {
  model->Variables().Add(u"first", core::Variant(u"one"));
  // A closing brace and a backslash are RTF syntax, so this value survives only if the writer
  // escapes both.
  model->Variables().Add(u"second", core::Variant(u"t}w\\o"));
  model->GetDocumentSettings().SetUpdateDocVariablesBeforePrint(
      UpdateDocVariablesBeforePrint::Never);
  const std::string rtf = core::U8(RtfExporter(model.get(), nullptr).ExportToString());
  // Reading into an empty model proves that the values come from the RTF text and not from the
  // model that was saved.
  model = DocumentModel::CreateNew();
  Read(rtf);
  EXPECT_EQ(Variables(), (std::vector<std::string>{"first=one", "second=t}w\\o"})) << rtf;
  EXPECT_EQ(model->GetDocumentSettings().UpdateDocVariablesBeforePrint(),
            UpdateDocVariablesBeforePrint::Never);
}

TEST_F(RtfDocumentVariablesFixture, MailMergeSettingsAndFieldMaps) {
  // After C++ unescaping the path holds two backslashes, which RTF reads as one. The loose words
  // in the merge group must reach neither a property nor the body.
  Read(
      "{\\rtf1{\\*\\mailmerge ignored text{\\*\\mmconnectstr \"Provider=x;Data Source=a\\\\b\" }"
      "{\\*\\mmquery  \"SELECT * FROM \"\"t\"\"\"}{\\*\\mmdatasource C:\\\\data.csv}"
      "{\\*\\mmodsofldmpdata\\mmfttypedbcolumn{\\*\\mmodsoname Name}{\\*\\mmodsomappedname "
      "First Name}\\mmodsofmcolumn\\mmodsolid-5\\mmodsodynaddr0}"
      "{\\*\\mmodsofldmpdata\\mmfttypenull\\mmodsofmcolumn3\\mmodsolid1033\\mmodsodynaddr}}"
      "\\pard text\\par}");
  const MailMergeProperties& merge = model->GetMailMergeProperties();
  // The enclosing quotes and the blank after them are gone, but the text is not cut at its
  // semicolon as a variable's value is.
  EXPECT_EQ(merge.ConnectionString(), u"Provider=x;Data Source=a\\b");
  // All three closing quotes are removed, while the pair inside the text stays doubled.
  EXPECT_EQ(merge.Query(), u"SELECT * FROM \"\"t");
  EXPECT_EQ(merge.DataSource(), u"C:\\data.csv");
  FieldMapDataCollection& map = merge.GetDataSourceObjectProperties().FieldsMapData();
  // Stops the test here if a mapping is missing, before Items(1) is used.
  ASSERT_EQ(map.Count(), 2);
  const FieldMapData& first = *map.Items(0);
  EXPECT_EQ(first.FieldType(), MailMergeFieldType::DbColumn);
  EXPECT_EQ(first.ColumnName(), u"Name");
  EXPECT_EQ(first.MappedName(), u"First Name");
  // The column word has no number here, which reads as -1, and the negative language -5 reads as
  // 0.
  EXPECT_EQ(first.ColumnIndex(), -1);
  EXPECT_EQ(first.MergeFieldNameLanguageId(), 0);
  EXPECT_FALSE(first.DynamicAddress());
  const FieldMapData& second = *map.Items(1);
  EXPECT_EQ(second.FieldType(), MailMergeFieldType::Null);
  EXPECT_EQ(second.ColumnIndex(), 3);
  EXPECT_EQ(second.MergeFieldNameLanguageId(), 1033);
  // The bare word switches the flag on; the first mapping's explicit 0 switches it off.
  EXPECT_TRUE(second.DynamicAddress());
  EXPECT_EQ(Paragraphs()[0], u"text");
}

}  // namespace
}  // namespace qv::wp::test
