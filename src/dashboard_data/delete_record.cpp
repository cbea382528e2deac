#include "delete_record.h"
