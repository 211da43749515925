// Where a table gets its structural index from. The table engine's only link to the .cdx code.
#pragma once

#include <memory>
#include <string>

#include "env.h"
#include "field.h"
#include "status.h"
#include "table_index.h"

namespace xbase {

// `table` is what an index left mid-update by a writer that stopped is repaired from.
Result<std::unique_ptr<TableIndex>> open_structural_index(const std::string& cdx_path,
                                                          const FieldList& fields, bool exclusive,
                                                          bool read_only, Env& env = default_env(),
                                                          RecordSource* table = nullptr);
Result<std::unique_ptr<TableIndex>> create_structural_index(const std::string& cdx_path,
                                                            const FieldList& fields,
                                                            Env& env = default_env());

}  // namespace xbase
