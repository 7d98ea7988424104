// The formatter that lays out a paragraph's rows, as the runs it lays out see it: a run
// whose text depends on the layout asks it which page and section are being formatted.
#pragma once

namespace qv::wp {

class Page;
class Section;

class ParagraphBoxFormatter {
 public:
  virtual ~ParagraphBoxFormatter() = default;

  // The page whose number page-number runs show (a header's or footer's page gives the page
  // it belongs to); null when none was set.
  virtual Page* PageNumberSource() const = 0;
  // The page being formatted.
  virtual Page* CurrentPage() const = 0;
  // The section being formatted.
  virtual Section* CurrentSection() const = 0;
};

}  // namespace qv::wp
