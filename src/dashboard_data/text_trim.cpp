#include "text_trim.h"
