#include "admin/dump.h"
