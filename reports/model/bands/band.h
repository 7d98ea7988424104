// Bands as far as the object tree and the template format need them: the band base,
// the null band of free objects, and the subreport that prints another report page.
#pragma once

#include "reports/model/views/view.h"

namespace qv::report {

class ReportPage;

// A horizontal strip of a report page that the engine prints zero or more times.
class Band : public ReportComponent {
 public:
  using ReportComponent::ReportComponent;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
};

// The band that holds objects placed on a page outside any band.
class NullBand : public Band {
 public:
  using Band::Band;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

// A view that prints another report page in its place. It registers with that page's
// subreport list and leaves it when destroyed or given another page.
class Subreport : public View {
 public:
  using View::View;
  ~Subreport() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // The page printed in the subreport's place (the template property "Page").
  ReportPage* PrintedPage() const { return page_; }
  // Raises core::Exception "clRecSubNotAllow" for the page the subreport lies on.
  void SetPage(ReportPage* page);
  // The page's subreport list clears the link when the list is cleared.
  void ForgetPage() { page_ = nullptr; }
  void SetParent(Component* parent) override;

 private:
  ReportPage* page_ = nullptr;
};

}  // namespace qv::report
