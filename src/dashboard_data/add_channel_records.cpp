#include "add_channel_records.h"
