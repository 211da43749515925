// Where a table gets its structural index from. The table engine's only link to the .cdx code.
#pragma once

#include <memory>
#include <string>

#include "field.h"
#include "status.h"
#include "table_index.h"

namespace xbase {

// `table` is what an index left mid-update by a writer that stopped is repaired from.
Result<std::unique_ptr<TableIndex>> open_structural_index(const std::string& cdx_path,
                                                          const FieldList& fields, bool exclusive,
                                                          bool read_only,
                                                          RecordSource* table = nullptr);
Result<std::unique_ptr<TableIndex>> create_structural_index(const std::string& cdx_path,
                                                            const FieldList& fields);

}  // namespace xbase
