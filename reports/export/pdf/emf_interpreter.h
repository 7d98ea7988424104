// Plays an enhanced metafile record by record and keeps what a drawing back end needs at
// each record: the record objects, the current device context and the stack of saved ones,
// the table of created objects, and the conversion from logical to device coordinates. It
// draws nothing; a converter overrides the record handlers and the hooks.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/strings.h"
#include "reports/export/pdf/emf_device_context.h"
#include "reports/export/pdf/emf_records.h"

namespace qv::report {

// The world transform helpers: `CombineXForm` applies `a` first and `b` second.
EmfXForm MakeXForm(float eM11, float eM12, float eM21, float eM22, float eDx, float eDy);
EmfXForm CombineXForm(const EmfXForm& a, const EmfXForm& b);
double XFormDeterminant(const EmfXForm& x);

class EMFAbstractExport {
 public:
  // `metafile` holds the records; it must outlive the interpreter, whose record objects
  // view it.
  explicit EMFAbstractExport(std::span<const uint8_t> metafile);
  virtual ~EMFAbstractExport();
  EMFAbstractExport(const EMFAbstractExport&) = delete;
  EMFAbstractExport& operator=(const EMFAbstractExport&) = delete;

  // Plays every record until EMR_EOF or the end of the bytes. Throws
  // platform::graphics::MetafileException on malformed records.
  void PlayMetaFile();

  bool ShowComments() const { return showComments_; }
  void SetShowComments(bool v) { showComments_ = v; }
  bool EnableTransform() const { return enableTransform_; }
  void SetEnableTransform(bool v) { enableTransform_ = v; }
  const core::String& Parsing() const { return parsing_; }
  void SetParsing(const core::String& v) {
    if (showComments_) parsing_ = v;
  }

  DeviceContext& DC() { return *dc_; }
  const DeviceContext& DC() const { return *dc_; }
  size_t SavedContextCount() const { return dcList_.size(); }
  const std::vector<const EnhMetaObj*>& EMRLastCreated() const { return emrLastCreated_; }
  const std::vector<std::unique_ptr<EnhMetaObj>>& EMRList() const { return emrList_; }

  // Coordinates in device units.
  long double XToDevice(long double x) const;
  long double YToDevice(long double y) const;
  foundation::PointF ToDevice(long double x, long double y) const;
  foundation::PointF PointToDevice(platform::graphics::PointL p) const {
    return ToDevice(p.X, p.Y);
  }
  // A 16-bit point packed in 32 bits: x in the low half, y in the high half.
  foundation::PointF SmallPointToDevice(uint32_t p) const;
  foundation::PointF PointFToDevice(foundation::PointF p) const { return ToDevice(p.X, p.Y); }
  long double WidthToDevice(long double length) const;
  long double HeightToDevice(long double length) const;
  long double LengthToDevice(long double length) const;

 protected:
  // Hooks.
  virtual void Comment(const core::String& text);
  virtual std::unique_ptr<DeviceContext> CreateDeviceContext();
  virtual void BeforePlay() {}
  virtual void AfterPlay() {}
  // A record without a handler: consumed and kept as a plain record object.
  virtual void PlayUnknown();

  // Record handlers: each reads its record, updates the state and calls Comment({}).
  virtual void PlayHeader();
  virtual void PlayEoF();
  virtual void PlaySaveDC();
  virtual void PlayRestoreDC();
  virtual void PlaySetMapMode();
  virtual void PlaySetWindowExtEx();
  virtual void PlaySetWindowOrgEx();
  virtual void PlaySetViewportExtEx();
  virtual void PlaySetViewportOrgEx();
  virtual void PlayCreateObject();
  virtual void PlaySelectObject();
  virtual void PlayDeleteObject();

  // Services for handlers.
  const EnhMetaObj& ReadRecord();
  template <class T>
  const T& ReadRecordAs() {
    auto obj = std::make_unique<T>(RecordBytes());
    const T& ref = *obj;
    AppendRecord(std::move(obj));
    return ref;
  }
  std::span<const uint8_t> CurrentRecord() const;
  void StoreCreatedObject();
  uint32_t LastRecordType() const { return lastType_; }
  uint32_t LastRecordSize() const { return lastSize_; }
  const core::String& MetafileDescription() const { return metafileDescription_; }

 private:
  void PlayRecord();
  void ReadRecordHeader();
  void Dispatch();
  void ReadEoFPalette(uint32_t entries);
  // The current record's bytes; the position moves past them.
  std::span<const uint8_t> RecordBytes();
  void AppendRecord(std::unique_ptr<EnhMetaObj> obj);

  bool showComments_ = false;
  bool enableTransform_ = true;
  core::String parsing_;
  std::vector<std::unique_ptr<DeviceContext>> dcList_;
  std::span<const uint8_t> in_;
  uint64_t pos_ = 0;
  uint32_t lastType_ = 0;
  uint32_t lastSize_ = 0;
  std::vector<std::unique_ptr<EnhMetaObj>> emrList_;
  std::vector<const EnhMetaObj*> emrLastCreated_;
  std::unique_ptr<DeviceContext> dc_;
  core::String metafileDescription_;
};

}  // namespace qv::report
