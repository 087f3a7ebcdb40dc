#include "assign/file_name.h"
