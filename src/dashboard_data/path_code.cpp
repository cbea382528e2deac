#include "path_code.h"
