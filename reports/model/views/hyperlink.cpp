// Hyperlinks: emptiness, detail-link variables and prepared-page attributes.
#include "reports/model/views/hyperlink.h"

#include "core/strings.h"
#include "platform/components/field_setter.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/xml_codecs.h"
#include "reports/model/template/report.h"
#include "reports/model/template/variables.h"
#include "reports/model/tree/component.h"

namespace qv::report {

namespace pc = platform::components;

namespace {

// In the order of HyperlinkKind: hkURL is 0 and the default, while hkNone comes last as 6. A new
// link is therefore a URL link, not one of kind None.
const pc::EnumInfo& HyperlinkKindInfo() {
  static const pc::EnumInfo info{u"TrpHyperlinkKind",
                                 {u"hkURL", u"hkAnchor", u"hkPageNumber", u"hkDetailReport",
                                  u"hkDetailPage", u"hkCustom", u"hkNone"}};
  return info;
}

// The value is passed on as a text Variant even when it consists of digits. Looking the variable
// up first means that an unknown name changes nothing in the report.
void HyperlinkSetVariable(Report& report, StringView name, const String& value) {
  Variables& variables = report.GetVariables();
  Variable* variable = variables.FindVariable(name);
  if (!variable) return;
  variable->SetValue(core::Variant(value));
  variables.SetVariableStateStored(name, true);
}

}  // namespace

std::vector<String> SplitLinkValues(StringView text, StringView separator) {
  std::vector<String> pieces;
  // Without this test separator[0] below would read a character that is not there.
  if (separator.empty()) return pieces;
  pc::StringList list;
  foundation::SplitValues(text, list, separator[0]);
  for (int32_t i = 0; i < list.Count(); ++i)
    if (!list.Strings(i).empty()) pieces.push_back(list.Strings(i));
  return pieces;
}

// The default of Kind and the condition on ValuesSeparator repeat the initial values in the class.
// They have to change together, or a link left at its defaults would be read back differently.
const pc::ClassInfo& Hyperlink::StaticClassInfo() {
  using H = Hyperlink;
  static const pc::ClassInfo info(
      u"TrpHyperlink", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<H>()
          .Enumeration(u"Kind", HyperlinkKindInfo(), &H::Kind, pc::FieldSetter<&H::Kind>)
          .Default(0)
          .String(u"DetailReport", &H::DetailReport, pc::FieldSetter<&H::DetailReport>)
          .String(u"DetailPage", &H::DetailPage, pc::FieldSetter<&H::DetailPage>)
          .String(u"Expression", &H::Expression, pc::FieldSetter<&H::Expression>)
          .String(u"ReportVariable", &H::ReportVariable, pc::FieldSetter<&H::ReportVariable>)
          .String(u"TabCaption", &H::TabCaption, pc::FieldSetter<&H::TabCaption>)
          .String(u"Value", &H::Value, pc::FieldSetter<&H::Value>)
          .String(u"ValuesSeparator", &H::ValuesSeparator, pc::FieldSetter<&H::ValuesSeparator>)
          .StoredWhen([](const H& h) { return h.ValuesSeparator != u";"; })
          .Take(),
      [](pc::Component*) -> pc::Persistent* { return new Hyperlink(); });
  return info;
}

void Hyperlink::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const Hyperlink*>(&source);
  if (!s) return;
  Kind = s->Kind;
  DetailReport = s->DetailReport;
  DetailPage = s->DetailPage;
  ReportVariable = s->ReportVariable;
  Expression = s->Expression;
  Value = s->Value;
  ValuesSeparator = s->ValuesSeparator;
  TabCaption = s->TabCaption;
}

// Each kind looks only at the field it uses, so a URL link with a filled DetailReport but no Value
// is still empty. A custom link never is, as it has no field that it must fill.
bool Hyperlink::IsEmpty() const {
  switch (Kind) {
    case HyperlinkKind::None:
      return true;
    case HyperlinkKind::URL:
    case HyperlinkKind::Anchor:
    case HyperlinkKind::PageNumber:
      return Value.empty();
    case HyperlinkKind::DetailReport:
      return DetailReport.empty();
    case HyperlinkKind::DetailPage:
      return DetailPage.empty();
    case HyperlinkKind::Custom:
      return false;
  }
  // Reached only when Kind holds a number outside the enumerators; such a link counts as empty.
  return true;
}

// False for all kinds but the two detail ones, so unlike IsEmpty it does not report a link of kind
// None.
bool Hyperlink::DetailIsEmpty() const {
  return (Kind == HyperlinkKind::DetailReport && DetailReport.empty()) ||
         (Kind == HyperlinkKind::DetailPage && DetailPage.empty());
}

void Hyperlink::AssignVariables(Report& report) const {
  // The names decide whether there is a list: the whole separator has to occur in ReportVariable.
  // A single name takes the last line, and its Value is kept whole even if it contains separators.
  if (!ValuesSeparator.empty() && ReportVariable.find(ValuesSeparator) != String::npos) {
    const std::vector<String> names = SplitLinkValues(ReportVariable, ValuesSeparator);
    const std::vector<String> values = SplitLinkValues(Value, ValuesSeparator);
    // A Value without a separator yields no pieces, so every name gets the whole of it: names
    // "A;B" with Value "5" set both to 5.
    String current = values.empty() ? Value : String();
    for (size_t i = 0; i < names.size(); ++i) {
      // When the values run out, the last one is repeated: names "A;B;C" with Value "1;2" give A =
      // 1, B = 2 and C = 2.
      if (i < values.size()) current = values[i];
      HyperlinkSetVariable(report, names[i], current);
    }
    return;
  }
  HyperlinkSetVariable(report, ReportVariable, Value);
}

String Hyperlink::Diff(const Hyperlink& link, StringView add) const {
  String out;
  // The kind is written as its ordinal, so the order of the enumerators is part of the
  // prepared-page text.
  if (Kind != link.Kind) AppendDiff(out, add, u"Kind", core::IntToStr(static_cast<int32_t>(Kind)));
  const std::pair<const char16_t*, const String Hyperlink::*> texts[] = {
      {u"DetailReport", &Hyperlink::DetailReport},
      {u"DetailPage", &Hyperlink::DetailPage},
      {u"ReportVariable", &Hyperlink::ReportVariable},
      {u"TabCaption", &Hyperlink::TabCaption},
      {u"Value", &Hyperlink::Value},
      {u"ValuesSeparator", &Hyperlink::ValuesSeparator}};
  // The raw texts are compared, and only a text that differs is escaped for its place in an XML
  // attribute.
  for (const auto& [name, member] : texts)
    if (this->*member != link.*member)
      AppendDiff(out, add, name, foundation::XMLEscape(this->*member));
  return out;
}

}  // namespace qv::report
