// The table reader of one story: which paragraphs form which cells, rows and tables, and the
// tables it builds when the story is complete.
#pragma once

namespace qv::wp {

class RtfImporter;

// Records nothing yet: paragraphs of a table stay plain paragraphs.
class RtfTableReader {
 public:
  explicit RtfTableReader(RtfImporter* importer) : importer_(importer) {}
  RtfImporter* Importer() const { return importer_; }
  void OnEndParagraph() {}
  void InsertTables() {}
  void ResetState() {}

 private:
  RtfImporter* importer_;
};

}  // namespace qv::wp
