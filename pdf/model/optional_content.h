// Optional content: which groups the document's default configuration shows on screen
// and in print, and whether content marked with a group or a membership dictionary shows.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>

namespace qv::pdf {

class PDFBase;
class PDFCustomRepository;
class PDFDictionary;

class PDFOptionalContent {
 public:
  // The default configuration ("D") of the catalog's "OCProperties" ("BaseState", "ON",
  // "OFF" and the view and print usage of "AS"); null when the document has none.
  static std::shared_ptr<const PDFOptionalContent> Read(PDFCustomRepository& repository,
                                                        const PDFDictionary* catalog);

  // Whether content marked with the value shows: a group by its state, a membership
  // dictionary by its visibility expression ("VE") or else its groups and policy ("P").
  // A value of another kind, or a group the configuration does not list, shows.
  bool IsVisible(PDFCustomRepository& repository, PDFBase* value, bool printing) const;

 private:
  bool GroupVisible(int32_t number, bool printing) const;
  bool Evaluate(PDFCustomRepository& repository, PDFBase* value, bool printing,
                int32_t depth) const;

  std::unordered_set<int32_t> hiddenOnScreen_;
  std::unordered_set<int32_t> hiddenInPrint_;
};

}  // namespace qv::pdf
