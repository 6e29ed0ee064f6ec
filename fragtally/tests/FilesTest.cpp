#include "fragtally/core/Files.h"
