// The prepared-report file: the store's XML tree completed with the report's four
// settings, watermarks, source pages, dictionary, pictures, post-processed values and
// styles; loading rebuilds the store from it, optionally leaving pages from the third on
// in the file until they are shown.
#include <memory>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "reports/foundation/report_utils.h"
#include "reports/model/pages/page.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/styles/styles.h"
#include "reports/model/styles/watermarks.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/report.h"
#include "reports/model/template/transport_nodes.h"
#include "reports/model/template/xml_serializer.h"
#include "reports/prepared/picture_cache.h"
#include "reports/prepared/preview_pages.h"

namespace qv::report {

namespace {

// The root's child of that name, emptied; made at the end when absent.
foundation::XMLItem& FileSection(foundation::XMLItem& root, StringView name) {
  // FindItem makes a missing child itself, so the result needs no null test. Clearing both
  // children and text keeps a second save from appending to what the first one left.
  foundation::XMLItem* item = root.FindItem(name);
  item->Clear();
  item->SetText(String());
  return *item;
}

// The root's child of that name, or null (FindItem would make one).
foundation::XMLItem* FileChild(foundation::XMLItem& root, StringView name) {
  // Find reports a missing child as a negative position, so looking a section up while loading
  // leaves the tree unchanged.
  const int32_t at = root.Find(name);
  return at < 0 ? nullptr : root.GetItems(at);
}

// CompleteTree writes "1" and "0"; "True" in any letter case is accepted too. Any other text, the
// empty one included, reads as false.
bool FileBoolean(const String& value) {
  return value == u"1" || core::AsciiEqualsIgnoreCase(value, u"True");
}

// A stream the caller keeps open, handed to the document as the backing store of a
// partial load.
class BorrowedStream : public core::Stream {
 public:
  // Holds a reference without owning it: destroying the wrapper does not close the caller's
  // stream, and that stream must outlive the document's use of it.
  explicit BorrowedStream(core::Stream& stream) : stream_(stream) {}
  int64_t Read(void* buffer, int64_t count) override { return stream_.Read(buffer, count); }
  int64_t Write(const void* buffer, int64_t count) override { return stream_.Write(buffer, count); }
  int64_t Seek(int64_t offset, core::SeekOrigin origin) override {
    return stream_.Seek(offset, origin);
  }
  int64_t Size() override { return stream_.Size(); }
  void SetSize(int64_t size) override { stream_.SetSize(size); }

 private:
  core::Stream& stream_;
};

// The index a page element's or dictionary entry's name gives its source page ("page" and
// at most five digits; "Page" and digits before "."), or -1 when it names none.
int32_t FileSourceIndex(StringView digits) {
  // Nine digits at most keep the sum within 32 bits: the largest result is 999999999, while ten
  // digits could overflow.
  if (digits.empty() || digits.size() > 9) return -1;
  int32_t value = 0;
  // "12" gives 1, then 1 * 10 + 2 = 12. Leading zeros are harmless, but a sign, a space or a
  // letter makes the whole name invalid.
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
  }
  return value;
}

}  // namespace

// Works on the live document tree, which already holds the prepared pages; the other sections are
// rebuilt around them from the objects in memory. Must run before the tree is written, as
// SaveToStream does.
void PreviewPages::CompleteTree() {
  foundation::XMLItem& root = xmlDoc_->Root();
  foundation::XMLItem& pages = PagesItem();
  // Zero is stored as the absence of the property, which LoadTree reads back as 0. A value left
  // from an earlier load or save therefore has to be deleted.
  if (compositeIndex_ != 0)
    pages.SetPropAsInteger(u"CompositeIndex", compositeIndex_);
  else if (pages.PropExists(u"CompositeIndex"))
    pages.DeleteProp(u"CompositeIndex");

  // The section is emptied even without a report, so settings of an earlier save do not linger.
  foundation::XMLItem& report = FileSection(root, u"report");
  if (Report()) {
    foundation::XMLItem* settings = report.Add(Report()->ClassName());
    settings->SetProp(u"DotMatrixReport", Report()->DotMatrixReport() ? u"1" : u"0");
    settings->SetProp(u"PreviewOptions.OutlineVisible",
                      Report()->GetPreviewOptions().OutlineVisible ? u"1" : u"0");
    settings->SetPropAsInteger(u"PreviewOptions.OutlineWidth",
                               Report()->GetPreviewOptions().OutlineWidth);
    settings->SetProp(u"ReportOptions.Name", Report()->GetReportOptions().Name);
  }
  Watermarks().SaveToXMLItem(FileSection(root, u"watermarks"));

  foundation::XMLItem& sources = FileSection(root, u"sourcepages");
  // The order written is part of the format: page elements and dictionary entries refer to a
  // source page by its position, counted from 0, and LoadTree appends the pages in the same order.
  for (auto& page : sourcePages_) {
    XMLSerializer serializer;
    // LoadTree reads each page with these same two states; change them in both places together.
    serializer.SetSerializeNamesState(SerializeNamesState::SerializeAll);
    serializer.SetSerializeState(SerializeState::PreviewDictionary);
    serializer.WriteRootComponent(*page, true, sources.Add());
  }

  foundation::XMLItem& dictionary = FileSection(root, u"dictionary");
  // The alias becomes the element's name and the "PageN.Name" source its "name" property, the pair
  // LoadTree takes apart again.
  dictionary_->ForEachAlias([&dictionary](const String& alias, const String& sourceName) {
    dictionary.Add(alias)->SetProp(u"name", sourceName);
  });

  pictureCache_->SaveToXML(root);
  PostProcessor().SaveToXML(FileSection(root, u"postprocessing"));
  if (IsStylesActive() && Styles().Count() > 0)
    Styles().SaveToXMLItem(FileSection(root, u"styles"));
}

void PreviewPages::SaveToStream(core::Stream& stream) {
  CompleteTree();
  xmlDoc_->SaveToStream(stream);
}

// The folder goes to the transport as its base path and the bare name to the stream, so the two
// parts must come from the same full name.
void PreviewPages::SaveToFile(const String& fileName) {
  std::unique_ptr<IOTransportFile> transport = IOTransportFile::CreateNoRegister();
  transport->SetBasePath(core::ExtractFilePath(fileName));
  SaveToFilter(*transport, core::ExtractFileName(fileName));
}

// False means the filter did not open and nothing was written; errors during writing are thrown on
// to the caller after the filter is closed.
bool PreviewPages::SaveToFilter(CustomIOTransport& filter, const String& fileName) {
  filter.SetFilterAccess(FilterAccess::faWrite);
  // The report's own file name is a last resort, taken when neither the argument nor the filter
  // names a file.
  if (fileName.empty() && filter.FileName().empty() && Report())
    filter.SetFileName(core::ExtractFileName(Report()->FileName()));
  filter.SetReport(Report());
  if (!filter.OpenFilter()) return false;
  core::Stream* stream = nullptr;
  try {
    stream = filter.GetStream(fileName);
    // A true result from DoFilterProcessStream means the filter has dealt with the stream itself,
    // so the tree is not written a second time.
    if (stream && !filter.DoFilterProcessStream(*stream, this)) SaveToStream(*stream);
  } catch (...) {
    // The old file stays: nothing written is committed.
    filter.DiscardStreams();
    filter.CloseFilter();
    throw;
  }
  filter.FreeStream(stream, fileName);
  filter.CloseFilter();
  return true;
}

// With partial loading the caller must keep the stream open for as long as pages may still be
// fetched from it, because the document goes on reading through the wrapper.
void PreviewPages::LoadFromStream(core::Stream& stream, bool allowPartialLoading) {
  Clear();
  if (allowPartialLoading)
    xmlDoc_->LoadFromStream(std::make_unique<BorrowedStream>(stream), true);
  else
    xmlDoc_->LoadFromStream(stream);
  LoadTree();
}

bool PreviewPages::LoadFromFile(const String& fileName, bool exceptionIfNotFound) {
  // A missing file with exceptionIfNotFound set goes on to the open below, which is where the
  // error arises.
  const bool exists = core::FileExists(fileName);
  if (!exists && !exceptionIfNotFound) return false;
  core::FileStream file(fileName, core::FileMode::OpenRead);
  // The file is closed when this method returns, so a partial load, which needs its stream later,
  // is not possible here.
  LoadFromStream(file, false);
  return exists;
}

// The order matters: dictionary entries look up objects in the source pages, and page elements are
// checked against their count, so source pages are read first. A bad reference throws
// InvalidXMLException after the earlier sections have already been taken over.
void PreviewPages::LoadTree() {
  foundation::XMLItem& root = xmlDoc_->Root();
  const bool oldFormat = xmlDoc_->OldVersion();
  if (root.Find(u"previewpages") < 0) root.Add(u"previewpages");
  foundation::XMLItem& pages = PagesItem();
  compositeIndex_ =
      pages.PropExists(u"CompositeIndex") ? pages.GetPropAsInteger(u"CompositeIndex") : 0;

  // Only the four settings the file keeps are read: a prepared file never sets the
  // report's script or events.
  if (foundation::XMLItem* report = FileChild(root, u"report");
      report && report->Count() > 0 && Report()) {
    // The first child is used whatever its name. A setting that is absent leaves the report's
    // present value untouched.
    const foundation::XMLItem& settings = *report->GetItems(0);
    if (settings.PropExists(u"DotMatrixReport"))
      Report()->SetDotMatrixReport(FileBoolean(settings.GetProp(u"DotMatrixReport")));
    if (settings.PropExists(u"PreviewOptions.OutlineVisible"))
      Report()->GetPreviewOptions().OutlineVisible =
          FileBoolean(settings.GetProp(u"PreviewOptions.OutlineVisible"));
    if (settings.PropExists(u"PreviewOptions.OutlineWidth"))
      Report()->GetPreviewOptions().OutlineWidth =
          settings.GetPropAsInteger(u"PreviewOptions.OutlineWidth");
    if (settings.PropExists(u"ReportOptions.Name"))
      Report()->GetReportOptions().Name = settings.GetProp(u"ReportOptions.Name");
  }

  // Done before the section is looked for, so a file without watermarks does not keep those of the
  // previous report.
  SetWatermarks(nullptr);
  if (foundation::XMLItem* watermarks = FileChild(root, u"watermarks"))
    Watermarks().LoadFromXMLItem(*watermarks, oldFormat);

  preparedSources_.clear();
  writtenSources_.clear();
  sourcePages_.clear();
  if (foundation::XMLItem* sources = FileChild(root, u"sourcepages")) {
    XMLSerializer baseNames;
    baseNames.SetSerializeState(SerializeState::PreviewDictionary);
    for (int32_t i = 0; i < sources->Count(); ++i) {
      foundation::XMLItem& element = *sources->GetItems(i);
      // The element's name chooses the kind of page: this one name, in any letter case, passes
      // true, and every other name gives the ordinary kind.
      std::unique_ptr<ReportPage> page =
          NewSourcePage(core::AsciiEqualsIgnoreCase(element.Name(), u"TrpDMPPage"), Report());
      XMLSerializer serializer;
      serializer.SetOldFormat(oldFormat);
      serializer.SetSerializeNamesState(SerializeNamesState::SerializeAll);
      serializer.SetSerializeState(SerializeState::PreviewDictionary);
      serializer.ReadRootComponent(*page, &element);
      // Objects get their base names once the whole page has been read, since the string is made
      // from each object as loaded.
      for (Component* c : page->AllObjects()) c->SetBaseName(baseNames.WriteComponentStr(*c));
      sourcePages_.push_back(std::move(page));
    }
    // The pages now live in sourcePages_, and CompleteTree writes the elements anew from there.
    sources->Clear();
  }

  dictionary_->Clear();
  if (foundation::XMLItem* dictionary = FileChild(root, u"dictionary")) {
    for (int32_t i = 0; i < dictionary->Count(); ++i) {
      const foundation::XMLItem& entry = *dictionary->GetItems(i);
      const String sourceName = entry.GetProp(u"name");
      const size_t dot = sourceName.find(u'.');
      Component* object = nullptr;
      // "PageN.Name": N must name a source page of this file.
      if (dot == String::npos || dot < 4 ||
          !core::AsciiEqualsIgnoreCase(sourceName.substr(0, 4), u"Page"))
        throw foundation::InvalidXMLException();
      // For "Page0.Memo1" the dot is at 5, so one character from position 4 gives index 0 and the
      // object's name is "Memo1". "Page.Memo1" leaves no digits, gives -1 and is rejected.
      const int32_t index = FileSourceIndex(StringView(sourceName).substr(4, dot - 4));
      if (index < 0 || index >= SourcePageCount()) throw foundation::InvalidXMLException();
      object = SourcePage(index)->FindObject(sourceName.substr(dot + 1));
      dictionary_->AddAlias(entry.Name(), sourceName, object);
    }
  }

  // Every page element must name a source page that exists.
  for (int32_t i = 0; i < pages.Count(); ++i) {
    const String& name = pages.GetItems(i)->Name();
    if (IsWholePage(name)) continue;
    // "page3" gives 3 and needs at least four source pages; a bare "page" has no digits and is
    // refused.
    const int32_t index = name.size() > 4 && core::AsciiEqualsIgnoreCase(name.substr(0, 4), u"page")
                              ? FileSourceIndex(StringView(name).substr(4))
                              : -1;
    if (index < 0 || index >= SourcePageCount()) throw foundation::InvalidXMLException();
  }

  pictureCache_->LoadFromXML(root);
  if (foundation::XMLItem* post = FileChild(root, u"postprocessing")) {
    PostProcessor().LoadFromXML(*post);
    // The values are now held by the post-processor, so the element is dropped; the next save
    // makes a fresh one.
    root.DeleteItem(root.IndexOf(post));
  }
  if (const int32_t at = root.Find(u"styles"); at > 0) {
    foundation::XMLItem& styles = *root.GetItems(at);
    Styles().LoadFromXMLItem(styles, oldFormat);
    root.DeleteItem(at);
  }
  // The current page counts from 0, with -1 for a report without pages.
  CurPage = Count() > 0 ? 0 : -1;
  RefreshPages();
}

}  // namespace qv::report
