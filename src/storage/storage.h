// The storage layer in one include: the context, the catalogue, opening, locking, the reindex,
// working years, record codes, scratch tables, the CREWLIST upgrade, table handles and the
// reading of a record's fields.
#pragma once

#include "storage/catalogue.h"
#include "storage/conflicts.h"
#include "storage/context.h"
#include "storage/locking.h"
#include "storage/opening.h"
#include "storage/record_codes.h"
#include "storage/record_fields.h"
#include "storage/reindex.h"
#include "storage/scratch.h"
#include "storage/table_handle.h"
#include "storage/upgrade.h"
#include "storage/years.h"
