// What a view does when it is clicked in the preview or how it links in an export: a web
// address, an anchor or page of the prepared report, a detail report or page with report
// variables set from the link's value, or a custom action.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/components/persistent.h"

namespace qv::platform::components {
struct EnumInfo;
class ClassInfo;
}  // namespace qv::platform::components

namespace qv::report {

using core::String;
using core::StringView;
class Report;

enum class HyperlinkKind : uint8_t {
  URL,
  Anchor,
  PageNumber,
  DetailReport,
  DetailPage,
  Custom,
  None
};

class Hyperlink : public platform::components::Persistent {
 public:
  String ClassName() const override { return u"TrpHyperlink"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void Assign(const platform::components::Persistent& source) override;

  bool IsEmpty() const;
  bool DetailIsEmpty() const;
  // Sets the report's variables named by ReportVariable from Value (several names and
  // values split at the first character of ValuesSeparator); names the report does not
  // define are ignored.
  void AssignVariables(Report& report) const;
  // The attributes that differ from `link`, each named `add` + "." + property.
  String Diff(const Hyperlink& link, StringView add) const;

  HyperlinkKind Kind = HyperlinkKind::URL;
  String DetailReport;
  String DetailPage;
  String Expression;
  String ReportVariable;
  String TabCaption;
  String Value;
  String ValuesSeparator = u";";
};

// The pieces of a text split at the first character of `separator`: none when the
// separator does not occur; empty pieces are dropped.
std::vector<String> SplitLinkValues(StringView text, StringView separator);

}  // namespace qv::report
