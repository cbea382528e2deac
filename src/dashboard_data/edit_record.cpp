#include "edit_record.h"
