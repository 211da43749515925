// The database container (.dbc) a table may belong to: itself a table, whose records describe
// the tables of a database and their fields. A table of a container stores only the first 10
// characters of a long field name; the container's field records hold the whole name.
//
// Container records used here: OBJECTTYPE "Table" with OBJECTNAME the table's name and OBJECTID
// its number; OBJECTTYPE "Field" with PARENTID that number and OBJECTNAME the field's full name,
// in the order of the table's fields.
#pragma once

#include <string>

#include "field.h"

namespace xbase {

// Sets the long_name of the fields of the table at `table_path` from the container its header's
// backlink names (a path relative to the table's folder). Does nothing when the container does
// not exist, cannot be read, or does not describe these fields (count and stored names must
// agree): names are then resolved without it.
void apply_container_names(const std::string& table_path, const std::string& backlink,
                           FieldList& fields);

}  // namespace xbase
