// A page of the document: its place in the page tree with boxes and rotation, its size
// and the transforms between page space and a view, and the page data (the contents and
// their bytes) that is read from the page dictionary on first use and may be dropped.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "core/geometry.h"
#include "pdf/model/annotations/annotation_base.h"
#include "pdf/model/content/commands.h"
#include "pdf/model/page_tree.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/types.h"

namespace qv::pdf {

class IPDFWriterContext;
class PDFCustomCommandInterpreter;
class PDFDocumentRepository;
class PDFPageData;
struct PDFExportParameters;
class PDFRecognizedContent;
class PDFRecognitionObjects;
class PDFStream;
class PDFWidgetAnnotation;

// The content streams of a page in file order, and the commands parsed from them on
// first use.
class PDFPageContents : public PDFObject {
 public:
  explicit PDFPageContents(PDFObject* parent);
  core::String GetTypeName() const override { return u"Contents"; }
  const std::vector<Ref<PDFStream>>& Streams() const { return streams_; }
  // The uncompressed data of every stream in order, each followed by a space, so an
  // operator split across two streams stays apart.
  PDFBytesArray Data() const;
  // Replaces every stream by one holding the data; the commands are parsed again.
  void Replace(PDFBytesArray data);
  bool Replaced() const { return replaced_; }
  // The commands, parsed under the resources on first use.
  PDFCommandList& Commands(PDFResources* resources);
  bool CommandsParsed() const { return parsed_; }
  void ClearCommands();
  // One stream: the data as read (or as set by Replace) where the context keeps resource
  // names; in a context that maps them, the commands written back when they were parsed
  // whole, else the data as read, so a list the parser could not finish never replaces
  // its stream. Uses the bytes PrepareValue made, once.
  Ref<PDFBase> CreateValue(PDFWriterHelper& helper) override;
  // Makes the compressed stream data CreateValue would write, so a save can do it on a
  // worker thread ahead of the write position. Where the context writes the commands, they
  // must be parsed already.
  void PrepareValue(IPDFWriterContext* context);

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  void AddValue(PDFBase* value, int32_t depth);
  PDFBytesArray BytesToWrite(IPDFWriterContext* context) const;

  std::vector<Ref<PDFStream>> streams_;
  PDFBytesArray replacedData_;
  Ref<PDFCommandList> commands_;
  Ref<PDFResources> resources_;
  bool replaced_ = false;
  bool parsed_ = false;
  PDFBytesArray preparedData_;
  bool prepared_ = false;
};

// What is costly to hold of a page, read from its dictionary on first use.
class PDFPageData : public PDFObject {
 public:
  explicit PDFPageData(PDFObject* parent);
  core::String GetTypeName() const override { return u"Page"; }
  PDFDictionary* Dictionary() const { return dictionary_.get(); }
  PDFPageContents& Contents() const { return *contents_; }
  PDFBytesArray CommandsData() const { return contents_->Data(); }
  // The page's commands, parsed under its effective resources on first use.
  PDFCommandList& Commands();
  // Replaces all content streams by one of the data.
  void ReplaceCommands(PDFBytesArray data) { contents_->Replace(std::move(data)); }
  // The annotations "Annots" lists, in its order, read and resolved on first use; an
  // element that is no annotation dictionary is left out.
  PDFAnnotationList& Annotations();
  bool AnnotationsLoaded() const { return annotationsLoaded_; }
  // The list was changed: the data is kept when the page is packed, and "Annots" is
  // written from the list.
  void SetAnnotationsChanged() { annotationsChanged_ = true; }
  bool AnnotationsChanged() const { return annotationsChanged_; }
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  Ref<PDFDictionary> dictionary_;
  Ref<PDFPageContents> contents_;
  PDFAnnotationList annotations_;
  bool annotationsLoaded_ = false;
  bool annotationsChanged_ = false;
};

// A page of the tree. Its page data is read from the page dictionary when first asked
// for, under the page lock, and released again by PackData.
class PDFPage : public PDFPageTreeObject {
 public:
  using PDFPageTreeObject::PDFPageTreeObject;
  ~PDFPage() override;

  core::String GetTypeName() const override { return u"FakePage"; }

  // The effective crop box, else the effective media box, else US Letter (a box without
  // width or height is passed over).
  core::RectF Bounds() const;
  // Width and height of the bounds, swapped at 90 and 270 degrees.
  core::PointF Size() const;
  // The angle the page shows at in a view turned by the step, normalized.
  int32_t CalculateRotationAngle(PDFRotationAngle angle) const;
  // The corner of the crop box shown top left in a view turned by the step.
  core::PointF GetTopLeft(PDFRotationAngle angle) const;
  // A page point in a view's pixels and back: `dpi` per axis, the scale factor per axis,
  // the page's rectangle in the view and the view's turn.
  core::PointF ToUserSpace(core::PointF point, core::PointF dpi, core::PointF scaleFactor,
                           const core::RectF& bounds, PDFRotationAngle angle) const;
  core::PointF FromUserSpace(core::PointF point, core::PointF dpi, core::PointF scaleFactor,
                             const core::RectF& bounds, PDFRotationAngle angle) const;
  // Normalized so that Left <= Right and Top <= Bottom.
  core::RectF ToUserSpace(const core::RectF& rect, core::PointF dpi, core::PointF scaleFactor,
                          const core::RectF& bounds, PDFRotationAngle angle) const;
  // The two corners transformed, as they come.
  core::RectF FromUserSpace(const core::RectF& rect, core::PointF dpi, core::PointF scaleFactor,
                            const core::RectF& bounds, PDFRotationAngle angle) const;
  // A rectangle measured down from the top of the page as a page rectangle.
  PDFRectangle FromUserSpace(const core::RectF& rect) const;

  // Moves the page within the page list.
  void Move(int32_t newIndex);
  // The page data, read on first use.
  PDFPageData* GetPageData();
  // Runs the interpreter's ExportAndPack over the page, holding the page's lock.
  void Export(PDFCustomCommandInterpreter& interpreter, const PDFExportParameters& parameters);
  // The page's text and images in page space, recognized at 96 / 72 device pixels per unit
  // without rotation. When another thread holds the page nothing is recognized and the
  // content is marked incomplete, so that it is not kept as the page's answer, unless
  // `waitForLock` asks to wait for the page instead.
  Ref<PDFRecognizedContent> CreateRecognizedContent(PDFRecognitionObjects recognitionObjects,
                                                    bool waitForLock = false);
  // Parses the page's commands and compresses its content stream for the save under way;
  // the save's worker threads call it ahead of the write position.
  void PrepareForWriting(IPDFWriterContext* context);
  // Releases the page data; the next use reads it again. A page being exported keeps it.
  void PackData();
  bool DataResolved() const;
  // CreateRecognizedContent waiting for the page, then PackData when the page data was not
  // read before, under one hold of the page lock: data another thread reads meanwhile (a
  // renderer) is not released under it.
  Ref<PDFRecognizedContent> RecognizeAndPackData(PDFRecognitionObjects recognitionObjects);
  // PackData when the page data is read, in one step.
  void PackResolvedData();
  // The page's index in its page list.
  int32_t Index() const { return index_; }

  double DisplayDuration() const { return displayDuration_; }
  double LastModified() const { return lastModified_; }
  int32_t StructParents() const { return structParents_; }
  int32_t PreferredZoomFactor() const { return preferredZoomFactor_; }
  const PDFBytesArray& ID() const { return id_; }
  PDFDictionary* Dictionary() const { return dictionary_.get(); }

  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  friend class PDFPageList;

  mutable std::recursive_mutex lock_;
  // Exports running over the page, under the lock. The lock is recursive, so an export's own
  // callbacks (a progress bar that turns the event loop, whose idle work packs pages) could
  // otherwise free the commands being drawn.
  int32_t exporting_ = 0;
  Ref<PDFDictionary> dictionary_;
  Ref<PDFPageData> data_;
  PDFBytesArray id_;
  double displayDuration_ = -1;
  double lastModified_ = kNotSetDate;
  int32_t structParents_ = kNotSetValue;
  int32_t preferredZoomFactor_ = kNotSetValue;
  int32_t index_ = -1;
  PDFDocumentRepository* registeredIn_ = nullptr;
};

// Takes the widgets off the page, drawing the shown ones into its content when
// `flatten`; true when any went.
bool RemoveWidgetAnnotations(PDFPage& page, const std::vector<PDFWidgetAnnotation*>& widgets,
                             bool flatten);

}  // namespace qv::pdf
