// The barcode object for scripts: its symbology enumeration and published properties.
#pragma once

namespace qv::report::bindings {

// Adds the barcode module to the module list.
void RegisterReportBarcodeClasses();

}  // namespace qv::report::bindings
