// The process-wide store of default display settings: a format per data type, the axis
// and axis-field defaults of slices and the grid's row height and column width.
#pragma once

#include <cstdint>
#include <memory>

#include "olap/cube/cube_types.h"
#include "olap/cube/formats.h"

namespace qv::olap {

// Nine formats sharing one date-path format.
class DefaultFormat : public platform::components::Persistent {
 public:
  DefaultFormat();
  ~DefaultFormat() override;
  // Copying goes through Assign, which writes into the formats this object already holds; the
  // unique_ptr members could not be copied member by member anyway.
  DefaultFormat(const DefaultFormat&) = delete;
  DefaultFormat& operator=(const DefaultFormat&) = delete;
  core::String ClassName() const override { return u"TolDefaultFormat"; }

  // This accessor and those after it dereference their pointer unchecked, so each format has to
  // exist for the whole life of the object.
  olap::TypeFormat& DateFormat() { return date_->GetTypeFormat(); }
  olap::TypeFormat& DateTimeFormat() { return dateTime_->GetTypeFormat(); }
  olap::TypeFormat& TimeFormat() { return time_->GetTypeFormat(); }
  olap::TypeFormat& FloatFormat() { return float_->GetTypeFormat(); }
  olap::TypeFormat& CurrencyFormat() { return currency_->GetTypeFormat(); }
  olap::TypeFormat& IntegerFormat() { return integer_->GetTypeFormat(); }
  olap::TypeFormat& BooleanFormat() { return boolean_->GetTypeFormat(); }
  olap::TypeFormat& TextFormat() { return text_->GetTypeFormat(); }
  olap::TypeFormat& PercentFormat() { return percent_->GetTypeFormat(); }
  olap::DatePathFormat& GetDatePathFormat() { return *datePath_; }
  // Copies into the existing object instead of replacing it, so the formats that share it, and
  // references from GetDatePathFormat, stay valid.
  void SetDatePathFormat(const olap::DatePathFormat& value) { datePath_->Assign(value); }

  // The user's short date and time patterns and decimal separator at the time of the call.
  void SetDefaults();
  Format* DefaultFormatByType(DataType type) const;
  void Assign(const platform::components::Persistent& source) override;

 private:
  // Declared before the formats that share it: members are destroyed in reverse order, so it
  // outlives them. Keep it first.
  std::unique_ptr<olap::DatePathFormat> datePath_;
  std::unique_ptr<Format> date_, dateTime_, time_, float_, currency_, integer_, boolean_, text_,
      percent_;
};

class AxisDefaultSettings : public platform::components::Persistent {
 public:
  core::String ClassName() const override { return u"TolAxisDefaultSettings"; }
  olap::TotalPosition GrandTotalPosition = olap::TotalPosition::oltp_Before;
  // The field has the same name as its type and hides it inside the class, which is why the type
  // is written with olap::.
  olap::ShowTotalAs ShowTotalAs = olap::ShowTotalAs::sta_AsTotal;
  void SetDefaults();
  void Assign(const platform::components::Persistent& source) override;
};

class AxisFieldDefaultSettings : public platform::components::Persistent {
 public:
  core::String ClassName() const override { return u"TolAxisFieldDefaultSettings"; }
  olap::TotalPosition TotalPosition = olap::TotalPosition::oltp_Before;
  olap::SortDirection SortDirection = olap::SortDirection::olsd_Asc;
  void SetDefaults();
  void Assign(const platform::components::Persistent& source) override;
};

// Each axis has its own total settings, while one set of field defaults serves the fields of both
// axes.
class SliceDefaultSettings : public platform::components::Persistent {
 public:
  core::String ClassName() const override { return u"TolSliceDefaultSettings"; }
  AxisDefaultSettings& YAxisSettings() { return yAxis_; }
  AxisDefaultSettings& XAxisSettings() { return xAxis_; }
  olap::AxisFieldDefaultSettings& AxisFieldSettings() { return axisField_; }
  void SetDefaults();
  void Assign(const platform::components::Persistent& source) override;

 private:
  AxisDefaultSettings yAxis_;
  AxisDefaultSettings xAxis_;
  olap::AxisFieldDefaultSettings axisField_;
};

class DefaultSettingsStore : public platform::components::Object {
 public:
  // Runs after the member initialisers below, so whatever SetDefaults assigns wins over the 18 and
  // 100 given there.
  DefaultSettingsStore() { SetDefaults(); }
  // Inside this class the name Format now means this method; the format type needs the olap::
  // prefix. The reference points into the store, so changes made through it take effect for the
  // whole process.
  DefaultFormat& Format() { return format_; }
  void SetFormat(const DefaultFormat& value) { format_.Assign(value); }
  int32_t RowHeight() const { return rowHeight_; }
  // Stored as given; keeping the height in a usable range is up to the caller.
  void SetRowHeight(int32_t v) { rowHeight_ = v; }
  int32_t ColWidth() const { return colWidth_; }
  void SetColWidth(int32_t v) { colWidth_ = v; }
  olap::SliceDefaultSettings& SliceSettings() { return sliceSettings_; }
  void SetSliceSettings(const olap::SliceDefaultSettings& v) { sliceSettings_.Assign(v); }
  void SetDefaults();

 private:
  DefaultFormat format_;
  int32_t rowHeight_ = 18;
  int32_t colWidth_ = 100;
  olap::SliceDefaultSettings sliceSettings_;
};

// Created with its defaults on first use; lives until the program ends.
DefaultSettingsStore& DefaultSettings();

}  // namespace qv::olap
