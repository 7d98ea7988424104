// The Docs host window.
#include "apps/docs/form_docs.h"

#include "shell/empty_host_form.h"

namespace qv::apps::docs {

FormDocs::FormDocs() : designer_(std::make_unique<DocsFormDesigner>(this)) {
  shell::WireEmptyHostForm(*this, *designer_, u"QV DOCS");
}

FormDocs::~FormDocs() = default;

}  // namespace qv::apps::docs
