#include "engine/core/eb_types.h"
