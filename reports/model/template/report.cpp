// The report root as the object tree and the serializer use it.
#include "reports/model/template/report.h"

#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/xml_codecs.h"
#include "reports/foundation/xml_document.h"
#include "reports/model/template/template_collections.h"
#include "reports/model/template/variables.h"
#include "reports/text/draw_text.h"

namespace qv::report {

const ClassInfo& Report::StaticClassInfo() {
  static const ClassInfo info(u"TrpReport", &Component::StaticClassInfo(), {},
                              platform::components::ComponentFactory<Report>());
  return info;
}

Report::Report(platform::components::Component* owner)
    : Component(owner),
      errors_(std::make_unique<platform::components::StringList>()),
      variables_(std::make_unique<Variables>()),
      drawText_(std::make_unique<text::DrawText>()) {
  SetRfComponentStyle(RfComponentStyle().Include(ComponentStyleFlag::HandlesNestedProperties));
  errors_->SetSorted(true);
  errors_->SetDuplicates(platform::components::Duplicates::Ignore);
}

Report::~Report() {
  Destroying();
  DestroyChildren();
}

void Report::Clear() {
  Component::Clear();
  variables_->Clear();
}

String Report::GetDescription() const {
  return foundation::ResourceString(u"obReport");
}

void Report::WriteNestedProperties(foundation::XMLItem& item, Component* ancestor) {
  const Variables* ancestorVariables = nullptr;
  if (ancestor && parentReportObject_) ancestorVariables = &parentReportObject_->GetVariables();
  if (variables_->Count() == 0 && (!ancestorVariables || ancestorVariables->Count() == 0)) return;
  WriteCollectionToXML(*variables_, u"Variables", item, true, SerializeState::Template,
                       ancestorVariables, this);
}

bool Report::ReadNestedProperty(foundation::XMLItem& item) {
  if (foundation::XMLSameName(item.Name(), u"Variables")) {
    ReadCollectionFromXML(*variables_, item, this);
    return true;
  }
  return false;
}

void Report::SetParentReportObject(std::unique_ptr<Report> parent) {
  parentReportObject_ = std::move(parent);
}

Component* Report::FindAncestor(StringView name) const {
  if (!parentReportObject_ || name.empty()) return nullptr;
  if (core::AsciiEqualsIgnoreCase(name, Name())) return parentReportObject_.get();
  return parentReportObject_->FindObject(name);
}

std::recursive_mutex& ReportLibraryLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace qv::report
