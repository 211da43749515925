/*
 * Forwards opening and creating a table's index to the .cdx functions, so callers work with a
 * TableIndex and need not include cdx_index.h.
 */
#include "index_factory.h"

#include "cdx_index.h"

namespace xbase {

Result<std::unique_ptr<TableIndex>> open_structural_index(const std::string& cdx_path,
                                                          const FieldList& fields, bool exclusive,
                                                          bool read_only, Env& env,
                                                          RecordSource* table) {
    return open_cdx_index(cdx_path, fields, exclusive, read_only, env, table);
}

// Table::replace_index passes a scratch path and renames the finished file over the .cdx.
Result<std::unique_ptr<TableIndex>> create_structural_index(const std::string& cdx_path,
                                                            const FieldList& fields, Env& env) {
    return create_cdx_index(cdx_path, fields, true,
                            env);  // Table::create_index needs exclusive use
}

}  // namespace xbase
