#include "index_factory.h"

#if __has_include("cdx_index.h")
#include "cdx_index.h"
#define XBASE_HAVE_CDX 1
#endif

namespace xbase {

Result<std::unique_ptr<TableIndex>> open_structural_index(const std::string& cdx_path, const FieldList& fields,
                                                          bool exclusive, bool read_only) {
#ifdef XBASE_HAVE_CDX
    return open_cdx_index(cdx_path, fields, exclusive, read_only);
#else
    (void)fields, (void)exclusive, (void)read_only;
    return Status{ErrorKind::kIndexMissing, cdx_path + ": compound indexes are not supported yet"};
#endif
}

Result<std::unique_ptr<TableIndex>> create_structural_index(const std::string& cdx_path,
                                                            const FieldList& fields) {
#ifdef XBASE_HAVE_CDX
    return create_cdx_index(cdx_path, fields);
#else
    (void)fields;
    return Status{ErrorKind::kIndexMissing, cdx_path + ": compound indexes are not supported yet"};
#endif
}

}  // namespace xbase
