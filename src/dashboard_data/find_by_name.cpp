#include "find_by_name.h"
