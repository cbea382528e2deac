#include "move_record.h"
