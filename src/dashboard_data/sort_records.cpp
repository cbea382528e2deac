#include "sort_records.h"
