// The report: the root of one template's object tree. This is the part the object tree
// and the template serializer rely on: the error list, the variables section, the
// custom-data callbacks, the ancestor lookup of inherited templates, the selection
// lists of an attached designer or preview, the engine options a load reads, and the
// report's own text layout object.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "reports/foundation/report_utils.h"
#include "reports/model/tree/component.h"

namespace qv::platform::components {
class StringList;
}

namespace qv::report {

class Variables;
class XMLSerializer;

// The engine options a load and the error reporting read.
struct EngineOptions {
  // Template reads run under the report library's global lock.
  bool EnableThreadSafe = false;
  bool UseGlobalDataSetList = false;
  foundation::SilentMode SilentMode = foundation::SilentMode::MessageBoxes;
};

class Report : public Component {
 public:
  using CustomDataEvent = std::function<void(foundation::XMLItem& item)>;

  explicit Report(platform::components::Component* owner = nullptr);
  ~Report() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  Report* GetReport() const override { return const_cast<Report*>(this); }
  // The tree (pages and their objects) and the variables.
  void Clear() override;
  // "Report object".
  String GetDescription() const override;

  // The messages of loading and preparing: sorted, each distinct message once.
  platform::components::StringList& Errors() const { return *errors_; }
  Variables& GetVariables() const { return *variables_; }
  EngineOptions& GetEngineOptions() { return engineOptions_; }
  const EngineOptions& GetEngineOptions() const { return engineOptions_; }

  // Writes "Variables" (one "item" per variable) when there are any; with a parent
  // template and an ancestor, only what differs from the parent's variables.
  void WriteNestedProperties(foundation::XMLItem& item, Component* ancestor) override;
  // Takes "Variables" (any letter case); other elements are components.
  bool ReadNestedProperty(foundation::XMLItem& item) override;

  // The loaded parent template of an inherited one; owned.
  Report* ParentReportObject() const { return parentReportObject_.get(); }
  void SetParentReportObject(std::unique_ptr<Report> parent);
  // The object of the parent template that an object of this name comes from: the
  // parent report itself for the report's name, else the parent's object of that name.
  Component* FindAncestor(StringView name) const;

  // The template serializer while a load runs; null otherwise.
  XMLSerializer* Serializer() const { return serializer_; }
  void SetSerializer(XMLSerializer* serializer) { serializer_ = serializer; }

  // The selection lists of an attached designer or preview (null: none attached).
  ISelectionList* DesignerSelection() const { return designerSelection_; }
  void SetDesignerSelection(ISelectionList* list) { designerSelection_ = list; }
  ISelectionList* PreviewSelection() const { return previewSelection_; }
  void SetPreviewSelection(ISelectionList* list) { previewSelection_ = list; }

  text::DrawText& GetReportDrawText() const { return *drawText_; }

  // Read and write the "RpCustomData" element of a template.
  CustomDataEvent OnGetCustomData;
  CustomDataEvent OnSaveCustomData;

 private:
  std::unique_ptr<platform::components::StringList> errors_;
  std::unique_ptr<Variables> variables_;
  std::unique_ptr<Report> parentReportObject_;
  std::unique_ptr<text::DrawText> drawText_;
  EngineOptions engineOptions_;
  XMLSerializer* serializer_ = nullptr;
  ISelectionList* designerSelection_ = nullptr;
  ISelectionList* previewSelection_ = nullptr;
};

// The report library's global lock: serialises template reads of reports whose engine
// options ask for thread safety.
std::recursive_mutex& ReportLibraryLock();

}  // namespace qv::report
